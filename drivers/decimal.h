// A decimal number read as std::from_chars reads a double: an optional '-',
// digits with at most one point, an optional exponent, or inf, infinity, nan
// and nan(chars) in any case; no '+', no spaces, no hexadecimal. The result
// tells where the number ends, and result_out_of_range (the value left as it
// was) for a number too large for a double or too small to be anything but 0.
#pragma once

#include <charconv>
#include <version>

namespace tarrowby {

// std::from_chars where the standard library has it for double, else the read below.
std::from_chars_result read_decimal(const char* first, const char* last, double& value);

// The same read with strtod on the digits alone, for a standard library whose
// std::from_chars has no double (emscripten's libc++).
std::from_chars_result read_decimal_by_strtod(const char* first, const char* last, double& value);

}  // namespace tarrowby
