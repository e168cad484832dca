// Whether the terminal named by TERM can show the program.
#pragma once

namespace tarrowby {

inline constexpr const char* use_the_command_line = "see tarrowby --help";

// True if the terminal's description is known and can place the cursor;
// otherwise says why on standard error. Leaves the description loaded
// (terminal/terminfo.h) and the terminal as it is.
bool terminal_type_usable(const char* term);

}  // namespace tarrowby
