// The program run with arguments: prints what the options ask for and never
// touches the terminal.
#pragma once

#include <span>

#include "output/writers.h"

namespace tarrowby {

// Returns the exit status: 0, 1 when the output cannot be written, 2 on a usage error.
int run_command_line(int argc, const char* const* argv);

// The command line's request printed by each writer in turn (its subject and
// format in place of the command line's), each output as its length in bytes,
// a line feed and its bytes, with the files read, the fit and the response
// worked out once: the web page's run of one change. Returns the exit status
// as run_command_line does; a refusal comes after the outputs done before it.
int run_for_each_output(int argc, const char* const* argv, std::span<const Writer* const> writers);

}  // namespace tarrowby
