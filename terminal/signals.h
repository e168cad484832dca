// The signals a terminal program answers. Those that end it restore the
// terminal first, as far as that can be done without blocking, then take their
// default action; a resize, a stop request and a continue are handed to the
// main loop through a pipe.
#pragma once

#include <string>
#include <termios.h>
#include <utility>

namespace tarrowby {

// Installs the handlers, except for signals ignored at start (under nohup, a
// hang-up shows as the end of input). False, with errno, when that fails.
bool install_signal_handlers();

// What restores the terminal from a handler: the modes to set back, and the
// bytes that leave the program's modes. The bytes are only sent while the
// terminal is in the program's modes.
void set_terminal_restore(const struct termios& saved, std::string restore_sequence);
void set_in_program_mode(bool in_program_mode);

// Writes the bytes to standard output, again after a signal and for what a
// terminal did not take at once; stops at the first error. Safe in a signal
// handler.
void write_to_stdout_descriptor(const char* bytes, std::size_t length);

// The descriptor to poll for signals handed to the main loop.
int signal_events_descriptor();

struct SignalEvents {
    bool resized = false;
    bool continued = false;  // from a stop, or from nothing: the terminal may be in any mode now
    bool stop = false;       // a stop request that no continue has overtaken
};
SignalEvents take_signal_events();

// How many times the program has been continued (SIGCONT).
int continues_so_far();
// Stops the program as the default action of SIGTSTP does, and returns once it has been continued;
// at once if it has been continued since the count given. A shell that has taken the terminal back
// stops a program giving it back (SIGTTOU), and its fg then answers the stop request already.
void stop_until_continued(int continues_at_request);

}  // namespace tarrowby
