#include "drivers/number.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#if defined(__GLIBC__) || defined(__EMSCRIPTEN__)
#include <locale.h>
#include <stdlib.h>
#endif

namespace tarrowby {

namespace {
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The parts of a number's spelling, each empty where it is left out.
struct Spelling {
    std::size_t length = 0;    // of the number, 0 where the field starts with none
    int leading_digits = 0;    // before the mark, leading zeros not counted
    int zeros_after_mark = 0;  // between the mark and the first other digit, where no digit before it is one
    bool nonzero = false;
    long exponent = 0;
};

// The longest number at the start of a field.
Spelling spelling_of(std::string_view field, char mark)
{
    Spelling s;
    std::size_t at = 0;
    if (at < field.size() && (field[at] == '+' || field[at] == '-'))
        ++at;
    int digits = 0;
    for (; at < field.size() && is_digit(field[at]); ++at, ++digits)
        if (field[at] != '0' || s.nonzero)
            s.nonzero = true, ++s.leading_digits;
    if (at < field.size() && field[at] == mark) {
        ++at;
        for (; at < field.size() && is_digit(field[at]); ++at, ++digits) {
            if (field[at] != '0')
                s.nonzero = true;
            else if (!s.nonzero)
                ++s.zeros_after_mark;
        }
    }
    if (digits == 0)
        return {};
    s.length = at;
    if (at < field.size() && (field[at] == 'e' || field[at] == 'E')) {
        std::size_t e = at + 1;
        bool negative = e < field.size() && field[e] == '-';
        if (e < field.size() && (field[e] == '+' || field[e] == '-'))
            ++e;
        long exponent = 0;
        std::size_t first = e;
        for (; e < field.size() && is_digit(field[e]); ++e)
            exponent = std::min(exponent * 10 + (field[e] - '0'), 100000L);  // beyond any double either way
        if (e > first) {
            s.exponent = negative ? -exponent : exponent;
            s.length = e;
        }
    }
    return s;
}

// The power of ten of a number's first significant digit.
long magnitude_of(const Spelling& s)
{
    return s.exponent + (s.leading_digits > 0 ? s.leading_digits - 1 : -(s.zeros_after_mark + 1));
}

// Letters, with the signs units are written with, after a number: "Hz", "ohm", "dB", "°", "Ω", "%".
bool is_unit(std::string_view rest)
{
    static const std::string_view signs[] = {"\xC2\xB0", "\xCE\xA9", "\xE2\x84\xA6", "%"};  // ° Ω Ω(ohm sign) %
    if (rest.empty())
        return false;
    while (!rest.empty()) {
        auto sign =
            std::find_if(std::begin(signs), std::end(signs), [&](std::string_view s) { return rest.starts_with(s); });
        if (sign != std::end(signs))
            rest.remove_prefix(sign->size());
        else if (std::isalpha(static_cast<unsigned char>(rest[0])))
            rest.remove_prefix(1);
        else
            return false;
    }
    return true;
}

bool spells_not_finite(std::string_view field)
{
    if (!field.empty() && (field[0] == '+' || field[0] == '-'))
        field.remove_prefix(1);
    std::string lower;
    for (char c : field)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower == "inf" || lower == "infinity" || lower == "nan";
}

// The powers of ten that are doubles exactly.
constexpr double exact_powers_of_ten[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                          1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int most_exact_power = 22;

// A checked number's value where one operation of doubles gives it: its digits
// an integer of at most 2^53 and its power of ten at most 10^22 either way are
// both doubles exactly, and their product or quotient, rounded once, is the
// nearest double to the number, as a correct converter gives it. Driver files'
// numbers are nearly all such; none for the others. (The C library's strtod,
// which the page reads with otherwise, works in long double, which
// WebAssembly has only in software.)
std::optional<double> exactly_rounded(std::string_view checked)
{
#if FLT_EVAL_METHOD == 0
    constexpr std::uint64_t most_digits = std::uint64_t{1} << 53;
    std::size_t at = 0;
    bool negative = at < checked.size() && checked[at] == '-';
    if (at < checked.size() && (checked[at] == '-' || checked[at] == '+'))
        ++at;
    std::uint64_t digits = 0;
    long exponent = 0;
    bool after_mark = false;
    for (; at < checked.size(); ++at) {
        char c = checked[at];
        if (c == '.') {
            after_mark = true;
            continue;
        }
        if (!is_digit(c))
            break;
        if (digits > (most_digits - 9) / 10)
            return std::nullopt;
        digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
        if (after_mark)
            --exponent;
    }
    if (at < checked.size()) {  // an exponent, as spelling_of checked it
        if (++at == checked.size())
            return std::nullopt;
        bool below = checked[at] == '-';
        if (checked[at] == '-' || checked[at] == '+')
            ++at;
        long written = 0;
        for (; at < checked.size(); ++at)
            written = std::min(written * 10 + (checked[at] - '0'), 100000L);
        exponent += below ? -written : written;
    }
    if (exponent < -most_exact_power || exponent > most_exact_power)
        return std::nullopt;
    double mantissa = static_cast<double>(digits);
    double value = exponent >= 0 ? mantissa * exact_powers_of_ten[exponent] : mantissa / exact_powers_of_ten[-exponent];
    return negative ? -value : value;
#else
    (void)checked;
    return std::nullopt;  // an intermediate of more precision would round twice
#endif
}

// A checked number's value; infinite, or 0, where the converter finds it out of range.
double decimal_value(const std::string& checked, long magnitude)
{
    if (std::optional<double> exact = exactly_rounded(checked))
        return *exact;
    double out_of_range = magnitude > 0 ? HUGE_VAL : 0;
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
    double value = 0;
    bool read = std::from_chars(checked.data(), checked.data() + checked.size(), value).ec == std::errc();
    return read ? value : out_of_range;
#else
    double value = decimal_in_c_locale(checked);
    return std::isnan(value) ? out_of_range : value;
#endif
}
}

double decimal_in_c_locale(std::string_view checked)
{
    std::string text(checked);
    char* end = nullptr;
    errno = 0;
#if defined(__GLIBC__) || defined(__EMSCRIPTEN__)
    // The C locale's decimal point whatever setlocale chose: the one locale object, made once.
    static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    double value = c_locale ? strtod_l(text.c_str(), &end, c_locale) : std::strtod(text.c_str(), &end);
#else
    // Elsewhere only the tests read with this, in the C locale.
    double value = std::strtod(text.c_str(), &end);
#endif
    bool whole = end == text.c_str() + text.size();
    return whole && errno != ERANGE ? value : NAN;
}

NumberReading read_number(std::string_view field, char decimal_mark)
{
    if (spells_not_finite(field))
        return {NumberReading::not_finite, 0};
    Spelling s = spelling_of(field, decimal_mark);
    if (s.length == 0)
        return {NumberReading::not_a_number, 0};
    if (s.length < field.size())
        return {is_unit(field.substr(s.length)) ? NumberReading::with_unit : NumberReading::not_a_number, 0};
    if (!s.nonzero)
        return {NumberReading::number, field[0] == '-' ? -0.0 : 0.0};
    // Ranges decided by the spelling, so that no converter's handling of them matters.
    long magnitude = magnitude_of(s);
    if (magnitude > DBL_MAX_10_EXP)
        return {NumberReading::too_large, 0};
    if (magnitude < DBL_MIN_10_EXP - 1)
        return {NumberReading::too_small, 0};
    std::string text(field[0] == '+' ? field.substr(1) : field);
    std::replace(text.begin(), text.end(), decimal_mark, '.');
    double value = decimal_value(text, magnitude);
    if (!std::isfinite(value))
        return {NumberReading::too_large, 0};
    if (std::abs(value) < DBL_MIN)
        return {NumberReading::too_small, 0};
    return {NumberReading::number, value};
}

}  // namespace tarrowby
