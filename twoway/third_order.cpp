// Third-order Butterworth two-way: two series capacitors with a shunt coil
// between them to the tweeter; two series coils with a shunt capacitor
// between them to the woofer.
#include "design/design.h"
#include "schematic/schematic.h"
#include "schematic/stored.h"
#include "console/console.h"
#include "shell/entry.h"
#include "twoway/drawing.h"
#include "twoway/two_way.h"

using namespace two_way;

void compute_third_order_two_way(DesignValues& v)
{
    float f_c = v["f_c"], z_h = v["Z_h"], z_l = v["Z_l"];
    v.part("C1", stored(wide{0.1061} / (wide{z_h} * f_c) / wide{1e-6}), "uF");
    v.part("C2", stored(wide{0.3183} / (wide{z_h} * f_c) / wide{1e-6}), "uF");
    v.part("C3", stored(wide{0.2122} / (wide{z_l} * f_c) / wide{1e-6}), "uF");
    v.part("L1", stored(wide{z_h} * wide{0.11948} / f_c / wide{0.001}), "mH");
    v.part("L2", stored(wide{z_l} * wide{0.2387} / f_c / wide{0.001}), "mH");
    v.part("L3", stored(wide{z_l} * wide{0.0796} / f_c / wide{0.001}), "mH");
}

void draw_third_order_two_way(const DesignValues& v)
{
    draw_third_order_tweeter(v["C1"], v["C2"], v["L1"], v["Z_h"], v["f_c"]);
    draw_third_order_woofer(v["L2"], v["L3"], v["C3"], v["Z_l"]);
}

void draw_third_order_tweeter(float c1, float c2, float l1, float z_h, float f_c)
{
    heading(54, f_c);
    blank_lines(6);
    spaces(5); value_with_unit("%7.2f", c1, " uF"); spaces(7); value_with_unit("%7.2f", c2, " uF"); end_row();
    input_terminal('+'); spaces(8); series_cap_plates(); spaces(14); series_cap_plates(); end_row();
    draw_wire(9); draw_series_cap(); draw_wire(2); put_tee_down(); draw_wire(11); draw_series_cap(); draw_wire(11);
    put_corner_down_left(); end_row();
    spaces(9); series_cap_plates(); spaces(2); wire_bar(); spaces(11); series_cap_plates(); spaces(11); wire_bar(); end_row();
    spaces(13); wire_bar(); spaces(24); rail_with_sign('+'); end_row();
    spaces(13); coil_turn(); end_row();
    spaces(13); coil_turn();
    // The blanks before a driver label are white in these figures.
    con_set_fg(colour::label); spaces(21); driver_label("TWEETER  ", "%.1f", z_h); end_row();
    spaces(13); coil_turn(); spaces(1); value_with_unit("%6.2f", l1, " mH"); end_row();
    spaces(13); wire_bar(); spaces(24); rail_with_sign('-'); end_row();
    draw_wire(13); put_tee_up(); draw_wire(24); put_corner_up_left(); end_row();
    input_terminal('-'); end_row();
    blank_lines(8);
}

void draw_third_order_woofer(float l2, float l3, float c3, float z_l)
{
    begin_section();
    input_terminal('+'); spaces(1); value_with_unit("%6.2f", l2, " mH"); spaces(6);
    value_with_unit("%6.2f", l3, " mH"); end_row();
    draw_wire(4); series_coil(); draw_wire(5); put_tee_down(); draw_wire(5); series_coil(); draw_wire(15);
    put_corner_down_left(); end_row();
    spaces(13); wire_bar(); spaces(24); wire_bar(); end_row();
    spaces(13); wire_bar(); spaces(24); rail_with_sign('+'); end_row();
    spaces(11); draw_cap_plate_top(); end_row();
    spaces(11); draw_cap_plate_bottom();
    con_set_fg(colour::label); spaces(19); driver_label("WOOFER  ", "%.1f", z_l); end_row();
    spaces(13); wire_bar(); spaces(1); value_with_unit("%7.2f", c3, " uF"); end_row();
    spaces(13); wire_bar(); spaces(24); rail_with_sign('-'); end_row();
    draw_wire(13); put_tee_up(); draw_wire(24); put_corner_up_left(); end_row();
    input_terminal('-'); end_row();
    blank_lines(12);
}
