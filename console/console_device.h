// What sits behind the console: the device that shows the screen model and
// supplies keys and time. The interactive program attaches one device before
// run_menu; the command line and drawing alone need none.
#pragma once

#include "console/pc_keys.h"
#include "console/screen.h"

namespace tarrowby {

class ConsoleDevice {
public:
    virtual ~ConsoleDevice() = default;
    // Shows the screen, then blocks until a key is available.
    virtual PcKey wait_key(const Screen& screen) = 0;
    // Shows the screen, then lets the given time pass; keys typed meanwhile stay queued.
    virtual void pause(int milliseconds, const Screen& screen) = 0;
    // Shows the screen for the last time and ends the program.
    [[noreturn]] virtual void end_program(int status, const Screen& screen) = 0;
};

void console_attach(ConsoleDevice& device);

// The colours of a freshly selected mode. A terminal cannot report the
// colours under its cursor, so these are those of a PC console at boot.
inline constexpr int startup_fg = 7;
inline constexpr int startup_bg = 0;

}  // namespace tarrowby
