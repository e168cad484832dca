/*
 * Runs the program as an endless loop over one table of entries: draw the menu, wait for a key
 * that names an entry, run it, start again. A design's entry asks for its values, computes and
 * draws them, then asks whether to go on. The loop has no exit of its own: Escape in the menu, or
 * n or Escape at that question, leads to show_exit_notice, which ends the program.
 */
#include "shell/menu.h"

#include <cctype>
#include <cstdio>
#include <vector>

#include "console/console.h"
#include "console/pc_keys.h"
#include "design/designs.h"
#include "shell/entry.h"
#include "shell/screen_colours.h"
#include "version/version.h"

namespace tarrowby {

namespace {
// A line has to fit the frame's 77 cells, since %-77s pads but does not cut: the line with the
// version has 65 characters of its own, which leaves 12 for the version. The array size must match
// the lines, as a missing one would be a null pointer given to %s.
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

MenuGroup group_of(const Design& design)
{
    return design.family == Family::compensation ? MenuGroup::compensation : MenuGroup::crossovers;
}

void draw_menu(Screen& screen)
{
    con_text_mode(screen, text_mode_80x25);
    con_set_bg(screen, shell_colour::background);
    con_clear(screen);
    con_set_fg(screen, shell_colour::title);
    con_print(screen, "                     WELCOME TO THE TARROWBY v" TARROWBY_VERSION "\r\n");
    con_print(screen, "    THIS PROGRAM CALCULATES THE LINKWITZ-RILEY AND BUTTERWORTH CROSSOVERS.\r\n\n\n");
    con_set_fg(screen, shell_colour::menu_text);
    con_print(screen, " Enter the type crossover desired.\r\n\n");
    const std::vector<MenuEntry>& entries = menu_entries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        con_set_fg(screen, shell_colour::key_label);
        con_print(screen, " (%s)", entries[i].label.c_str());
        con_set_fg(screen, shell_colour::menu_text);
        con_print(screen, " %s\r\n", entries[i].text.c_str());
        // Only neighbours are compared, so the designs of a group must stand together in designs()
        // to be listed as one block.
        if (i + 1 < entries.size() && entries[i].group != entries[i + 1].group)
            con_print(screen, "\n");
    }
    // The marker waits in the last row.
    blank_lines(screen, screen.rows() - 1 - screen.cursor_row());
    prompt_marker(screen);
}

// Waits for a key that is not part of an extended key.
int read_plain_key(Screen& screen)
{
    for (;;) {
        int key = con_getkey(screen);
        if (key != key::extended)
            return key;
        // The second code can have the value of a letter, so it is read and dropped here, or it
        // would be taken for a choice.
        con_getkey(screen);
    }
}

// 77 fills and two corners make 79 cells, the width of the notice's text rows, which leaves one of
// the 80 columns free.
void frame_row(Screen& screen, int left, int fill, int right)
{
    con_print(screen, "%c", left);
    for (int i = 0; i < 77; ++i)
        con_print(screen, "%c", fill);
    con_print(screen, "%c\r\n", right);
}
}

// The questions come before the switch to 50 rows, which is for the schematic. Nothing waits for a
// key after drawing; the question the menu entry asks next keeps the picture on screen.
void run_design(Screen& screen, const Design& design)
{
    std::vector<float> entries(design.entries.size());
    ask_entries(screen, design.entry_screen, entries);
    DesignValues values = compute_design(design, entries);
    con_text_mode(screen, text_mode_80x50);
    design.draw(screen, values);
}

const std::vector<MenuEntry>& menu_entries()
{
    static const std::vector<MenuEntry> entries = [] {
        std::vector<MenuEntry> menu;
        for (const Design& design : designs()) {
            // The design is captured by reference and the table lasts as long as the program, so
            // the elements of designs() must last as long too.
            auto run = [&design](Screen& screen) {
                run_design(screen, design);
                ask_design_another(screen);
            };
            menu.push_back({design.key,
                            std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(design.key)))),
                            design.name, group_of(design), run});
        }
        // The screens of the program's own, each a key, its row and what it runs.
        menu.push_back({key::escape, "ESC", "to exit ", MenuGroup::program, show_exit_notice});
        return menu;
    }();
    return entries;
}

const MenuEntry* menu_entry(int key)
{
    // Letters are looked up in lower case ('C' is 67 - 65 + 97 = 99, 'c'), so a design's key must
    // be stored in lower case to be found.
    if (key >= 'A' && key <= 'Z')
        key = key - 'A' + 'a';
    for (const MenuEntry& entry : menu_entries())
        if (entry.key == key)
            return &entry;
    return nullptr;
}

void run_menu(Screen& screen)
{
    for (;;) {
        draw_menu(screen);
        const MenuEntry* entry = nullptr;
        while (entry == nullptr)
            entry = menu_entry(read_plain_key(screen));
        entry->run(screen);
    }
}

int ask_design_another(Screen& screen)
{
    con_set_fg(screen, shell_colour::question);
    con_print(screen, " WOULD YOU LIKE TO DESIGN ANOTHER ?   (y or n) ");
    prompt_marker(screen);
    for (;;) {
        int key = read_plain_key(screen);
        if (key == 'y' || key == 'Y') {
            con_text_mode(screen, text_mode_80x25);
            return 1;
        }
        // Going on is the only way to return; the loop relies on show_exit_notice not coming back.
        // Other keys are ignored.
        if (key == 'n' || key == 'N' || key == key::escape) {
            con_text_mode(screen, text_mode_80x25);
            show_exit_notice(screen);
        }
    }
}

void show_exit_notice(Screen& screen)
{
    con_clear(screen);
    // Set after the clearing, so that the notice's background goes to the box printed next.
    con_set_bg(screen, shell_colour::notice_background);
    con_set_fg(screen, shell_colour::notice_text);
    frame_row(screen, 218, 196, 191);
    for (const char* line : notice_lines)
        con_print(screen, "%c%-77s%c\r\n", 179, line, 179);
    frame_row(screen, 192, 196, 217);
    con_delay(screen, 5000);
    end_program(screen, 0);
}

}  // namespace tarrowby
