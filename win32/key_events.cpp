#include "win32/key_events.h"

#include <algorithm>
#include <optional>

#include "console/cp437.h"

namespace tarrowby {

namespace {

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

std::optional<PcKey> key_of_one_press(const KEY_EVENT_RECORD& key)
{
    // AltGr is Ctrl and Alt together, and types characters.
    bool alt = (key.dwControlKeyState & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED)) != 0 &&
               (key.dwControlKeyState & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED)) == 0;
    wchar_t character = key.uChar.UnicodeChar;
    if (key.wVirtualKeyCode == VK_ESCAPE)  // some consoles send it without its character
        return PcKey::character(key::escape);
    // The keypad's Enter, with or without its character, and Ctrl+J's line feed close a field as Enter does.
    if (!alt && (key.wVirtualKeyCode == VK_RETURN || character == L'\n'))
        return PcKey::character(key::enter);
    if (character != 0 && !alt) {
        if (character < 128)
            return PcKey::character(int{character});
        // A glyph whose code is a control key's (← is Escape's) types no control: a key no screen takes.
        if (int glyph = unicode_to_cp437(character); glyph >= 0 && typed_character_code(character) < 0)
            return PcKey::extended_key(key::scan::unknown);
        int code = typed_character_code(character);
        return code >= 0 ? std::optional(PcKey::character(code)) : std::nullopt;
    }
    if (key.wVirtualScanCode != 0)
        return PcKey::extended_key(pc_scan_code(key, alt));
    return std::nullopt;
}
}

std::vector<PcKey> pc_keys(const KEY_EVENT_RECORD& key)
{
    if (!key.bKeyDown || is_modifier(key.wVirtualKeyCode))
        return {};
    std::optional<PcKey> once = key_of_one_press(key);
    if (!once)
        return {};
    return std::vector<PcKey>(std::max<WORD>(key.wRepeatCount, 1), *once);
}

}  // namespace tarrowby
