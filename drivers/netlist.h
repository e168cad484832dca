// A network read from a SPICE netlist, as `--spice` writes one and as
// schematic editors export them: its resistors, coils and capacitors between
// named nodes, the source that names the input, and the drivers Rtweeter,
// Rmidrange and Rwoofer. The network is described as a design's is, with
// names of its own, so that every analysis takes it alike.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "drivers/text_file.h"
#include "types/design.h"
#include "types/owned_network.h"

namespace tarrowby {

// A netlist refused: "FILE: line N: what is wrong".
class NetlistError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Netlist {
    std::string title;  // its first line, as SPICE takes it
    OwnedNetwork network;
    // Each part's value in its stored unit (uF, mH, ohms) among the
    // components, each driver's nominal impedance as the input named after
    // it ("Rtweeter").
    DesignValues values;
    // "FILE: what": what the reading changed that the user is told of.
    std::vector<std::string> notices;
};

// Reads the netlist as SPICE does: the first line is its title; `*` starts a
// comment line and `;` a comment to the line's end; a line starting with `+`
// continues the one before; `.end` ends it; names, nodes and scale factors are
// read in any case, node "gnd" is node 0. The source `V... NODE 0 AC 1` names
// the input node (which becomes "in"). What `--spice` writes beyond the
// network is read over: behavioural sources (B), dot lines of analyses and
// options, `.control` ... `.endc`. Throws NetlistError, named `file` and the
// line, for any other element, a line that is not NAME NODE NODE VALUE, a
// value that is not a positive number, a second source, no source or no
// driver, a name given twice, a node no other element connects to, and a
// node without a path to the input or to ground.
// The text is read as driver files are (drivers/text_file.h): UTF-8 or
// UTF-16, any line ending; bytes that are not UTF-8 as Latin-1, and the
// title without control characters, each said in a notice. A name with a
// control character is refused.
Netlist read_netlist(TextFile& text, const std::string& file);
// The file of this name, or standard input for "-" (named so in messages).
Netlist read_netlist_file(const std::string& file);

}  // namespace tarrowby
