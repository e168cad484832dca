// A network's sections read as ladders, the way a schematic is drawn and a
// builder wires it: from the amplifier's + terminal along series parts to a
// driver, with chains of parts from the nodes on the way down to ground.
#pragma once

#include <vector>

#include "types/network.h"

namespace tarrowby {

// A series part on the way to the driver (or parts in parallel there, as a
// baffle step compensation's coil and resistor), or a chain of parts from a
// node of that way down to ground, listed from the top.
struct LadderStep {
    bool to_ground;
    std::vector<const NetworkPart*> parts;
};

struct Ladder {
    const DriverPlace* driver;
    bool reversed;  // the driver's + terminal on ground
    // Its network is across the driver, which sits at the amplifier's terminals.
    bool across_the_driver;
    std::vector<LadderStep> steps;  // from the amplifier's terminals to the driver
};

// Each driver's ladder, in the description's order of drivers. Throws
// std::invalid_argument for a network that is no ladder (a part in parallel
// with a chain of series parts, a bridge, a part of no driver's section).
std::vector<Ladder> ladders(const NetworkDescription& network);

// "series", "to ground" or "across the driver": where a part of a ladder sits.
const char* ladder_place(const Ladder& ladder, const LadderStep& step);

}  // namespace tarrowby
