/*
 * Turns the text of a part's value into a double in the unit its kind is stored in, from one of
 * two grammars: SPICE's or the command line's. Both measure the decimal number at the front, match
 * a prefix and a unit in what follows, and hand the digits to one scaling step with the prefix's
 * power of ten less the stored unit's. The SPICE reader answers nullopt for text it can't read and
 * leaves sign and size unchecked. The command-line reader answers with a phrase saying what is
 * wrong, and passes its numbers through a check of sign and bounds. No state is kept between
 * calls.
 */
#include "types/part_values.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>

namespace tarrowby {

namespace {
bool same_letters(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    // The casts matter: std::tolower is undefined for a negative char, which a byte of a UTF-8
    // sign can be.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

bool starts_with_letters(std::string_view text, std::string_view start)
{
    return text.size() >= start.size() && same_letters(text.substr(0, start.size()), start);
}

// Two code points that look alike, so both are accepted. Each is two bytes long, which is why
// callers skip a prefix by its text's size and not by one.
constexpr std::string_view micro_sign = "\xc2\xb5";   // U+00B5
constexpr std::string_view greek_micro = "\xce\xbc";  // U+03BC

// The decimal number at the start of the text, its length, digits with at
// most one point and an optional exponent; 0 when there is none.
std::size_t number_length(std::string_view text, bool exponent_allowed = true)
{
    std::size_t at = 0;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        ++at;
    std::size_t digits = 0;
    bool point = false;
    for (; at < text.size(); ++at) {
        if (std::isdigit(static_cast<unsigned char>(text[at])))
            ++digits;
        else if (text[at] == '.' && !point)
            point = true;
        else
            break;
    }
    // A lone sign or point has no digit and so counts as no number, while "5." and ".5" both pass.
    if (digits == 0)
        return 0;
    if (exponent_allowed && at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        std::size_t mark = at + 1;
        if (mark < text.size() && (text[mark] == '+' || text[mark] == '-'))
            ++mark;
        std::size_t first = mark;
        while (mark < text.size() && std::isdigit(static_cast<unsigned char>(text[mark])))
            ++mark;
        // An e without digits after it stays outside the number: "2e3" has length 3, but "2e" has
        // length 1 and leaves the "e" to be judged as a unit.
        if (mark > first)
            at = mark;
    }
    return at;
}

// The number's text times 10^shift, rounded once from the decimal.
double scaled(std::string_view number, int shift)
{
    // The copy also ends the text with a null, which strtod needs and a string_view doesn't
    // promise.
    std::string text(number);
    // Writing the shift as an exponent lets strtod round only once: "4.7" with shift 3 is read as
    // "4.7e3". Text that already has an exponent can't take a second one, so it is multiplied
    // instead, which may round again.
    if (shift != 0 && text.find_first_of("eE") == std::string::npos)
        text.append("e").append(std::to_string(shift));
    else if (shift != 0)
        return std::strtod(text.c_str(), nullptr) * std::pow(10.0, shift);
    return std::strtod(text.c_str(), nullptr);
}

bool unit_fits(std::string_view unit, PartKind kind)
{
    switch (kind) {
    case PartKind::capacitor: return same_letters(unit, "F");
    case PartKind::coil: return same_letters(unit, "H");
    case PartKind::resistor:
        // The ohm sign also has two code points, the Greek capital omega and the ohm symbol, each
        // compared byte for byte.
        return same_letters(unit, "ohm") || same_letters(unit, "ohms") || same_letters(unit, "R") ||
               unit == "\xce\xa9" || unit == "\xe2\x84\xa6";
    }
    return false;
}

// A unit of any kind a part has, for naming one given to the wrong part.
std::optional<PartKind> unit_kind(std::string_view unit)
{
    // No unit belongs to two kinds, so the order of the kinds doesn't affect the answer.
    for (PartKind kind : {PartKind::capacitor, PartKind::coil, PartKind::resistor})
        if (unit_fits(unit, kind))
            return kind;
    return std::nullopt;
}

struct Prefix {
    std::string_view text;
    int exponent;
};

// SPICE's scale factors, any case; the longer spelling first.
std::optional<Prefix> spice_prefix(std::string_view text)
{
    // The first match wins, so "meg" must stand before "m": otherwise "1meg" would be read as 1
    // milli followed by an unknown unit "eg".
    static const Prefix prefixes[] = {{"meg", 6}, {"f", -15}, {"p", -12},       {"n", -9},        {"u", -6},
                                      {"m", -3},  {"k", 3},   {micro_sign, -6}, {greek_micro, -6}};
    for (const Prefix& prefix : prefixes)
        if (starts_with_letters(text, prefix.text))
            return prefix;
    return std::nullopt;
}

// The SI prefixes of the command line, as SI writes them (k or K).
std::optional<Prefix> si_prefix(std::string_view text)
{
    // Case counts here, unlike in SPICE's list: "M" matches nothing, so it can't be mistaken for
    // milli.
    static const Prefix prefixes[] = {{"p", -12},        {"n", -9}, {"u", -6}, {micro_sign, -6},
                                      {greek_micro, -6}, {"m", -3}, {"k", 3},  {"K", 3}};
    for (const Prefix& prefix : prefixes)
        if (text.substr(0, prefix.text.size()) == prefix.text)
            return prefix;
    return std::nullopt;
}

const char* kind_name(PartKind kind)
{
    switch (kind) {
    case PartKind::capacitor: return "a capacitor";
    case PartKind::coil: return "a coil";
    case PartKind::resistor: return "a resistor";
    }
    return "";
}

const char* unit_name(PartKind kind)
{
    switch (kind) {
    case PartKind::capacitor: return "F";
    case PartKind::coil: return "H";
    case PartKind::resistor: return "ohms";
    }
    return "";
}

std::variant<double, std::string> checked(double value, PartKind kind)
{
    // The order picks the message: "1e999" overflows to infinity and is called not finite, and
    // zero or a negative is called not above 0, before either could be reported as out of bounds.
    if (std::isnan(value) || std::isinf(value))
        return std::string("is not a finite number");
    if (value <= 0)
        return std::string("is not above 0");
    if (auto error = value_out_of_bounds(value, kind))
        return *error;
    return value;
}

// "2R2", "4k7", "4u7" as "2.2", "4.7" and the power of ten of the letter
// that stands for the point: digits, the letter, digits; nullopt for any other text.
std::optional<std::pair<std::string, int>> point_letter(std::string_view text, PartKind kind)
{
    std::size_t whole = 0;
    while (whole < text.size() && std::isdigit(static_cast<unsigned char>(text[whole])))
        ++whole;
    // A letter must have digits before it, and text of digits alone has no letter to stand for the
    // point.
    if (whole == 0 || whole == text.size())
        return std::nullopt;
    std::string_view rest = text.substr(whole);
    int exponent = 0;
    std::size_t letter = 0;
    if (kind == PartKind::resistor && (rest[0] == 'R' || rest[0] == 'r')) {
        letter = 1;
    } else if (auto prefix = si_prefix(rest)) {
        exponent = prefix->exponent;
        letter = prefix->text.size();
    } else {
        return std::nullopt;
    }
    std::string_view fraction = rest.substr(letter);
    // Digits must fill the rest, so "1800u" and "4u7F" are turned away here. "4k7" gives "4.7" and
    // 3.
    if (fraction.empty() || fraction.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    return std::pair{std::string(text.substr(0, whole)) + "." + std::string(fraction), exponent};
}
}

std::optional<PartKind> part_kind(std::string_view name)
{
    if (name.empty())
        return std::nullopt;
    switch (std::toupper(static_cast<unsigned char>(name[0]))) {
    case 'C': return PartKind::capacitor;
    case 'L': return PartKind::coil;
    case 'R': return PartKind::resistor;
    }
    return std::nullopt;
}

const char* stored_unit(PartKind kind)
{
    switch (kind) {
    case PartKind::capacitor: return "uF";
    case PartKind::coil: return "mH";
    case PartKind::resistor: return "ohms";
    }
    return "";
}

int stored_exponent(PartKind kind)
{
    switch (kind) {
    case PartKind::capacitor: return -6;
    case PartKind::coil: return -3;
    case PartKind::resistor: return 0;
    }
    return 0;
}

std::optional<std::string> value_out_of_bounds(double stored, PartKind kind)
{
    // The bounds in the stored unit, as "1e-15F" reads; a value that rounds
    // onto a bound from its own spelling is within.
    double lowest = scaled("1", -15 - stored_exponent(kind)), highest = scaled("1", 15 - stored_exponent(kind));
    constexpr double slack = 1e-12;
    // The slack is relative, so it works alike at both ends. For a capacitor the range is 1e-9 to
    // 1e21 uF. NaN fails both comparisons and so counts as outside.
    if (stored >= lowest * (1 - slack) && stored <= highest * (1 + slack))
        return std::nullopt;
    return std::string("is outside 1e-15 to 1e15 ") + unit_name(kind);
}

std::optional<double> spice_value(std::string_view text, PartKind kind)
{
    std::size_t length = number_length(text);
    if (length == 0)
        return std::nullopt;
    std::string_view rest = text.substr(length);
    int exponent = 0;
    // The scale factor is tried before the unit, so a lone "F" is femto: "10F" for a capacitor
    // gives 1e-8 uF, while "10uF" gives 10.
    if (auto prefix = spice_prefix(rest)) {
        exponent = prefix->exponent;
        rest.remove_prefix(prefix->text.size());
    }
    // This is what refuses "4k7": after the k, "7" is no unit.
    if (!rest.empty() && !unit_fits(rest, kind))
        return std::nullopt;
    // A number without a scale factor is in the SI unit: "1.8" for a coil is 1.8 H, returned as
    // 1800 mH.
    return scaled(text.substr(0, length), exponent - stored_exponent(kind));
}

std::variant<double, std::string> typed_value(std::string_view text, PartKind kind)
{
    if (text.empty())
        return std::string("has no value");
    // This has to come first, since the general path would take only the "4" of "4k7" and refuse
    // "k7" as a unit.
    if (auto spelled = point_letter(text, kind))
        return checked(scaled(spelled->first, spelled->second - stored_exponent(kind)), kind);
    std::size_t length = number_length(text);
    if (length == 0)
        return std::string("is not a number");
    std::string_view rest = text.substr(length);
    // One space is allowed between number and unit; a second one stays in the unit and makes it
    // unknown.
    if (!rest.empty() && rest[0] == ' ')
        rest.remove_prefix(1);
    // A bare number is already in the stored unit, so the shift is 0: "1.8" for a coil is 1.8 mH,
    // where the SPICE reader would take henries.
    if (rest.empty())
        return checked(scaled(text.substr(0, length), 0), kind);
    std::string_view unit = rest;
    int exponent = 0;
    // The letter counts as a prefix only when it ends the text or a known unit follows; otherwise
    // the whole remainder is tried as a unit.
    if (auto prefix = si_prefix(rest);
        prefix && (rest.size() == prefix->text.size() || unit_kind(rest.substr(prefix->text.size())))) {
        exponent = prefix->exponent;
        unit = rest.substr(prefix->text.size());
    }
    if (!unit.empty()) {
        std::optional<PartKind> given = unit_kind(unit);
        if (!given)
            return std::string("is not a number with a unit");
        // The message quotes the remainder with its prefix: "5mH" for a capacitor gives "is a
        // capacitor, in F, not mH".
        if (*given != kind)
            return std::string("is ") + kind_name(kind) + ", in " + unit_name(kind) + ", not " + std::string(rest);
    }
    // For a coil, "1800u" shifts by -6 + 3 = -3 and gives 1.8 mH.
    return checked(scaled(text.substr(0, length), exponent - stored_exponent(kind)), kind);
}

}  // namespace tarrowby
