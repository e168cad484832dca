// The drawn schematic: for every design, the drawing is the network (each
// part once, wired between the nodes the description gives it, each driver
// the right way round), nothing overlaps, and the SVG of it renders; the
// parts list under the text schematic names what --json lists.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <numeric>
#include <regex>
#include <set>
#include <sstream>

#include "changes/kinds.h"
#include "design/designs.h"
#include "output/ladder.h"
#include "output/schematic_drawing.h"
#include "output/svg.h"
#include "tests/run_binary.h"
#include "tests/worked_examples.h"
#include "types/part_values.h"

namespace tarrowby {

namespace {
// Gives the menu key and then the entries as typed, as the command line takes them: key 3 with
// 2500, 6 and 8 becomes "3 2500 6 8". The shell splits the text at spaces, so an entry must not
// hold one.
std::string arguments_of(const WorkedExample& example)
{
    std::string arguments(1, example.menu_key);
    for (const std::string& entry : example.entries)
        arguments += " " + entry;
    return arguments;
}

// Computes the values in this process from the same entry texts that arguments_of hands to the
// binary, so a drawing made here can be compared with the binary's output. The example's key must
// be one find_design knows, since its result is used unchecked.
DesignValues values_of(const WorkedExample& example)
{
    std::vector<float> entries;
    for (const std::string& entry : example.entries)
        entries.push_back(entry_value(entry));
    return compute_design(*find_design(example.menu_key), entries);
}

// The text box of a label in DejaVu Sans Mono, the monospace font of the
// renderers: each character 0.602 em wide, 0.76 em above the baseline and
// 0.24 em below it.
Box text_box(const Label& label)
{
    // Counts characters, not bytes: in UTF-8 a byte of the form 10xxxxxx continues a character and
    // is passed over. "µF" is three bytes and counts 2; counting bytes would make labels with µ or
    // Ω too wide.
    std::size_t count = 0;
    for (unsigned char c : label.text)
        count += (c & 0xC0) != 0x80;
    double width = 0.602 * label.size * static_cast<double>(count);
    // The anchor says which point of the text stands at label.at.x. Four characters of size 10 are
    // 24.08 wide, so at x = 100 the left edge is 100 for start, 87.96 for middle and 75.92
    // otherwise.
    double left = label.anchor == Anchor::start    ? label.at.x
                  : label.anchor == Anchor::middle ? label.at.x - width / 2
                                                   : label.at.x - width;
    return {left, label.at.y - 0.76 * label.size, left + width, label.at.y + 0.24 * label.size};
}

// The comparisons are strict, so boxes that merely share an edge do not overlap: one ending at x =
// 10 is clear of one beginning there.
bool overlap(const Box& a, const Box& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// A wire as the area its 2-unit stroke covers.
Box wire_box(const Wire& wire)
{
    // The least and greatest coordinates are taken because a wire may run in either direction.
    // From (50,20) to (10,20) the box is 9 to 51 across and 19 to 21 down; the extra unit goes
    // past the ends too.
    return {std::min(wire.from.x, wire.to.x) - 1, std::min(wire.from.y, wire.to.y) - 1,
            std::max(wire.from.x, wire.to.x) + 1, std::max(wire.from.y, wire.to.y) + 1};
}

// Stands for junctions and amplifier terminals alike: a square reaching 5 units each way from the
// centre.
Box dot_box(Point point) { return {point.x - 5, point.y - 5, point.x + 5, point.y + 5}; }

// Tells whether a point lies on a wire, its two ends included. It counts on wires being horizontal
// or vertical: the coordinate across the wire must match exactly, and the one along it may miss by
// 1e-9.
bool on_wire(Point point, const Wire& wire)
{
    auto between = [](double v, double a, double b) {
        return v >= std::min(a, b) - 1e-9 && v <= std::max(a, b) + 1e-9;
    };
    bool horizontal = wire.from.y == wire.to.y;
    return horizontal ? point.y == wire.from.y && between(point.x, wire.from.x, wire.to.x)
                      : point.x == wire.from.x && between(point.y, wire.from.y, wire.to.y);
}

std::string text_of(const Label& label) { return label.text; }

// The pieces of metal a drawing connects: wires joined where one's end lies on another.
class Nets {
public:
    // Joins wires by union-find: each begins as its own net, and the two trees are linked when an
    // end of wire i lies on wire j. Going through the pairs in both orders finds a T-joint
    // whichever wire has its end there. Two wires that cross with no end at the crossing stay
    // separate nets.
    explicit Nets(const std::vector<Wire>& wires) : wires_(wires), parent_(wires.size())
    {
        std::iota(parent_.begin(), parent_.end(), 0);
        for (std::size_t i = 0; i < wires.size(); ++i)
            for (std::size_t j = 0; j < wires.size(); ++j)
                if (i != j && (on_wire(wires[i].from, wires[j]) || on_wire(wires[i].to, wires[j])))
                    parent_[root(i)] = root(j);
    }

    // The net a terminal touches, or -1.
    long net_at(Point point)
    {
        // Looks at wire ends alone, so a terminal touched by the middle of a wire counts as
        // unreached. Where several wires end at the point the first will do, since the constructor
        // has already joined them.
        for (std::size_t i = 0; i < wires_.size(); ++i)
            if (wires_[i].from == point || wires_[i].to == point)
                return static_cast<long>(root(i));
        return -1;
    }

private:
    // Follows the parents up to the wire that is its own parent, and on the way back points each
    // wire passed straight at it: with 2 under 1 under 0, root(2) leaves 2 directly under 0. This
    // writes to parent_, so net_at cannot be const.
    std::size_t root(std::size_t i) { return parent_[i] == i ? i : parent_[i] = root(parent_[i]); }
    // A reference, not a copy: the drawing's wires must outlive this object and stay unchanged
    // while it is used.
    const std::vector<Wire>& wires_;
    std::vector<std::size_t> parent_;
};

// The TEST_P cases of this suite run once for each worked example. Their full suite name begins
// with "EveryDesign/", which keeps them apart from the plain TEST cases that are also called
// DrawnSchematic.
class DrawnSchematic : public ::testing::TestWithParam<WorkedExample> {};

// What the command line can add, each way.
std::vector<DrawnExtras> extras_cases()
{
    DrawnExtras real;
    real.series = Series::e12;
    real.coil_resistance.ohms_per_mh = 0.3;
    // First the drawing with nothing added, then with a part series and a coil resistance
    // together. Both additions bring text of their own into the picture, so the second case is the
    // more crowded one.
    return {DrawnExtras{}, real};
}

TEST_P(DrawnSchematic, DrawsEveryPartOnceWithItsNameAndValue)
{
    const Design& design = *find_design(GetParam().menu_key);
    DesignValues values = values_of(GetParam());
    for (const DrawnExtras& extras : extras_cases()) {
        SchematicDrawing drawing = drawn_schematic(design, values, extras);
        std::vector<std::string> texts;
        std::transform(drawing.labels.begin(), drawing.labels.end(), std::back_inserter(texts), text_of);
        for (const Quantity& part : values.components) {
            // The exact count catches a part drawn twice as well as one missing.
            long symbols = std::count_if(drawing.symbols.begin(), drawing.symbols.end(),
                                         [&](const PlacedSymbol& s) { return s.name == part.name; });
            EXPECT_EQ(symbols, 1) << part.name;
            // Keyed by the unit as the values store it, giving the number's format and the unit as
            // drawn: 10 in "uF" becomes "10.00 µF", and 3.3 in "ohms" becomes "3.3 Ω". A unit not
            // listed makes at() throw, which fails the test.
            std::map<std::string, std::pair<const char*, const char*>> shown = {
                {"uF", {"%.2f", "µF"}}, {"mH", {"%.2f", "mH"}}, {"ohms", {"%.1f", "Ω"}}};
            char digits[64];
            std::snprintf(digits, sizeof digits, shown.at(part.unit).first, static_cast<double>(part.value));
            std::string label = part.name + "  " + digits + " " + shown.at(part.unit).second;
            EXPECT_EQ(std::count(texts.begin(), texts.end(), label), 1) << label;
        }
        // The loop above looks for the expected names and would not see a stray symbol with
        // another name; the total of parts and drivers does.
        EXPECT_EQ(drawing.symbols.size(), values.components.size() + design.network->drivers.size());
        // The title, as the text schematic's heading.
        std::string title = design.family == Family::two_way     ? "CROSSOVER at " + GetParam().entries[0] + " Hz"
                            : design.family == Family::three_way ? "CROSSOVER at " + GetParam().entries[0] + " and "
                            : design.key == 'i'                  ? "IMPEDANCE LEVELING CIRCUIT"
                                                                 : "R-L-C RESONANCE SMOOTHING FILTER";
        // The title must be the first label. Its start alone is compared, because a three-way
        // title goes on after "and" with a second frequency that is not among the texts at hand
        // here.
        EXPECT_EQ(texts.front().substr(0, title.size()), title);
        EXPECT_TRUE(drawing.labels.front().bold);
    }
}

// No text overlaps another, a wire, a symbol or a dot, and everything keeps the margin.
void expect_clear(const SchematicDrawing& drawing)
{
    // Gathers the boxes of what is not text. Labels are tested against these, but the boxes are
    // not tested against each other, since wires have to touch symbols, dots and other wires.
    std::vector<Box> lines;
    for (const Wire& wire : drawing.wires)
        lines.push_back(wire_box(wire));
    for (const PlacedSymbol& symbol : drawing.symbols)
        lines.push_back(symbol_box(symbol));
    for (Point point : drawing.junctions)
        lines.push_back(dot_box(point));
    for (Point point : drawing.terminals)
        lines.push_back(dot_box(point));
    // The margin is 16 units on each side. A box that just reaches it still passes, as the
    // comparisons below allow equality.
    Box inside{16, 16, drawing.width - 16, drawing.height - 16};
    for (std::size_t i = 0; i < drawing.labels.size(); ++i) {
        Box box = text_box(drawing.labels[i]);
        const std::string& text = drawing.labels[i].text;
        EXPECT_TRUE(box.left >= inside.left && box.right <= inside.right && box.top >= inside.top &&
                    box.bottom <= inside.bottom)
            << text << " outside the margin";
        // Starting after i tests each pair of labels once and never a label against itself.
        for (std::size_t j = i + 1; j < drawing.labels.size(); ++j)
            EXPECT_FALSE(overlap(box, text_box(drawing.labels[j]))) << text << " / " << drawing.labels[j].text;
        for (const Box& line : lines)
            EXPECT_FALSE(overlap(box, line)) << text << " over a line at " << line.left << "," << line.top;
    }
    for (const Box& line : lines)
        EXPECT_TRUE(line.left >= inside.left && line.right <= inside.right && line.top >= inside.top &&
                    line.bottom <= inside.bottom)
            << "a line outside the margin at " << line.left << "," << line.top;
}

// The drawing is the network: every wire's end meets a terminal or another
// wire, each net is one node, and each driver has its + mark at its + terminal.
void expect_wired_as(const SchematicDrawing& drawing, const NetworkDescription& network)
{
    // Every wire's end meets a terminal or another wire.
    std::vector<Point> terminals = drawing.terminals;
    // A symbol's two terminals are places where a wire may rightly end, as the amplifier's are.
    for (const PlacedSymbol& symbol : drawing.symbols) {
        terminals.push_back(symbol.a);
        terminals.push_back(symbol.b);
    }
    for (std::size_t i = 0; i < drawing.wires.size(); ++i)
        for (Point end : {drawing.wires[i].from, drawing.wires[i].to}) {
            // A terminal must match the wire's end exactly, while another wire may be met anywhere
            // along its length. The wire itself is left out, or its own ends would always count as
            // met.
            bool met = std::find(terminals.begin(), terminals.end(), end) != terminals.end();
            for (std::size_t j = 0; j < drawing.wires.size(); ++j)
                met = met || (j != i && on_wire(end, drawing.wires[j]));
            EXPECT_TRUE(met) << "a loose wire end at " << end.x << "," << end.y;
        }
    // Each net of the drawing is one node of the description, and each node
    // but the amplifier's terminals (drawn at every block) is one net.
    Nets nets(drawing.wires);
    // The two maps catch opposite mistakes: a net claimed by two nodes is a short circuit, and a
    // node found on two nets is drawn in pieces.
    std::map<long, std::string> node_of_net;
    std::map<std::string, std::set<long>> nets_of_node;
    // Records that a terminal belongs to a node. The first node named for a net stays, because
    // emplace does not overwrite, so a later terminal expecting another node reports both names. A
    // failing ASSERT_GE leaves this lambda alone: the terminal is not recorded, and the check goes
    // on with the next.
    auto wired = [&](Point terminal, const std::string& node) {
        long net = nets.net_at(terminal);
        ASSERT_GE(net, 0) << node << ": a terminal no wire reaches";
        auto [known, fresh] = node_of_net.emplace(net, node);
        EXPECT_EQ(known->second, node) << "nodes " << known->second << " and " << node << " drawn as one";
        nets_of_node[node].insert(net);
    };
    // The amplifier's terminals come in pairs, plus and then minus. They are recorded before any
    // symbol, so the nets of the amplifier's nodes are already known when the parts below need
    // them to tell which way round they are drawn.
    for (std::size_t t = 0; t < drawing.terminals.size(); t += 2) {
        wired(drawing.terminals[t], amplifier_plus);
        wired(drawing.terminals[t + 1], amplifier_minus);
    }
    for (const PlacedSymbol& symbol : drawing.symbols) {
        for (const NetworkPart& part : network.parts)
            if (symbol.name == part.name) {
                // Either way round: a part has no polarity.
                long a = nets.net_at(symbol.a), b = nets.net_at(symbol.b);
                // A net already known decides the direction. For a part from t1 to 0 whose
                // symbol.a lies on the net of node 0, symbol.a is taken as part.b. If neither net
                // is known the part is taken as drawn from a to b, so this relies on symbols
                // following one another from known nets. Asking count first keeps [] from adding
                // an empty node.
                bool turned = (node_of_net.count(a) && node_of_net[a] == part.b) ||
                              (node_of_net.count(b) && node_of_net[b] == part.a);
                wired(symbol.a, turned ? part.b : part.a);
                wired(symbol.b, turned ? part.a : part.b);
            }
        for (const DriverPlace& driver : network.drivers)
            if (symbol.name == role_name(driver.role)) {
                // A driver's symbol.a is its end on the network's side and symbol.b the one on the
                // amplifier's minus. With + on "0" and − on "t2", symbol.a must therefore lie on
                // t2. Making a std::string compares the text of the names rather than their
                // pointers.
                bool reversed = std::string(driver.plus) == amplifier_minus;
                wired(symbol.a, reversed ? driver.minus : driver.plus);
                wired(symbol.b, reversed ? driver.plus : driver.minus);
                // The + mark beside the terminal wired as the driver's + terminal, the − beside the other.
                auto marked = [&](const char* mark, Point terminal) {
                    // The mark must stand left of the terminal by less than 12 units, with its
                    // baseline about 5.6 below it. For a terminal at (100,50) that is x between 88
                    // and 100 and y between 54.6 and 56.6, too narrow to take the other terminal's
                    // mark for it by height.
                    return std::any_of(drawing.labels.begin(), drawing.labels.end(), [&](const Label& label) {
                        return label.text == mark && std::abs(label.at.y - 5.6 - terminal.y) < 1 &&
                               label.at.x < terminal.x && terminal.x - label.at.x < 12;
                    });
                };
                EXPECT_TRUE(marked("+", reversed ? symbol.b : symbol.a))
                    << role_name(driver.role) << ": no + at its + terminal";
                EXPECT_TRUE(marked("−", reversed ? symbol.a : symbol.b))
                    << role_name(driver.role) << ": no − at its − terminal";
            }
    }
    for (const auto& [node, drawn] : nets_of_node)
        if (node != amplifier_plus && node != amplifier_minus) {
            // One net means every terminal recorded for the node hangs together. The amplifier's
            // two nodes are excused by the condition above.
            EXPECT_EQ(drawn.size(), 1u) << "node " << node << " drawn in pieces";
        }
}

TEST_P(DrawnSchematic, KeepsEveryTextClearOfLinesOtherTextAndTheMargin)
{
    const Design& design = *find_design(GetParam().menu_key);
    for (const DrawnExtras& extras : extras_cases())
        expect_clear(drawn_schematic(design, values_of(GetParam()), extras));
}

TEST_P(DrawnSchematic, WiresEveryPartBetweenTheNodesOfTheNetwork)
{
    const Design& design = *find_design(GetParam().menu_key);
    // Uses the default extras, so the network drawn is the design's own and can be compared with
    // design.network directly.
    expect_wired_as(drawn_schematic(design, values_of(GetParam())), *design.network);
}

// Checks what a browser and librsvg need of a picture: well-formed XML that librsvg renders at its width.
void expect_valid_and_rendered(const std::string& svg, double width)
{
    std::string file = temporary_file(".svg");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before xmllint opens it.
    std::ofstream(file) << svg;
    // run_command gives the bare output on success and an "exit status" text on failure, so an
    // empty string means that the tool succeeded and printed nothing; a mere warning fails too.
    EXPECT_EQ(run_command("xmllint --noout " + file), "");
    EXPECT_EQ(run_command("rsvg-convert -o " + file + ".png " + file), "");
    std::ifstream png(file + ".png", std::ios::binary);
    // A PNG begins with an 8-byte signature, whose bytes 1 to 3 spell "PNG", then a length,
    // "IHDR", and the width in bytes 16 to 19 with the highest first. The string starts as 24
    // zeros, so a missing or short file fails the comparisons instead of reading past the end.
    std::string header(24, '\0');
    png.read(header.data(), 24);
    EXPECT_EQ(header.substr(1, 3), "PNG");
    // The two low bytes suffice for widths below 65536: 820 is stored as 3 and 52, and 3 × 256 +
    // 52 = 820. The casts keep a byte of 128 or more from turning negative.
    int png_width = (static_cast<unsigned char>(header[18]) << 8) | static_cast<unsigned char>(header[19]);
    EXPECT_EQ(png_width, static_cast<int>(width));
    std::remove(file.c_str());
    std::remove((file + ".png").c_str());
}

// The WCAG contrast ratio of two colours "#rrggbb".
double contrast(const std::string& one, const std::string& other)
{
    // Reads the pairs of hex digits after the "#", at positions 1, 3 and 5, undoes the sRGB curve
    // for each and adds them by weight. The weights sum to 1, so black gives 0 and white 1.
    auto luminance = [](const std::string& colour) {
        double weights[] = {0.2126, 0.7152, 0.0722}, sum = 0;
        for (int k = 0; k < 3; ++k) {
            double c = std::stoi(colour.substr(1 + 2 * k, 2), nullptr, 16) / 255.0;
            sum += weights[k] * (c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
        }
        return sum;
    };
    double a = luminance(one), b = luminance(other);
    // Taking the lighter colour over the darker makes the order of the arguments irrelevant. Black
    // and white give 1.05 / 0.05 = 21, the greatest ratio, and a colour with itself gives 1.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// Every colour a picture strokes or fills with, but its background's.
std::set<std::string> colours_used(const std::string& svg)
{
    std::set<std::string> colours;
    // Matches six lowercase hex digits in quotes, so values such as "none" are passed over.
    std::regex colour(R"re((?:stroke|fill)="(#[0-9a-f]{6})")re");
    for (auto m = std::sregex_iterator(svg.begin(), svg.end(), colour); m != std::sregex_iterator(); ++m)
        colours.insert((*m)[1]);
    return colours;
}

TEST_P(DrawnSchematic, OnTheCommandLineIsAPictureBlackOnWhiteWithEveryPartAndItsLabel)
{
    const Design& design = *find_design(GetParam().menu_key);
    DesignValues values = values_of(GetParam());
    // Must stay in step with the flags below: the drawing made with these extras is the measure
    // for the width and the number of labels in the binary's picture.
    DrawnExtras real;
    real.series = Series::e24;
    real.coil_resistance.ohms_per_mh = 0.25;
    for (const auto& [flags, extras] :
         {std::pair{std::string(), DrawnExtras{}}, {"--parts=E24 --dcr-per-mh=0.25 ", real}}) {
        // The flags end in a space of their own, so an empty set leaves the arguments as they are.
        BinaryRun svg = run_tarrowby("--svg " + flags + arguments_of(GetParam()));
        ASSERT_EQ(svg.status, 0) << svg.err;
        SchematicDrawing drawing = drawn_schematic(design, values, extras);
        expect_valid_and_rendered(svg.out, drawing.width);
        for (const Quantity& part : values.components) {
            // The first and last places being equal rules out a second one, but they are also
            // equal when there is none, hence the check against npos. The closing quote keeps C1
            // from matching a longer name such as C10.
            std::string id = "id=\"" + part.name + "\"";
            EXPECT_EQ(svg.out.find(id), svg.out.rfind(id)) << id;
            EXPECT_NE(svg.out.find(id), std::string::npos) << id;
            EXPECT_NE(svg.out.find(">" + part.name + "  "), std::string::npos) << part.name;
        }
        // There must be one text element for each label of the drawing. Moving on by one after a
        // match makes the next search begin past it.
        std::size_t texts = 0;
        for (std::size_t at = 0; (at = svg.out.find("<text ", at)) != std::string::npos; ++at)
            ++texts;
        EXPECT_EQ(texts, drawing.labels.size());
        if (extras.series) {
            EXPECT_NE(svg.out.find(">E24: "), std::string::npos);
            // Compares two truth values, so it fails both ways: when a DCR line is missing from
            // another design, and when one appears in design i of the compensation family.
            EXPECT_EQ(svg.out.find(">DCR ") == std::string::npos,
                      design.family == Family::compensation && design.key == 'i');
        }
        EXPECT_NE(svg.out.find("<rect width=\"" + std::to_string(static_cast<int>(drawing.width))), std::string::npos);
        // The background's white is let through by name, since its contrast with itself is 1.
        for (const std::string& colour : colours_used(svg.out))
            EXPECT_TRUE(colour == "#ffffff" || contrast(colour, "#ffffff") >= 15) << colour;
    }
}

// The lambda names each case after its worked example. GoogleTest takes letters, digits and
// underscores there and wants the names unique, so the examples' names must keep to that.
INSTANTIATE_TEST_SUITE_P(EveryDesign, DrawnSchematic, ::testing::ValuesIn(worked_examples()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DrawnSchematic, PicturesTheResponseDarkOnWhite)
{
    BinaryRun svg = run_tarrowby("--response --svg --tolerance=5 --trials=50 4 350 6 8 4");
    ASSERT_EQ(svg.status, 0) << svg.err;
    EXPECT_NE(svg.out.find("<rect width=\"820\" height=\""), std::string::npos);
    EXPECT_NE(svg.out.find("fill=\"#ffffff\"/>"), std::string::npos);
    // Takes the fill of groups as well as of text elements, because text inside a group inherits
    // its colour. The ratio of 7 asked of it is the WCAG's stricter level for text; the curves
    // need 4.5.
    std::regex text_fill(R"re(<(?:text|g)[^>]* fill="(#[0-9a-f]{6})")re");
    for (auto m = std::sregex_iterator(svg.out.begin(), svg.out.end(), text_fill); m != std::sregex_iterator(); ++m)
        EXPECT_GE(contrast((*m)[1], "#ffffff"), 7) << (*m)[1];
    std::regex curve(R"re(<polyline [^>]*stroke="(#[0-9a-f]{6})")re");
    for (auto m = std::sregex_iterator(svg.out.begin(), svg.out.end(), curve); m != std::sregex_iterator(); ++m)
        EXPECT_GE(contrast((*m)[1], "#ffffff"), 4.5) << (*m)[1];
    // The legend under the plot's frame, outside it.
    std::smatch frame;
    // The frame runs from y = 40 for 360 units, so its lower edge is at 400, the figure the
    // legend's lines are compared with below.
    ASSERT_TRUE(std::regex_search(svg.out, frame, std::regex(R"re(<rect x="70" y="40" width="720" height="360")re")));
    // A legend's sample is a horizontal stroke, "M x y H x", and the group captures its y.
    std::regex legend_line(R"re(<path d="M[0-9.]+ ([0-9.]+)H[0-9.]+" stroke)re");
    std::size_t entries = 0;
    for (auto m = std::sregex_iterator(svg.out.begin(), svg.out.end(), legend_line); m != std::sregex_iterator();
         ++m, ++entries)
        EXPECT_GT(std::stod((*m)[1]), 400);
    // The count also shows that the pattern found the legend: with no match the loop would test
    // nothing.
    EXPECT_EQ(entries, 4u);
}

// A network none of the designs has, as the flags for your own parts make one:
// a padded tweeter (series and shunt resistors) wired in reverse, and a
// woofer with a Zobel across it.
const NetworkDescription padded_network = {
    {{"C1", "in", "t1"},
     {"L1", "t1", "0"},
     {"Rs", "t1", "t2"},
     {"Rp", "t2", "0"},
     {"L2", "in", "w1"},
     {"Rz", "w1", "z1"},
     {"Cz", "z1", "0"}},
    {tweeter_at("0", "t2"), woofer_at("w1", "0")},
};

TEST(Ladder, ReadsSeriesPartsChainsToGroundAndPolarity)
{
    // The ladders come in the order of the network's drivers, here the tweeter and then the
    // woofer.
    std::vector<Ladder> found = ladders(padded_network);
    ASSERT_EQ(found.size(), 2u);
    // Writes the steps with the part names of a branch run together, so the nesting within a
    // branch is not shown; described() further down shows it.
    auto names = [](const Ladder& ladder) {
        std::string steps;
        for (const LadderStep& step : ladder.steps) {
            steps += step.to_ground ? " |" : " -";
            for (const NetworkPart* part : parts_of(step.branch))
                steps += part->name;
        }
        return steps;
    };
    // From in, C1 leads to t1, L1 goes from there to ground, Rs leads on to t2 and Rp goes to
    // ground. The tweeter has its + on ground, hence reversed.
    EXPECT_EQ(names(found[0]), " -C1 |L1 -Rs |Rp");
    EXPECT_TRUE(found[0].reversed);
    // Rz and Cz meet at z1, where nothing else is joined, so they are one step to ground and not
    // two.
    EXPECT_EQ(names(found[1]), " -L2 |RzCz");
    EXPECT_FALSE(found[1].reversed);
    EXPECT_STREQ(ladder_place(found[1], found[1].steps[1]), "to ground");
}

TEST(DrawnSchematic, TakesTheTitleFromASchematicThatScrollsItsHeadingOff)
{
    // Zero entries give values so long that the text schematic scrolls its first rows away.
    const Design& design = *find_design('8');
    SchematicDrawing drawing = drawn_schematic(design, compute_design(design, std::vector<float>{1e-6f, 6, 8, 4}));
    // The frequency of 1e-6 rounds to 0 in the title, which must still be whole although the
    // heading has left the text schematic.
    EXPECT_EQ(drawing.labels.front().text, "CROSSOVER at 0 and 0 Hz");
    expect_clear(drawing);
}

TEST(DrawnSchematic, DrawsANetworkOfTheBuildersOwnWithItsNotes)
{
    const Design& design = *find_design('3');
    // Design 3 gives the values of C1, L1 and L2; the parts that the padded network adds get
    // theirs below. It also gives a C2, which this network does not use.
    DesignValues values = compute_design(design, std::vector<float>{2500, 6, 8});
    for (const char* name : {"Rs", "Rp", "Rz"})
        values.part(name, 3.3f, "ohms");
    values.part("Cz", 10, "uF");
    DrawnExtras extras;
    // Extras hold a pointer, so the network must live at least as long as the call that draws it.
    extras.network = &padded_network;
    extras.notes = {"tweeter: a pad of 4 dB, Rs and Rp"};
    SchematicDrawing drawing = drawn_schematic(design, values, extras);
    expect_clear(drawing);
    expect_wired_as(drawing, padded_network);
    // The count follows the network and not the values, so C2, which has a value but no place,
    // must not be drawn. The 2 are the drivers.
    EXPECT_EQ(drawing.symbols.size(), padded_network.parts.size() + 2);
    for (const char* label : {"Rs  3.3 Ω", "Rp  3.3 Ω", "Cz  10.00 µF", "tweeter: a pad of 4 dB, Rs and Rp"})
        EXPECT_TRUE(std::any_of(drawing.labels.begin(), drawing.labels.end(), [&](const Label& l) {
            return l.text == label;
        })) << label;
}

// A part's name, parts in series [A B] from the rail's end, in parallel (A|B).
std::string described(const Branch& branch)
{
    // A single part ends the recursion. R1 in parallel with the chain of L1 and C2 comes out as
    // "(R1|[L1 C2])".
    if (branch.kind == Branch::Kind::part)
        return branch.part->name;
    std::string text = branch.kind == Branch::Kind::series ? "[" : "(";
    for (std::size_t i = 0; i < branch.branches.size(); ++i)
        text += (i == 0 ? "" : branch.kind == Branch::Kind::series ? " " : "|") + described(branch.branches[i]);
    return text + (branch.kind == Branch::Kind::series ? "]" : ")");
}

// Each step, "-" along the way and "|" to ground.
std::string described(const Ladder& ladder)
{
    std::string text;
    for (const LadderStep& step : ladder.steps)
        text += (step.to_ground ? " |" : " -") + described(step.branch);
    return text;
}

// The README's own netlist and a nesting deeper than it, each driver's path a
// ladder of branches that are series-parallel combinations of parts.
const NetworkDescription readme_netlist = {{{"C1", "in", "t1"},
                                            {"L1", "t1", "l1"},
                                            {"RL1", "l1", "0"},
                                            {"R1", "t1", "t2"},
                                            {"C3", "t1", "t2"},
                                            {"R2", "t2", "0"},
                                            {"L2", "in", "w1"},
                                            {"RL2", "w1", "w2"},
                                            {"C2", "w2", "0"},
                                            {"Rz", "w2", "z"},
                                            {"Cz", "z", "0"}},
                                           {tweeter_at("0", "t2"), woofer_at("w2", "0")}};
// L1 and C2 meet at c alone and so form a chain beside R1. Some parts are written against the
// direction of the signal, such as L1 from c to a and C5 from 0 to y, to show that the order of a
// part's nodes does not change the reading.
const NetworkDescription nested_netlist = {{{"C1", "in", "a"},
                                            {"R1", "a", "b"},
                                            {"L1", "c", "a"},
                                            {"C2", "c", "b"},
                                            {"R3", "b", "t"},
                                            {"R5", "t", "y"},
                                            {"L5", "y", "0"},
                                            {"C5", "0", "y"},
                                            {"L6", "t", "0"}},
                                           {tweeter_at("t", "0")}};

TEST(Ladder, ReadsEachBranchAsASeriesParallelCombination)
{
    std::vector<Ladder> readme = ladders(readme_netlist);
    ASSERT_EQ(readme.size(), 2u);
    // L1 and RL1 share l1 with nothing else and make one chain to ground, while R1 and C3 both
    // span t1 to t2 and make a parallel pair.
    EXPECT_EQ(described(readme[0]), " -C1 |[L1 RL1] -(R1|C3) |R2");
    // L2 and RL2 stay two steps although nothing else joins them at w1: series parts along the way
    // are not gathered into a chain, unlike Rz and Cz in the shunt.
    EXPECT_EQ(described(readme[1]), " -L2 -RL2 |C2 |[Rz Cz]");
    std::vector<Ladder> nested = ladders(nested_netlist);
    // The nesting goes two deep at t: L5 and C5 both lie between y and ground, and R5 leads to the
    // pair, which gives "[R5 (L5|C5)]".
    EXPECT_EQ(described(nested[0]), " -C1 -(R1|[L1 C2]) -R3 |[R5 (L5|C5)] |L6");
    const NetworkDescription bypassed = {{{"R1", "in", "t1"}, {"C9", "t1", "in"}}, {tweeter_at("t1", "0")}};
    EXPECT_EQ(described(ladders(bypassed)[0]), " -(R1|C9)");
}

TEST(Ladder, RefusesANetworkThatIsNoLadderSayingWhy)
{
    // C2 hangs between x and y, which touch neither the amplifier nor a driver.
    const NetworkDescription stray = {{{"C1", "in", "t1"}, {"C2", "x", "y"}}, {tweeter_at("t1", "0")}};
    // R1 ties the middles of the two ways together, so they cannot be reduced to parts in series
    // and in parallel.
    const NetworkDescription bridge = {
        {{"C1", "in", "a"}, {"C2", "in", "b"}, {"R1", "a", "b"}, {"L1", "a", "t1"}, {"L2", "b", "t1"}},
        {tweeter_at("t1", "0")}};
    const NetworkDescription floating = {{{"C1", "in", "t1"}, {"L1", "t1", "t2"}, {"R1", "t2", "0"}},
                                         {tweeter_at("t1", "t2")}};
    // R9 lies straight across the amplifier, before either driver's way begins.
    const NetworkDescription across = {{{"C1", "in", "t1"}, {"R9", "in", "0"}, {"L1", "in", "w1"}},
                                       {tweeter_at("t1", "0"), woofer_at("w1", "0")}};
    // The first entry fixes the pair's type, which the plain braces after it take on. The networks
    // go in by address, so they are not copied.
    for (const auto& [network, why] : {std::pair{&stray, "part C2 is on no way to the tweeter"},
                                       {&bridge, "the tweeter's way branches at node in"},
                                       {&floating, "the tweeter has neither terminal on ground"},
                                       {&across, "part R9 is in no driver's ladder"}}) {
        try {
            ladders(*network);
            // Reached if nothing was thrown, which must fail the test as well. An exception of
            // another type is not caught here, and GoogleTest reports it as a failure.
            ADD_FAILURE() << why;
        } catch (const std::invalid_argument& refused) {
            // Compares the opening words alone, so the message may go on with further detail.
            EXPECT_EQ(std::string(refused.what()).substr(0, std::string(why).size()), why);
        }
    }
}

// Each driver turned round, in designs that draw one reversed: the + mark
// goes where the changed network has the driver's + terminal.
TEST(DrawnSchematic, MarksAnInvertedDriversPlusWhereItIsWired)
{
    for (char key : {'3', '4'}) {
        const Design& design = *find_design(key);
        // Fills all of the design's entries, impedances included, with 500. Any usable numbers
        // would do, since the test looks at the wiring and not at the values.
        DesignValues values = compute_design(design, std::vector<float>(design.entries.size(), 500));
        for (const DriverPlace& driver : design.network->drivers) {
            // New for each driver, so that one driver is inverted at a time and the changes do not
            // pile up.
            BuilderChanges changes;
            changes.add(std::make_shared<Inversion>(role_name(driver.role)));
            ChangedDesign changed(design, values, changes);
            DrawnExtras extras;
            // Points into changed, which therefore has to stay alive until the drawing is made.
            extras.network = &changed.network();
            expect_wired_as(drawn_schematic(design, changed.values(), extras), changed.network());
        }
    }
}

TEST(DrawnSchematic, DrawsTheBuildersLadderWithItsSeriesParallelBranches)
{
    const Design& design = *find_design('3');
    for (const NetworkDescription* network : {&readme_netlist, &nested_netlist}) {
        // Computed anew for each network, so that parts added for the first are not left in the
        // values of the second.
        DesignValues values = compute_design(design, std::vector<float>{2500, 6, 8});
        for (const NetworkPart& part : network->parts)
            if (!has_part(*design.network, part.name))
                values.part(part.name, 2.2f, stored_unit(*part_kind(part.name)));
        DrawnExtras extras;
        extras.network = network;
        SchematicDrawing drawing = drawn_schematic(design, values, extras);
        expect_clear(drawing);
        expect_wired_as(drawing, *network);
        EXPECT_EQ(drawing.symbols.size(), network->parts.size() + network->drivers.size());
    }
}

// The network as built with these parts left out: each open gone, the two
// nodes of each wire one node (an amplifier's terminal keeps its name).
NetworkDescription built_without(const NetworkDescription& network, const std::map<std::string, LeftOut>& left_out)
{
    // Maps a node that has been merged to the one it went into; node() follows these links until
    // it reaches a name that still stands.
    std::map<std::string, const char*> joined;
    auto node = [&joined](const char* name) {
        while (joined.count(name))
            name = joined.at(name);
        return name;
    };
    auto amplifier = [](const char* name) {
        return std::string(name) == amplifier_plus || std::string(name) == amplifier_minus;
    };
    // Merges the ends of all the wires before any part is copied, because a wire later in the list
    // may rename a node of an earlier part.
    for (const NetworkPart& part : network.parts)
        if (auto out = left_out.find(part.name); out != left_out.end() && out->second == LeftOut::wire) {
            const char *a = node(part.a), *b = node(part.b);
            // The amplifier's name survives a merge. With RL1 (l1 to 0) a wire, l1 becomes 0 and
            // L1 ends on ground; with RL2 (w1 to w2) a wire, w2 becomes w1.
            amplifier(b) ? joined[a] = b : joined[b] = a;
        }
    // The copy keeps the drivers, and the parts are put back below. Node names are still pointers
    // to the original's text, so the result must not outlive the network it came from.
    NetworkDescription built = network;
    built.parts.clear();
    for (const NetworkPart& part : network.parts)
        if (!left_out.count(part.name))
            built.parts.push_back({part.name, node(part.a), node(part.b)});
    // Drivers move with their nodes: with RL2 a wire, the woofer's + goes from w2 to w1.
    for (DriverPlace& driver : built.drivers)
        driver.plus = node(driver.plus), driver.minus = node(driver.minus);
    return built;
}

// Parts a fit left out: a wire drawn for each left out as a wire, along the
// rail or in a shunt's chain; a shunt branch an open takes away gone, and an
// open in a parallel pair leaving its other branch. The drawing is wired as
// the network without them, clear, and each left-out part that had a place
// of its own says what it was left out as.
TEST(DrawnSchematic, DrawsWhatAFitLeftOutAsWiredWithout)
{
    const Design& design = *find_design('7');
    DesignValues values = compute_design(design, std::vector<float>{2500, 6, 8});
    // The README's netlist is drawn under design 3, whose values cover some of its parts; the loop
    // gives the others 2.2 in their own unit.
    DesignValues netlist_values = compute_design(*find_design('3'), std::vector<float>{2500, 6, 8});
    for (const NetworkPart& part : readme_netlist.parts)
        if (!has_part(*find_design('3')->network, part.name))
            netlist_values.part(part.name, 2.2f, stored_unit(*part_kind(part.name)));
    // One drawing to make and the labels it must carry. The pointers refer to designs, networks
    // and values that live longer than the cases.
    struct Case {
        const Design* design;
        const NetworkDescription* network;
        const DesignValues* values;
        std::map<std::string, LeftOut> left_out;
        std::vector<std::string> labels;
    };
    // In the second case C3 is left out as an open but has no label listed: R1 beside it still
    // fills the place between t1 and t2, so C3 has none of its own.
    const Case cases[] = {
        {&design,
         design.network,
         &values,
         {{"C2", LeftOut::wire}, {"L2", LeftOut::open}, {"L3", LeftOut::wire}, {"C4", LeftOut::open}},
         {"C2 left out: a wire", "L2 left out: an open", "L3 left out: a wire", "C4 left out: an open"}},
        {find_design('3'),
         &readme_netlist,
         &netlist_values,
         {{"C3", LeftOut::open}, {"RL1", LeftOut::wire}, {"RL2", LeftOut::wire}, {"R2", LeftOut::open}},
         {"RL1 left out: a wire", "RL2 left out: a wire", "R2 left out: an open"}},
    };
    for (const Case& c : cases) {
        DrawnExtras extras;
        extras.network = c.network;
        extras.left_out = c.left_out;
        SchematicDrawing drawing = drawn_schematic(*c.design, *c.values, extras);
        NetworkDescription built = built_without(*c.network, c.left_out);
        // Names the case in the messages of the helpers below, which would not say which drawing
        // failed.
        SCOPED_TRACE(c.labels.front());
        expect_clear(drawing);
        expect_wired_as(drawing, built);
        // Counts the symbols of the reduced network, so a wire or an open must not be drawn as a
        // symbol. The loop after it names the part if one is.
        EXPECT_EQ(drawing.symbols.size(), built.parts.size() + built.drivers.size());
        for (const PlacedSymbol& symbol : drawing.symbols)
            EXPECT_FALSE(c.left_out.count(symbol.name)) << symbol.name;
        for (const std::string& label : c.labels)
            EXPECT_EQ(std::count_if(drawing.labels.begin(), drawing.labels.end(),
                                    [&](const Label& l) { return l.text == label; }),
                      1)
                << label;
        expect_valid_and_rendered(schematic_svg(drawing), drawing.width);
    }
}

// The command line's picture of a fit that leaves a part out: the README's
// drivers as a second-order three-way, whose midrange's C3 is left out as
// an open: no symbol of it, its label where it stood, a picture that renders.
TEST(DrawnSchematic, OfAFitDrawsTheNetworkAsBuilt)
{
    std::string examples = std::string(TARROWBY_SOURCE_DIR) + "/doc/examples/";
    // The woofer's response file serves for the midrange as well, so all three drivers have a
    // measurement.
    BinaryRun svg = run_tarrowby("--svg --fit --frd tweeter=" + examples + "tweeter.frd --frd woofer=" + examples +
                                 "woofer.frd --frd midrange=" + examples + "woofer.frd 4 400 6 8 8");
    ASSERT_EQ(svg.status, 0) << svg.err;
    EXPECT_EQ(svg.out.find("id=\"C3\""), std::string::npos);
    // Shows that leaving out C3 has not taken its neighbours with it.
    EXPECT_NE(svg.out.find("id=\"L3\""), std::string::npos);
    EXPECT_NE(svg.out.find(">C3 left out: an open</text>"), std::string::npos);
    // The fit's tables line up under their headings as in the text: "counted: tweeter ..." and
    // the rows below it indented by "counted: ".
    EXPECT_NE(svg.out.find(">counted: tweeter "), std::string::npos);
    EXPECT_NE(svg.out.find(">         woofer "), std::string::npos);
    EXPECT_NE(svg.out.find(">   part "), std::string::npos);
    std::smatch width;
    // The fit's values are not computed in this process, so the width the PNG must have is read
    // from the picture itself.
    ASSERT_TRUE(std::regex_search(svg.out, width, std::regex("<svg [^>]* width=\"([0-9]+)\"")));
    expect_valid_and_rendered(svg.out, std::stod(width[1]));
}

// The parts list's lines after " Parts:", up to the blank line after them.
std::vector<std::string> parts_list_lines(const std::string& out)
{
    std::vector<std::string> lines;
    // The text searched for is 10 characters long: two line ends, the seven of " Parts:" and
    // another line end. Adding 10 thus lands on the first part's line.
    std::size_t at = out.find("\n\n Parts:\n");
    EXPECT_NE(at, std::string::npos);
    std::istringstream in(out.substr(at + 10));
    for (std::string line; std::getline(in, line) && !line.empty();)
        lines.push_back(line);
    return lines;
}

TEST(PartsList, NamesEveryPartAsJsonDoesWithItsValueAndPlace)
{
    for (const WorkedExample& example : worked_examples()) {
        const Design& design = *find_design(example.menu_key);
        SCOPED_TRACE(design.name);
        BinaryRun text = run_tarrowby("--color=never " + arguments_of(example));
        nlohmann::json json = nlohmann::json::parse(run_tarrowby("--json " + arguments_of(example)).out);
        std::vector<std::string> lines = parts_list_lines(text.out);
        // Has to stop the test on a mismatch, since the loop below uses one index for both lists;
        // it also relies on the two being in the same order.
        ASSERT_EQ(lines.size(), json["components"].size());
        std::set<std::string> roles;
        for (const DriverPlace& driver : design.network->drivers)
            roles.insert(role_name(driver.role));
        for (std::size_t k = 0; k < lines.size(); ++k) {
            const auto& component = json["components"][k];
            std::string name = component["name"], unit = component["unit"];
            char value[64];
            std::snprintf(value, sizeof value, unit == "ohms" ? "%.1f" : "%.2f", component["value"].get<double>());
            std::smatch m;
            // Groups the name, the value, the unit and the place. "   L1   0.23 mH  midrange,
            // series" gives L1, 0.23, mH and "midrange, series"; the run of spaces before the
            // value varies, as that column is set flush right.
            ASSERT_TRUE(std::regex_match(lines[k], m, std::regex(R"(   (\S+) +(\S+) (\S+)  (.*))"))) << lines[k];
            EXPECT_EQ(m[1], name);
            EXPECT_EQ(m[2], value);
            EXPECT_EQ(m[3], unit);
            // A part with a node on ground is a shunt; across a driver at the amplifier's terminals for I, R and N.
            bool grounded = false;
            for (const NetworkPart& part : design.network->parts)
                if (part.name == name)
                    grounded = std::string(part.a) == "0" || std::string(part.b) == "0";
            std::string place = m[4];
            if (design.family == Family::compensation) {
                EXPECT_EQ(place, "across the driver");
                continue;
            }
            // Splits the place into a driver's name and the way the part is connected: "tweeter,
            // to ground" gives "tweeter" and "to ground".
            std::size_t comma = place.find(", ");
            ASSERT_NE(comma, std::string::npos) << place;
            EXPECT_TRUE(roles.count(place.substr(0, comma))) << place;
            EXPECT_EQ(place.substr(comma + 2), grounded ? "to ground" : "series") << name;
        }
        // With --color=never no escape character may appear anywhere in the output, not just in
        // the list.
        EXPECT_EQ(text.out.find('\x1b'), std::string::npos);
    }
}

// Compares whole lines, so the spacing counts too: the value column is as wide as its longest
// number, and with 43.80 in the list 5.30 gets one more space before it.
TEST(PartsList, ReadsAsABuilderChecksItAgainstTheSchematic)
{
    // By hand from the schematic: the tweeter's series C1 and shunt L1, the woofer's series L2 and shunt C2.
    EXPECT_EQ(parts_list_lines(run_tarrowby("--color=never 3 2500 6 8").out),
              (std::vector<std::string>{"   C1  5.31 uF  tweeter, series", "   C2  3.98 uF  woofer, to ground",
                                        "   L1  0.76 mH  tweeter, to ground", "   L2  1.02 mH  woofer, series"}));
    // Design 2's midrange: a series coil then a series capacitor.
    EXPECT_EQ(parts_list_lines(run_tarrowby("--color=never 2 500 6 8 8").out),
              (std::vector<std::string>{"   C1   5.30 uF  tweeter, series", "   L1   0.23 mH  midrange, series",
                                        "   C2  43.80 uF  midrange, series", "   L2   2.55 mH  woofer, series"}));
    std::string coloured = run_tarrowby("--color=always 3 2500 6 8").out;
    // Cuts off the drawing above the list, so that a coloured name in the schematic cannot satisfy
    // the check. The colour ends right after the name, before the padding.
    std::string list = coloured.substr(coloured.find(" Parts:"));
    EXPECT_NE(list.find("\x1b[97mC1\x1b[0m  5.31 uF"), std::string::npos) << list;
}

// A note's words in order, as the text schematic sets them between its marks and lines.
std::string words_of(const std::string& text)
{
    // Words with a line-drawing character are dropped. The search goes byte by byte, so a word
    // sharing any byte with those characters goes as well; as both sides of each comparison pass
    // through here, they lose the same words.
    std::string words;
    std::istringstream in(text);
    for (std::string word; in >> word;)
        if (word != "**" && word != "note" && word.find_first_of("│─┘┐┤├┴┬") == std::string::npos &&
            word.find("0.76") == std::string::npos)
            words += (words.empty() ? "" : " ") + word;
    return words;
}

TEST(DrawnSchematic, CarriesTheNotesTheTextSchematicPrints)
{
    for (const WorkedExample& example : worked_examples()) {
        const Design& design = *find_design(example.menu_key);
        std::string text = run_tarrowby("--color=never " + arguments_of(example)).out;
        std::string notes_in_text;
        // The text schematic's notes: the lines of "**" at its right, or under its drawing.
        std::istringstream lines(text.substr(0, text.find(" Parts:")));
        // Tells whether the line before belonged to a note, since a line indented by 15 spaces is
        // a continuation only then.
        bool in_note = false;
        for (std::string line; std::getline(lines, line);) {
            std::size_t mark = line.find("** ");
            if (mark != std::string::npos) {
                // Keeps the line from the mark on, which cuts off any drawing to its left.
                notes_in_text += " " + line.substr(mark);
                in_note = true;
            } else if (in_note && line.rfind("               ", 0) == 0 && line.find_first_not_of(' ') == 15) {
                notes_in_text += " " + line;
            } else {
                // Anything else ends the note, including a line indented by more or fewer than 15
                // spaces.
                in_note = false;
            }
        }
        std::string notes;
        for (const char* note : design.notes)
            notes += std::string(notes.empty() ? "" : " ") + note;
        // The order matters as well as the words: the notes joined in the design's order must read
        // like those gathered from the text.
        EXPECT_EQ(words_of(notes), words_of(notes_in_text)) << design.name;
        std::string svg = run_tarrowby("--svg " + arguments_of(example)).out;
        // Tags become spaces, so a note broken over several text elements reads as one run of
        // words and can be found whole.
        for (const char* note : design.notes)
            EXPECT_NE(words_of(std::regex_replace(svg, std::regex("<[^>]*>"), " ")).find(words_of(note)),
                      std::string::npos)
                << note;
    }
}
}

}  // namespace tarrowby
