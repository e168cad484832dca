// The two-way crossovers (menu keys 1, 3, 5 and 7), each in the file of its
// order, and the entries they share. Capacitances in microfarads, inductances
// in millihenries, impedances in ohms, the crossover frequency in hertz.
#pragma once

#include "types/design.h"
#include "types/network.h"

namespace tarrowby {

// The crossover frequency and the impedances of the tweeter and the woofer.
extern const EntryScreen two_way_entry_screen;

// The designs, each defined in the file of its order, for the table of designs.
extern const Design first_order_two_way_design;
extern const Design second_order_two_way_design;
extern const Design third_order_two_way_design;
extern const Design fourth_order_two_way_design;

}  // namespace tarrowby
