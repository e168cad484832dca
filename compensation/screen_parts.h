// What the compensation schematics share: the crossover box, wires and driver
// rail that frame each branch drawn across the driver.
#pragma once

#include <string_view>

namespace tarrowby {

// The plus terminal, the top of the box and the top wire to the rail; and the
// bottom wire, the bottom of the box and the minus terminal. A network's
// branch stands between them, in column 34, the driver rail in column 52.
extern const std::string_view network_top;
extern const std::string_view network_bottom;

}  // namespace tarrowby
