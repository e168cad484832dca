// The three-way crossovers: the tweeter takes the band above f_hi = 10 x f_lo,
// the woofer the band below f_lo, and the midrange a band-pass between the two
// centred on f_mid. Capacitor values are in uF, coil values in mH.
#pragma once

#include "design/design.h"
#include "design/network.h"

// The entry screen every three-way design starts with; the screen is left cleared.
void enter_three_way(float& f_lo, float& z_h, float& z_m, float& z_l);

// Menu keys 2, 4, 6 and 8: the components from f_lo, Z_h, Z_m and Z_l, and the schematic.
void compute_first_order_three_way(DesignValues& values);
void draw_first_order_three_way(const DesignValues& values);
extern const NetworkDescription first_order_three_way_network;
void compute_second_order_three_way(DesignValues& values);
void draw_second_order_three_way(const DesignValues& values);
extern const NetworkDescription second_order_three_way_network;
void compute_third_order_three_way(DesignValues& values);
void draw_third_order_three_way(const DesignValues& values);
extern const NetworkDescription third_order_three_way_network;
void compute_fourth_order_three_way(DesignValues& values);
void draw_fourth_order_three_way(const DesignValues& values);
extern const NetworkDescription fourth_order_three_way_network;
