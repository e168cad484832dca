// The flags for the network the builder has: parts set to the values on
// hand (--set), L-pads (--pad), drivers wired the other way round (--invert)
// or delayed (--delay), and a network of the builder's own (--netlist). Each
// read into the request's changes and checked against the request's network,
// so that every message names the flag and what it got.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/flags.h"
#include "cli/request.h"

namespace tarrowby {

std::vector<Flag> builder_flags();

// A delay as given: a time ("80.5us", "80.5µs", "0.0805ms") or the distance
// of the driver's acoustic centre behind the others ("27.6mm", at 343 m/s);
// negative brings the driver forward. nullopt for any other text.
std::optional<double> delay_seconds(std::string_view text);

// The parts of the request's network: its design's (or netlist's), then
// those that the changes read so far add (a pad's resistors).
std::vector<std::string> part_names(const Request& request);

}  // namespace tarrowby
