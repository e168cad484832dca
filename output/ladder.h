// A network's sections read as ladders, the way a schematic is drawn and a
// builder wires it: from the amplifier's + terminal along series branches to
// a driver, with shunt branches from the nodes on the way down to ground,
// each branch a series-parallel combination of parts.
#pragma once

#include <vector>

#include "types/network.h"

namespace tarrowby {

// A part, or branches in series (listed from the end nearer the amplifier's
// +, or nearer the rail for a shunt) or in parallel.
struct Branch {
    enum class Kind { part, series, parallel };
    Kind kind;
    const NetworkPart* part = nullptr;  // for a part
    std::vector<Branch> branches = {};  // for series and parallel, two or more
};

// Every part of the branch, in its order.
std::vector<const NetworkPart*> parts_of(const Branch& branch);

// A series branch on the way to the driver, or a shunt branch from a node of
// that way down to ground. Parts in series on the way are steps of their own.
struct LadderStep {
    bool to_ground;
    Branch branch;
};

struct Ladder {
    const DriverPlace* driver;
    bool reversed;  // the driver's + terminal on ground
    // Its network is across the driver, which sits at the amplifier's terminals.
    bool across_the_driver;
    std::vector<LadderStep> steps;  // from the amplifier's terminals to the driver
};

// Each driver's ladder, in the description's order of drivers. Throws
// std::invalid_argument, saying in a few words why ("the tweeter's way
// branches at node t1"), for a network that is no ladder: a way to a driver
// that branches (a bridge) or ends, a driver with neither terminal on
// ground, a part of no driver's ladder.
std::vector<Ladder> ladders(const NetworkDescription& network);

// "series", "to ground" or "across the driver": where a part of a ladder sits.
const char* ladder_place(const Ladder& ladder, const LadderStep& step);

}  // namespace tarrowby
