// The text console every screen of the program is drawn with. Each operation
// works on a screen model (console/screen.h) that its caller owns; those that
// wait for a key or let time pass first show that screen on the device
// attached at start-up with console_attach (console/console_device.h). Drawing
// alone needs no device.
#pragma once

#include "console/screen.h"

namespace tarrowby {

inline constexpr int text_mode_80x25 = 3;
inline constexpr int text_mode_80x50 = 64;
inline constexpr int cursor_hidden = 0;
inline constexpr int cursor_normal = 2;

// text_mode_80x25 or text_mode_80x50. Blanks the screen in the start-up
// colours (light grey on black) and homes the cursor.
void con_text_mode(Screen& screen, int mode);
void con_clear(Screen& screen);
void con_set_fg(Screen& screen, int colour);  // 0-15
void con_set_bg(Screen& screen, int colour);  // 0-7
// printf-style text at the cursor; bytes are code page 437.
void con_print(Screen& screen, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Moves the cursor to column 1 of the row count rows down; none for a count below one.
void blank_lines(Screen& screen, int count);
void con_cursor(Screen& screen, int shape);  // cursor_hidden or cursor_normal

// Shows the screen and waits for a key: 0-255, an extended key as 0 and then its scan code.
int con_getkey(Screen& screen);
// Shows the screen and lets the time pass.
void con_delay(Screen& screen, int milliseconds);
// Shows the screen for the last time and ends the process with the given exit status.
[[noreturn]] void end_program(Screen& screen, int status);

}  // namespace tarrowby
