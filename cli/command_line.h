// The program run with arguments: prints what the options ask for and never
// touches the terminal.
#pragma once

namespace tarrowby {

// Returns the exit status: 0, 1 when the output cannot be written, 2 on a usage error.
int run_command_line(int argc, const char* const* argv);

}  // namespace tarrowby
