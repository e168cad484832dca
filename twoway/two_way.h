// The two-way crossovers: their common entries and the four designs (menu
// keys 1, 3, 5 and 7). Capacitances in microfarads, inductances in
// millihenries, impedances in ohms, the crossover frequency in hertz.
#pragma once

#include "types/design.h"
#include "types/network.h"

// The crossover frequency and the impedances of the tweeter and the woofer.
extern const EntryScreen two_way_entry_screen;

// Menu keys 1, 3, 5 and 7: the components from f_c, Z_h and Z_l, and the schematic.
void compute_first_order_two_way(DesignValues& values);
void draw_first_order_two_way(Screen& screen, const DesignValues& values);
extern const NetworkDescription first_order_two_way_network;
void compute_second_order_two_way(DesignValues& values);
void draw_second_order_two_way(Screen& screen, const DesignValues& values);
extern const NetworkDescription second_order_two_way_network;
void compute_third_order_two_way(DesignValues& values);
void draw_third_order_two_way(Screen& screen, const DesignValues& values);
extern const NetworkDescription third_order_two_way_network;
void compute_fourth_order_two_way(DesignValues& values);
void draw_fourth_order_two_way(Screen& screen, const DesignValues& values);
extern const NetworkDescription fourth_order_two_way_network;
