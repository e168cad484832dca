#include "shell/menu.h"

#include <cstdio>

#include "compensation/compensation.h"
#include "console/console.h"
#include "shell/entry.h"
#include "threeway/three_way.h"
#include "twoway/two_way.h"

namespace {
constexpr int key_extended = 0;
constexpr int key_escape = 27;

struct MenuLine {
    const char* label;
    const char* text;
};

const MenuLine menu_lines[] = {
    {" (1)", " first order Butterworth two-way\r\n"},
    {" (2)", " first order three-way\r\n"},
    {" (3)", " second order Linkwitz-Riley two-way\r\n"},
    {" (4)", " second order three-way\r\n"},
    {" (5)", " third order Butterworth two-way\r\n"},
    {" (6)", " third order three-way\r\n"},
    {" (7)", " fourth order Linkwitz-Riley two-way\r\n"},
    {" (8)", " fourth order three-way\r\n\n"},
    {" (I)", " impedance leveling circuit\r\n"},
    {" (R)", " resonance smoothing RLC series notch filter using Q's\r\n"},
    {" (N)", " resonance smoothing RLC series notch filter not using Q's\r\n\n"},
    {" (ESC)", " to exit \r\n"},
};

const char* const notice_lines[14] = {
    "This version of Tarrowby is the fruit of 6 months of off and",
    "on coding and revisions.  You know the crazy schedule of an electrical",
    "engineering student \x02.  I created it out of a need for quick calculations",
    "during my loudspeaker building projects.  All crossover designs have been",
    "tested for correct bode plots using PSPICE and The Electronic Workbench 3.0.",
    "",
    "",
    "",
    "Thanks in advance.",
    "",
    "Tarrowby v1.5, loudspeaker crossover calculator for the text terminal",
    "Keys and designs: see README.md and the tarrowby(1) manual page",
    "Questions and reports: the Tarrowby issue tracker",
    "Project home: https://tarrowby.example.org/",
};

void draw_menu()
{
    con_text_mode(3);
    con_set_bg(0);
    con_clear();
    con_set_fg(14);
    con_print("                     WELCOME TO THE TARROWBY v1.5\r\n");
    con_print("    THIS PROGRAM CALCULATES THE LINKWITZ-RILEY AND BUTTERWORTH CROSSOVERS.\r\n\n\n");
    con_set_fg(5);
    con_print(" Enter the type crossover desired.\r\n\n");
    for (const MenuLine& line : menu_lines) {
        con_set_fg(15);
        con_print("%s", line.label);
        con_set_fg(5);
        con_print("%s", line.text);
    }
    blank_lines(3);
    prompt_marker();
}

constexpr int not_a_design = -1;

// The menu key table: runs the design of a lower-cased menu key and returns
// its answer to the design-another question.
int start_design(int key)
{
    switch (key) {
    case '1': return design_first_order_two_way();
    case '2': return design_first_order_three_way();
    case '3': return design_second_order_two_way();
    case '4': return design_second_order_three_way();
    case '5': return design_third_order_two_way();
    case '6': return design_third_order_three_way();
    case '7': return design_fourth_order_two_way();
    case '8': return design_fourth_order_three_way();
    case 'i': return design_leveling_circuit();
    case 'n': return design_notch_without_q();
    case 'r': return design_notch_with_q();
    default:
        return not_a_design;
    }
}

int lower_case(int key)
{
    return key >= 'A' && key <= 'Z' ? key - 'A' + 'a' : key;
}

// Waits for a key that is not part of an extended key.
int read_plain_key()
{
    for (;;) {
        int key = con_getkey();
        if (key != key_extended)
            return key;
        con_getkey();
    }
}

void frame_row(int left, int fill, int right)
{
    con_print("%c", left);
    for (int i = 0; i < 77; ++i)
        con_print("%c", fill);
    con_print("%c\r\n", right);
}
}

void run_menu()
{
    for (;;) {
        draw_menu();
        for (;;) {
            int key = lower_case(read_plain_key());
            if (key == key_escape)
                show_exit_notice();
            if (start_design(key) == 1)
                break;
        }
    }
}

int ask_design_another()
{
    con_set_fg(15);
    con_print(" WOULD YOU LIKE TO DESIGN ANOTHER ?   (y or n) ");
    prompt_marker();
    for (;;) {
        int key = read_plain_key();
        if (key == 'y' || key == 'Y') {
            con_text_mode(3);
            return 1;
        }
        if (key == 'n' || key == 'N' || key == key_escape) {
            con_text_mode(3);
            show_exit_notice();
        }
    }
}

void show_exit_notice()
{
    con_clear();
    con_set_bg(1);
    con_set_fg(14);
    frame_row(218, 196, 191);
    for (const char* line : notice_lines)
        con_print("%c%-77s%c\r\n", 179, line, 179);
    frame_row(192, 196, 217);
    con_delay(5000);
    end_program(0);
}
