// The flags for the network the builder has: parts set to the values on
// hand (--set), L-pads (--pad), drivers wired the other way round (--invert)
// or delayed (--delay), and a network of the builder's own (--netlist). Each
// read into the request's changes and checked against the request's network,
// so that every message names the flag and what it got.
#pragma once

#include <vector>

#include "cli/flags.h"
#include "cli/request.h"

namespace tarrowby {

std::vector<Flag> builder_flags();

// The network the request is of, as the analysis takes a design: the
// design's with the values its entries give, or the netlist's, with the
// builder's changes.
class RequestNetwork : public ChangedDesign {
public:
    explicit RequestNetwork(const Request& request);
};

}  // namespace tarrowby
