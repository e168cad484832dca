// The main loop: the menu, the question after each design and the exit
// notice. The menu is one table of entries: the designs of the table of
// designs (design/designs.h), then the screens of the shell's own; the menu
// is drawn from it and a key is looked up in it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "console/screen.h"
#include "design/designs.h"

namespace tarrowby {

enum class MenuGroup { crossovers, compensation, program };

// A key of the menu and the screen it starts.
struct MenuEntry {
    int key;            // as looked up, after A to Z are lower-cased: '1', 'i', key::escape
    std::string label;  // between the brackets of the menu's row: "1", "I", "ESC"
    std::string text;   // the rest of the row: "first order Butterworth two-way"
    MenuGroup group;    // a blank row follows the last entry of a group
    // Runs the screen; when it returns the menu is drawn again.
    std::function<void(Screen&)> run;
};

// In menu order.
const std::vector<MenuEntry>& menu_entries();
// The entry of a key as read at the menu (A to Z in either case), or nullptr.
const MenuEntry* menu_entry(int key);

[[noreturn]] void run_menu(Screen& screen);
// Asks for the design's entries, works them out and draws the schematic.
void run_design(Screen& screen, const Design& design);
// Returns 1 when the user wants another design; on no it ends the program.
int ask_design_another(Screen& screen);
[[noreturn]] void show_exit_notice(Screen& screen);

}  // namespace tarrowby
