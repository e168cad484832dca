// The Win32 console's key events as the PC key codes the program reads.
#include <gtest/gtest.h>

#include "tests/screen_fixture.h"
#include "win32/key_events.h"

namespace tarrowby {

namespace {
// Builds one console key event from each table row, passes it to pc_keys and compares the result
// with the codes the row lists. codes_of flattens the returned keys into plain numbers, so that
// one list states which keys came, in what order and how often. The last two members have
// defaults, so a row gives them only for a release or a repeated key. An empty codes list says
// that the event must give no key at all.
struct KeyCase {
    const char* description;
    WORD virtual_key;
    WORD scan_code;
    wchar_t character;
    DWORD modifiers;
    std::vector<int> codes;
    BOOL down = TRUE;
    WORD repeats = 1;
};

// googletest finds this overload through KeyCase's own namespace and prints the description when a
// case fails, instead of the bytes of the struct.
void PrintTo(const KeyCase& key, std::ostream* out) { *out << key.description; }

// The keys as the codes con_getkey delivers them: an extended key is 0 and its scan code.
std::vector<int> codes_of(const std::vector<PcKey>& keys)
{
    std::vector<int> codes;
    for (const PcKey& key : keys) {
        // For Alt X this adds 0 and the step below adds the scan code 45. A plain key adds its
        // code alone, so its scan code is not compared.
        codes.push_back(key.code);
        if (key.is_extended())
            codes.push_back(key.scan_code);
    }
    return codes;
}

class Win32Key : public ::testing::TestWithParam<KeyCase> {};

TEST_P(Win32Key, GivesThePcKeyCodes)
{
    const KeyCase& key = GetParam();
    KEY_EVENT_RECORD event{};
    event.bKeyDown = key.down;
    // A held key arrives as one event with a count: with 3 here, the letter a must come back as
    // three codes.
    event.wRepeatCount = key.repeats;
    event.wVirtualKeyCode = key.virtual_key;
    event.wVirtualScanCode = key.scan_code;
    // uChar is a union. Its wide member carries UTF-16, so U+00E9 goes in as it stands and the
    // expected 130 shows that pc_keys converted it.
    event.uChar.UnicodeChar = key.character;
    event.dwControlKeyState = key.modifiers;
    EXPECT_EQ(codes_of(pc_keys(event)), key.codes);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Keys, Win32Key,
    ::testing::Values(
        KeyCase{"a letter", 'A', 30, L'a', 0, {'a'}},
        KeyCase{"a digit", '3', 4, L'3', 0, {'3'}},
        KeyCase{"Enter", VK_RETURN, 28, L'\r', 0, {13}},
        KeyCase{"keypad Enter", VK_RETURN, 28, L'\r', ENHANCED_KEY, {13}},
        KeyCase{"keypad Enter without its character", VK_RETURN, 28, 0, ENHANCED_KEY, {13}},
        KeyCase{"Ctrl J is Enter", 'J', 36, L'\n', LEFT_CTRL_PRESSED, {13}},
        KeyCase{"Ctrl Enter is Enter", VK_RETURN, 28, L'\n', LEFT_CTRL_PRESSED, {13}},
        KeyCase{"Alt Enter", VK_RETURN, 28, L'\r', LEFT_ALT_PRESSED, {0, 28}},
        KeyCase{"Backspace", VK_BACK, 14, L'\b', 0, {8}},
        KeyCase{"Escape with its character", VK_ESCAPE, 1, 27, 0, {27}},
        KeyCase{"Escape without a character", VK_ESCAPE, 1, 0, 0, {27}},
        KeyCase{"Ctrl C", 'C', 46, 3, LEFT_CTRL_PRESSED, {3}},
        KeyCase{"e acute as code page 437", 0, 0, L'\u00e9', 0, {130}},
        KeyCase{"a character outside code page 437", 0, 0, L'\u20ac', 0, {}},
        KeyCase{"the glyph of Escape's code is no Escape", 0, 0, L'\u2190', 0, {0, 255}},
        KeyCase{"the glyph of Enter's code is no Enter", 0, 0, L'\u266a', 0, {0, 255}},
        KeyCase{"PgUp", VK_PRIOR, 73, 0, ENHANCED_KEY, {0, 73}},
        KeyCase{"Insert", VK_INSERT, 82, 0, ENHANCED_KEY, {0, 82}},
        KeyCase{"F1", VK_F1, 59, 0, 0, {0, 59}},
        KeyCase{"F12", VK_F12, 88, 0, 0, {0, 134}},
        KeyCase{"up arrow", VK_UP, 72, 0, ENHANCED_KEY, {0, 72}},
        KeyCase{"Alt X", 'X', 45, L'x', LEFT_ALT_PRESSED, {0, 45}},
        KeyCase{"Alt 1", '1', 2, L'1', LEFT_ALT_PRESSED, {0, 120}},
        KeyCase{"AltGr Q types its character", 'Q', 16, L'@', RIGHT_ALT_PRESSED | LEFT_CTRL_PRESSED, {'@'}},
        KeyCase{"Shift alone", VK_SHIFT, 42, 0, SHIFT_PRESSED, {}},
        KeyCase{"Alt alone", VK_MENU, 56, 0, LEFT_ALT_PRESSED, {}},
        KeyCase{"a release", 'A', 30, L'a', 0, {}, FALSE},
        KeyCase{"a held key repeating", 'A', 30, L'a', 0, {'a', 'a', 'a'}, TRUE, 3},
        KeyCase{"an unknown key without a code", 0, 0, 0, 0, {}}),
    [](const auto& info) { return case_name(info.param.description); });
// clang-format on
}

}  // namespace tarrowby
