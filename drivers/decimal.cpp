/*
 * Reads a decimal number from a character range, with std::from_chars or by checking the syntax
 * here and passing strtod just the part that matched. The checked read tries the special words
 * first, then digits. Each end_of_ helper returns where its match stops, or nullptr, and that end
 * becomes the result's pointer. The caller's value is written only on success.
 */
#include "drivers/decimal.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

namespace tarrowby {

namespace {
// The word must be given in lower case, since only the text's letters are folded.
bool starts_with_word(const char* at, const char* last, std::string_view word)
{
    if (last - at < static_cast<std::ptrdiff_t>(word.size()))
        return false;
    for (char letter : word)
        if (std::tolower(static_cast<unsigned char>(*at++)) != letter)
            return false;
    return true;
}

const char* skip_digits(const char* at, const char* last)
{
    while (at != last && std::isdigit(static_cast<unsigned char>(*at)))
        ++at;
    return at;
}

// The end of "inf", "infinity", "nan" or "nan(chars)" at `at`, or nullptr.
const char* end_of_special(const char* at, const char* last)
{
    // The longer word goes first: "inf" also matches the start of "infinity" and would end the
    // number after three characters.
    if (starts_with_word(at, last, "infinity"))
        return at + 8;
    if (starts_with_word(at, last, "inf"))
        return at + 3;
    if (!starts_with_word(at, last, "nan"))
        return nullptr;
    const char* end = at + 3;
    if (end == last || *end != '(')
        return end;
    const char* chars = end + 1;
    while (chars != last && (std::isalnum(static_cast<unsigned char>(*chars)) || *chars == '_'))
        ++chars;
    // Without a closing bracket only "nan" counts, so "nan(ab" ends after three characters.
    return chars != last && *chars == ')' ? chars + 1 : end;
}

// The end of digits with at most one point and an optional exponent at `at`, or nullptr.
const char* end_of_digits(const char* at, const char* last, bool& nonzero)
{
    const char* integer_end = skip_digits(at, last);
    const char* end = integer_end;
    if (end != last && *end == '.')
        end = skip_digits(end + 1, last);
    // For "." the digits end at 0 and the point at 1, so the length 1 means no digit; "5." has
    // length 2 and passes.
    if (end - at == (integer_end != end ? 1 : 0))
        return nullptr;  // no digit on either side of the point
    // Taken before the exponent, whose digits say nothing about zero: "0e5" is a true 0, "1e-400"
    // is not.
    nonzero = std::string_view(at, end - at).find_first_of("123456789") != std::string_view::npos;
    if (end != last && (*end == 'e' || *end == 'E')) {
        const char* exponent = end + 1;
        if (exponent != last && (*exponent == '+' || *exponent == '-'))
            ++exponent;
        const char* exponent_end = skip_digits(exponent, last);
        // An exponent without digits is left unread: "2e+" ends after the 2.
        if (exponent_end != exponent)
            end = exponent_end;
    }
    return end;
}
}

std::from_chars_result read_decimal_by_strtod(const char* first, const char* last, double& value)
{
    // The sign is skipped only for the syntax check; the text copied for strtod starts at first
    // and keeps it.
    const char* start = first != last && *first == '-' ? first + 1 : first;
    bool nonzero = false;
    const char* end = end_of_special(start, last);
    bool special = end != nullptr;
    if (!special)
        end = end_of_digits(start, last, nonzero);
    if (end == nullptr)
        return {first, std::errc::invalid_argument};
    // Only the characters checked above reach strtod, in the C locale's decimal point.
    std::string text(first, end);
    double read = std::strtod(text.c_str(), nullptr);
    if ((!special && std::isinf(read)) || (nonzero && read == 0))
        return {end, std::errc::result_out_of_range};
    value = read;
    return {end, std::errc()};
}

std::from_chars_result read_decimal(const char* first, const char* last, double& value)
{
#if defined(__cpp_lib_to_chars)
    return std::from_chars(first, last, value);
#else
    return read_decimal_by_strtod(first, last, value);
#endif
}

}  // namespace tarrowby
