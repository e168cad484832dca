#include "shell/menu.h"

#include <cctype>
#include <cstdio>
#include <vector>

#include "console/console.h"
#include "console/keys.h"
#include "design/design.h"
#include "shell/colours.h"
#include "shell/entry.h"
#include "shell/version.h"

namespace {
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
    "Tarrowby " TARROWBY_VERSION ", loudspeaker crossover calculator for the text terminal",
    "Keys, designs and formulas: man tarrowby",
    "Schematics and values from the command line: tarrowby --help",
    "",
};

bool is_crossover(const Design& design) { return design.family != Family::compensation; }

void draw_menu()
{
    con_text_mode(text_mode_80x25);
    con_set_bg(shell_colour::background);
    con_clear();
    con_set_fg(shell_colour::title);
    con_print("                     WELCOME TO THE TARROWBY v" TARROWBY_VERSION "\r\n");
    con_print("    THIS PROGRAM CALCULATES THE LINKWITZ-RILEY AND BUTTERWORTH CROSSOVERS.\r\n\n\n");
    con_set_fg(shell_colour::menu_text);
    con_print(" Enter the type crossover desired.\r\n\n");
    const std::vector<Design>& table = designs();
    for (std::size_t i = 0; i < table.size(); ++i) {
        con_set_fg(shell_colour::key_label);
        con_print(" (%c)", std::toupper(table[i].key));
        con_set_fg(shell_colour::menu_text);
        con_print(" %s\r\n", table[i].name);
        bool ends_group = i + 1 == table.size() || is_crossover(table[i]) != is_crossover(table[i + 1]);
        if (ends_group)
            con_print("\n");
    }
    con_set_fg(shell_colour::key_label);
    con_print(" (ESC)");
    con_set_fg(shell_colour::menu_text);
    con_print(" to exit \r\n");
    blank_lines(3);
    prompt_marker();
}

// Waits for a key that is not part of an extended key.
int read_plain_key()
{
    for (;;) {
        int key = con_getkey();
        if (key != key::extended)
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

void run_design(const Design& design)
{
    std::vector<float> entries(design.entries.size());
    ask_entries(design.entry_screen, entries);
    DesignValues values = compute_design(design, entries);
    con_text_mode(text_mode_80x50);
    design.draw(values);
}

void run_menu()
{
    for (;;) {
        draw_menu();
        for (;;) {
            int key = read_plain_key();
            if (key == key::escape)
                show_exit_notice();
            if (const Design* design = find_design(key)) {
                run_design(*design);
                ask_design_another();
                break;
            }
        }
    }
}

int ask_design_another()
{
    con_set_fg(shell_colour::question);
    con_print(" WOULD YOU LIKE TO DESIGN ANOTHER ?   (y or n) ");
    prompt_marker();
    for (;;) {
        int key = read_plain_key();
        if (key == 'y' || key == 'Y') {
            con_text_mode(text_mode_80x25);
            return 1;
        }
        if (key == 'n' || key == 'N' || key == key::escape) {
            con_text_mode(text_mode_80x25);
            show_exit_notice();
        }
    }
}

void show_exit_notice()
{
    con_clear();
    con_set_bg(shell_colour::notice_background);
    con_set_fg(shell_colour::notice_text);
    frame_row(218, 196, 191);
    for (const char* line : notice_lines)
        con_print("%c%-77s%c\r\n", 179, line, 179);
    frame_row(192, 196, 217);
    con_delay(5000);
    end_program(0);
}
