// The main loop: the menu of designs, the question after each design and the
// exit notice.
#pragma once

#include "design/design.h"

[[noreturn]] void run_menu();
// Asks for the design's entries, works them out and draws the schematic.
void run_design(const Design& design);
// Returns 1 when the user wants another design; on no it ends the program.
int ask_design_another();
[[noreturn]] void show_exit_notice();
