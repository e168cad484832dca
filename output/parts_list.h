// The parts list printed under the text schematic: every part by the name
// --json, --spice and the flags give it, its value, and where it sits.
#pragma once

#include <map>
#include <string>

#include "design/designs.h"
#include "fit/fit.h"

namespace tarrowby {

// " Parts:" and a line a part in the order of the design's components, as
// --json lists them: "   C1  5.31 uF  tweeter, series", "   L1  0.76 mH
// tweeter, to ground", "   R1  8.1 ohms  across the driver". With colours,
// each name as the schematic shows its values. A part of a network that is
// no ladder (see output/ladder.h), a netlist's, sits "between nodes t1 and t2".
// A part in `left_out` has in place of its value what stands there: "left out:
// a wire".
std::string parts_list_text(const Design& design, const DesignValues& values, bool colours,
                            const std::map<std::string, LeftOut>& left_out = {});

}  // namespace tarrowby
