#include "terminal/key_decoder.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "console/cp437.h"
#include "console/pc_keys.h"

namespace tarrowby {

namespace {
constexpr unsigned char esc = 0x1b;
// Longer than any key; what is longer is garbage and is given up as one unknown key.
constexpr std::size_t longest_control_sequence = 256;
constexpr std::size_t longest_string = 4096;

constexpr PcKey extended(int scan_code) { return {key::extended, scan_code}; }
constexpr PcKey unknown_key = extended(key::scan::unknown);
constexpr PcKey escape_key = {key::escape, 0};

bool in(unsigned char byte, unsigned char low, unsigned char high) { return byte >= low && byte <= high; }

// Alt with a character key: the scan code of the key that carries it (either shift state).
PcKey alt_character(unsigned char character)
{
    static const char qwerty_rows[] = "qwertyuiop[]\0\0asdfghjkl;'`\0\\zxcvbnm,./";
    static const char shifted[] = "QWERTYUIOP{}\0\0ASDFGHJKL:\"~\0|ZXCVBNM<>?";
    static const char digits[] = "1234567890-=";
    static const char shifted_digits[] = "!@#$%^&*()_+";
    if (character == 0)
        return unknown_key;
    for (const char* row : {qwerty_rows, shifted}) {
        const void* at = std::memchr(row, character, sizeof qwerty_rows - 1);
        if (at != nullptr)
            return extended(key::scan::alt_q + static_cast<int>(static_cast<const char*>(at) - row));
    }
    for (const char* row : {digits, shifted_digits}) {
        const void* at = std::memchr(row, character, sizeof digits - 1);
        if (at != nullptr)
            return extended(key::scan::alt_1 + static_cast<int>(static_cast<const char*>(at) - row));
    }
    switch (character) {
    case ' ': return {' ', 0};
    case '\r':
    case '\n': return extended(key::scan::alt_enter);
    case 0x7f:
    case '\b': return extended(key::scan::alt_backspace);
    case '\t': return extended(key::scan::alt_tab);
    }
    return unknown_key;
}

// A character of the terminal's character set as the key that types it; one
// that has no code of its own is a key no screen takes.
PcKey character_key(char32_t character)
{
    int code = typed_character_code(character);
    return code >= 0 ? PcKey{code, 0} : unknown_key;
}

PcKey control_or_ascii(unsigned char byte)
{
    switch (byte) {
    case 0: return extended(key::scan::nul);
    case '\r':
    case '\n': return {key::enter, 0};
    case 0x7f:
    case '\b': return {key::backspace, 0};
    }
    return {byte, 0};
}

// The parameters of a control sequence: up to two numbers, as in "1;5". False for any other form.
bool read_parameters(std::string_view text, int& first, int& second)
{
    first = 1;
    second = 1;
    if (text.empty())
        return true;
    int numbers[2] = {1, 1};
    int count = 0;
    std::size_t at = 0;
    while (at <= text.size()) {
        std::size_t end = text.find(';', at);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view number = text.substr(at, end - at);
        if (count == 2 || number.size() > 4 ||
            !std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return false;
        if (!number.empty())
            numbers[count] = std::atoi(std::string(number).c_str());
        ++count;
        at = end + 1;
    }
    first = numbers[0];
    second = numbers[1];
    return true;
}

// The keys whose sequence ends in a letter (xterm: CSI 1;5D, SS3 D, SS3 P ...).
std::optional<KeyName> letter_key(unsigned char final_byte)
{
    switch (final_byte) {
    case 'A': return KeyName::up;
    case 'B': return KeyName::down;
    case 'C': return KeyName::right;
    case 'D': return KeyName::left;
    case 'E': return KeyName::keypad_centre;
    case 'F': return KeyName::end;
    case 'H': return KeyName::home;
    case 'P': return KeyName::f1;
    case 'Q': return KeyName::f2;
    case 'R': return KeyName::f3;
    case 'S': return KeyName::f4;
    case 'Z': return KeyName::shift_tab;
    }
    return std::nullopt;
}

// The keys of the form CSI n ~ (VT220 and xterm).
std::optional<KeyName> tilde_key(int number)
{
    switch (number) {
    case 1:
    case 7: return KeyName::home;
    case 2: return KeyName::insert;
    case 3: return KeyName::del;
    case 4:
    case 8: return KeyName::end;
    case 5: return KeyName::page_up;
    case 6: return KeyName::page_down;
    case 11: return KeyName::f1;
    case 12: return KeyName::f2;
    case 13: return KeyName::f3;
    case 14: return KeyName::f4;
    case 15: return KeyName::f5;
    case 17: return KeyName::f6;
    case 18: return KeyName::f7;
    case 19: return KeyName::f8;
    case 20: return KeyName::f9;
    case 21: return KeyName::f10;
    case 23: return KeyName::f11;
    case 24: return KeyName::f12;
    }
    return std::nullopt;
}

PcKey csi_key(std::string_view parameters, std::string_view intermediates, unsigned char final_byte,
              int extra_modifiers)
{
    int first = 1;
    int second = 1;
    if (!intermediates.empty() || !read_parameters(parameters, first, second) || second < 1)
        return unknown_key;
    int modifiers = (second - 1) | extra_modifiers;
    std::optional<KeyName> name = final_byte == '~' ? tilde_key(first)
                                  : first == 1      ? letter_key(final_byte)
                                                    : std::nullopt;
    return name ? pc_key(*name, modifiers) : unknown_key;
}

// SS3 keys: the cursor keys and F1-F4 as xterm sends them in application mode, and the keypad.
PcKey ss3_key(std::string_view parameters, unsigned char final_byte, int extra_modifiers)
{
    int first = 1;
    int second = 1;
    if (!read_parameters(parameters, first, second))
        return unknown_key;
    // Old xterms and some others put the modifier alone: SS3 5 P.
    int parameter = parameters.find(';') == std::string_view::npos ? first : second;
    if (parameter < 1)
        return unknown_key;
    int modifiers = (parameter - 1) | extra_modifiers;
    static const char keypad_keys[] = "jklmnopqrstuvwxyX";
    static const char keypad_characters[] = "*+,-./0123456789=";
    if (const char* at = std::strchr(keypad_keys, final_byte); at != nullptr) {
        if ((modifiers & ~modifier::shift) != 0)
            return unknown_key;
        return {keypad_characters[at - keypad_keys], 0};
    }
    if (final_byte == 'M')
        return pc_key(KeyName::keypad_enter, modifiers);
    // rxvt: SS3 a-d are Ctrl with the cursor keys.
    if (in(final_byte, 'a', 'd'))
        return pc_key(*letter_key(static_cast<unsigned char>(final_byte - 'a' + 'A')), modifiers | modifier::ctrl);
    std::optional<KeyName> name = letter_key(final_byte);
    return name && final_byte != 'Z' ? pc_key(*name, modifiers) : unknown_key;
}
}  // namespace

PcKey pc_key(KeyName name, int modifiers)
{
    using namespace key::scan;
    struct Variants {
        int plain, shift, ctrl, alt;
    };
    auto variants = [&]() -> Variants {
        int f = static_cast<int>(name) - static_cast<int>(KeyName::f1);
        switch (name) {
        case KeyName::up: return {up, up, ctrl_up, alt_up};
        case KeyName::down: return {down, down, ctrl_down, alt_down};
        case KeyName::left: return {left, left, ctrl_left, alt_left};
        case KeyName::right: return {right, right, ctrl_right, alt_right};
        case KeyName::home: return {home, home, ctrl_home, alt_home};
        case KeyName::end: return {end, end, ctrl_end, alt_end};
        case KeyName::page_up: return {page_up, page_up, ctrl_page_up, alt_page_up};
        case KeyName::page_down: return {page_down, page_down, ctrl_page_down, alt_page_down};
        case KeyName::insert: return {insert, insert, ctrl_insert, alt_insert};
        case KeyName::del: return {del, del, ctrl_delete, alt_delete};
        case KeyName::keypad_centre: return {keypad_centre, keypad_centre, ctrl_keypad_centre, unknown};
        case KeyName::f11: return {f11, shift_f11, ctrl_f11, alt_f11};
        case KeyName::f12: return {f12, shift_f11 + 1, ctrl_f11 + 1, alt_f11 + 1};
        case KeyName::shift_tab: return {shift_tab, shift_tab, unknown, unknown};
        case KeyName::backspace:
        case KeyName::keypad_enter: return {unknown, unknown, unknown, unknown};
        default: return {f1 + f, shift_f1 + f, ctrl_f1 + f, alt_f1 + f};
        }
    }();
    bool alt = (modifiers & modifier::alt) != 0;
    bool ctrl = (modifiers & modifier::ctrl) != 0;
    if (name == KeyName::backspace)
        return alt ? extended(alt_backspace) : PcKey{ctrl ? key::ctrl_backspace : key::backspace, 0};
    if (name == KeyName::keypad_enter)
        return alt ? extended(alt_keypad_enter) : PcKey{ctrl ? key::ctrl_enter : key::enter, 0};
    bool shift = (modifiers & modifier::shift) != 0;
    return extended(alt ? variants.alt : ctrl ? variants.ctrl : shift ? variants.shift : variants.plain);
}

// The keypad in application mode (SS3 j to y, X): its keys type what a PC's
// keypad types with Num Lock on, whatever else the description calls them
// (xterm names SS3 u the keypad centre, SS3 w its Home).
namespace {
bool is_keypad_character(const std::string& bytes)
{
    return bytes.size() == 3 && bytes[1] == 'O' && std::strchr("jklmnopqrstuvwxyX", bytes[2]) != nullptr;
}
}

KeyDecoder::KeyDecoder(bool utf8, std::vector<KnownSequence> known, int wait_ms)
    : utf8_(utf8), wait_ms_(wait_ms), known_(std::move(known))
{
    // Only escape sequences are looked up; single bytes have their fixed meaning.
    std::erase_if(known_, [](const KnownSequence& k) {
        return k.bytes.size() < 2 || k.bytes[0] != '\x1b' || is_keypad_character(k.bytes);
    });
}

void KeyDecoder::feed(std::string_view bytes, std::int64_t now_ms)
{
    if (bytes.empty())
        return;
    // What was held back and has waited its time is complete as it stands, whatever comes now.
    if (!held_.empty() && now_ms - last_byte_ms_ >= wait_ms_)
        settle(true);
    std::size_t from = held_.size();
    held_.append(bytes);
    take_c1_controls_as_escapes(from == 0 ? 0 : from - 1);
    last_byte_ms_ = now_ms;
}

// A C1 introducer becomes its 7-bit form, ESC and a byte: U+009B is ESC [. SOS
// is read as PM, a string like it, since ESC X is Alt+X.
void KeyDecoder::take_c1_controls_as_escapes(std::size_t from)
{
    auto seven_bit = [](unsigned char c1) -> char {
        switch (c1) {
        case 0x9b: return '[';
        case 0x8f: return 'O';
        case 0x90: return 'P';
        case 0x9d: return ']';
        case 0x98:
        case 0x9e: return '^';
        case 0x9f: return '_';
        case 0x9c: return '\\';
        }
        return 0;
    };
    for (std::size_t at = from; at < held_.size(); ++at) {
        auto byte = static_cast<unsigned char>(held_[at]);
        if (utf8_ && byte == 0xc2 && at + 1 < held_.size()) {
            if (char form = seven_bit(static_cast<unsigned char>(held_[at + 1]))) {
                held_[at] = '\x1b';
                held_[at + 1] = form;
            }
        } else if (!utf8_) {
            if (char form = seven_bit(byte)) {
                held_[at] = '\x1b';
                held_.insert(at + 1, 1, form);
            }
        }
    }
}

std::optional<PcKey> KeyDecoder::next(std::int64_t now_ms)
{
    if (ready_.empty())
        settle(now_ms - last_byte_ms_ >= wait_ms_);
    if (ready_.empty())
        return std::nullopt;
    PcKey key = ready_.front();
    ready_.pop_front();
    return key;
}

int KeyDecoder::wait_ms(std::int64_t now_ms) const
{
    if (!ready_.empty())
        return 0;
    if (held_.empty())
        return -1;
    return static_cast<int>(std::clamp<std::int64_t>(last_byte_ms_ + wait_ms_ - now_ms, 0, wait_ms_));
}

void KeyDecoder::settle(bool timed_out)
{
    std::size_t at = 0;
    while (at < held_.size()) {
        if (tail_ != Tail::none) {
            at += swallow_tail(std::string_view(held_).substr(at), timed_out);
            if (tail_ != Tail::none)
                break;  // swallowed all there is, or an Escape waits for the byte after it
            continue;
        }
        Step step = decode(std::string_view(held_).substr(at), timed_out);
        if (step.length == 0)
            break;
        at += step.length;
        if (step.key)
            ready_.push_back(*step.key);
        tail_ = step.tail;
        synchronized_output_ = synchronized_output_ || step.synchronized_output;
    }
    held_.erase(0, at);
}

// A control sequence's tail is its parameter and intermediate bytes and one
// final byte; a string's runs to ST or BEL. Any other control ends the tail
// and is read as itself: an Escape starts a new sequence, an Enter is Enter.
std::size_t KeyDecoder::swallow_tail(std::string_view bytes, bool timed_out)
{
    std::size_t at = 0;
    for (; at < bytes.size(); ++at) {
        auto byte = static_cast<unsigned char>(bytes[at]);
        if (tail_ == Tail::control_sequence) {
            if (in(byte, 0x40, 0x7e)) {
                tail_ = Tail::none;
                return at + 1;
            }
            if (!in(byte, 0x20, 0x3f))
                break;
        } else if (byte == 0x07) {
            tail_ = Tail::none;
            return at + 1;
        } else if (byte == esc) {
            if (at + 1 == bytes.size() && !timed_out)
                return at;  // ST or a new sequence: the next byte tells
            tail_ = Tail::none;
            if (at + 1 == bytes.size())
                return at;
            return bytes[at + 1] == '\\' ? at + 2 : at;
        } else if (byte < 0x20) {
            break;
        }
    }
    if (at < bytes.size())
        tail_ = Tail::none;
    return at;
}

KeyDecoder::Step KeyDecoder::decode(std::string_view bytes, bool final) const
{
    auto lead = static_cast<unsigned char>(bytes[0]);
    if (lead == esc)
        return decode_escape(bytes, final, 0);
    if (lead < 0x80)
        return {1, control_or_ascii(lead)};
    if (!utf8_)
        return {1, character_key(lead)};  // ISO 8859-1, whose codes are Unicode's first 256
    return decode_utf8(bytes, final);
}

KeyDecoder::Step KeyDecoder::decode_utf8(std::string_view bytes, bool final) const
{
    auto lead = static_cast<unsigned char>(bytes[0]);
    std::size_t length = in(lead, 0xc2, 0xdf) ? 2 : in(lead, 0xe0, 0xef) ? 3 : in(lead, 0xf0, 0xf4) ? 4 : 0;
    if (length == 0)
        return {1, std::nullopt};  // not the start of a character: dropped
    char32_t character = lead & (0x7f >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if (i >= bytes.size())
            return {final ? i : 0, std::nullopt};  // cut off: dropped once nothing more comes
        auto byte = static_cast<unsigned char>(bytes[i]);
        unsigned char low = 0x80;
        unsigned char high = 0xbf;
        if (i == 1) {  // no overlong forms, no surrogates, nothing past U+10FFFF
            if (lead == 0xe0)
                low = 0xa0;
            if (lead == 0xed)
                high = 0x9f;
            if (lead == 0xf0)
                low = 0x90;
            if (lead == 0xf4)
                high = 0x8f;
        }
        if (!in(byte, low, high))
            return {i, std::nullopt};  // broken off: dropped, and the byte starts afresh
        character = (character << 6) | (byte & 0x3f);
    }
    return {length, character_key(character)};
}

KeyDecoder::Step KeyDecoder::decode_escape(std::string_view bytes, bool final, int extra_modifiers) const
{
    if (bytes.size() == 1)
        return final ? Step{1, escape_key} : Step{};
    if (std::optional<Step> known = decode_known(bytes, final, extra_modifiers))
        return *known;
    auto introducer = static_cast<unsigned char>(bytes[1]);
    switch (introducer) {
    case '[': return decode_control_sequence(bytes, final, extra_modifiers);
    case 'O': return decode_ss3(bytes, final, extra_modifiers);
    case ']':
    case 'P':
    case '^':
    case '_': return decode_string(bytes, final);
    case esc: return decode_alt_sequence(bytes, final);
    }
    if (introducer >= 0x80 && utf8_) {
        Step character = decode_utf8(bytes.substr(1), final);
        if (character.length == 0)
            return {};
        if (!character.key)
            return {1, escape_key};  // the broken byte is dropped on its own
        return {1 + character.length, unknown_key};
    }
    return {2, alt_character(introducer)};
}

// ESC before a key's sequence: Alt with that key. ESC before anything else is the Escape key.
KeyDecoder::Step KeyDecoder::decode_alt_sequence(std::string_view bytes, bool final) const
{
    if (bytes.size() == 2)
        return final ? Step{1, escape_key} : Step{};
    auto introducer = static_cast<unsigned char>(bytes[2]);
    if (introducer != '[' && introducer != 'O')
        return {1, escape_key};
    Step inner = decode_escape(bytes.substr(1), final, modifier::alt);
    if (inner.length == 0)
        return {};
    bool is_sequence = inner.length > 2;
    return is_sequence ? Step{1 + inner.length, inner.key} : Step{1, escape_key};
}

std::optional<KeyDecoder::Step> KeyDecoder::decode_known(std::string_view bytes, bool final, int extra_modifiers) const
{
    const KnownSequence* best = nullptr;
    bool longer_may_follow = false;
    for (const KnownSequence& known : known_) {
        if (bytes.starts_with(known.bytes)) {
            if (best == nullptr || known.bytes.size() > best->bytes.size())
                best = &known;
        } else if (std::string_view(known.bytes).starts_with(bytes)) {
            longer_may_follow = true;
        }
    }
    if (longer_may_follow && !final)
        return Step{};
    if (best == nullptr)
        return std::nullopt;
    return Step{best->bytes.size(), pc_key(best->name, best->modifiers | extra_modifiers)};
}

// CSI: parameter bytes 0x30-0x3F, intermediate bytes 0x20-0x2F, one final byte 0x40-0x7E.
KeyDecoder::Step KeyDecoder::decode_control_sequence(std::string_view bytes, bool final, int extra_modifiers) const
{
    if (bytes.size() == 2)
        return final ? Step{2, alt_character('['), Tail::control_sequence} : Step{};
    std::size_t at = 2;
    while (at < bytes.size() && in(static_cast<unsigned char>(bytes[at]), 0x30, 0x3f))
        ++at;
    std::size_t parameters_end = at;
    while (at < bytes.size() && in(static_cast<unsigned char>(bytes[at]), 0x20, 0x2f))
        ++at;
    if (at == bytes.size())
        return final || at >= longest_control_sequence ? Step{at, unknown_key, Tail::control_sequence} : Step{};
    auto final_byte = static_cast<unsigned char>(bytes[at]);
    if (!in(final_byte, 0x40, 0x7e))
        return {at, unknown_key};  // broken off: the stray byte starts afresh
    std::string_view parameters = bytes.substr(2, parameters_end - 2);
    if (at == 2 && final_byte == 'M')  // an X10 mouse report carries three bytes more
        return bytes.size() >= 6 ? Step{6, unknown_key} : final ? Step{bytes.size(), unknown_key} : Step{};
    if (at == 2 && final_byte == '[') {  // the Linux console's F1-F5: CSI [ A to CSI [ E
        if (bytes.size() < 4)
            return final ? Step{3, unknown_key} : Step{};
        auto letter = static_cast<unsigned char>(bytes[3]);
        if (!in(letter, 'A', 'E'))
            return {3, unknown_key};
        auto name = static_cast<KeyName>(static_cast<int>(KeyName::f1) + letter - 'A');
        return {4, pc_key(name, extra_modifiers)};
    }
    std::string_view intermediates = bytes.substr(parameters_end, at - parameters_end);
    // The answer to a request for the state of mode 2026: 1 to 4 mean the terminal knows it.
    if (final_byte == 'y' && intermediates == "$" && parameters.starts_with("?2026;"))
        return {at + 1, std::nullopt, Tail::none, parameters.size() == 7 && in(parameters[6], '1', '4')};
    return {at + 1, csi_key(parameters, intermediates, final_byte, extra_modifiers)};
}

KeyDecoder::Step KeyDecoder::decode_ss3(std::string_view bytes, bool final, int extra_modifiers) const
{
    if (bytes.size() == 2)
        return final ? Step{2, alt_character('O'), Tail::control_sequence} : Step{};
    std::size_t at = 2;
    while (at < bytes.size() && in(static_cast<unsigned char>(bytes[at]), 0x30, 0x3f))
        ++at;
    if (at == bytes.size())
        return final || at >= longest_control_sequence ? Step{at, unknown_key, Tail::control_sequence} : Step{};
    auto final_byte = static_cast<unsigned char>(bytes[at]);
    if (!in(final_byte, 0x40, 0x7e))
        return {at, unknown_key};
    return {at + 1, ss3_key(bytes.substr(2, at - 2), final_byte, extra_modifiers)};
}

// OSC, DCS, PM and APC: a string up to ST (ESC \) or BEL. Terminals send
// these as answers, never for a key, so a whole string gives no key at all.
KeyDecoder::Step KeyDecoder::decode_string(std::string_view bytes, bool final) const
{
    if (bytes.size() == 2)
        return final ? Step{2, alt_character(static_cast<unsigned char>(bytes[1]))} : Step{};
    for (std::size_t at = 2; at < bytes.size(); ++at) {
        auto byte = static_cast<unsigned char>(bytes[at]);
        if (byte == 0x07)
            return {at + 1, std::nullopt};
        if (byte == esc) {
            if (at + 1 == bytes.size())
                break;
            // ST ends the string; any other ESC breaks it off and starts anew.
            return bytes[at + 1] == '\\' ? Step{at + 2, std::nullopt} : Step{at, std::nullopt};
        }
    }
    return final || bytes.size() >= longest_string ? Step{bytes.size(), std::nullopt, Tail::string} : Step{};
}

}  // namespace tarrowby
