// printf into a string of the length it needs.
#pragma once

#include <string>

namespace tarrowby {

std::string printed(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A number with its sign, "+0.68" or "-1.20", where zero, and whatever rounds
// to it, prints unsigned: "0.00", never "-0.00" or "+0.00".
std::string signed_number(double value, int decimals);

}  // namespace tarrowby
