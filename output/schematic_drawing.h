// A design's schematic as a builder draws it: symbols and right-angle wires
// laid out from the network's description, each driver's section its own
// block from the input terminals on the left to the loudspeaker on the right,
// every part named with its value. The layout is geometry alone; svg.h
// writes it as a picture.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "analysis/networks.h"
#include "analysis/parts.h"
#include "design/designs.h"
#include "fit/fit.h"

namespace tarrowby {

struct Point {
    double x, y;
    bool operator==(const Point&) const = default;
};

struct Box {
    double left, top, right, bottom;
};

enum class Symbol { capacitor, coil, resistor, loudspeaker };

// A symbol between its two terminals: a part's along the line from `a` to
// `b`, which is 48 units long, across or down the picture; a loudspeaker's
// `a` is its upper terminal and `b` its lower, 24 units below, the cone
// opening to the right.
struct PlacedSymbol {
    Symbol symbol;
    std::string name;  // "C1", or the driver's role
    Point a, b;
};

struct Wire {
    Point from, to;  // one horizontal or vertical segment
};

enum class Anchor { start, middle, end };

// A line of text at its baseline, in the monospace font whose characters are
// 0.6 of its size wide.
struct Label {
    Point at;
    double size;
    std::string text;  // UTF-8
    Anchor anchor = Anchor::start;
    bool bold = false;
};

struct SchematicDrawing {
    double width = 0, height = 0;
    std::string title;
    std::vector<PlacedSymbol> symbols;
    std::vector<Wire> wires;
    std::vector<Point> junctions;  // where a wire joins another's middle, drawn as dots
    std::vector<Point> terminals;  // the input terminals, drawn as open circles
    std::vector<Label> labels;
};

// What the command line adds to the design's own drawing.
struct DrawnExtras {
    std::optional<Series> series;  // each part's preferred value under its own
    CoilResistance coil_resistance;
    // The network drawn in place of the design's, its parts' values among
    // the components: one with a pad before a driver or a driver turned round.
    const NetworkDescription* network = nullptr;
    std::vector<std::string> notes = {};  // lines under the design's notes
    // The preferred values in place of the nearest of `series`: a fit's.
    const PreferredChoice* preferred = nullptr;
    // The design's notes as they hold for the network drawn, in place of its own.
    std::optional<std::vector<std::string>> design_notes = std::nullopt;
    // The parts a fit left out: a wire drawn in place of each left out as a
    // wire, and the branch of each left out as an open gone, its label
    // ("C2 left out: an open") where it stood.
    std::map<std::string, LeftOut> left_out = {};
};

// The schematic of the design with these values. Throws std::invalid_argument
// for a network that is not a ladder (see output/ladder.h).
SchematicDrawing drawn_schematic(const Design& design, const DesignValues& values, const DrawnExtras& extras = {});

// The area a symbol's strokes cover.
Box symbol_box(const PlacedSymbol& symbol);
// The characters of a UTF-8 text.
std::size_t characters(const std::string& text);
// The units "C1  5.31 µF" is shown in: "µF", "mH", "Ω" for "uF", "mH", "ohms".
std::string shown_unit(const std::string& unit);

}  // namespace tarrowby
