// A driver's measurement as measuring programs and driver makers export it
// (drivers/formats.h): a frequency response (frequency_hz level_db
// [phase_deg]) or an impedance (frequency_hz ohms [phase_deg]), one point a
// line.
//
// Read liberally: columns separated by spaces, tabs, commas or semicolons;
// decimal commas where the columns are separated by semicolons or tabs and
// no line has a decimal point; lines starting with * # ; ' " ! or | are
// comments, and so are lines of words before the first line of numbers (a
// header); blank lines, the encodings and line endings of drivers/text_file.h
// and columns past the third are allowed; a line that repeats the previous
// frequency is dropped; falling frequencies are turned round; a phase of 0 at
// every point is no phase. Anything else is refused with the file, the line
// and what is wrong.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "drivers/formats.h"

namespace tarrowby {

// What a reader tells the user about a file it takes: "FILE: what", and the
// quantity the file looks like where it looks like another than it is read as.
struct MeasurementNotice {
    std::string text;
    std::optional<Measure> looks_like;
};

struct Measurement {
    std::string file;  // the name as given, for messages
    Measure kind;
    std::vector<double> hz;         // rising
    std::vector<double> magnitude;  // dB or ohms
    std::vector<double> phase_deg;  // as written, or empty when the file has no phase
    std::vector<MeasurementNotice> notices;
};

// "FILE: line N: what is wrong", or "FILE: what is wrong" where no line is to blame.
class MeasurementError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// No measurement has more points than this.
constexpr std::size_t most_points = 1'000'000;

// The points of a file's text; `file` names it in messages.
Measurement parse_measurement(std::string_view text, const std::string& file, Measure kind);
// The file of this name (UTF-8, any character) read and parsed.
Measurement read_measurement(const std::string& file, Measure kind);

}  // namespace tarrowby
