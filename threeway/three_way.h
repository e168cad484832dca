// The three-way crossovers (menu keys 2, 4, 6 and 8), each in the file of its
// order: the tweeter takes the band above f_hi = 10 x f_lo, the woofer the band
// below f_lo, and the midrange a band-pass between the two centred on f_mid.
// Capacitor values are in uF, coil values in mH.
#pragma once

#include "types/design.h"
#include "types/network.h"

namespace tarrowby {

// The entries every three-way design starts with: f_lo, Z_h, Z_m and Z_l.
extern const EntryScreen three_way_entry_screen;

// The designs, each defined in the file of its order, for the table of designs.
extern const Design first_order_three_way_design;
extern const Design second_order_three_way_design;
extern const Design third_order_three_way_design;
extern const Design fourth_order_three_way_design;

}  // namespace tarrowby
