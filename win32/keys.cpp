#include "win32/keys.h"

#include <algorithm>

#include "console/cp437.h"

namespace {
constexpr int escape = 27;

bool is_modifier(WORD virtual_key)
{
    switch (virtual_key) {
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_CAPITAL:
    case VK_NUMLOCK:
    case VK_SCROLL:
    case VK_LWIN:
    case VK_RWIN:
    case VK_APPS: return true;
    }
    return false;
}

// The second code of a key without a character, as a PC reports it.
int pc_scan_code(const KEY_EVENT_RECORD& key, bool alt)
{
    int scan = key.wVirtualScanCode;
    if (scan == 87 || scan == 88)  // F11 and F12 came after the codes of the first keyboards
        return scan + 46;
    if (alt && scan >= 2 && scan <= 13)  // Alt with the digit row, - and =
        return scan + 118;
    return scan;
}

std::vector<int> codes_of_one_press(const KEY_EVENT_RECORD& key)
{
    // AltGr is Ctrl and Alt together, and types characters.
    bool alt = (key.dwControlKeyState & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED)) != 0 &&
               (key.dwControlKeyState & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED)) == 0;
    wchar_t character = key.uChar.UnicodeChar;
    if (key.wVirtualKeyCode == VK_ESCAPE)  // some consoles send it without its character
        return {escape};
    if (character != 0 && !alt) {
        int code = character < 128 ? int{character} : unicode_to_cp437(character);
        return code >= 0 ? std::vector<int>{code} : std::vector<int>{};
    }
    if (key.wVirtualScanCode != 0)
        return {0, pc_scan_code(key, alt)};
    return {};
}
}

std::vector<int> pc_key_codes(const KEY_EVENT_RECORD& key)
{
    if (!key.bKeyDown || is_modifier(key.wVirtualKeyCode))
        return {};
    std::vector<int> once = codes_of_one_press(key);
    std::vector<int> codes;
    for (WORD repeat = 0; repeat < std::max<WORD>(key.wRepeatCount, 1); ++repeat)
        codes.insert(codes.end(), once.begin(), once.end());
    return codes;
}
