// The engine of the web page: the command line alone, which the page runs with
// its arguments and with the driver files it was given in memory.
#include "cli/command_line.h"

int main(int argc, char** argv) { return tarrowby::run_command_line(argc, argv); }
