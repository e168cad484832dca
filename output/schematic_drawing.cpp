#include "output/schematic_drawing.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "output/fit_report.h"
#include "output/ladder.h"
#include "output/network_title.h"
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

// Counts characters, not bytes: "C1  5.31 µF" is 11 characters in 12 bytes, so at size 14 it is 11
// * 0.6 * 14 = 92.4 wide.
double text_width(const std::string& text, double size) { return static_cast<double>(characters(text)) * 0.6 * size; }

double widest(const std::vector<std::string>& lines)
{
    double width = 0;
    for (const std::string& line : lines)
        width = std::max(width, text_width(line, text_size));
    return width;
}

double lines_height(std::size_t lines) { return static_cast<double>(lines) * line_height; }

std::string value_text(float value, const std::string& unit)
{
    // The unit is compared in its stored spelling, before shown_unit turns it into a sign.
    return printed(unit == "ohms" ? "%.1f" : "%.2f", static_cast<double>(value)) + " " + shown_unit(unit);
}

// "C1  5.31 µF", then what the command line adds: "E12: 5.6 µF" (or "as set"
// for a part on hand, "kept" for one a fit held), "DCR 0.45 Ω".
std::vector<std::string> part_label(const Quantity& part, const std::optional<PreferredChoice>& preferred,
                                    const std::vector<std::pair<std::string, double>>& resistances)
{
    std::vector<std::string> lines{part.name + "  " + value_text(part.value, part.unit)};
    if (preferred) {
        auto number = preferred->numbers.find(part.name);
        if (number != preferred->numbers.end())
            lines.push_back(std::string(series_name(preferred->series)) + ": " + preferred_text(number->second) + " " +
                            shown_unit(part.unit));
        else
            lines.push_back(part.as_set ? "as set" : "kept");
    }
    for (const auto& [coil, ohms] : resistances)
        if (coil == part.name)
            lines.push_back(printed("DCR %g ", ohms) + shown_unit("ohms"));
    return lines;
}

std::string upper(std::string text)
{
    // The character goes through unsigned char because toupper is undefined for negative values.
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
    // Labels are placed by baseline, 0.8 of the text size under the top of the line: from top 100
    // the baselines are 111.2, 129.2 and so on.
    for (std::size_t i = 0; i < lines.size(); ++i)
        drawing.labels.push_back({{x, top + 0.8 * text_size + lines_height(i)}, text_size, lines[i], anchor});
}

// Words set in lines of at most `width` units, each line indented as the
// text is (the rows of a table under its heading's first word).
std::vector<std::string> wrapped(const std::string& text, double width)
{
    std::size_t indent = std::min(text.find_first_not_of(' '), text.size());
    width -= text_width(std::string(indent, ' '), text_size);
    std::vector<std::string> lines{""};
    for (std::size_t at = indent; at < text.size();) {
        std::size_t end = std::min(text.find(' ', at), text.size());
        std::string word = text.substr(at, end - at);
        std::string longer = lines.back().empty() ? word : lines.back() + " " + word;
        if (!lines.back().empty() && text_width(longer, text_size) > width)
            lines.push_back(word);
        else
            lines.back() = longer;
        at = end + 1;
    }
    for (std::string& line : lines)
        line.insert(0, indent, ' ');
    return lines;
}

constexpr double join_lead = 12;  // from a parallel branch's joins to its own branches

// A step of the ladder as it is built: its branch without the parts left out
// as opens, or, for a shunt branch that such a part takes away whole, none
// and the labels of the parts that did.
struct BuiltStep {
    bool to_ground;
    std::optional<Branch> branch;
    std::vector<std::string> gone = {};
};

class BlockLayout {
public:
    BlockLayout(SchematicDrawing& drawing, const Ladder& ladder, const DesignValues& values,
                const std::optional<PreferredChoice>& preferred,
                const std::vector<std::pair<std::string, double>>& resistances,
                const std::map<std::string, LeftOut>& left_out)
        : drawing_(drawing), ladder_(ladder), values_(values), preferred_(preferred), resistances_(resistances),
          left_out_(left_out)
    {
        for (const LadderStep& step : ladder_.steps)
            steps_.push_back(built_step(step));
    }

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
        for (const BuiltStep& step : steps_) {
            if (!step.branch)
                gone(step.gone);
            else
                step.to_ground ? shunt(*step.branch) : series(*step.branch);
        }
        loudspeaker();
        return ground_;
    }

    // Holds the block's right edge only after lay_out; it is 0 before.
    double right() const { return right_; }

private:
    using Kind = Branch::Kind;

    std::optional<LeftOut> left_out_as(const NetworkPart& part) const
    {
        auto found = left_out_.find(part.name);
        return found == left_out_.end() ? std::nullopt : std::optional(found->second);
    }

    bool is_wire(const NetworkPart& part) const { return left_out_as(part) == LeftOut::wire; }

    // The branch as built: an open takes away the series chain it is in, and
    // its own place in a parallel one; none where nothing of it is left.
    std::optional<Branch> as_built(const Branch& branch) const
    {
        if (branch.kind == Kind::part)
            return left_out_as(*branch.part) == LeftOut::open ? std::nullopt : std::optional(branch);
        Branch built{branch.kind};
        for (const Branch& inner : branch.branches) {
            std::optional<Branch> kept = as_built(inner);
            if (!kept && branch.kind == Kind::series)
                return std::nullopt;
            if (kept)
                built.branches.push_back(std::move(*kept));
        }
        if (built.branches.empty())
            return std::nullopt;
        if (built.branches.size() == 1)
            return std::move(built.branches.front());
        return built;
    }

    // A shunt branch an open takes away is drawn as the label of what did; a
    // series one, which would leave the driver without a way to the
    // amplifier, stays drawn with its labels saying what was left out.
    BuiltStep built_step(const LadderStep& step) const
    {
        std::optional<Branch> built = as_built(step.branch);
        if (built || !step.to_ground)
            return {step.to_ground, built ? *built : step.branch};
        BuiltStep gone{true, std::nullopt};
        for (const NetworkPart* part : parts_of(step.branch))
            if (std::optional<LeftOut> out = left_out_as(*part))
                gone.gone.push_back(left_out_text(part->name, *out));
        return gone;
    }

    std::vector<std::string> label_of(const NetworkPart& part) const
    {
        if (std::optional<LeftOut> out = left_out_as(part))
            return {left_out_text(part.name, *out)};
        for (const Quantity& component : values_.components)
            if (component.name == part.name)
                return part_label(component, preferred_, resistances_);
        return {part.name};
    }

    // A branch along the rail: its width, the room its label takes above the
    // rail and how far it reaches below. A parallel one stacks its branches
    // downwards, each with its label above it.
    double across_width(const Branch& branch) const
    {
        if (branch.kind == Kind::part)
            return std::max(part_length + 24, widest(label_of(*branch.part)) + 20);
        double width = 0;
        for (const Branch& inner : branch.branches)
            width = branch.kind == Kind::series ? width + across_width(inner) : std::max(width, across_width(inner));
        return branch.kind == Kind::series ? width : width + 2 * join_lead;
    }

    double above(const Branch& branch) const
    {
        if (branch.kind == Kind::part)
            return lines_height(label_of(*branch.part).size()) + 18;
        if (branch.kind == Kind::parallel)
            return above(branch.branches.front());
        double most = 0;
        for (const Branch& inner : branch.branches)
            most = std::max(most, above(inner));
        return most;
    }

    // Where each branch of a parallel one along the rail sits below the first.
    std::vector<double> stacked(const Branch& branch) const
    {
        std::vector<double> offsets{0};
        for (std::size_t i = 1; i < branch.branches.size(); ++i)
            offsets.push_back(offsets.back() + below(branch.branches[i - 1]) + above(branch.branches[i]) + 6);
        return offsets;
    }

    double below(const Branch& branch) const
    {
        if (branch.kind == Kind::part)
            return 14;
        if (branch.kind == Kind::parallel)
            return stacked(branch).back() + below(branch.branches.back());
        double most = 0;
        for (const Branch& inner : branch.branches)
            most = std::max(most, below(inner));
        return most;
    }

    // A branch down to ground: its height, slots for its parts that share
    // the height between the rails, and its width with the labels to the
    // right. A parallel one sets its branches side by side.
    double down_height(const Branch& branch) const
    {
        if (branch.kind == Kind::part)
            return std::max(part_length + 24, lines_height(label_of(*branch.part).size()) + 16);
        double height = 0;
        for (const Branch& inner : branch.branches)
            height = branch.kind == Kind::series ? height + down_height(inner) : std::max(height, down_height(inner));
        return branch.kind == Kind::series ? height : height + 2 * join_lead;
    }

    double down_width(const Branch& branch) const
    {
        if (branch.kind == Kind::part)
            return label_gap + widest(label_of(*branch.part)) + 16;
        double width = 0;
        for (const Branch& inner : branch.branches)
            width = branch.kind == Kind::parallel ? width + down_width(inner) : std::max(width, down_width(inner));
        return width;
    }

    double series_label_height() const
    {
        double height = 0;
        for (const BuiltStep& step : steps_)
            if (!step.to_ground)
                height = std::max(height, above(*step.branch) - 18);
        return height;
    }

    double height() const
    {
        double height = std::max(120.0, lines_height(driver_label(*ladder_.driver, values_).size()) + 24);
        for (const BuiltStep& step : steps_) {
            if (!step.branch)
                height = std::max(height, lines_height(step.gone.size()) + 24);
            else
                height = std::max(height, step.to_ground ? down_height(*step.branch) : below(*step.branch) + 24);
        }
        return height;
    }

    Symbol symbol_of(const NetworkPart& part) const
    {
        // The kind of part is read from the first letter of its name; every letter but C and L
        // gives a resistor.
        switch (part.name[0]) {
        case 'C': return Symbol::capacitor;
        case 'L': return Symbol::coil;
        default: return Symbol::resistor;
        }
    }

    // Extends the wire from at_, where the last one ended. The target must share an x or a y with
    // at_, because a Wire is a single horizontal or vertical segment. A move of no length adds
    // nothing.
    void wire_to(Point to)
    {
        if (!(to == at_))
            drawing_.wires.push_back({at_, to});
        at_ = to;
    }

    // The branch from the current point at `left` along the line at `y`, in
    // `width`; the current point is then its right end, or the last part's.
    void along(const Branch& branch, double left, double width, double y)
    {
        if (branch.kind == Kind::part) {
            const NetworkPart& part = *branch.part;
            std::vector<std::string> lines = label_of(part);
            double centre = left + width / 2;
            Point a{centre - part_length / 2, y}, b{centre + part_length / 2, y};
            wire_to(a);
            if (is_wire(part))
                wire_to(b);
            else
                drawing_.symbols.push_back({symbol_of(part), part.name, a, b});
            at_ = b;
            add_lines(drawing_, lines, centre, y - 18 - lines_height(lines.size()), Anchor::middle);
            return;
        }
        if (branch.kind == Kind::series) {
            double x = left + (width - across_width(branch)) / 2;
            for (const Branch& inner : branch.branches) {
                along(inner, x, across_width(inner), y);
                x += across_width(inner);
            }
            return;
        }
        double join_left = left + join_lead, join_right = left + width - join_lead;
        wire_to({join_left, y});
        std::vector<double> offsets = stacked(branch);
        for (std::size_t i = 0; i < branch.branches.size(); ++i) {
            double row = y + offsets[i];
            if (i > 0) {
                double last = y + offsets[i - 1];
                drawing_.wires.push_back({{join_left, last}, {join_left, row}});
                drawing_.wires.push_back({{join_right, last}, {join_right, row}});
            }
            if (i + 1 < branch.branches.size()) {
                drawing_.junctions.push_back({join_left, row});
                drawing_.junctions.push_back({join_right, row});
            }
            at_ = {join_left, row};
            along(branch.branches[i], join_left, join_right - join_left, row);
            wire_to({join_right, row});
        }
        at_ = {join_right, y};
    }

    // The branch from the current point at `top` down the column at `x` to
    // `bottom`; the current point is then the last part's lower end, or the
    // branch's bottom.
    void down(const Branch& branch, double x, double top, double bottom)
    {
        if (branch.kind == Kind::part) {
            const NetworkPart& part = *branch.part;
            double middle = (top + bottom) / 2;
            Point a{x, middle - part_length / 2}, b{x, middle + part_length / 2};
            drawing_.wires.push_back({at_, a});
            if (is_wire(part))
                drawing_.wires.push_back({a, b});
            else
                drawing_.symbols.push_back({symbol_of(part), part.name, a, b});
            std::vector<std::string> lines = label_of(part);
            add_lines(drawing_, lines, x + label_gap, middle - lines_height(lines.size()) / 2, Anchor::start);
            at_ = b;
            return;
        }
        if (branch.kind == Kind::series) {
            double scale = (bottom - top) / down_height(branch), y = top;
            for (const Branch& inner : branch.branches) {
                double height = down_height(inner) * scale;
                down(inner, x, y, y + height);
                y += height;
            }
            return;
        }
        double join_top = top + join_lead, join_bottom = bottom - join_lead, column = x;
        wire_to({x, join_top});
        for (std::size_t i = 0; i < branch.branches.size(); ++i) {
            const Branch& inner = branch.branches[i];
            if (i + 1 < branch.branches.size()) {
                double next = column + down_width(inner);
                drawing_.wires.push_back({{column, join_top}, {next, join_top}});
                drawing_.wires.push_back({{column, join_bottom}, {next, join_bottom}});
                drawing_.junctions.push_back({column, join_top});
                drawing_.junctions.push_back({column, join_bottom});
            }
            at_ = {column, join_top};
            down(inner, column, join_top, join_bottom);
            wire_to({column, join_bottom});
            column += down_width(inner);
        }
        at_ = {x, join_bottom};
    }

    void series(const Branch& branch)
    {
        double width = across_width(branch);
        along(branch, cursor_, width, rail_);
        cursor_ += width;
    }

    void shunt(const Branch& branch)
    {
        double x = cursor_ + 12;
        wire_to({x, rail_});
        drawing_.junctions.push_back({x, rail_});
        drawing_.junctions.push_back({x, ground_});
        down(branch, x, rail_, ground_);
        drawing_.wires.push_back({at_, {x, ground_}});
        at_ = {x, rail_};
        cursor_ = x + down_width(branch);
    }

    // Where a shunt branch left out stood: its label between the rails, the rail running on past it.
    void gone(const std::vector<std::string>& lines)
    {
        double x = cursor_ + 12;
        add_lines(drawing_, lines, x, (rail_ + ground_) / 2 - lines_height(lines.size()) / 2, Anchor::start);
        cursor_ = x + widest(lines) + 16;
    }

    void loudspeaker()
    {
        double x = cursor_ + 12, middle = (rail_ + ground_) / 2;
        Point a{x, middle - 12}, b{x, middle + 12};
        wire_to({x, rail_});
        wire_to(a);
        // The lower rail is drawn here in one piece from the input terminal, as its length is
        // known only once all steps are placed.
        drawing_.wires.push_back({{input_x, ground_}, {x, ground_}});
        drawing_.wires.push_back({{x, ground_}, b});
        drawing_.symbols.push_back({Symbol::loudspeaker, role_name(ladder_.driver->role), a, b});
        // The polarity marks beside the terminals, + where the driver's + terminal is wired.
        const char* upper_mark = ladder_.reversed ? "−" : "+";
        const char* lower_mark = ladder_.reversed ? "+" : "−";
        drawing_.labels.push_back({{x - 6, a.y + 5.6}, mark_size, upper_mark, Anchor::end, true});
        drawing_.labels.push_back({{x - 6, b.y + 5.6}, mark_size, lower_mark, Anchor::end, true});
        std::vector<std::string> lines = driver_label(*ladder_.driver, values_);
        // The cone reaches 40 to the right of the terminals (see symbol_box), which leaves 8
        // before the label.
        double left = x + 48;
        add_lines(drawing_, lines, left, middle - lines_height(lines.size()) / 2, Anchor::start);
        right_ = left + widest(lines);
    }

    SchematicDrawing& drawing_;
    const Ladder& ladder_;
    const DesignValues& values_;
    const std::optional<PreferredChoice>& preferred_;
    const std::vector<std::pair<std::string, double>>& resistances_;
    const std::map<std::string, LeftOut>& left_out_;
    std::vector<BuiltStep> steps_;
    // cursor_ is the x from which the next step may take space; at_ below is where the upper
    // rail's wire has got to.
    double rail_ = 0, ground_ = 0, cursor_ = 0, right_ = 0;
    Point at_{};
};
}

std::size_t characters(const std::string& text)
{
    // UTF-8 continuation bytes have the form 10xxxxxx; counting all other bytes counts each
    // character once.
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string shown_unit(const std::string& unit)
{
    if (unit == "uF")
        return "µF";
    if (unit == "ohms")
        return "Ω";
    // Other units, "mH" among them, pass through unchanged.
    return unit;
}

Box symbol_box(const PlacedSymbol& symbol)
{
    Point a = symbol.a, b = symbol.b;
    if (symbol.symbol == Symbol::loudspeaker)
        return {a.x, a.y - 20, a.x + 40, b.y + 20};
    // Across the line: a capacitor's plates 12 each side, a resistor's box 7, a coil's turns 6 to one side.
    double across = symbol.symbol == Symbol::capacitor ? 12 : 7;
    // Series parts get both ends from the same rail value, so the exact comparison holds for them.
    if (a.y == b.y)
        return {std::min(a.x, b.x), a.y - across, std::max(a.x, b.x), a.y + across};
    return {a.x - across, std::min(a.y, b.y), a.x + across, std::max(a.y, b.y)};
}

SchematicDrawing drawn_schematic(const Design& design, const DesignValues& values, const DrawnExtras& extras)
{
    return drawn_schematic(*design_title(design), design, values, extras);
}

SchematicDrawing drawn_schematic(const NetworkTitle& title, const Design& design, const DesignValues& values,
                                 const DrawnExtras& extras)
{
    SchematicDrawing drawing;
    drawing.title = title.drawing_title(values);
    drawing.labels.push_back({{margin, margin + 0.8 * title_size}, title_size, drawing.title, Anchor::start, true});
    double right = margin + text_width(drawing.title, title_size);
    std::vector<std::pair<std::string, double>> resistances = coil_resistances(design, values, extras.coil_resistance);
    double y = margin + title_size + block_gap / 2;
    std::optional<PreferredChoice> preferred;
    if (extras.preferred)
        preferred = *extras.preferred;
    else if (extras.series)
        preferred = nearest_choice(values, *extras.series);
    for (const Ladder& ladder : ladders(extras.network ? *extras.network : *design.network)) {
        BlockLayout block(drawing, ladder, values, preferred, resistances, extras.left_out);
        y = block.lay_out(y) + block_gap;
        right = std::max(right, block.right());
    }
    double width = std::max(right + margin, 480.0);
    y -= block_gap / 2;
    std::vector<std::string> notes;
    for (const std::string& note : extras.design_notes
                                       ? *extras.design_notes
                                       : std::vector<std::string>(design.notes.begin(), design.notes.end()))
        notes.push_back("Note: " + note);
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
