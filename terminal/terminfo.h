// The terminal's description from the terminfo database: its capabilities by
// their terminfo names, and parameters put into them. Only this file's source
// includes the terminfo header, whose macros would clash with ordinary names.
#pragma once

#include <string>

namespace tarrowby {

// Loads the description of the terminal type for the terminal on standard
// output. False when the type is unknown.
bool load_terminal_description(const char* term);

// A string capability, empty where the terminal has none.
std::string terminal_string(const char* name);
bool terminal_flag(const char* name);
// A numeric capability, -1 where the terminal has none.
int terminal_number(const char* name);
// A capability with its parameters put in (tparm); empty for an empty capability.
std::string with_parameters(const std::string& capability, int first, int second = 0);

}  // namespace tarrowby
