#include "types/printed.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace tarrowby {

std::string printed(const char* format, ...)
{
    // Formatted once, into this where it fits (nearly every text does), and
    // only a longer text again at its length: a number costs the page's
    // library much, which formats in long double, in software.
    char fits[256];
    va_list args, again;
    va_start(args, format);
    va_copy(again, args);
    int length = std::vsnprintf(fits, sizeof fits, format, args);
    va_end(args);
    std::string text;
    if (length >= 0 && static_cast<std::size_t>(length) < sizeof fits) {
        text.assign(fits, static_cast<std::size_t>(length));
    } else if (length >= 0) {
        text.assign(static_cast<std::size_t>(length) + 1, '\0');
        std::vsnprintf(text.data(), text.size(), format, again);
        text.resize(text.size() - 1);
    }
    va_end(again);
    return text;
}

void append_significant(std::string& text, double value, int digits)
{
    // A sign, the digits, a point and an exponent of at most three digits: the buffer holds any of them.
    char buffer[64];
    if (digits < 1 || digits > 40) {
        text += printed("%.*g", digits, value);
        return;
    }
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
    std::to_chars_result written =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, digits);
    text.append(buffer, written.ptr);
#else
    int length = std::snprintf(buffer, sizeof buffer, "%.*g", digits, value);
    text.append(buffer, static_cast<std::size_t>(length < 0 ? 0 : length));
#endif
}

namespace {
// A number that is not finite is no result to print: "inf ohms" or "nan dB"
// would be read as one.
void check_finite(double value)
{
    if (!std::isfinite(value))
        throw std::domain_error("a result is not a finite number");
}
}

std::string signed_number(double value, int decimals)
{
    check_finite(value);
    std::string text = printed("%+.*f", decimals, value);
    if (text.find_first_not_of("+-0.") == std::string::npos)
        return printed("%.*f", decimals, 0.0);
    return text;
}

std::string shortest_number(double value)
{
    value += 0.0;  // -0 becomes 0
    std::string text;
    // Seventeen significant digits identify any double; NaN never compares equal and runs through
    // to the end.
    for (int digits = 1; digits <= 17; ++digits) {
        text = printed("%.*g", digits, value);
        if (std::strtod(text.c_str(), nullptr) == value)
            break;
    }
    return text;
}

std::string ohms_number(double ohms, int decimals)
{
    check_finite(ohms);
    if (std::fabs(ohms) >= 1e6)
        return printed("%.2e", ohms);
    return printed("%.*f", decimals, ohms);
}

namespace {
// The length of the valid UTF-8 sequence at the start of `text` and its
// character, or 0 for a byte that starts no valid sequence.
std::size_t utf8_sequence(std::string_view text, char32_t& code)
{
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(0);
    code = lead;
    if (lead < 0x80)
        return 1;
    std::size_t length = lead >= 0xc2 && lead <= 0xdf   ? 2
                         : lead >= 0xe0 && lead <= 0xef ? 3
                         : lead >= 0xf0 && lead <= 0xf4 ? 4
                                                        : 0;
    if (length == 0 || text.size() < length)
        return 0;
    code = lead & (0x7f >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xc0) != 0x80)
            return 0;
        code = code << 6 | (byte(i) & 0x3f);
    }
    bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    bool invalid = overlong || (code >= 0xd800 && code <= 0xdfff) || code > 0x10ffff;
    return invalid ? 0 : length;
}

// C0 and C1 controls and DEL.
bool is_control(char32_t code) { return code < 0x20 || (code >= 0x7f && code < 0xa0); }

// The length of the UTF-8 sequence of a printable character at the start of
// `text`, or 0 for a control byte, a C1 control or a byte that starts no valid
// sequence.
std::size_t printable_sequence(std::string_view text)
{
    char32_t code = 0;
    std::size_t length = utf8_sequence(text, code);
    return is_control(code) ? 0 : length;
}

void append_utf8(std::string& text, char32_t code)
{
    if (code < 0x80) {
        text += static_cast<char>(code);
        return;
    }
    text += static_cast<char>(0xc0 | (code >> 6));  // Latin-1 needs two bytes at most
    text += static_cast<char>(0x80 | (code & 0x3f));
}
}

std::string latin1_mended(std::string_view text)
{
    std::string mended;
    for (std::size_t at = 0; at < text.size();) {
        char32_t code = 0;
        std::size_t length = utf8_sequence(text.substr(at), code);
        if (length > 0)
            mended.append(text.substr(at, length));
        else
            append_utf8(mended, static_cast<unsigned char>(text[at]));
        at += length > 0 ? length : 1;
    }
    return mended;
}

bool is_utf8(std::string_view text)
{
    for (std::size_t at = 0; at < text.size();) {
        char32_t code = 0;
        std::size_t length = utf8_sequence(text.substr(at), code);
        if (length == 0)
            return false;
        at += length;
    }
    return true;
}

bool has_control(std::string_view utf8)
{
    for (std::size_t at = 0; at < utf8.size();) {
        char32_t code = 0;
        std::size_t length = utf8_sequence(utf8.substr(at), code);
        if (length == 0 || is_control(code))
            return true;
        at += length;
    }
    return false;
}

std::string without_controls(std::string_view utf8)
{
    std::string kept;
    for (std::size_t at = 0; at < utf8.size();) {
        char32_t code = 0;
        std::size_t length = std::max<std::size_t>(utf8_sequence(utf8.substr(at), code), 1);
        if (!is_control(code))
            kept.append(utf8.substr(at, length));
        at += length;
    }
    return kept;
}

std::string shown(std::string_view text, std::size_t longest)
{
    std::vector<std::string> pieces;  // one a character as shown
    for (std::size_t at = 0; at < text.size() && pieces.size() <= longest;) {
        std::size_t length = printable_sequence(text.substr(at));
        pieces.push_back(length > 0 ? std::string(text.substr(at, length))
                                    : printed("\\x%02x", static_cast<unsigned char>(text[at])));
        at += length > 0 ? length : 1;
    }
    std::string result;
    bool cut = pieces.size() > longest;
    std::size_t kept = cut ? (longest > 1 ? longest - 1 : 0) : pieces.size();
    for (std::size_t i = 0; i < kept; ++i)
        result += pieces[i];
    return cut ? result + "\xE2\x80\xA6" : result;  // an ellipsis, one character
}

}  // namespace tarrowby
