// Fourth-order Linkwitz-Riley two-way: a ladder of series capacitor, shunt
// coil, series capacitor, shunt coil to the tweeter and of series coil, shunt
// capacitor, series coil, shunt capacitor to the woofer. The driver-side parts
// follow from the stored input-side values by fixed ratios.
#include "schematic/schematic.h"
#include "schematic/stored.h"
#include "console/console.h"
#include "shell/entry.h"
#include "shell/menu.h"
#include "twoway/drawing.h"
#include "twoway/two_way.h"

using namespace two_way;

int design_fourth_order_two_way()
{
    float f_c = 0, z_h = 0, z_l = 0;
    enter_two_way(f_c, z_h, z_l);
    float c1 = stored(wide{0.0844} / (wide{z_h} * f_c) / wide{1e-6});
    float c2 = stored(wide{c1} * wide{2.0f});
    float c3 = stored(wide{0.2533} / (wide{z_l} * f_c) / wide{1e-6});
    float c4 = stored(wide{c3} / wide{4.49911});
    float l1 = stored(wide{z_h} * wide{0.1} / f_c / wide{0.001});
    float l2 = stored(wide{l1} * wide{4.501});
    float l3 = stored(wide{z_l} * wide{0.3} / f_c / wide{0.001});
    float l4 = stored(wide{l3} / wide{2.0f});
    con_text_mode(64);
    draw_fourth_order_tweeter(c1, c2, l1, l2, z_h, f_c);
    draw_fourth_order_woofer(l3, l4, c3, c4, z_l);
    return ask_design_another();
}

void draw_fourth_order_tweeter(float c1, float c2, float l1, float l2, float z_h, float f_c)
{
    heading(51, f_c);
    blank_lines(5);
    spaces(7); value_with_unit("%7.2f", c1, " uF"); spaces(7); value_with_unit("%7.2f", c2, " uF"); end_row();
    input_terminal('+'); spaces(8); series_cap_plates(); spaces(14); series_cap_plates(); end_row();
    draw_wire(9); draw_series_cap(); draw_wire(2); put_tee_down(); draw_wire(11); draw_series_cap(); draw_wire(3);
    put_tee_down(); draw_wire(14); put_corner_down_left(); end_row();
    spaces(9); series_cap_plates(); spaces(2); wire_bar(); spaces(11); series_cap_plates(); spaces(3); wire_bar();
    spaces(14); wire_bar(); end_row();
    spaces(13); wire_bar(); spaces(16); wire_bar(); spaces(14); rail_with_sign('+'); end_row();
    spaces(13); coil_turn(); spaces(16); coil_turn(); end_row();
    spaces(13); coil_turn(); spaces(16); coil_turn();
    // The blanks before a driver label are white in these figures.
    con_set_fg(colour::label); spaces(12); driver_label("TWEETER  ", "%.1f", z_h); end_row();
    spaces(13); coil_turn(); spaces(1); value_with_unit("%6.2f", l1, " mH"); spaces(6);
    coil_turn(); spaces(1); value_with_unit("%6.2f", l2, " mH"); end_row();
    spaces(13); wire_bar(); spaces(16); wire_bar(); spaces(14); rail_with_sign('-'); end_row();
    draw_wire(13); put_tee_up(); draw_wire(16); put_tee_up(); draw_wire(14); put_corner_up_left(); end_row();
    input_terminal('-'); end_row();
    blank_lines(10);
}

void draw_fourth_order_woofer(float l3, float l4, float c3, float c4, float z_l)
{
    begin_section();
    input_terminal('+'); spaces(5); value_with_unit("%6.2f", l3, " mH"); spaces(9);
    value_with_unit("%6.2f", l4, " mH"); end_row();
    draw_wire(7); series_coil(); draw_wire(2); put_tee_down(); draw_wire(10); series_coil(); draw_wire(2);
    put_tee_down(); draw_wire(14); put_corner_down_left(); end_row();
    spaces(13); wire_bar(); spaces(16); wire_bar(); spaces(14); wire_bar(); end_row();
    spaces(13); wire_bar(); spaces(16); wire_bar(); spaces(14); rail_with_sign('+'); end_row();
    spaces(13); wire_bar(); spaces(16); wire_bar(); end_row();
    spaces(11); draw_cap_plate_top(); spaces(12); draw_cap_plate_top();
    con_set_fg(colour::label); spaces(10); driver_label("WOOFER  ", "%.1f", z_l); end_row();
    spaces(11); draw_cap_plate_bottom(); spaces(12); draw_cap_plate_bottom(); end_row();
    spaces(13); wire_bar(); value_with_unit("%7.2f", c3, " uF"); spaces(6); wire_bar();
    value_with_unit("%7.2f", c4, " uF"); spaces(4); rail_with_sign('-'); end_row();
    spaces(13); wire_bar(); spaces(16); wire_bar(); spaces(14); wire_bar(); end_row();
    draw_wire(13); put_tee_up(); draw_wire(16); put_tee_up(); draw_wire(14); put_corner_up_left(); end_row();
    input_terminal('-'); end_row();
    blank_lines(10);
}
