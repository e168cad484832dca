// The keys of the PC keyboard: a key as a value (PcKey), and the codes con_getkey
// delivers for it, a character code or key::extended followed by the key's scan code.
#pragma once

namespace tarrowby {

namespace key {
inline constexpr int extended = 0;
inline constexpr int backspace = 8;
inline constexpr int tab = 9;
inline constexpr int enter = 13;
inline constexpr int escape = 27;
inline constexpr int ctrl_enter = 10;
inline constexpr int ctrl_backspace = 127;

// The scan codes that follow key::extended.
namespace scan {
inline constexpr int alt_escape = 1;
inline constexpr int nul = 3;  // Ctrl+@ and Ctrl+Space
inline constexpr int alt_backspace = 14;
inline constexpr int shift_tab = 15;
inline constexpr int alt_enter = 28;

inline constexpr int f1 = 59;  // F1 to F10 are 59 to 68
inline constexpr int f11 = 133;
inline constexpr int f12 = 134;
inline constexpr int shift_f1 = 84;  // Shift+F1 to Shift+F10 are 84 to 93
inline constexpr int ctrl_f1 = 94;   // Ctrl+F1 to Ctrl+F10 are 94 to 103
inline constexpr int alt_f1 = 104;   // Alt+F1 to Alt+F10 are 104 to 113
inline constexpr int shift_f11 = 135;
inline constexpr int ctrl_f11 = 137;
inline constexpr int alt_f11 = 139;  // F12's variant is each one more

inline constexpr int home = 71;
inline constexpr int up = 72;
inline constexpr int page_up = 73;
inline constexpr int left = 75;
inline constexpr int keypad_centre = 76;
inline constexpr int right = 77;
inline constexpr int end = 79;
inline constexpr int down = 80;
inline constexpr int page_down = 81;
inline constexpr int insert = 82;
inline constexpr int del = 83;

inline constexpr int ctrl_left = 115;
inline constexpr int ctrl_right = 116;
inline constexpr int ctrl_end = 117;
inline constexpr int ctrl_page_down = 118;
inline constexpr int ctrl_home = 119;
inline constexpr int ctrl_page_up = 132;
inline constexpr int ctrl_up = 141;
inline constexpr int ctrl_down = 145;
inline constexpr int ctrl_insert = 146;
inline constexpr int ctrl_delete = 147;
inline constexpr int ctrl_tab = 148;

inline constexpr int alt_home = 151;
inline constexpr int alt_up = 152;
inline constexpr int alt_page_up = 153;
inline constexpr int alt_left = 155;
inline constexpr int alt_right = 157;
inline constexpr int alt_end = 159;
inline constexpr int alt_down = 160;
inline constexpr int alt_page_down = 161;
inline constexpr int alt_insert = 162;
inline constexpr int alt_delete = 163;
inline constexpr int alt_tab = 165;

// Alt with a letter: the scan code of the letter's key (Alt+Q 16 ... Alt+M 50).
inline constexpr int alt_q = 16;
inline constexpr int alt_a = 30;
inline constexpr int alt_z = 44;
inline constexpr int alt_1 = 120;  // Alt+1 to Alt+9 are 120 to 128
inline constexpr int alt_0 = 129;
inline constexpr int alt_minus = 130;
inline constexpr int alt_equals = 131;

// The keypad's 5 with Ctrl, its Enter with Alt.
inline constexpr int ctrl_keypad_centre = 143;
inline constexpr int alt_keypad_enter = 166;

// A key the terminal sent that no PC keyboard has: no screen takes it, so the
// menu passes over it and an entry field answers it as any other wrong key.
inline constexpr int unknown = 255;
}  // namespace scan
}  // namespace key

// One key press: a character of code page 437, or a key without one (a cursor,
// function or Alt key, the keypad's centre) by its scan code.
struct PcKey {
    int code = 0;       // the character, or key::extended
    int scan_code = 0;  // the key's, after key::extended
    static constexpr PcKey character(int code) { return {code, 0}; }
    static constexpr PcKey extended_key(int scan_code) { return {key::extended, scan_code}; }
    bool is_extended() const { return code == key::extended; }
    bool operator==(const PcKey&) const = default;
};

}  // namespace tarrowby
