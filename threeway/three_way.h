// The three-way crossovers: the tweeter takes the band above f_hi = 10 x f_lo,
// the woofer the band below f_lo, and the midrange a band-pass between the two
// centred on f_mid. Capacitor values are in uF, coil values in mH.
#pragma once

#include "design/design.h"

// The entry screen every three-way design starts with; the screen is left cleared.
void enter_three_way(float& f_lo, float& z_h, float& z_m, float& z_l);

// Menu keys 2, 4, 6 and 8: the components from f_lo, Z_h, Z_m and Z_l, and the schematic.
void compute_first_order_three_way(DesignValues& values);
void draw_first_order_three_way(const DesignValues& values);
void compute_second_order_three_way(DesignValues& values);
void draw_second_order_three_way(const DesignValues& values);
void compute_third_order_three_way(DesignValues& values);
void draw_third_order_three_way(const DesignValues& values);
void compute_fourth_order_three_way(DesignValues& values);
void draw_fourth_order_three_way(const DesignValues& values);

// Each draws its schematic from row 1 and leaves the cursor at column 1 of row 49.
void draw_first_order_three_way(float c1, float c2, float l2, float l1, float z_h, float z_m,
                                float z_l, float f_lo, float f_hi);
void draw_second_order_three_way(float c1, float c4, float c2, float c3, float l1, float l4,
                                 float l2, float l3, float z_h, float z_m, float z_l, float f_lo,
                                 float f_hi);
void draw_third_order_three_way(float c1, float c2, float c6, float c3, float c4, float c5,
                                float l1, float l5, float l6, float l2, float l3, float l4,
                                float z_h, float z_m, float z_l, float f_lo, float f_hi);
void draw_fourth_order_three_way(float c1, float c2, float c7, float c8, float c3, float c4,
                                 float c5, float c6, float l1, float l2, float l7, float l8,
                                 float l3, float l4, float l5, float l6, float z_h, float z_m,
                                 float z_l, float f_lo, float f_hi);
