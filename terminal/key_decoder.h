// Turns the bytes a terminal sends into the keys of a PC keyboard.
//
// Characters arrive as UTF-8 (or, outside a UTF-8 locale, one byte each) and
// become code page 437 codes; keys without a character arrive as escape
// sequences, which are taken whole by their ECMA-48 grammar: CSI (ESC [,
// parameters, intermediates, one final byte), SS3 (ESC O and a final byte) and
// the strings OSC, DCS, PM and APC up to ST or BEL. A sequence the
// terminal's description names, or one of xterm's forms with a modifier,
// becomes the PC's extended key (the keypad in application mode types its
// characters); any other is key::scan::unknown, and a string gives no key.
// ESC before a key is Alt with that key. Bytes that no more bytes complete
// within escape_wait_ms are taken as they stand: ESC alone is the Escape key,
// a cut-off sequence is an unknown key, and a broken or cut-off UTF-8
// character is dropped.
//
// A sequence cut off by a pause is given up as an unknown key, and what is left
// of it is swallowed when it comes (to the final byte of a control sequence, to
// ST or BEL of a string), so that no tail of a sequence is ever typed. The C1
// controls that introduce sequences (CSI, SS3, DCS, OSC, SOS, PM, APC, and ST)
// mean what their 7-bit forms mean, as UTF-8 or, outside a UTF-8 locale, as
// single bytes.
//
// Nothing here blocks or reads a clock: the caller feeds bytes with the time
// they arrived and asks for keys with the time it is now.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/pc_keys.h"

namespace tarrowby {

enum class KeyName {
    up,
    down,
    left,
    right,
    home,
    end,
    page_up,
    page_down,
    insert,
    del,
    keypad_centre,
    f1,
    f2,
    f3,
    f4,
    f5,
    f6,
    f7,
    f8,
    f9,
    f10,
    f11,
    f12,
    shift_tab,
    backspace,
    keypad_enter
};

// Modifier bits as xterm counts them (its parameter is one more than these).
namespace modifier {
inline constexpr int shift = 1;
inline constexpr int alt = 2;
inline constexpr int ctrl = 4;
}

// One key sequence from the terminal's description (terminfo), such as kcuu1.
struct KnownSequence {
    std::string bytes;
    KeyName name;
    int modifiers = 0;
};

// The PC key for a named key with modifiers; key::scan::unknown where the PC has no such key.
PcKey pc_key(KeyName name, int modifiers);

class KeyDecoder {
public:
    // How long a lone Escape waits for the rest of a sequence unless told otherwise
    // (ESCDELAY): as long as vim and most terminal programs wait.
    static constexpr int escape_wait_ms = 100;

    explicit KeyDecoder(bool utf8, std::vector<KnownSequence> known = {}, int wait_ms = escape_wait_ms);

    void feed(std::string_view bytes, std::int64_t now_ms);
    // The next whole key, if one is there by now.
    std::optional<PcKey> next(std::int64_t now_ms);
    // How long until held-back bytes are taken as they stand (-1: none held back).
    int wait_ms(std::int64_t now_ms) const;
    // Whether the terminal has answered that it knows synchronized output (mode 2026).
    bool announces_synchronized_output() const { return synchronized_output_; }

private:
    // What is swallowed after a sequence was given up before its end.
    enum class Tail { none, control_sequence, string };

    struct Step {
        std::size_t length = 0;         // bytes taken; 0: more bytes are needed
        std::optional<PcKey> key = {};  // the key they make, if any
        Tail tail = Tail::none;         // given up before its end: what may still follow
        bool synchronized_output = false;
    };

    // Decodes what is held back into ready keys; `timed_out`: no more bytes will join it.
    void settle(bool timed_out);
    // One key or sequence from the start of the bytes; `final`: nothing more will follow them.
    Step decode(std::string_view bytes, bool final) const;
    Step decode_utf8(std::string_view bytes, bool final) const;
    Step decode_escape(std::string_view bytes, bool final, int extra_modifiers) const;
    Step decode_alt_sequence(std::string_view bytes, bool final) const;
    std::optional<Step> decode_known(std::string_view bytes, bool final, int extra_modifiers) const;
    Step decode_control_sequence(std::string_view bytes, bool final, int extra_modifiers) const;
    Step decode_ss3(std::string_view bytes, bool final, int extra_modifiers) const;
    Step decode_string(std::string_view bytes, bool final) const;
    // Swallows the tail of a sequence given up earlier; the bytes it takes.
    std::size_t swallow_tail(std::string_view bytes, bool timed_out);
    void take_c1_controls_as_escapes(std::size_t from);

    bool utf8_;
    int wait_ms_;
    Tail tail_ = Tail::none;
    bool synchronized_output_ = false;
    std::vector<KnownSequence> known_;
    std::string held_;
    std::deque<PcKey> ready_;
    std::int64_t last_byte_ms_ = 0;
};

}  // namespace tarrowby
