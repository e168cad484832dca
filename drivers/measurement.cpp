#include "drivers/measurement.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <initializer_list>
#include <numbers>

#include "drivers/number.h"
#include "drivers/text_file.h"
#include "types/portable_maths.h"
#include "types/printed.h"

namespace tarrowby {

namespace {
constexpr std::string_view comment_marks = "*#;'\"!|";
constexpr std::string_view spaces = " \t\v\f";

// A file whose median level is below this is not a driver's sound in dB SPL,
// and an impedance whose median is above it is not a driver's in ohms.
constexpr double swapped_median = 40;

// No measurement's phase, unwrapped over any band, comes near this; beyond
// it the turns of a phase lose their digits and its sines are noise.
constexpr double most_degrees = 1e6;

// The fields of a line between separators, into a vector a reader keeps from
// line to line: a million lines cost no allocation each.
void split(std::string_view line, std::string_view separators, std::vector<std::string_view>& fields)
{
    fields.clear();
    std::size_t at = line.find_first_not_of(separators);
    while (at != std::string_view::npos) {
        std::size_t end = line.find_first_of(separators, at);
        fields.push_back(line.substr(at, end == std::string_view::npos ? end : end - at));
        at = line.find_first_not_of(separators, end);
    }
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A comma with a digit on each side, as a decimal comma has.
bool has_inner_comma(std::string_view field)
{
    for (std::size_t i = 1; i + 1 < field.size(); ++i)
        if (field[i] == ',' && is_digit(field[i - 1]) && is_digit(field[i + 1]))
            return true;
    return false;
}

std::string quoted(std::string_view field)
{
    std::string text(1, '"');
    return text.append(shown(field)).append(1, '"');
}

// Whether a line's fields begin a point: a number first, or a number with a
// unit before another ("20Hz 8ohm"), which is a point written wrongly rather
// than a header.
bool starts_a_point(const std::vector<std::string_view>& fields)
{
    auto what = [&](std::size_t i) { return read_number(fields[i]).what; };
    if (fields.empty())
        return false;
    NumberReading::What first = what(0);
    if (first == NumberReading::with_unit)
        return fields.size() > 1 && (what(1) == NumberReading::number || what(1) == NumberReading::with_unit);
    return first != NumberReading::not_a_number;
}

class Reader {
public:
    Reader(TextFile& text, const std::string& file, Measure kind)
        : text_(text), measurement_{file, kind, {}, {}, {}, {}}, quantity_(quantity_of(kind))
    {}

    Measurement read()
    {
        std::string line;
        while (text_.next_line(line))
            read_line(line);
        return finish();
    }

private:
    TextFile& text_;
    Measurement measurement_;
    const MeasuredQuantity& quantity_;
    bool started_ = false;
    bool ltspice_ = false;      // LTspice's "Export data as text": "Freq." and the traces' names first
    bool other_steps_ = false;  // past the first step of a stepped analysis's export
    bool phased_ = false;
    int direction_ = 0;  // +1 rising, -1 falling, 0 not yet known
    char mark_ = 0;      // the decimal mark the file's numbers have shown, '.' or ','
    std::uint64_t mark_line_ = 0;
    double widest_phase_ = 0;
    std::uint64_t widest_phase_line_ = 0;
    // Lines counted apart from the points kept, so that a stream of repeated
    // points, comments or blank lines ends as surely as one of new points.
    std::uint64_t point_lines_ = 0, other_lines_ = 0;
    std::vector<std::string_view> fields_, chunks_;  // of the line being read

    std::string name() const { return shown(measurement_.file, 60); }
    [[noreturn]] void refuse(const std::string& what) const
    {
        throw MeasurementError(name() + ": line " + std::to_string(text_.line_number()) + ": " + what);
    }
    [[noreturn]] void refuse_file(const std::string& what) const { throw MeasurementError(name() + ": " + what); }
    void tell(const std::string& what, std::optional<Measure> looks_like = std::nullopt)
    {
        measurement_.notices.push_back({name() + ": " + what, looks_like});
    }

    void read_line(std::string_view line)
    {
        std::size_t first = line.find_first_not_of(spaces);
        bool data = first != std::string_view::npos && comment_marks.find(line[first]) == std::string_view::npos;
        if (data && !started_) {
            split(line, " \t,;\v\f", fields_);
            data = starts_a_point(fields_);  // else a header before the data
        }
        if (!data) {
            if (!started_ && !ltspice_ && is_ltspice_header(line))
                take_ltspice_header(line);
            if (++other_lines_ > most_points)
                refuse("more than " + std::to_string(most_points) +
                       " lines without data (blank, comments or headers), which no measurement has");
            return;
        }
        if (ltspice_) {
            read_ltspice_line(line);
            return;
        }
        char mark = '.';
        const std::vector<std::string_view>& fields = fields_of(line, mark);
        if (!fields.empty())
            read_point(fields, mark);
    }

    // The fields of a line, and the decimal mark its numbers have: a comma
    // where semicolons or tabs separate the columns.
    const std::vector<std::string_view>& fields_of(std::string_view line, char& mark)
    {
        if (line.find_first_of(";\t") != std::string_view::npos) {
            split(line, " \t;\v\f", chunks_);
            fields_.clear();
            for (std::string_view field : chunks_) {
                field = field.substr(0, field.find_last_not_of(',') + 1);  // a comma between columns too
                field.remove_prefix(std::min(field.find_first_not_of(','), field.size()));
                if (!field.empty())
                    fields_.push_back(field);
            }
            mark = decimal_mark_of(fields_);
            return fields_;
        }
        split(line, spaces, chunks_);
        for (std::string_view chunk : chunks_)
            if (chunks_.size() > 1 && has_inner_comma(chunk))
                refuse(quoted(chunk) + " has a comma within a column of spaces: for decimal commas, separate "
                                       "the columns by semicolons or tabs");
        if (mark_ == ',' && line.find(',') != std::string_view::npos)
            refuse(printed("commas between columns, where line %llu has decimal commas",
                           static_cast<unsigned long long>(mark_line_)));
        split(line, " \t,;\v\f", fields_);
        return fields_;
    }

    // The decimal mark of the number columns of a line separated by semicolons
    // or tabs; a file keeps one.
    char decimal_mark_of(const std::vector<std::string_view>& fields)
    {
        bool comma = false, point = false;
        for (std::size_t i = 0; i < std::min<std::size_t>(fields.size(), 3); ++i) {
            comma = comma || fields[i].find(',') != std::string_view::npos;
            point = point || fields[i].find('.') != std::string_view::npos;
        }
        if (comma && point)
            refuse("decimal commas and decimal points on one line");
        char mark = comma ? ',' : point ? '.' : 0;
        if (mark == 0)
            return mark_ == ',' ? ',' : '.';
        if (mark_ != 0 && mark != mark_)
            refuse(printed("a decimal %s, where line %llu has a decimal %s", mark == ',' ? "comma" : "point",
                           static_cast<unsigned long long>(mark_line_), mark_ == ',' ? "comma" : "point"));
        if (mark_ == 0)
            mark_ = mark, mark_line_ = text_.line_number();
        return mark;
    }

    double field_value(std::string_view field, char mark) const
    {
        NumberReading number = read_number(field, mark);
        switch (number.what) {
        case NumberReading::number: return number.value;
        case NumberReading::not_finite: refuse(quoted(field) + " is not a finite number");
        case NumberReading::too_large: refuse(quoted(field) + " is too large a number for any measurement");
        case NumberReading::too_small: refuse(quoted(field) + " is too small a number, nearer 0 than any measurement");
        case NumberReading::with_unit: refuse(quoted(field) + " is a number with a unit; give numbers alone");
        case NumberReading::not_a_number: break;
        }
        refuse(quoted(field) + " is not a number");
    }

    void read_point(const std::vector<std::string_view>& fields, char mark)
    {
        if (fields.size() < 2)
            refuse(std::string("a frequency and ") + quantity_.a_magnitude + " are needed, got only " +
                   quoted(fields[0]));
        bool phase = fields.size() >= 3;
        double hz = field_value(fields[0], mark), magnitude = field_value(fields[1], mark);
        double degrees = phase ? field_value(fields[2], mark) : 0;
        take_point(hz, magnitude, phase, degrees);
    }

    static bool is_ltspice_header(std::string_view line)
    {
        std::vector<std::string_view> words;
        split(line, spaces, words);
        return words.size() >= 2 && (words[0] == "Freq." || words[0] == "freq." || words[0] == "FREQ.");
    }

    void take_ltspice_header(std::string_view line)
    {
        ltspice_ = true;
        std::vector<std::string_view> names;
        split(line, "\t", names);
        if (names.size() > 2)
            tell(printed("of its %zu traces, the first (", names.size() - 1) + shown(names[1]) + ") is read");
    }

    // A stepped analysis's export: each step's points after a line
    // "Step Information: ..."; the first step is read.
    void read_ltspice_line(std::string_view line)
    {
        bool step = line.substr(line.find_first_not_of(spaces)).starts_with("Step Information:");
        if (step && started_ && !other_steps_)
            tell("of its stepped analysis, the first step is read");
        other_steps_ = other_steps_ || (step && started_);
        if (other_steps_ && ++other_lines_ > most_points)
            refuse("more than " + std::to_string(most_points) + " lines of other steps, which no measurement has");
        if (!step && !other_steps_)
            read_ltspice_point(line);
    }

    // A line of LTspice's export of an AC analysis: the frequency, then the
    // trace's value as "(xdB,y°)" (the degree sign in UTF-8 or Latin-1) or as
    // "re,im"; the level in dB or the impedance in ohms from either.
    void read_ltspice_point(std::string_view line)
    {
        split(line, spaces, fields_);
        if (fields_.size() < 2)
            refuse("a frequency and the trace's value, (xdB,y\xC2\xB0) or re,im, are needed, got only " +
                   quoted(fields_[0]));
        double hz = field_value(fields_[0], '.');
        std::string_view value = fields_[1];
        bool polar = value.size() >= 2 && value.front() == '(' && value.back() == ')';
        if (polar)
            value = value.substr(1, value.size() - 2);
        std::size_t comma = value.find(',');
        if (comma == std::string_view::npos)
            refuse(quoted(fields_[1]) + " is not (xdB,y\xC2\xB0) or re,im");
        std::string_view first = value.substr(0, comma), second = value.substr(comma + 1);
        if (polar) {
            double db = field_value(without_suffix(first, {"dB", "db", "DB"}), '.');
            double degrees = field_value(without_suffix(second, {"\xC2\xB0", "\xB0"}), '.');
            double magnitude = quantity_.kind == Measure::impedance ? portable_exp(db / 20 * portable_log(10.0)) : db;
            take_point(hz, magnitude, true, degrees);
            return;
        }
        std::complex<double> v(field_value(first, '.'), field_value(second, '.'));
        double size = portable_abs(v);
        if (!(size > 0))
            refuse(quoted(fields_[1]) + " is 0, which no " + quantity_.magnitude + " is");
        double magnitude = quantity_.kind == Measure::impedance ? size : 20 * portable_log10(size);
        take_point(hz, magnitude, true, portable_arg(v) * 180 / std::numbers::pi);
    }

    static std::string_view without_suffix(std::string_view field, std::initializer_list<std::string_view> suffixes)
    {
        for (std::string_view suffix : suffixes)
            if (field.ends_with(suffix))
                return field.substr(0, field.size() - suffix.size());
        return field;
    }

    void take_point(double hz, double magnitude, bool phase, double degrees)
    {
        if (!started_)
            phased_ = phase;
        started_ = true;
        if (phase != phased_)
            refuse(phase ? "a phase, where the first line of data has none"
                         : "no phase, where the first line of data has one");
        if (hz <= 0)
            refuse(printed("the frequency must be above 0 Hz, got %g", hz));
        if (std::abs(degrees) > most_degrees)
            refuse("the phase must be within \xC2\xB1"
                   "1e6\xC2\xB0, got " +
                   shortest_number(degrees));
        if (!(magnitude >= quantity_.lowest && magnitude <= quantity_.highest))
            refuse(printed("the %s must be %s, got %g", quantity_.magnitude, quantity_.limits, magnitude));
        if (++point_lines_ > most_points)
            refuse("more than " + std::to_string(most_points) + " points, which no measurement has");
        if (!measurement_.hz.empty() && !in_order(hz))
            return;  // a repeated frequency: the first line stands
        measurement_.hz.push_back(hz);
        measurement_.magnitude.push_back(magnitude);
        if (phase)
            measurement_.phase_deg.push_back(degrees);
        if (std::abs(degrees) > std::abs(widest_phase_))
            widest_phase_ = degrees, widest_phase_line_ = text_.line_number();
    }

    // Whether a frequency goes on from the previous one in the file's direction; false for a repeat.
    bool in_order(double hz)
    {
        double previous = measurement_.hz.back();
        if (hz == previous)
            return false;
        int direction = hz > previous ? 1 : -1;
        if (direction_ == 0)
            direction_ = direction;
        if (direction != direction_)
            refuse(printed("the frequency %g Hz follows %g Hz, where the frequencies %s from line to line: sort "
                           "the lines by frequency",
                           hz, previous, direction_ > 0 ? "rise" : "fall"));
        return true;
    }

    Measurement finish()
    {
        if (measurement_.hz.size() < 2)
            refuse_file(std::string("fewer than two points of data, lines of ") + format_of(measurement_.kind).columns);
        if (direction_ < 0) {
            std::reverse(measurement_.hz.begin(), measurement_.hz.end());
            std::reverse(measurement_.magnitude.begin(), measurement_.magnitude.end());
            std::reverse(measurement_.phase_deg.begin(), measurement_.phase_deg.end());
            tell("its frequencies fall from line to line; read from the last line up");
        }
        bool audible = false;
        for (double hz : measurement_.hz)
            audible = audible || (hz >= 20 && hz <= 20000);
        if (!audible)
            refuse_file("no point between 20 Hz and 20 kHz");
        std::vector<double>& phase = measurement_.phase_deg;
        if (!phase.empty() && std::all_of(phase.begin(), phase.end(), [](double p) { return p == 0; })) {
            phase.clear();
            tell(std::string("its phase is 0 at every point, so it is taken as none: the minimum phase of its ") +
                 quantity_.magnitude + " is used");
        }
        tell_of_other_quantity();
        return std::move(measurement_);
    }

    // A file whose values are far from what its quantity can be, said with what it looks like.
    void tell_of_other_quantity()
    {
        std::vector<double> values = measurement_.magnitude;
        auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
        std::nth_element(values.begin(), middle, values.end());
        double median = *middle;
        bool phased = !measurement_.phase_deg.empty();
        const MeasuredQuantity& other =
            quantity_of(measurement_.kind == Measure::sound_pressure ? Measure::impedance : Measure::sound_pressure);
        auto looks_other = [&](const char* phase) {
            tell(printed("read as %s, but its median of %.1f %s%s looks like %s in %s", quantity_.name, median,
                         quantity_.unit, phase, other.name, other.unit),
                 other.kind);
        };
        if (measurement_.kind == Measure::sound_pressure) {
            bool positive = std::all_of(values.begin(), values.end(), [](double db) { return db > 0; });
            if (median < swapped_median && positive)  // a level relative to 0 dB has some below it
                looks_other("");
            return;
        }
        bool near_zero = phased && std::abs(widest_phase_)<5, wraps = std::abs(widest_phase_)> 90;
        if (median > swapped_median && (!phased || near_zero || wraps))
            looks_other(near_zero ? " with a phase near 0"
                        : wraps   ? " with a phase past \xC2\xB1"
                                    "90\xC2\xB0"
                                  : "");
        else if (wraps)
            tell(printed("line %llu: a phase of %g\xC2\xB0, past the \xC2\xB1"
                         "90\xC2\xB0 of any driver's impedance; read as it stands",
                         static_cast<unsigned long long>(widest_phase_line_), widest_phase_));
    }
};
}

Measurement parse_measurement(std::string_view text, const std::string& file, Measure kind)
{
    TextFile lines(text, file);
    return Reader(lines, file, kind).read();
}

Measurement read_measurement(const std::string& file, Measure kind)
{
    TextFile lines(file);
    return Reader(lines, file, kind).read();
}

}  // namespace tarrowby
