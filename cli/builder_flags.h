// The flags for the network the builder has: parts set to the values on
// hand (--set), L-pads (--pad), drivers wired the other way round (--invert)
// or delayed (--delay), and a network of the builder's own (--netlist). Read
// as text by CLI11 and checked here, against the network, so that every
// message names the flag and what it got.
#pragma once

#include <optional>
#include <string>

#include "cli/flags.h"
#include "cli/request.h"

namespace tarrowby {

// Reads the netlist into the request, in place of its design: the usage
// error of a file that cannot be read or is refused ("FILE: line N: ..."),
// or where it does not go.
std::optional<UsageError> read_netlist_flag(const std::string& file, Request& request);

// Reads --set, --pad, --invert and --delay, checked against the request's
// network (the design's with its values, or the netlist's), into its
// changes; the usage error where one is wrong.
std::optional<UsageError> read_builder_flags(const GivenFlags& given, Request& request);

// The network the request is of, as the analysis takes a design: the
// design's with the values its entries give, or the netlist's, with the
// builder's changes.
class RequestNetwork : public ChangedDesign {
public:
    explicit RequestNetwork(const Request& request);
};

}  // namespace tarrowby
