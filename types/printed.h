// printf into a string of the length it needs.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tarrowby {

std::string printed(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A number with its sign, "+0.68" or "-1.20", where zero, and whatever rounds
// to it, prints unsigned: "0.00", never "-0.00" or "+0.00". A number that is
// not finite throws std::domain_error, as in ohms_number: it is no result.
std::string signed_number(double value, int decimals);

// `value` appended as printf's "%.*g" with `digits` significant digits writes
// it, converted once: by std::to_chars where the library has it for double,
// by snprintf where not (the page's).
void append_significant(std::string& text, double value, int digits);

// As few significant digits as read back as the same double: 5, 2.5,
// 49.99999999999999 (not the 50 of %g); zero without a sign.
std::string shortest_number(double value);

// Ohms with the given decimals, or in three significant digits with an
// exponent from a million up ("2.97e+150"), never a line of hundreds of digits.
std::string ohms_number(double ohms, int decimals);

// Text from outside (a file's field, a file's name) as a message may show it:
// control bytes and bytes that are not UTF-8 written as \x1b, and anything
// longer than `longest` characters cut to that many, the last an ellipsis
// ("…").
std::string shown(std::string_view text, std::size_t longest = 40);

// Text read from a file as UTF-8 where it is and as Latin-1 where it is not,
// as Windows tools write "f\xfcr": each byte that starts no valid UTF-8
// sequence becomes the Latin-1 character of that code.
std::string latin1_mended(std::string_view text);
bool is_utf8(std::string_view text);
// Whether UTF-8 text holds a C0 or C1 control character or DEL.
bool has_control(std::string_view utf8);
// UTF-8 text without its control characters.
std::string without_controls(std::string_view utf8);

}  // namespace tarrowby
