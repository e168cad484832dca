// The two-way crossovers (menu keys 1, 3, 5 and 7), each in the file of its
// order, and the entries they share. Capacitances in microfarads, inductances
// in millihenries, impedances in ohms, the crossover frequency in hertz.
#pragma once

#include "types/design.h"
#include "types/network.h"

namespace tarrowby {

// The crossover frequency and the impedances of the tweeter and the woofer.
extern const EntryScreen two_way_entry_screen;

}  // namespace tarrowby
