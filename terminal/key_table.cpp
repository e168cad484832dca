/*
 * Looks up the byte sequence of each key in terminfo by capability name and pairs it with the key
 * and modifiers it stands for. Two fixed tables drive the lookups, one of unmodified keys and one
 * of keys combined with modifier suffixes. Both go through one helper that appends to the list
 * returned.
 */
#include "terminal/key_table.h"

#include <string>

#include "terminal/terminfo.h"

namespace tarrowby {

// Entries follow table order, plain keys first, and nothing merges duplicates: two capabilities
// with the same bytes give two entries.
std::vector<KnownSequence> described_key_sequences()
{
    struct Capability {
        const char* name;
        KeyName key;
    };
    // Several capabilities may lead to one key, as khome and ka1 both give home. Shift+Tab is a
    // key name of its own, so kcbt carries no modifier bits.
    static const Capability plain[] = {
        {"kcuu1", KeyName::up},
        {"kcud1", KeyName::down},
        {"kcub1", KeyName::left},
        {"kcuf1", KeyName::right},
        {"khome", KeyName::home},
        {"kend", KeyName::end},
        {"kpp", KeyName::page_up},
        {"knp", KeyName::page_down},
        {"kich1", KeyName::insert},
        {"kdch1", KeyName::del},
        {"kb2", KeyName::keypad_centre},
        {"ka1", KeyName::home},
        {"ka3", KeyName::page_up},
        {"kc1", KeyName::end},
        {"kc3", KeyName::page_down},
        {"kcbt", KeyName::shift_tab},
        {"kent", KeyName::keypad_enter},
        {"kbs", KeyName::backspace},
        {"kf1", KeyName::f1},
        {"kf2", KeyName::f2},
        {"kf3", KeyName::f3},
        {"kf4", KeyName::f4},
        {"kf5", KeyName::f5},
        {"kf6", KeyName::f6},
        {"kf7", KeyName::f7},
        {"kf8", KeyName::f8},
        {"kf9", KeyName::f9},
        {"kf10", KeyName::f10},
        {"kf11", KeyName::f11},
        {"kf12", KeyName::f12},
    };
    // Shifted keys, and ncurses' extended names for other modifiers: kLFT5 is Ctrl+Left.
    static const Capability shifted[] = {
        {"kUP", KeyName::up},     {"kDN", KeyName::down}, {"kLFT", KeyName::left},    {"kRIT", KeyName::right},
        {"kHOM", KeyName::home},  {"kEND", KeyName::end}, {"kPRV", KeyName::page_up}, {"kNXT", KeyName::page_down},
        {"kIC", KeyName::insert}, {"kDC", KeyName::del},
    };
    struct Suffix {
        const char* text;
        int modifiers;
    };
    // A digit is the modifier bits plus one, as in xterm's parameter: "6" is ctrl | shift, 4 + 1 =
    // 5. Shift alone has no digit.
    static const Suffix suffixes[] = {{"", modifier::shift},
                                      {"3", modifier::alt},
                                      {"4", modifier::alt | modifier::shift},
                                      {"5", modifier::ctrl},
                                      {"6", modifier::ctrl | modifier::shift},
                                      {"7", modifier::ctrl | modifier::alt}};
    std::vector<KnownSequence> known;
    auto add = [&](const std::string& name, KeyName key, int modifiers) {
        std::string bytes = terminal_string(name.c_str());
        // A capability that yields no bytes is left out, so every entry has at least one byte to
        // match.
        if (!bytes.empty())
            known.push_back({bytes, key, modifiers});
    };
    for (const Capability& capability : plain)
        add(capability.name, capability.key, 0);
    // Ten keys with six suffixes make 60 lookups; function keys get no modified forms here.
    for (const Capability& capability : shifted)
        for (const Suffix& suffix : suffixes)
            add(std::string(capability.name) + suffix.text, capability.key, suffix.modifiers);
    return known;
}

}  // namespace tarrowby
