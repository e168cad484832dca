/*
 * Writes three kinds of picture as SVG text: a character screen, a response plot with its legend
 * and summary, and a schematic. Each public function collects its elements as strings, puts them
 * after the header from svg_start and closes the root element itself. Later elements paint over
 * earlier ones, so the order of concatenation is the stacking order. In the plot a running
 * baseline `y` passes by reference through the legend and the text blocks, and its final value
 * gives the height, which is why the header is made last there. Titles, names and labels go
 * through escaped() before they enter the markup.
 */
#include "output/svg.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

#include "console/cp437.h"
#include "console/pc_colours.h"
#include "output/plot.h"
#include "output/schematic_drawing.h"
#include "output/summary.h"
#include "types/printed.h"

namespace tarrowby {

namespace {
// A cell of the screen in the picture's units; the font's advance of 0.6 em
// fills the cell's width.
constexpr int cell_width = 10;
constexpr int cell_height = 20;
constexpr int baseline = 15;  // from a cell's top
// 16.67 times 0.6 is 10.002, one cell's width, so a change of cell_width needs a new font size as
// well.
constexpr const char* font = "font-family=\"monospace\" font-size=\"16.67\"";

// The left edge of a column (or the width of that many columns) in the picture.
int cell_x(std::size_t columns) { return static_cast<int>(columns) * cell_width; }

std::string colour(int pc_colour) { return printed("#%06x", pc::rgb(pc_colour)); }

// The drawn pictures are print-ready: black on white, grey for a grid, and
// each curve in the dark shade of its colour on the screen (black for white).
constexpr const char* ink = "#000000";
constexpr const char* paper = "#ffffff";
constexpr const char* grid_grey = "#c8c8c8";

// Only the low three bits count, so a bright colour prints in the same shade as its normal one: 12
// and 4 both give "#c0101a", and 15 becomes 7, black.
std::string print_colour(int pc_colour)
{
    static const char* const shades[8] = {"#000000", "#1f3fbf", "#007a2a", "#0062a8",
                                          "#c0101a", "#8e24aa", "#b05a00", "#000000"};
    return shades[pc_colour & 7];
}

// Text as XML holds it: UTF-8 (bytes that are not read as Latin-1), no
// control character, and the markup's own characters as entities.
std::string escaped(const std::string& text)
{
    std::string out;
    // The text is mended and stripped before any entity is added. Going byte by byte is enough,
    // because the bytes of a longer UTF-8 character are all 0x80 or above and cannot match a
    // markup character.
    for (char c : without_controls(latin1_mended(text))) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        // Quotes matter because names are also written inside id="..." attributes.
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// The viewBox equals the width and height, so one unit is one pixel at natural size. The
// background rectangle comes first and so lies under everything else. The svg element is left open
// for the caller to close.
std::string svg_start(int width, int height, const std::string& title, const char* background = "#000000")
{
    return printed("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                   "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"%d\" height=\"%d\" "
                   "viewBox=\"0 0 %d %d\">\n",
                   width, height, width, height) +
           "<title>" + escaped(title) + "</title>\n" +
           printed("<rect width=\"%d\" height=\"%d\" fill=\"%s\"/>\n", width, height, background);
}

// The arms of a line glyph from the cell's centre: 0 none, 1 a single line, 2 a double one.
struct Arms {
    int up, down, left, right;
};

// Gives no value for a glyph that is not a line, which is also how is_text tells characters from
// box drawing. For example, '╞' is {1, 1, 0, 2}: single strokes up and down, a double one to the
// right.
std::optional<Arms> line_arms(char32_t glyph)
{
    static const std::map<char32_t, Arms> arms = {
        {U'─', {0, 0, 1, 1}}, {U'│', {1, 1, 0, 0}}, {U'┌', {0, 1, 0, 1}}, {U'┐', {0, 1, 1, 0}}, {U'└', {1, 0, 0, 1}},
        {U'┘', {1, 0, 1, 0}}, {U'├', {1, 1, 0, 1}}, {U'┤', {1, 1, 1, 0}}, {U'┬', {0, 1, 1, 1}}, {U'┴', {1, 0, 1, 1}},
        {U'┼', {1, 1, 1, 1}}, {U'═', {0, 0, 2, 2}}, {U'║', {2, 2, 0, 0}}, {U'╒', {0, 1, 0, 2}}, {U'╓', {0, 2, 0, 1}},
        {U'╔', {0, 2, 0, 2}}, {U'╕', {0, 1, 2, 0}}, {U'╖', {0, 2, 1, 0}}, {U'╗', {0, 2, 2, 0}}, {U'╘', {1, 0, 0, 2}},
        {U'╙', {2, 0, 0, 1}}, {U'╚', {2, 0, 0, 2}}, {U'╛', {1, 0, 2, 0}}, {U'╜', {2, 0, 1, 0}}, {U'╝', {2, 0, 2, 0}},
        {U'╞', {1, 1, 0, 2}}, {U'╟', {2, 2, 0, 1}}, {U'╠', {2, 2, 0, 2}}, {U'╡', {1, 1, 2, 0}}, {U'╢', {2, 2, 1, 0}},
        {U'╣', {2, 2, 2, 0}}, {U'╤', {0, 1, 2, 2}}, {U'╥', {0, 2, 1, 1}}, {U'╦', {0, 2, 2, 2}}, {U'╧', {1, 0, 2, 2}},
        {U'╨', {2, 0, 1, 1}}, {U'╩', {2, 0, 2, 2}}, {U'╪', {1, 1, 2, 2}}, {U'╫', {2, 2, 1, 1}}, {U'╬', {2, 2, 2, 2}},
    };
    auto found = arms.find(glyph);
    return found == arms.end() ? std::nullopt : std::optional<Arms>(found->second);
}

// The part of the cell a block glyph fills (x, y, width, height in cells) and how densely.
struct Block {
    double x, y, width, height, opacity;
};

// The three shade glyphs fill the whole cell at a quarter, half and three quarters opacity instead
// of drawing a dot pattern.
std::optional<Block> block_of(char32_t glyph)
{
    switch (glyph) {
    case U'█': return Block{0, 0, 1, 1, 1};
    case U'▀': return Block{0, 0, 1, 0.5, 1};
    case U'▄': return Block{0, 0.5, 1, 0.5, 1};
    case U'▌': return Block{0, 0, 0.5, 1, 1};
    case U'▐': return Block{0.5, 0, 0.5, 1, 1};
    case U'░': return Block{0, 0, 1, 1, 0.25};
    case U'▒': return Block{0, 0, 1, 1, 0.5};
    case U'▓': return Block{0, 0, 1, 1, 0.75};
    }
    return std::nullopt;
}

// Codes 0 and 255 show as empty cells in code page 437, just as the space does.
bool is_blank(std::uint8_t glyph) { return glyph == ' ' || glyph == 0 || glyph == 255; }

// Whatever is not blank, line or block counts as text. row_shapes draws the lines and blocks and
// text_element the rest, so a glyph added to either table stops being written as a character.
bool is_text(std::uint8_t glyph)
{
    char32_t unicode = cp437_to_unicode(glyph);
    return !is_blank(glyph) && !line_arms(unicode) && !block_of(unicode);
}

// The segments of one line glyph, as path data.
std::string line_path(Arms arms, int left, int top)
{
    // Strokes meet at the cell's centre and run out to its edges, where they join those of the
    // neighbouring cells. A double line is two strokes, 2 units either side of the centre line.
    double cx = left + cell_width / 2.0, cy = top + cell_height / 2.0;
    std::string d;
    auto vertical = [&](int weight, double from, double to) {
        for (double offset : weight == 2 ? std::vector<double>{-2, 2} : std::vector<double>{0})
            d += printed("M%g %gV%g", cx + offset, from, to);
    };
    auto horizontal = [&](int weight, double from, double to) {
        for (double offset : weight == 2 ? std::vector<double>{-2, 2} : std::vector<double>{0})
            d += printed("M%g %gH%g", from, cy + offset, to);
    };
    // Each arm reaches past the centre by a double line's offset, so that corners close.
    double reach = (arms.left == 2 || arms.right == 2 || arms.up == 2 || arms.down == 2) ? 2 : 0;
    // For '┌' in the cell at (0, 0) the reach is 0 and the path is "M5 10V20M5 10H10". For '═' the
    // reach is 2: the left arm gives "M0 8H7M0 12H7" and the right arm "M3 8H10M3 12H10",
    // overlapping in the middle.
    if (arms.up)
        vertical(arms.up, top, cy + reach);
    if (arms.down)
        vertical(arms.down, cy - reach, top + cell_height);
    if (arms.left)
        horizontal(arms.left, left, cx + reach);
    if (arms.right)
        horizontal(arms.right, cx - reach, left + cell_width);
    return d;
}

// The text cells of a row from `start`, with at most two blanks between them.
std::size_t text_run_end(const Screen::Row& row, std::size_t start)
{
    // `end` stays one past the last text cell while `at` looks ahead over blanks, so trailing
    // blanks are not returned. In "C1  5.31" the two blanks are bridged and the run is one; a
    // third blank, a line or a block would end it at "C1". The text after a wider gap then starts
    // at its own exact column.
    std::size_t end = start, at = start;
    while (at < row.size()) {
        if (is_text(row[at].glyph)) {
            end = ++at;
        } else if (is_blank(row[at].glyph) && at - end < 2) {
            ++at;
        } else {
            break;
        }
    }
    return end;
}

std::string text_element(const Screen::Row& row, std::size_t start, std::size_t end, int top)
{
    // Browsers keep blanks only where the text element itself asks for it.
    std::string text = printed("<text x=\"%d\" y=\"%d\" xml:space=\"preserve\">", cell_x(start), top + baseline);
    // -1 means that no tspan is open yet. The run must start on a text cell, as screen_svg
    // ensures: that cell opens the first tspan, which the closing tag at the end relies on.
    int current = -1;
    for (std::size_t at = start; at < end; ++at) {
        const Cell& cell = row[at];
        // A blank takes the colour of the text around it.
        if (!is_blank(cell.glyph) && cell.fg != current) {
            if (current >= 0)
                text += "</tspan>";
            current = cell.fg;
            text += "<tspan fill=\"" + colour(current) + "\">";
        }
        text += is_blank(cell.glyph) ? " " : escaped(utf8_glyph(cell.glyph));
    }
    return text + "</tspan></text>\n";
}

// Backgrounds and blocks are returned as shapes, while line strokes are added to `lines` under
// their colour. The caller shares that map between rows, so the whole screen ends up with one path
// per colour.
std::string row_shapes(const Screen::Row& row, int top, std::map<int, std::string>& lines)
{
    std::string shapes;
    for (std::size_t at = 0; at < row.size();) {
        // Runs of one background colour other than black.
        std::size_t end = at;
        while (end < row.size() && row[end].bg == row[at].bg)
            ++end;
        // Black needs no rectangle because the picture's background is already black. Cells 10 to
        // 14 on one other colour become a single rectangle at x 100, 50 wide.
        if (row[at].bg != 0)
            shapes += printed("<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" fill=\"%s\"/>\n", cell_x(at), top,
                              cell_x(end - at), cell_height, colour(row[at].bg).c_str());
        at = end;
    }
    // A second pass over the row puts the blocks after the backgrounds, which would otherwise
    // cover them.
    for (std::size_t at = 0; at < row.size(); ++at) {
        char32_t glyph = cp437_to_unicode(row[at].glyph);
        int left = cell_x(at);
        if (std::optional<Arms> arms = line_arms(glyph))
            lines[row[at].fg] += line_path(*arms, left, top);
        else if (std::optional<Block> block = block_of(glyph))
            shapes += printed("<rect x=\"%g\" y=\"%g\" width=\"%g\" height=\"%g\" fill=\"%s\"%s/>\n",
                              left + block->x * cell_width, top + block->y * cell_height, block->width * cell_width,
                              block->height * cell_height, colour(row[at].fg).c_str(),
                              block->opacity < 1 ? printed(" fill-opacity=\"%g\"", block->opacity).c_str() : "");
    }
    return shapes;
}

// A row without characters still counts as shown if any of its cells has a coloured background.
bool row_is_blank(const Screen::Row& row)
{
    return std::all_of(row.begin(), row.end(), [](const Cell& cell) { return is_blank(cell.glyph) && cell.bg == 0; });
}
}

// Blank rows at the bottom are cut off and blank rows higher up keep their place. The width stays
// that of a full screen whatever the rows hold.
std::string screen_svg(const std::vector<Screen::Row>& rows, const std::string& title)
{
    std::size_t shown = rows.size();
    while (shown > 0 && row_is_blank(rows[shown - 1]))
        --shown;
    int width = Screen::columns * cell_width, height = static_cast<int>(shown) * cell_height;
    std::string shapes, texts;
    std::map<int, std::string> lines;  // path data by colour
    for (std::size_t r = 0; r < shown; ++r) {
        const Screen::Row& row = rows[r];
        int top = static_cast<int>(r) * cell_height;
        shapes += row_shapes(row, top, lines);
        for (std::size_t at = 0; at < row.size();) {
            if (!is_text(row[at].glyph)) {
                ++at;
                continue;
            }
            // The run starts on a text cell, so its end lies beyond `at` and the loop moves on.
            std::size_t end = text_run_end(row, at);
            texts += text_element(row, at, end, top);
            at = end;
        }
    }
    // Shapes go down first, then the lines, then the characters, so that text stays readable over
    // coloured cells.
    std::string svg = svg_start(width, height, title) + shapes;
    for (const auto& [fg, d] : lines)
        svg += "<path d=\"" + d + "\" stroke=\"" + colour(fg) + "\" stroke-width=\"2\" fill=\"none\"/>\n";
    svg += std::string("<g ") + font + ">\n" + texts + "</g>\n";
    return svg + "</svg>\n";
}

namespace {
// The plot's frame in the picture's units.
constexpr double margin = 16, plot_left = 70, plot_top = 40, plot_width = 720, plot_height = 360;
// The frame ends at 70 + 720 = 790, which leaves 30 units at the right.
constexpr int response_width = 820;

// The axis spans three decades from 20 Hz, each 240 units wide: 20 Hz is at 70, 200 Hz at 310, 2
// kHz at 550 and 20 kHz at 790.
double x_of(double hz) { return plot_left + std::log10(hz / 20) / 3 * plot_width; }

// The fraction runs from 0 at the top of the frame to 1 at the bottom. On a linear axis from 10
// down to -50, -20 gives 30 / 60 = 0.5 and so y = 40 + 180 = 220; on a logarithmic axis from 100
// down to 1, the value 10 lands there too. The floor of 1e-300 keeps the logarithm finite for a
// value of zero or less.
double y_of(const PlotAxis& axis, double value)
{
    double fraction = axis.logarithmic ? (std::log(axis.top) - std::log(std::max(value, 1e-300))) /
                                             (std::log(axis.top) - std::log(axis.bottom))
                                       : (axis.top - value) / (axis.top - axis.bottom);
    // Far outside the frame a curve is clipped anyway; keep its numbers short.
    return plot_top + std::clamp(fraction, -1.0, 2.0) * plot_height;
}

// Frequency marks are fixed to suit x_of, while the levels and their texts come from the axis. The
// grid lines are written before the frame, so the black frame covers their ends.
std::string grid(const PlotAxis& axis, const char* unit)
{
    static const std::pair<double, const char*> marks[] = {{20, "20"},   {50, "50"},  {100, "100"}, {200, "200"},
                                                           {500, "500"}, {1e3, "1k"}, {2e3, "2k"},  {5e3, "5k"},
                                                           {1e4, "10k"}, {2e4, "20k"}};
    std::string lines, labels;
    double bottom = plot_top + plot_height;
    for (const auto& [hz, text] : marks) {
        lines += printed("M%.2f %gV%g", x_of(hz), plot_top, bottom);
        labels += printed("<text x=\"%.2f\" y=\"%g\" text-anchor=\"middle\">%s</text>\n", x_of(hz), bottom + 20, text);
    }
    labels += printed("<text x=\"%g\" y=\"%g\" text-anchor=\"end\">Hz</text>\n", plot_left - 22, bottom + 20);
    for (const auto& [value, text] : axis.labels) {
        double y = y_of(axis, value);
        lines += printed("M%g %.2fH%g", plot_left, y, plot_left + plot_width);
        labels += printed("<text x=\"%g\" y=\"%.2f\" text-anchor=\"end\">%s</text>\n", plot_left - 8, y + 5,
                          escaped(text).c_str());
    }
    labels += printed("<text x=\"%g\" y=\"%g\" text-anchor=\"end\">%s</text>\n", plot_left - 8, plot_top - 12, unit);
    return "<path d=\"" + lines + "\" stroke=\"" + grid_grey + "\" stroke-width=\"1\" fill=\"none\"/>\n" +
           printed("<rect x=\"%g\" y=\"%g\" width=\"%g\" height=\"%g\" stroke=\"%s\" fill=\"none\"/>\n", plot_left,
                   plot_top, plot_width, plot_height, ink) +
           "<g fill=\"" + ink + "\">\n" + labels + "</g>\n";
}

std::string dashes(const Curve& curve) { return curve.preferred ? " stroke-dasharray=\"8 5\"" : ""; }

// A curve as a line two units wide; a target's one unit wide.
std::string curve_line(const Response& response, const Curve& curve, const PlotAxis& axis, bool target = false)
{
    std::string points;
    // The curve's magnitudes are indexed by the response's frequencies, so there must be at least
    // as many of them.
    for (std::size_t i = 0; i < response.frequencies.size(); ++i)
        points += printed("%s%.2f,%.2f", i ? " " : "", x_of(response.frequencies[i]), y_of(axis, curve.magnitude[i]));
    return "<polyline points=\"" + points + "\" stroke=\"" + print_colour(curve_colour(curve)) + "\" stroke-width=\"" +
           (target ? "1" : "2") + "\"" + dashes(curve) + " fill=\"none\"/>\n";
}

// A tolerance band as an area between its 5th and 95th percentiles, in its
// curve's colour, edged so that a narrow band still shows.
std::string band_area(const Response& response, const Band& band, const Curve& curve, const PlotAxis& axis)
{
    std::string points;
    const std::vector<double>& hz = response.frequencies;
    for (std::size_t i = 0; i < hz.size(); ++i)
        points += printed("%s%.2f,%.2f", i ? " " : "", x_of(hz[i]), y_of(axis, band.p95[i]));
    // The outline goes left to right along the 95th percentile and back along the 5th; with three
    // frequencies the order is p95[0], p95[1], p95[2], p5[2], p5[1], p5[0]. Testing before the
    // decrement lets the unsigned index reach 0 and stop there.
    for (std::size_t i = hz.size(); i-- > 0;)
        points += printed(" %.2f,%.2f", x_of(hz[i]), y_of(axis, band.p5[i]));
    std::string shade = print_colour(curve_colour(curve));
    return "<polygon points=\"" + points + "\" fill=\"" + shade + "\" fill-opacity=\"0.25\" stroke=\"" + shade +
           "\" stroke-width=\"1\" stroke-opacity=\"0.6\"/>\n";
}

std::string band_areas(const Response& response, const PlotAxis& axis)
{
    std::string areas;
    if (!response.tolerance)
        return areas;
    // The sum's band first, so that the drivers' bands show over it.
    const std::vector<Band>& bands = response.tolerance->bands;
    // A band is tied to its curve by name alone and takes its colour from it; a band whose name no
    // curve has is not drawn.
    for (auto band = bands.rbegin(); band != bands.rend(); ++band)
        for (const Curve& curve : response.curves)
            if (curve.name == band->name)
                areas += band_area(response, *band, curve, axis);
    return areas;
}

// One entry per curve, a sample of its line and its name, wrapped at the picture's width.
std::string legend(const Response& response, double& y)
{
    std::string text;
    double x = plot_left;
    for (const Curve& curve : response.curves) {
        // An entry is 40 units plus one cell for each byte of its name: a 7-letter name takes 110,
        // and with the gap of 20 the next entry starts 130 further on.
        double length = 40 + static_cast<double>(curve.name.size()) * cell_width;
        // An entry that is first on its line stays there even if it is too long, since moving it
        // down would gain no room and only leave an empty line.
        if (x > plot_left && x + length > plot_left + plot_width) {
            x = plot_left;
            y += cell_height;
        }
        text += printed("<path d=\"M%g %gH%g\" stroke=\"%s\" stroke-width=\"2\"%s/>\n", x, y - 5, x + 24,
                        print_colour(curve_colour(curve)).c_str(), dashes(curve).c_str());
        text += printed("<text x=\"%g\" y=\"%g\" fill=\"%s\">%s</text>\n", x + 30, y, ink, escaped(curve.name).c_str());
        x += length + 20;
    }
    // On return `y` is the baseline of the next free line, after the note on the targets where
    // there is one.
    y += cell_height;
    if (!response.targets.empty()) {
        text += printed("<text x=\"%g\" y=\"%g\" fill=\"%s\">thin lines: the target of the fit</text>\n", plot_left, y,
                        ink);
        y += cell_height;
    }
    return text;
}

std::string text_lines(const std::string& lines, double& y)
{
    std::string text;
    for (std::size_t at = 0; at < lines.size();) {
        // Without a final newline `end` is npos and substr takes the rest of the text. With one,
        // `at` reaches the size and the loop ends without an extra line. Empty lines inside the
        // text write no element but still move `y` down.
        std::size_t end = lines.find('\n', at);
        std::string line = lines.substr(at, end - at);
        if (!line.empty())
            text += printed("<text x=\"%g\" y=\"%g\" fill=\"%s\" xml:space=\"preserve\">%s</text>\n", margin, y, ink,
                            escaped(line).c_str());
        y += cell_height;
        at = end == std::string::npos ? lines.size() : end + 1;
    }
    return text;
}
}

std::string response_svg(const Response& response, const std::string& notes)
{
    PlotAxis axis = plot_axis(response);
    std::string body = printed("<text x=\"%g\" y=\"24\" fill=\"%s\" font-weight=\"bold\">", plot_left, ink) +
                       escaped(title_within(response.title, plot_title_characters)) + "</text>\n";
    body += grid(axis, measure_unit(response.measure));
    body += printed("<clipPath id=\"plot\"><rect x=\"%g\" y=\"%g\" width=\"%g\" height=\"%g\"/></clipPath>\n",
                    plot_left, plot_top, plot_width, plot_height);
    // Only bands and curves are inside the clipped group; the axis texts lie outside the frame and
    // would vanish in it.
    body += "<g clip-path=\"url(#plot)\">\n";
    body += band_areas(response, axis);
    // Targets are written before the response's own curves, so those cover the thin lines where
    // they coincide.
    for (const Curve& target : response.targets)
        body += curve_line(response, target, axis, true);
    // The preferred values first, so that the exact ones are drawn over them.
    for (bool preferred : {true, false})
        for (const Curve& curve : response.curves)
            if (curve.preferred == preferred)
                body += curve_line(response, curve, axis);
    body += "</g>\n";
    // That is 40 + 360 + 52 = 452, clear of the frequency labels, whose baseline is at 420.
    double y = plot_top + plot_height + 52;
    body += legend(response, y);
    y += cell_height;
    body += text_lines(summary_text(response), y);
    if (!notes.empty()) {
        y += cell_height;
        body += text_lines(notes, y);
    }
    // `y` is by now one line below the last text, which serves as the bottom margin.
    int height = static_cast<int>(std::ceil(y));
    return svg_start(response_width, height, response.title, paper) + "<g " + font + ">\n" + body + "</g>\n</svg>\n";
}

namespace {

// A part's symbol drawn from (0, 0) to (48, 0), turned down the picture where it stands upright.
std::string part_symbol(const PlacedSymbol& symbol)
{
    std::string shape;
    switch (symbol.symbol) {
    case Symbol::capacitor:
        // The leads stop at 20 and 28, where the two thicker plates stand 8 units apart.
        shape = "<path d=\"M0 0H20M28 0H48\"/><path d=\"M20 -12V12M28 -12V12\" stroke-width=\"3\"/>";
        break;
    case Symbol::coil:
        // Four half circles 10 units across take the coil from 4 to 44, with a lead of 4 at either
        // end.
        shape = "<path d=\"M0 0H4a5 5 0 0 1 10 0a5 5 0 0 1 10 0a5 5 0 0 1 10 0a5 5 0 0 1 10 0H48\"/>";
        break;
    case Symbol::resistor:
        shape = "<path d=\"M0 0H4M44 0H48\"/><rect x=\"4\" y=\"-7\" width=\"40\" height=\"14\"/>";
        break;
    // Nothing is drawn here because schematic_svg sends loudspeakers to loudspeaker_symbol.
    case Symbol::loudspeaker: break;
    }
    // `b` serves only to tell upright from level, so it must lie below or to the right of `a`. The
    // rotation is applied before the shift: with `a` at (100, 50), the far end (48, 0) turns to
    // (0, 48) and lands at (100, 98).
    bool upright = symbol.a.x == symbol.b.x;
    return printed("<g id=\"%s\" transform=\"translate(%g %g)%s\">", escaped(symbol.name).c_str(), symbol.a.x,
                   symbol.a.y, upright ? " rotate(90)" : "") +
           shape + "</g>\n";
}

// The terminals' leads to the magnet, and the cone opening to the right.
std::string loudspeaker_symbol(const PlacedSymbol& symbol)
{
    // With terminals at heights 0 and 24 the middle is 12. The magnet then reaches from -4 to 28,
    // and the cone widens from there to between -20 and 44 at its right edge.
    double x = symbol.a.x, middle = (symbol.a.y + symbol.b.y) / 2;
    return printed("<g id=\"%s\"><path d=\"M%g %gH%gM%g %gH%g\"/>", escaped(symbol.name).c_str(), x, symbol.a.y, x + 10,
                   x, symbol.b.y, x + 10) +
           printed("<rect x=\"%g\" y=\"%g\" width=\"12\" height=\"32\"/>", x + 10, middle - 16) +
           printed("<path d=\"M%g %gL%g %gV%gL%g %gZ\"/></g>\n", x + 22, middle - 16, x + 40, middle - 32, middle + 32,
                   x + 22, middle + 16);
}

std::string label_element(const Label& label)
{
    // Indexed by the enum's value, so the order must match Anchor's. SVG anchors at the start by
    // default, which is why that attribute is left out.
    static const char* const anchors[] = {"start", "middle", "end"};
    std::string anchor =
        label.anchor == Anchor::start ? "" : printed(" text-anchor=\"%s\"", anchors[static_cast<int>(label.anchor)]);
    return printed("<text x=\"%g\" y=\"%g\" font-size=\"%g\"%s%s xml:space=\"preserve\">", label.at.x, label.at.y,
                   label.size, anchor.c_str(), label.bold ? " font-weight=\"bold\"" : "") +
           escaped(label.text) + "</text>\n";
}
}

std::string schematic_svg(const SchematicDrawing& drawing)
{
    std::string wires;
    // A wire whose ends differ in height is written as vertical at the x of `from`, and the x of
    // `to` is ignored. Wires must therefore be strictly horizontal or vertical, or they would miss
    // their end.
    for (const Wire& wire : drawing.wires)
        wires += wire.from.y == wire.to.y ? printed("M%g %gH%g", wire.from.x, wire.from.y, wire.to.x)
                                          : printed("M%g %gV%g", wire.from.x, wire.from.y, wire.to.y);
    std::string svg =
        svg_start(static_cast<int>(drawing.width), static_cast<int>(drawing.height), drawing.title, paper);
    svg += printed("<g stroke=\"%s\" stroke-width=\"2\" fill=\"none\">\n", ink);
    // Square caps lengthen each end by half the stroke's width, which fills the outer corner where
    // two wires meet at a right angle.
    svg += "<path d=\"" + wires + "\" stroke-linecap=\"square\"/>\n";
    for (const PlacedSymbol& symbol : drawing.symbols)
        svg += symbol.symbol == Symbol::loudspeaker ? loudspeaker_symbol(symbol) : part_symbol(symbol);
    // Terminals come after the wires and are filled with the paper's colour, hiding the wire's end
    // so that the circle looks open.
    for (Point terminal : drawing.terminals)
        svg += printed("<circle cx=\"%g\" cy=\"%g\" r=\"4\" fill=\"%s\"/>\n", terminal.x, terminal.y, paper);
    svg += "</g>\n";
    // Junctions are in a group of their own because they are filled dots without an outline,
    // whereas the group before sets a stroke and no fill.
    svg += printed("<g fill=\"%s\">\n", ink);
    for (Point junction : drawing.junctions)
        svg += printed("<circle cx=\"%g\" cy=\"%g\" r=\"3.5\"/>\n", junction.x, junction.y);
    svg += "</g>\n";
    svg += printed("<g font-family=\"monospace\" fill=\"%s\">\n", ink);
    for (const Label& label : drawing.labels)
        svg += label_element(label);
    return svg + "</g>\n</svg>\n";
}

}  // namespace tarrowby
