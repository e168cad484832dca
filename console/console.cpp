/*
 * Sends drawing calls to the caller's Screen, and key waits, delays and the program's end to one
 * attached device held in a file-wide pointer. console_attach has to come before con_getkey,
 * con_delay and end_program, which use that pointer directly. An extended key's second half also
 * waits here between two con_getkey calls.
 */
#include "console/console.h"

#include <cstdarg>
#include <cstdio>
#include <string>
#include <utility>

#include "console/console_device.h"

namespace tarrowby {

namespace {
ConsoleDevice* g_device = nullptr;
// The second code of an extended key, which the next con_getkey delivers.
int g_scan_code_to_come = -1;
}

void console_attach(ConsoleDevice& device)
{
    g_device = &device;
    g_scan_code_to_come = -1;
}

void con_text_mode(Screen& screen, int mode)
{
    screen.reset(mode == text_mode_80x50 ? 50 : 25, startup_fg, startup_bg);
}

void con_clear(Screen& screen) { screen.clear(); }
void con_set_fg(Screen& screen, int colour) { screen.set_fg(colour); }
void con_set_bg(Screen& screen, int colour) { screen.set_bg(colour); }
void con_cursor(Screen& screen, int shape) { screen.show_cursor(shape != cursor_hidden); }

void con_print(Screen& screen, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // Measuring uses up an argument list, so it gets a copy and args stays fresh for the real
    // formatting.
    va_list measure;
    va_copy(measure, args);
    int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length > 0) {
        std::string text(static_cast<std::size_t>(length) + 1, '\0');
        std::vsnprintf(text.data(), text.size(), format, args);
        text.resize(static_cast<std::size_t>(length));
        screen.write(text);
    }
    va_end(args);
}

void blank_lines(Screen& screen, int count)
{
    for (int i = 0; i < count; ++i)
        screen.write("\r\n");
}

int con_getkey(Screen& screen)
{
    // F1 takes two calls: the first returns 0, the next 59 without asking the device.
    if (g_scan_code_to_come >= 0)
        return std::exchange(g_scan_code_to_come, -1);
    PcKey key = g_device->wait_key(screen);
    if (key.is_extended())
        g_scan_code_to_come = key.scan_code;
    return key.code;
}

void con_delay(Screen& screen, int milliseconds) { g_device->pause(milliseconds, screen); }
void end_program(Screen& screen, int status)
{
    g_device->end_program(status, screen);
    __builtin_unreachable();
}

}  // namespace tarrowby
