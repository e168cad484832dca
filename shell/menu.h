// The main loop: the menu of designs, the question after each design and the
// exit notice.
#pragma once

#include "console/screen.h"
#include "design/designs.h"

namespace tarrowby {

[[noreturn]] void run_menu(Screen& screen);
// Asks for the design's entries, works them out and draws the schematic.
void run_design(Screen& screen, const Design& design);
// Returns 1 when the user wants another design; on no it ends the program.
int ask_design_another(Screen& screen);
[[noreturn]] void show_exit_notice(Screen& screen);

}  // namespace tarrowby
