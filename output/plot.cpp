#include "output/plot.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "console/pc_colours.h"
#include "console/sgr.h"
#include "types/printed.h"

namespace tarrowby {

namespace {
constexpr int width = 80;
constexpr int gutter = 6;  // a label of 5 and the axis
constexpr int plot_columns = width - gutter;
constexpr int plot_rows = 21;
constexpr int dots_x = plot_columns * 2;
constexpr int dots_y = plot_rows * 4;
constexpr int marker_spacing = 12;

using Axis = PlotAxis;

// Every value drawn: the curves, the targets and the bands' edges.
std::vector<const std::vector<double>*> drawn_values(const Response& response)
{
    std::vector<const std::vector<double>*> values;
    for (const Curve& curve : response.curves)
        values.push_back(&curve.magnitude);
    for (const Curve& target : response.targets)
        values.push_back(&target.magnitude);
    if (response.tolerance)
        for (const Band& band : response.tolerance->bands) {
            values.push_back(&band.p5);
            values.push_back(&band.p95);
        }
    return values;
}

Axis decibel_axis(const Response& response)
{
    bool spl = response.measure == Measure::sound_pressure;
    double highest = spl ? -INFINITY : 0;
    for (const std::vector<double>* values : drawn_values(response))
        highest = std::max(highest, *std::max_element(values->begin(), values->end()));
    double top = std::isfinite(highest) ? 6 * std::ceil(highest / 6) : 0;
    // A resonance of absurd values may rise far above 0 dB; the axis stops at +60. Sound follows its own level.
    if (!spl)
        top = std::clamp(top, 6.0, 60.0);
    Axis axis{false, top, top - 30, {}};
    for (int step = 0; step <= 5; ++step) {
        double db = top - 6 * step;
        axis.labels.push_back({db, spl ? printed("%.0f", db) : signed_number(db, 0)});
    }
    return axis;
}

// The 1-2-5 value at or below (or above) a positive value.
double one_two_five(double value, bool up)
{
    double decade = std::pow(10.0, std::floor(std::log10(value)));
    double steps[] = {1, 2, 5, 10};
    if (up) {
        for (double step : steps)
            if (step * decade >= value * (1 - 1e-12))
                return step * decade;
        return 10 * decade;
    }
    double found = decade;
    for (double step : steps)
        if (step * decade <= value * (1 + 1e-12))
            found = step * decade;
    return found;
}

// A 1-2-5 value in at most four characters: "0.5", "200", "5000", "20k", "50m".
std::string ohms_label(double ohms)
{
    if (ohms >= 0.1 && ohms < 1e4)
        return printed("%g", ohms);
    static const std::pair<double, const char*> prefixes[] = {{1e9, "G"},  {1e6, "M"},  {1e3, "k"},
                                                              {1e-3, "m"}, {1e-6, "u"}, {1e-9, "n"}};
    for (const auto& [scale, prefix] : prefixes)
        if (ohms >= scale * (1 - 1e-9))
            return printed("%g%s", ohms / scale, prefix);
    return "0";
}

Axis ohms_axis(const Response& response)
{
    double lowest = INFINITY, highest = 0;
    for (const std::vector<double>* values : drawn_values(response)) {
        auto [low, high] = std::minmax_element(values->begin(), values->end());
        lowest = std::min(lowest, *low);
        highest = std::max(highest, *high);
    }
    // Finite ends, whatever the values: a nanohm to a teraohm.
    lowest = std::fmin(std::fmax(lowest, 1e-9), 1e12);
    highest = std::fmin(std::fmax(highest, lowest), 1e12);
    Axis axis{true, one_two_five(highest, true), one_two_five(lowest, false), {}};
    if (axis.top <= axis.bottom)
        axis.top = one_two_five(axis.bottom * 1.5, true);
    // A decade at a time from the one below the bottom: at most 23 between the ends' limits.
    double decade = std::pow(10.0, std::floor(std::log10(axis.bottom)));
    for (int count = 0; count < 24 && decade <= axis.top; ++count, decade *= 10)
        for (double step : {1.0, 2.0, 5.0})
            if (step * decade >= axis.bottom * (1 - 1e-12) && step * decade <= axis.top * (1 + 1e-12))
                axis.labels.push_back({step * decade, ohms_label(step * decade)});
    std::reverse(axis.labels.begin(), axis.labels.end());
    return axis;
}

// The dot row of a value, 0 at the top; rows outside the plot are outside 0 .. dots_y - 1.
double dot_row(const Axis& axis, double value)
{
    double fraction = axis.logarithmic ? (std::log(axis.top) - std::log(std::max(value, 1e-300))) /
                                             (std::log(axis.top) - std::log(axis.bottom))
                                       : (axis.top - value) / (axis.top - axis.bottom);
    return std::clamp(fraction * (dots_y - 1), -1.0, static_cast<double>(dots_y));
}

double frequency_at_dot(int x) { return 20 * std::pow(10.0, 3.0 * x / (dots_x - 1)); }
int dot_of_frequency(double hz) { return static_cast<int>(std::lround(std::log10(hz / 20) / 3 * (dots_x - 1))); }

// A curve's value between grid points, linear on the logarithmic frequency axis.
double value_at(const std::vector<double>& hz, const std::vector<double>& values, double f)
{
    auto above = std::lower_bound(hz.begin(), hz.end(), f);
    if (above == hz.begin())
        return values.front();
    if (above == hz.end())
        return values.back();
    std::size_t b = static_cast<std::size_t>(above - hz.begin()), a = b - 1;
    double t = std::log(f / hz[a]) / std::log(hz[b] / hz[a]);
    return values[a] + t * (values[b] - values[a]);
}

struct Cell {
    unsigned char dots = 0;
    int curve = -1;  // the curve drawn last into the cell
    char marker = 0;
    int band = -1;  // the curve whose band covers the cell
};

using Canvas = std::array<std::array<Cell, plot_columns>, plot_rows>;

// A dot of a curve, or of no curve (-1) for a band's edge.
void set_dot(Canvas& canvas, int x, int y, int curve)
{
    // Braille dot bits by column (0, 1) and row (0 to 3) within a cell.
    static constexpr unsigned char bits[2][4] = {{0x01, 0x02, 0x04, 0x40}, {0x08, 0x10, 0x20, 0x80}};
    if (y < 0 || y >= dots_y)
        return;
    Cell& cell = canvas[static_cast<std::size_t>(y / 4)][static_cast<std::size_t>(x / 2)];
    cell.dots |= bits[x % 2][y % 4];
    if (curve >= 0)
        cell.curve = curve;
}

// A row for a dot column outside the frequencies analysed: nothing is drawn there.
constexpr int no_row = -1000;

std::vector<int> curve_rows(const Response& response, const std::vector<double>& values, const Axis& axis)
{
    std::vector<int> rows;
    const std::vector<double>& hz = response.frequencies;
    for (int x = 0; x < dots_x; ++x) {
        double f = frequency_at_dot(x);
        // The dot's column is 1/48 octave wide: the range's end points keep their columns.
        bool analysed = f >= hz.front() / std::exp2(1 / 96.0) && f <= hz.back() * std::exp2(1 / 96.0);
        rows.push_back(analysed ? static_cast<int>(std::lround(dot_row(axis, value_at(hz, values, f)))) : no_row);
    }
    return rows;
}

// Each column runs from the row after the previous column's to its own, so steep parts stay joined.
void draw_curve(Canvas& canvas, const std::vector<int>& rows, int curve)
{
    for (int x = 0; x < dots_x; ++x) {
        int y = rows[static_cast<std::size_t>(x)];
        int from = x == 0 ? y : rows[static_cast<std::size_t>(x - 1)];
        if (y == no_row)
            continue;
        if (from == no_row)
            from = y;
        if (from != y)
            from += from < y ? 1 : -1;
        for (int r = std::min(from, y); r <= std::max(from, y); ++r)
            set_dot(canvas, x, r, curve);
    }
}

// In colour a band is the background of every cell it covers; plain, its
// edges are dotted lines of braille, a dot in every other dot column.
void draw_band(Canvas& canvas, const Response& response, const Band& band, const Axis& axis, int curve, bool colour)
{
    std::vector<int> low = curve_rows(response, band.p5, axis), high = curve_rows(response, band.p95, axis);
    for (int x = 0; x < dots_x; ++x) {
        int top = high[static_cast<std::size_t>(x)], bottom = low[static_cast<std::size_t>(x)];
        if (!colour) {
            if (x % 2 == 0)
                for (int y : {top, bottom})
                    set_dot(canvas, x, y, -1);
            continue;
        }
        for (int y = std::max(top, 0); y <= std::min(bottom, dots_y - 1); ++y)
            canvas[static_cast<std::size_t>(y / 4)][static_cast<std::size_t>(x / 2)].band = curve;
    }
}

void draw_bands(Canvas& canvas, const Response& response, const Axis& axis, bool colour)
{
    if (!response.tolerance)
        return;
    // The sum's band first, so that the drivers' bands show where they overlap it.
    const std::vector<Band>& bands = response.tolerance->bands;
    for (auto band = bands.rbegin(); band != bands.rend(); ++band)
        for (std::size_t k = 0; k < response.curves.size(); ++k)
            if (response.curves[k].name == band->name)
                draw_band(canvas, response, *band, axis, static_cast<int>(k), colour);
}

// How a curve shows: its letter without colour, its colour with. The one place
// both are chosen.
struct Style {
    char letter;
    int colour;  // a PC colour
};

Style style_of(const Curve& curve)
{
    struct RoleStyle {
        CurveRole role;
        Style style;
    };
    static constexpr RoleStyle styles[] = {
        {CurveRole::tweeter, {'T', pc::light_cyan}},  {CurveRole::midrange, {'M', pc::light_green}},
        {CurveRole::woofer, {'W', pc::yellow}},       {CurveRole::sum, {'S', pc::white}},
        {CurveRole::driver, {'D', pc::light_red}},    {CurveRole::with_network, {'N', pc::light_green}},
        {CurveRole::notch, {'N', pc::light_magenta}},
    };
    Style style{};
    for (const RoleStyle& entry : styles)
        if (entry.role == curve.role)
            style = entry.style;
    // The preferred values: the lower-case letter and the normal shade of the bright colour.
    if (curve.preferred)
        return {static_cast<char>(style.letter - 'A' + 'a'), style.colour & 7};
    return style;
}

char letter(const Curve& curve) { return style_of(curve).letter; }

void place_markers(Canvas& canvas, const std::vector<int>& rows, int curve, int curves, char mark)
{
    int offset = 2 + curve * marker_spacing / curves;
    for (int column = offset; column < plot_columns; column += marker_spacing) {
        int y = rows[static_cast<std::size_t>(2 * column)];
        if (y >= 0 && y < dots_y) {
            Cell& cell = canvas[static_cast<std::size_t>(y / 4)][static_cast<std::size_t>(column)];
            cell.marker = mark;
            cell.curve = curve;
        }
    }
}

int colour_of(const Curve& curve) { return sgr::foreground(curve_colour(curve)); }

// The background of a curve's band: the dark shade of its colour, dark grey for white.
int band_background(const Curve& curve)
{
    int colour = style_of(curve).colour;
    return sgr::background(colour == pc::white ? pc::dark_grey : colour & 7);
}

std::string braille(unsigned char dots)
{
    return {'\xE2', static_cast<char>(0xA0 | (dots >> 6)), static_cast<char>(0x80 | (dots & 0x3F))};
}

// Text with its colours; they are left on for what follows. A colour of 0 is
// the terminal's own.
struct Painter {
    bool colour;
    int current = 0;
    std::string text;
    int background = 0;

    void put(const std::string& glyph, int code, int back = 0)
    {
        if (colour && (code != current || back != background)) {
            if ((code == 0 && back == 0) || (back == 0 && background != 0)) {
                text += sgr::sequence({sgr::reset});
                current = background = 0;
            }
            if (code != current)
                text += sgr::sequence({code == 0 ? 39 : code});
            if (back != background)
                text += sgr::sequence({back});
            current = code;
            background = back;
        }
        text += glyph;
    }
    void end_line()
    {
        std::size_t end = text.find_last_not_of(' ');
        text.erase(end == std::string::npos ? 0 : end + 1);
        if (colour && (current != 0 || background != 0)) {
            text += sgr::sequence({sgr::reset});
            current = background = 0;
        }
        text += '\n';
    }
};

std::vector<std::string> label_rows(const Axis& axis)
{
    std::vector<std::string> labels(plot_rows);
    for (const auto& [value, text] : axis.labels) {
        int y = static_cast<int>(std::lround(dot_row(axis, value)));
        if (y >= 0 && y < dots_y && labels[static_cast<std::size_t>(y / 4)].empty())
            labels[static_cast<std::size_t>(y / 4)] = text;
    }
    return labels;
}

void draw_frequency_axis(Painter& out)
{
    static const std::pair<double, const char*> marks[] = {{20, "20"},   {50, "50"},  {100, "100"}, {200, "200"},
                                                           {500, "500"}, {1e3, "1k"}, {2e3, "2k"},  {5e3, "5k"},
                                                           {1e4, "10k"}, {2e4, "20k"}};
    std::string axis_line(static_cast<std::size_t>(plot_columns), '-');
    std::string labels(static_cast<std::size_t>(width), ' ');
    for (const auto& [hz, text] : marks) {
        int column = dot_of_frequency(hz) / 2;
        axis_line[static_cast<std::size_t>(column)] = '+';
        int length = static_cast<int>(std::char_traits<char>::length(text));
        int start = std::clamp(gutter + column - length / 2, gutter, width - length);
        labels.replace(static_cast<std::size_t>(start), static_cast<std::size_t>(length), text);
    }
    out.put("     \u2514", 0);
    for (char c : axis_line)
        out.put(c == '+' ? "\u252C" : "\u2500", 0);
    out.end_line();
    labels.replace(0, 5, "   Hz");
    out.put(labels, 0);
    out.end_line();
}

void draw_legend(Painter& out, const Response& response)
{
    int column = 0;
    bool preferred = false;
    for (const Curve& curve : response.curves) {
        if (curve.preferred != preferred && column > 0) {
            out.end_line();
            column = 0;
        }
        preferred = curve.preferred;
        std::string sample = out.colour ? braille(0x24) + braille(0x24) : std::string(1, letter(curve));
        int length = static_cast<int>(curve.name.size()) + (out.colour ? 3 : 2) + 3;
        if (column > 0 && column + length > width) {
            out.end_line();
            column = 0;
        }
        out.put(column == 0 ? "  " : "   ", 0);
        out.put(sample, colour_of(curve));
        out.put(" " + curve.name, 0);
        column += length;
    }
    out.end_line();
}
}

std::string title_within(const std::string& title, std::size_t characters)
{
    auto starts_character = [&](std::size_t at) { return (static_cast<unsigned char>(title[at]) & 0xC0) != 0x80; };
    std::size_t count = 0;
    for (std::size_t at = 0; at < title.size(); ++at)
        if (starts_character(at) && ++count == characters + 1) {
            // Over the width: the first characters - 1 of it, then the ellipsis.
            std::size_t end = 0;
            for (std::size_t kept = 0; end < title.size(); ++end)
                if (starts_character(end) && kept++ == characters - 1)
                    break;
            return title.substr(0, end) + "\u2026";
        }
    return title;
}

PlotAxis plot_axis(const Response& response)
{
    return response.measure == Measure::impedance ? ohms_axis(response) : decibel_axis(response);
}

int curve_colour(const Curve& curve) { return style_of(curve).colour; }

std::string render_plot(const Response& response, bool colour)
{
    Axis axis = plot_axis(response);
    Canvas canvas{};
    draw_bands(canvas, response, axis, colour);
    // A target is a thin line: dots of no curve, in the terminal's own colour, under the curves.
    for (const Curve& target : response.targets)
        draw_curve(canvas, curve_rows(response, target.magnitude, axis), -1);
    int curves = static_cast<int>(response.curves.size());
    // The preferred values first, so that the exact ones keep the cells they share.
    for (bool preferred : {true, false})
        for (int k = 0; k < curves; ++k) {
            const Curve& curve = response.curves[static_cast<std::size_t>(k)];
            if (curve.preferred != preferred)
                continue;
            std::vector<int> rows = curve_rows(response, curve.magnitude, axis);
            draw_curve(canvas, rows, k);
            if (!colour)
                place_markers(canvas, rows, k, curves, letter(curve));
        }
    Painter out{colour, 0, {}};
    out.put(
        printed("%5s  %s", measure_unit(response.measure), title_within(response.title, plot_title_characters).c_str()),
        0);
    out.end_line();
    std::vector<std::string> labels = label_rows(axis);
    for (int row = 0; row < plot_rows; ++row) {
        const std::string& label = labels[static_cast<std::size_t>(row)];
        out.put(printed("%4s ", label.c_str()) + (label.empty() ? "\u2502" : "\u2524"), 0);
        for (const Cell& cell : canvas[static_cast<std::size_t>(row)]) {
            int back = cell.band < 0 ? 0 : band_background(response.curves[static_cast<std::size_t>(cell.band)]);
            if (cell.curve < 0)
                out.put(cell.dots != 0 || back != 0 ? braille(cell.dots) : " ", 0, back);
            else
                out.put(cell.marker ? std::string(1, cell.marker) : braille(cell.dots),
                        colour_of(response.curves[static_cast<std::size_t>(cell.curve)]), back);
        }
        out.end_line();
    }
    draw_frequency_axis(out);
    draw_legend(out, response);
    if (!response.targets.empty()) {
        out.put(colour ? "  dots without colour: the target of the fit, of each driver and the sum"
                       : "  dots without a letter: the target of the fit, of each driver and the sum",
                0);
        out.end_line();
    }
    if (response.tolerance) {
        const Tolerance& tolerance = response.tolerance->tolerance;
        out.put(printed("  %s: 5th to 95th percentile of %d trials with %s %% parts", colour ? "shaded" : "dotted",
                        tolerance.trials, shortest_number(tolerance.percent).c_str()),
                0);
        out.end_line();
    }
    return out.text;
}

}  // namespace tarrowby
