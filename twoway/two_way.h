// The two-way crossovers: their common entry screen and the four designs (menu
// keys 1, 3, 5 and 7). Capacitances in microfarads, inductances in
// millihenries, impedances in ohms, the crossover frequency in hertz.
#pragma once

#include "design/design.h"
#include "design/network.h"

// Asks for the crossover frequency and the impedances of the tweeter and the
// woofer on a cleared 80x25 screen, and clears it again after the spinner.
void enter_two_way(float& f_c, float& z_h, float& z_l);

// Menu keys 1, 3, 5 and 7: the components from f_c, Z_h and Z_l, and the schematic.
void compute_first_order_two_way(DesignValues& values);
void draw_first_order_two_way(const DesignValues& values);
extern const NetworkDescription first_order_two_way_network;
void compute_second_order_two_way(DesignValues& values);
void draw_second_order_two_way(const DesignValues& values);
extern const NetworkDescription second_order_two_way_network;
void compute_third_order_two_way(DesignValues& values);
void draw_third_order_two_way(const DesignValues& values);
extern const NetworkDescription third_order_two_way_network;
void compute_fourth_order_two_way(DesignValues& values);
void draw_fourth_order_two_way(const DesignValues& values);
extern const NetworkDescription fourth_order_two_way_network;
