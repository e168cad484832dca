// A driver's measurement as measuring programs and driver makers export it:
// a frequency response (.frd: frequency_hz level_db [phase_deg]) or an
// impedance (.zma: frequency_hz ohms [phase_deg]), one point a line.
//
// Read liberally: columns separated by spaces, tabs, commas or semicolons;
// lines starting with * # ; ' " ! or | are comments, and so are lines of
// words before the first line of numbers (a header); blank lines, CRLF, a
// UTF-8 byte-order mark and columns past the third are allowed; a line that
// repeats the previous frequency is dropped. Anything else is refused with
// the file, the line and what is wrong.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "types/measure.h"

namespace tarrowby {

struct Measurement {
    std::string file;  // the name as given, for messages
    Measure kind;
    std::vector<double> hz;         // rising
    std::vector<double> magnitude;  // dB or ohms
    std::vector<double> phase_deg;  // as written, or empty when the file has no phase column
};

// "FILE: line N: what is wrong", or "FILE: what is wrong" where no line is to blame.
class MeasurementError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The points of a file's text; `file` names it in messages.
Measurement parse_measurement(std::string_view text, const std::string& file, Measure kind);
// The file of this name (UTF-8, any character) read and parsed.
Measurement read_measurement(const std::string& file, Measure kind);

}  // namespace tarrowby
