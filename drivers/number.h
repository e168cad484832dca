// A number as driver files write it: an optional sign, digits with at most one
// decimal mark, an optional exponent ("-1.5e3", "+20", ".5"). No hex, no
// spaces, no "inf" or "nan"; the same in every C locale.
#pragma once

#include <string_view>

namespace tarrowby {

struct NumberReading {
    enum What {
        number,
        not_finite,  // "inf", "nan", spelled as the C library prints them
        too_large,   // beyond the largest double
        too_small,   // nearer 0 than the smallest normal double, but not 0
        with_unit,   // a number and letters: "20Hz", "8ohm", "85dB", "10°"
        not_a_number,
    };
    What what;
    double value;  // where what is number
};

// The field read with '.' or ',' as its decimal mark.
NumberReading read_number(std::string_view field, char decimal_mark = '.');

// The value of a decimal number already checked to be one, with '.' as its
// mark, by the C library's strtod in the C locale (strtod_l, whatever
// setlocale chose, where the library has it), or NaN where strtod finds it
// out of range: what read_number uses where the library has no
// std::from_chars for double (the web page's).
double decimal_in_c_locale(std::string_view checked);

}  // namespace tarrowby
