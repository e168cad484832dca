// A design's network as a SPICE netlist, read from its network description:
// every part by the name its schematic prints, every driver as the model the
// response analyses, and an AC sweep of the audio band.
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

// The netlist that ngspice and the common commercial SPICE programs read as
// it is: the network's title (a design's with its entries, a netlist's own
// first line), the inputs as comments, a
// source of 1 V AC between "in" and "0", the parts, the drivers (a crossover's
// as resistors Rtweeter, Rmidrange, Rwoofer whose first node is their +
// terminal, with their sum as node "sum"), ".ac oct 24 20 20k" (the
// response's own frequencies) and ".end"; the source is "DC 0 AC 1".
// With preferred values the parts are those, each with the exact value in a
// comment beside it; a coil with a resistance has it as a resistor named
// after it (RL1) in series with it. A name the netlist adds (RL1, the node
// L1_dcr, the node sum) that the network has already is made unique. Every
// value is written as the netlist reader takes it back. ASCII only. Throws
// std::domain_error for a value that is not a positive finite number.
// Each of `notes` is a comment line after the inputs ("* the woofer is
// wired in inverted polarity").
// A part in `left_out` is not written as itself: a wire as a resistor of 1
// micro-ohm named R<part>_wire between its nodes (a 0-ohm link is not SPICE's),
// an open not at all, each with a comment that says so.
class NetworkTitle;
std::string spice_netlist(const NetworkTitle& network, const Design& design, const DesignValues& values,
                          const PreferredChoice* preferred, const CoilResistance& resistance = {},
                          const std::vector<std::string>& notes = {},
                          const std::map<std::string, LeftOut>& left_out = {});
// A design of the table's, with the nearest values of a series, or none.
std::string spice_netlist(const Design& design, const DesignValues& values, std::optional<Series> series = std::nullopt,
                          const CoilResistance& resistance = {}, const std::vector<std::string>& notes = {},
                          const std::map<std::string, LeftOut>& left_out = {});

}  // namespace tarrowby
