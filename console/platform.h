// The console device of the platform the program was built for: the terminal
// described by terminfo (terminal/) on Linux, the Win32 console (win32/) on
// Windows. Each platform library defines these functions.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/console_device.h"

namespace tarrowby {

// Takes over the interactive console on standard input and output. On
// failure it writes the reason to standard error and returns nullptr.
ConsoleDevice* start_console_device();

// Standard output as the command line uses it: whether a person reads it on
// an interactive console, and writing UTF-8 text (with SGR colours) to it so
// that it shows as written there too. False when the text could not be written.
bool standard_output_is_console();
bool print_to_standard_output(std::string_view text);
// Whether a person reads standard error on an interactive console, where a
// long piece of work may show how far it has come.
bool standard_error_is_console();

// The program's arguments after its name as UTF-8, whatever characters they
// hold (Windows hands main() only their ANSI code page form).
std::vector<std::string> command_line_arguments(int argc, char** argv);

}  // namespace tarrowby
