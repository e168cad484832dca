// The text console every screen of the program writes to and reads keys from.
// Output lands in the screen model (shell/screen.h); which device shows it and
// supplies the keys (a real terminal, or a script in the tests) is chosen once
// at start-up with console_attach (shell/console_device.h).
#pragma once

inline constexpr int text_mode_80x25 = 3;
inline constexpr int text_mode_80x50 = 64;
inline constexpr int cursor_hidden = 0;
inline constexpr int cursor_normal = 2;

// text_mode_80x25 or text_mode_80x50. Blanks the screen in the start-up
// colours (light grey on black) and homes the cursor.
void con_text_mode(int mode);
void con_clear();
void con_set_fg(int colour);  // 0-15
void con_set_bg(int colour);  // 0-7
// printf-style text at the cursor; bytes are code page 437.
void con_print(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Waits for a key: 0-255, an extended key as 0 and then its scan code.
int con_getkey();
void con_delay(int milliseconds);
void con_cursor(int shape);  // cursor_hidden or cursor_normal

// Ends the process with the given exit status, leaving the screen as it is.
[[noreturn]] void end_program(int status);
