// The two-way crossovers: their common entry screen, the four designs (menu
// keys 1, 3, 5 and 7) and the tweeter and woofer sections of their schematics.
#pragma once

#include "design/design.h"

// Asks for the crossover frequency and the impedances of the tweeter and the
// woofer on a cleared 80x25 screen, and clears it again after the spinner.
void enter_two_way(float& f_c, float& z_h, float& z_l);

// Menu keys 1, 3, 5 and 7: the components from f_c, Z_h and Z_l, and the schematic.
void compute_first_order_two_way(DesignValues& values);
void draw_first_order_two_way(const DesignValues& values);
void compute_second_order_two_way(DesignValues& values);
void draw_second_order_two_way(const DesignValues& values);
void compute_third_order_two_way(DesignValues& values);
void draw_third_order_two_way(const DesignValues& values);
void compute_fourth_order_two_way(DesignValues& values);
void draw_fourth_order_two_way(const DesignValues& values);

// Capacitances in microfarads, inductances in millihenries, impedances in
// ohms, the crossover frequency in hertz. The tweeter section draws the
// heading; the woofer section goes on at the cursor and ends on row 49.
void draw_first_order_tweeter(float c1, float z_h, float f_c);
void draw_first_order_woofer(float l1, float z_l);

void draw_second_order_tweeter(float c1, float l1, float z_h, float f_c);
void draw_second_order_woofer(float l2, float c2, float z_l);

void draw_third_order_tweeter(float c1, float c2, float l1, float z_h, float f_c);
void draw_third_order_woofer(float l2, float l3, float c3, float z_l);

void draw_fourth_order_tweeter(float c1, float c2, float l1, float l2, float z_h, float f_c);
void draw_fourth_order_woofer(float l3, float l4, float c3, float c4, float z_l);
