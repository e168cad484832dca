#include "console/console.h"

#include <cstdarg>
#include <cstdio>
#include <string>
#include <utility>

#include "console/console_device.h"

namespace {
Screen g_screen;
ConsoleDevice* g_device = nullptr;
// The second code of an extended key, which the next con_getkey delivers.
int g_scan_code_to_come = -1;
}

void console_attach(ConsoleDevice& device)
{
    g_device = &device;
    g_scan_code_to_come = -1;
    g_screen = Screen{};
    g_screen.reset(25, startup_fg, startup_bg);
}

const Screen& console_screen() { return g_screen; }

void con_text_mode(int mode) { g_screen.reset(mode == text_mode_80x50 ? 50 : 25, startup_fg, startup_bg); }

void con_clear() { g_screen.clear(); }
void con_set_fg(int colour) { g_screen.set_fg(colour); }
void con_set_bg(int colour) { g_screen.set_bg(colour); }
void con_cursor(int shape) { g_screen.show_cursor(shape != cursor_hidden); }

void con_print(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list measure;
    va_copy(measure, args);
    int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length > 0) {
        std::string text(static_cast<std::size_t>(length) + 1, '\0');
        std::vsnprintf(text.data(), text.size(), format, args);
        text.resize(static_cast<std::size_t>(length));
        g_screen.write(text);
    }
    va_end(args);
}

int con_getkey()
{
    if (g_scan_code_to_come >= 0)
        return std::exchange(g_scan_code_to_come, -1);
    PcKey key = g_device->wait_key(g_screen);
    if (key.is_extended())
        g_scan_code_to_come = key.scan_code;
    return key.code;
}
void con_delay(int milliseconds) { g_device->pause(milliseconds, g_screen); }
void end_program(int status)
{
    g_device->end_program(status, g_screen);
    __builtin_unreachable();
}
