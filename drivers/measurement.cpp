#include "drivers/measurement.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "types/printed.h"

namespace tarrowby {

namespace {
constexpr std::string_view separators = " \t,;\v\f";
constexpr std::string_view comment_marks = "*#;'\"!|";

std::vector<std::string_view> fields_of(std::string_view line)
{
    std::vector<std::string_view> fields;
    std::size_t at = line.find_first_not_of(separators);
    while (at != std::string_view::npos) {
        std::size_t end = line.find_first_of(separators, at);
        fields.push_back(line.substr(at, end == std::string_view::npos ? end : end - at));
        at = line.find_first_not_of(separators, end);
    }
    return fields;
}

// The number a field spells in full ("+1.5e3" too), or nullopt for a word.
std::optional<double> number_in(std::string_view field)
{
    if (field.size() > 1 && field[0] == '+' && field[1] != '-')
        field.remove_prefix(1);
    double value = 0;
    auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    if (error == std::errc::result_out_of_range)
        return HUGE_VAL;  // refused as not finite
    if (error != std::errc() || end != field.data() + field.size())
        return std::nullopt;
    return value;
}

class Reader {
public:
    Reader(const std::string& file, Measure kind) : measurement_{file, kind, {}, {}, {}} {}

    void read_line(std::string_view line, int number)
    {
        line_ = number;
        std::size_t first = line.find_first_not_of(" \t");
        if (first == std::string_view::npos || comment_marks.find(line[first]) != std::string_view::npos)
            return;
        std::vector<std::string_view> fields = fields_of(line);
        if (fields.empty())
            return;
        if (!started_ && !number_in(fields[0]))
            return;  // a header before the data
        read_point(fields);
    }

    Measurement finish()
    {
        if (measurement_.hz.size() < 2)
            refuse_file("fewer than two points of data");
        bool audible = false;
        for (double hz : measurement_.hz)
            audible = audible || (hz >= 20 && hz <= 20000);
        if (!audible)
            refuse_file("no point between 20 Hz and 20 kHz");
        return std::move(measurement_);
    }

private:
    Measurement measurement_;
    int line_ = 0;
    bool started_ = false;
    bool phased_ = false;

    [[noreturn]] void refuse(const std::string& what) const
    {
        throw MeasurementError(measurement_.file + ": line " + std::to_string(line_) + ": " + what);
    }
    [[noreturn]] void refuse_file(const std::string& what) const
    {
        throw MeasurementError(measurement_.file + ": " + what);
    }

    double field_value(std::string_view field) const
    {
        std::optional<double> value = number_in(field);
        std::string quoted = std::string("\"").append(field).append("\"");
        if (!value)
            refuse(quoted + " is not a number");
        if (!std::isfinite(*value))
            refuse(quoted + " is not a finite number");
        return *value;
    }

    const char* magnitude_name() const
    {
        return measurement_.kind == Measure::sound_pressure ? "a level" : "an impedance";
    }

    void read_point(const std::vector<std::string_view>& fields)
    {
        if (fields.size() < 2)
            refuse(std::string("a frequency and ") + magnitude_name() + " are needed, got only \"" +
                   std::string(fields[0]) + "\"");
        bool phase = fields.size() >= 3;
        double hz = field_value(fields[0]), magnitude = field_value(fields[1]);
        double degrees = phase ? field_value(fields[2]) : 0;
        if (!started_)
            phased_ = phase;
        started_ = true;
        if (phase != phased_)
            refuse(phase ? "a phase, where the first line of data has none"
                         : "no phase, where the first line of data has one");
        if (hz <= 0)
            refuse(printed("the frequency must be above 0 Hz, got %g", hz));
        if (measurement_.kind == Measure::impedance && magnitude <= 0)
            refuse(printed("the impedance must be above 0 ohms, got %g", magnitude));
        if (!measurement_.hz.empty() && hz <= measurement_.hz.back()) {
            if (hz == measurement_.hz.back())
                return;  // a repeated frequency: the first line stands
            refuse(printed("the frequency %g Hz is not above the previous one, %g Hz", hz, measurement_.hz.back()));
        }
        measurement_.hz.push_back(hz);
        measurement_.magnitude.push_back(magnitude);
        if (phase)
            measurement_.phase_deg.push_back(degrees);
    }
};
}

Measurement parse_measurement(std::string_view text, const std::string& file, Measure kind)
{
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    Reader reader(file, kind);
    int number = 0;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        reader.read_line(line, ++number);
    }
    return reader.finish();
}

Measurement read_measurement(const std::string& file, Measure kind)
{
    // The name is UTF-8; as a path it opens the file of that name on every system.
    std::filesystem::path path(std::u8string(file.begin(), file.end()));
    std::error_code unused;
    if (std::filesystem::is_directory(path, unused))
        throw MeasurementError(file + ": cannot be read: it is a folder");
    errno = 0;
    std::ifstream stream(path, std::ios::binary);
    if (!stream)
        throw MeasurementError(file + ": cannot be read: " + std::strerror(errno != 0 ? errno : EIO));
    std::string text(std::istreambuf_iterator<char>(stream), {});
    return parse_measurement(text, file, kind);
}

}  // namespace tarrowby
