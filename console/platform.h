// The console device of the platform the program was built for: the curses
// terminal (terminal/) on Linux, the Win32 console (win32/) on Windows. Each
// platform library defines this one function.
#pragma once

#include "console/console_device.h"

// Takes over the interactive console on standard input and output. On
// failure it writes the reason to standard error and returns nullptr.
ConsoleDevice* start_console_device();
