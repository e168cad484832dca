/*
 * Lays a response out as one table, a column per list of numbers and a row per frequency.
 * columns_of decides which columns there are and their order; response_csv prints the names and
 * then walks the columns together, row by row. The columns only point into the response, which
 * must outlive them, and each list must be as long as the frequencies, since the rows are read
 * from it by index.
 */
#include "output/csv.h"

#include <vector>

#include "types/printed.h"

namespace tarrowby {

namespace {
struct Column {
    std::string name;
    const std::vector<double>* values;
};

// "tweeter (E12)" as "tweeter_E12".
std::string column_stem(const std::string& curve_name)
{
    // Other characters stay, so a comma or a quote in a name is left for field to deal with.
    std::string stem;
    for (char c : curve_name) {
        if (c == ' ')
            stem += '_';
        else if (c != '(' && c != ')')
            stem += c;
    }
    return stem;
}

// A field as RFC 4180 quotes it where it must.
std::string field(const std::string& text)
{
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    std::string quoted = "\"";
    // A quote inside the field is doubled: a"b becomes "a""b".
    for (char c : text)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

std::vector<Column> columns_of(const Response& response)
{
    // Shared by curves, targets and bands; the loads' columns end in ohms instead.
    std::string magnitude = std::string("_") + measure_key(response.measure);
    std::vector<Column> columns{{"frequency_hz", &response.frequencies}};
    for (const Curve& curve : response.curves) {
        std::string stem = column_stem(curve.name);
        columns.push_back({stem + magnitude, &curve.magnitude});
        columns.push_back({stem + "_phase_deg", &curve.phase_deg});
        // A driver's baffle, once: the preferred values' curve is on the same one.
        if (!curve.baffle_db.empty() && !curve.preferred) {
            columns.push_back({stem + "_baffle_db", &curve.baffle_db});
            columns.push_back({stem + "_baffle_phase_deg", &curve.baffle_phase_deg});
        }
    }
    for (const Curve& target : response.targets)
        columns.push_back({column_stem(target.name) + magnitude, &target.magnitude});
    // What the amplifier sees, as the JSON gives it: "amplifier load" and "amplifier load (E12)".
    for (const Curve& load : response.loads) {
        std::string stem = column_stem(load.name);
        columns.push_back({stem + "_ohms", &load.magnitude});
        columns.push_back({stem + "_phase_deg", &load.phase_deg});
    }
    if (response.tolerance)
        for (const Band& band : response.tolerance->bands) {
            std::string stem = column_stem(band.name);
            columns.push_back({stem + "_p5" + magnitude, &band.p5});
            columns.push_back({stem + "_p95" + magnitude, &band.p95});
        }
    return columns;
}
}

std::string response_csv(const Response& response)
{
    std::vector<Column> columns = columns_of(response);
    std::string text;
    for (std::size_t c = 0; c < columns.size(); ++c)
        text.append(c > 0 ? "," : "").append(field(columns[c].name));
    text += "\r\n";
    // With no frequencies the text is the header line alone.
    for (std::size_t row = 0; row < response.frequencies.size(); ++row) {
        for (std::size_t c = 0; c < columns.size(); ++c) {
            // The comma goes before each value but the first, so no row ends in one.
            if (c > 0)
                text += ',';
            append_significant(text, (*columns[c].values)[row], 12);
        }
        text += "\r\n";
    }
    return text;
}

}  // namespace tarrowby
