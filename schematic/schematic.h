// The colours of every schematic, by what they show.
#pragma once

#include "console/pc_colours.h"

namespace tarrowby {

namespace colour {
inline constexpr int black = pc::black;  // the background
inline constexpr int resistor = pc::light_grey;
inline constexpr int wire = pc::dark_grey;  // wires, rails, joints, box frame, driver terminal signs
inline constexpr int capacitor = pc::light_green;
inline constexpr int coil = pc::light_red;
inline constexpr int heading = pc::yellow;  // also the unit words
inline constexpr int label = pc::white;     // values, labels, notes, input terminals
}

}  // namespace tarrowby
