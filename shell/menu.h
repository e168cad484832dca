// The main loop: the menu of designs, the question after each design and the
// exit notice.
#pragma once

[[noreturn]] void run_menu();
// Returns 1 when the user wants another design; on no it ends the program.
int ask_design_another();
[[noreturn]] void show_exit_notice();
