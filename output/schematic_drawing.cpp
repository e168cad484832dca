#include "output/schematic_drawing.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "console/console.h"
#include "console/cp437.h"
#include "output/ladder.h"
#include "types/printed.h"

namespace tarrowby {

namespace {
constexpr double margin = 24;
constexpr double title_size = 20, text_size = 14, mark_size = 16;
constexpr double line_height = 18;       // between the lines of a label
constexpr double part_length = 48;       // from terminal to terminal
constexpr double label_gap = 18;         // from a wire to the text beside it
constexpr double parallel_gap = 40;      // from a series part down to the one in parallel with it
constexpr double block_gap = 40;         // between two drivers' blocks
constexpr double input_x = margin + 22;  // the input terminals, their marks to the left

double text_width(const std::string& text, double size) { return static_cast<double>(characters(text)) * 0.6 * size; }

double widest(const std::vector<std::string>& lines)
{
    double width = 0;
    for (const std::string& line : lines)
        width = std::max(width, text_width(line, text_size));
    return width;
}

double lines_height(std::size_t lines) { return static_cast<double>(lines) * line_height; }

// The heading on the text schematic's first row: "CROSSOVER at 2500 Hz".
std::string schematic_heading(const Design& design, const DesignValues& values)
{
    Screen screen;
    con_text_mode(screen, text_mode_80x50);
    design.draw(screen, values);
    // A schematic longer than the screen has scrolled its first row off.
    const std::vector<Screen::Row>& off = screen.scrolled_off();
    std::string text;
    for (int column = 1; column <= Screen::columns; ++column)
        text += utf8_glyph(off.empty() ? screen.at(1, column).glyph
                                       : off.front()[static_cast<std::size_t>(column - 1)].glyph);
    std::size_t first = text.find_first_not_of(' '), last = text.find_last_not_of(' ');
    return first == std::string::npos ? design.name : text.substr(first, last - first + 1);
}

std::string value_text(float value, const std::string& unit)
{
    return printed(unit == "ohms" ? "%.1f" : "%.2f", static_cast<double>(value)) + " " + shown_unit(unit);
}

// "C1  5.31 µF", then what the command line adds: "E12: 5.6 µF", "DCR 0.45 Ω".
std::vector<std::string> part_label(const Quantity& part, const DrawnExtras& extras,
                                    const std::vector<std::pair<std::string, double>>& resistances)
{
    std::vector<std::string> lines{part.name + "  " + value_text(part.value, part.unit)};
    if (extras.series)
        lines.push_back(std::string(series_name(*extras.series)) + ": " +
                        preferred_text(nearest_preferred(part.value, *extras.series)) + " " + shown_unit(part.unit));
    for (const auto& [coil, ohms] : resistances)
        if (coil == part.name)
            lines.push_back(printed("DCR %g ", ohms) + shown_unit("ohms"));
    return lines;
}

std::string upper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

// The driver's role and what the design knows of it: its impedance, or the
// entries a compensation network is worked out from.
std::vector<std::string> driver_label(const DriverPlace& driver, const DesignValues& values)
{
    std::vector<std::string> lines{upper(role_name(driver.role))};
    if (driver.model == DriverModel::nominal) {
        lines.push_back(printed("%.1f ", static_cast<double>(values[driver.impedance])) + shown_unit("ohms"));
        return lines;
    }
    for (const Quantity& input : values.inputs) {
        std::string line = input.name + printed(" %g", static_cast<double>(input.value));
        if (!input.unit.empty())
            line.append(" ").append(shown_unit(input.unit));
        lines.push_back(line);
    }
    return lines;
}

// Lines of text set from `top`, each `line_height` below the one before.
void add_lines(SchematicDrawing& drawing, const std::vector<std::string>& lines, double x, double top, Anchor anchor)
{
    for (std::size_t i = 0; i < lines.size(); ++i)
        drawing.labels.push_back({{x, top + 0.8 * text_size + lines_height(i)}, text_size, lines[i], anchor});
}

// Words set in lines of at most `width` units.
std::vector<std::string> wrapped(const std::string& text, double width)
{
    std::vector<std::string> lines{""};
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = std::min(text.find(' ', at), text.size());
        std::string word = text.substr(at, end - at);
        std::string longer = lines.back().empty() ? word : lines.back() + " " + word;
        if (!lines.back().empty() && text_width(longer, text_size) > width)
            lines.push_back(word);
        else
            lines.back() = longer;
        at = end + 1;
    }
    return lines;
}

class BlockLayout {
public:
    BlockLayout(SchematicDrawing& drawing, const Ladder& ladder, const DesignValues& values, const DrawnExtras& extras,
                const std::vector<std::pair<std::string, double>>& resistances)
        : drawing_(drawing), ladder_(ladder), values_(values), extras_(extras), resistances_(resistances)
    {}

    // Lays the block out from `top` and gives its bottom.
    double lay_out(double top)
    {
        rail_ = top + series_label_height() + 20;
        ground_ = rail_ + height();
        drawing_.terminals.push_back({input_x, rail_});
        drawing_.terminals.push_back({input_x, ground_});
        drawing_.labels.push_back({{input_x - 8, rail_ + 5.6}, mark_size, "+", Anchor::end, true});
        drawing_.labels.push_back({{input_x - 8, ground_ + 5.6}, mark_size, "−", Anchor::end, true});
        at_ = {input_x, rail_};
        cursor_ = input_x + 16;
        for (const LadderStep& step : ladder_.steps)
            step.to_ground ? shunt(step) : series(step);
        loudspeaker();
        return ground_;
    }

    double right() const { return right_; }

private:
    std::vector<std::string> label_of(const NetworkPart& part) const
    {
        for (const Quantity& component : values_.components)
            if (component.name == part.name)
                return part_label(component, extras_, resistances_);
        return {part.name};
    }

    double series_label_height() const
    {
        std::size_t lines = 0;
        for (const LadderStep& step : ladder_.steps)
            if (!step.to_ground)
                lines = std::max(lines, label_of(*step.parts.front()).size());
        return lines_height(lines);
    }

    // Each part of a chain to ground has a slot of its own, tall enough for its symbol and its label.
    double slot_height(const NetworkPart& part) const
    {
        return std::max(part_length + 24, lines_height(label_of(part).size()) + 16);
    }

    double height() const
    {
        double height = std::max(120.0, lines_height(driver_label(*ladder_.driver, values_).size()) + 24);
        for (const LadderStep& step : ladder_.steps)
            if (!step.to_ground && step.parts.size() > 1) {
                double below = 0;
                for (std::size_t i = 1; i < step.parts.size(); ++i)
                    below += parallel_gap + 14 + lines_height(label_of(*step.parts[i]).size());
                height = std::max(height, below + 16);
            } else if (step.to_ground) {
                double chain = 0;
                for (const NetworkPart* part : step.parts)
                    chain += slot_height(*part);
                height = std::max(height, chain);
            }
        return height;
    }

    Symbol symbol_of(const NetworkPart& part) const
    {
        switch (part.name[0]) {
        case 'C': return Symbol::capacitor;
        case 'L': return Symbol::coil;
        default: return Symbol::resistor;
        }
    }

    void wire_to(Point to)
    {
        if (!(to == at_))
            drawing_.wires.push_back({at_, to});
        at_ = to;
    }

    // A series part on the rail, its label above it; parts in parallel with
    // it each on a branch below the one before, its label under it.
    void series(const LadderStep& step)
    {
        const NetworkPart& part = *step.parts.front();
        std::vector<std::string> lines = label_of(part);
        double width = std::max(part_length + 24, widest(lines) + 20);
        for (std::size_t i = 1; i < step.parts.size(); ++i)
            width = std::max(width, widest(label_of(*step.parts[i])) + 20);
        double centre = cursor_ + width / 2;
        Point a{centre - part_length / 2, rail_}, b{centre + part_length / 2, rail_};
        wire_to(a);
        drawing_.symbols.push_back({symbol_of(part), part.name, a, b});
        add_lines(drawing_, lines, centre, rail_ - 18 - lines_height(lines.size()), Anchor::middle);
        Point left{a.x - 6, rail_}, right{b.x + 6, rail_};
        double y = rail_;
        for (std::size_t i = 1; i < step.parts.size(); ++i) {
            const NetworkPart& beside = *step.parts[i];
            double below = y + parallel_gap;
            Point c{a.x, below}, d{b.x, below};
            drawing_.wires.push_back({{left.x, y}, {left.x, below}});
            drawing_.wires.push_back({{left.x, below}, c});
            drawing_.symbols.push_back({symbol_of(beside), beside.name, c, d});
            drawing_.wires.push_back({d, {right.x, below}});
            drawing_.wires.push_back({{right.x, below}, {right.x, y}});
            std::vector<std::string> under = label_of(beside);
            add_lines(drawing_, under, centre, below + 14, Anchor::middle);
            y = below + 14 + lines_height(under.size());
        }
        if (step.parts.size() > 1) {
            drawing_.junctions.push_back(left);
            drawing_.junctions.push_back(right);
        }
        at_ = b;
        cursor_ += width;
    }

    void shunt(const LadderStep& step)
    {
        double x = cursor_ + 12;
        wire_to({x, rail_});
        drawing_.junctions.push_back({x, rail_});
        drawing_.junctions.push_back({x, ground_});
        double total = 0, widest_label = 0;
        for (const NetworkPart* part : step.parts) {
            total += slot_height(*part);
            widest_label = std::max(widest_label, widest(label_of(*part)));
        }
        // The slots share the height between the rails.
        double scale = (ground_ - rail_) / total, y = rail_;
        Point end{x, rail_};
        for (const NetworkPart* part : step.parts) {
            double middle = y + slot_height(*part) * scale / 2;
            Point a{x, middle - part_length / 2}, b{x, middle + part_length / 2};
            drawing_.wires.push_back({end, a});
            drawing_.symbols.push_back({symbol_of(*part), part->name, a, b});
            std::vector<std::string> lines = label_of(*part);
            add_lines(drawing_, lines, x + label_gap, middle - lines_height(lines.size()) / 2, Anchor::start);
            end = b;
            y += slot_height(*part) * scale;
        }
        drawing_.wires.push_back({end, {x, ground_}});
        cursor_ = x + label_gap + widest_label + 16;
    }

    void loudspeaker()
    {
        double x = cursor_ + 12, middle = (rail_ + ground_) / 2;
        Point a{x, middle - 12}, b{x, middle + 12};
        wire_to({x, rail_});
        wire_to(a);
        drawing_.wires.push_back({{input_x, ground_}, {x, ground_}});
        drawing_.wires.push_back({{x, ground_}, b});
        drawing_.symbols.push_back({Symbol::loudspeaker, role_name(ladder_.driver->role), a, b});
        // The polarity marks beside the terminals, + where the driver's + terminal is wired.
        const char* upper_mark = ladder_.reversed ? "−" : "+";
        const char* lower_mark = ladder_.reversed ? "+" : "−";
        drawing_.labels.push_back({{x - 6, a.y + 5.6}, mark_size, upper_mark, Anchor::end, true});
        drawing_.labels.push_back({{x - 6, b.y + 5.6}, mark_size, lower_mark, Anchor::end, true});
        std::vector<std::string> lines = driver_label(*ladder_.driver, values_);
        double left = x + 48;
        add_lines(drawing_, lines, left, middle - lines_height(lines.size()) / 2, Anchor::start);
        right_ = left + widest(lines);
    }

    SchematicDrawing& drawing_;
    const Ladder& ladder_;
    const DesignValues& values_;
    const DrawnExtras& extras_;
    const std::vector<std::pair<std::string, double>>& resistances_;
    double rail_ = 0, ground_ = 0, cursor_ = 0, right_ = 0;
    Point at_{};
};
}

std::size_t characters(const std::string& text)
{
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string shown_unit(const std::string& unit)
{
    if (unit == "uF")
        return "µF";
    if (unit == "ohms")
        return "Ω";
    return unit;
}

Box symbol_box(const PlacedSymbol& symbol)
{
    Point a = symbol.a, b = symbol.b;
    if (symbol.symbol == Symbol::loudspeaker)
        return {a.x, a.y - 20, a.x + 40, b.y + 20};
    // Across the line: a capacitor's plates 12 each side, a resistor's box 7, a coil's turns 6 to one side.
    double across = symbol.symbol == Symbol::capacitor ? 12 : 7;
    if (a.y == b.y)
        return {std::min(a.x, b.x), a.y - across, std::max(a.x, b.x), a.y + across};
    return {a.x - across, std::min(a.y, b.y), a.x + across, std::max(a.y, b.y)};
}

SchematicDrawing drawn_schematic(const Design& design, const DesignValues& values, const DrawnExtras& extras)
{
    SchematicDrawing drawing;
    drawing.title = schematic_heading(design, values);
    drawing.labels.push_back({{margin, margin + 0.8 * title_size}, title_size, drawing.title, Anchor::start, true});
    double right = margin + text_width(drawing.title, title_size);
    std::vector<std::pair<std::string, double>> resistances = coil_resistances(design, values, extras.coil_resistance);
    double y = margin + title_size + block_gap / 2;
    for (const Ladder& ladder : ladders(extras.network ? *extras.network : *design.network)) {
        BlockLayout block(drawing, ladder, values, extras, resistances);
        y = block.lay_out(y) + block_gap;
        right = std::max(right, block.right());
    }
    double width = std::max(right + margin, 480.0);
    y -= block_gap / 2;
    std::vector<std::string> notes;
    for (const char* note : design.notes)
        notes.push_back(std::string("Note: ") + note);
    notes.insert(notes.end(), extras.notes.begin(), extras.notes.end());
    for (const std::string& note : notes) {
        std::vector<std::string> lines = wrapped(note, width - 2 * margin);
        add_lines(drawing, lines, margin, y, Anchor::start);
        y += lines_height(lines.size()) + line_height / 2;
    }
    drawing.width = std::ceil(width);
    drawing.height = std::ceil(y + margin);
    return drawing;
}

}  // namespace tarrowby
