// The real terminal behind the console, through ncursesw. This header and
// terminal.cpp are the only places that know about curses.
#pragma once

#include "console/console_device.h"

// Takes over the terminal on standard input and output. On failure it writes
// the reason to standard error and returns nullptr.
ConsoleDevice* start_terminal();
