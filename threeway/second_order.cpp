// Second-order three-way: a capacitor-coil high-pass for the tweeter, a
// coil-capacitor low-pass for the woofer, and for the midrange a high-pass pair
// followed by a low-pass pair, its driver wired in reversed polarity.
#include "design/design.h"
#include "schematic/schematic.h"
#include "console/console.h"
#include "shell/entry.h"
#include "threeway/drawing.h"
#include "threeway/three_way.h"
#include "threeway/values.h"

using namespace three_way;

namespace {
void draw_tweeter(float c1, float l1, float z_h)
{
    spaces(2); value_with_unit("%7.2f", c1, " uF"); end_row();
    input_terminal('+'); spaces(4); series_cap_plates(); end_row();
    draw_wire(5); draw_series_cap(); draw_wire(6); put_tee_down(); draw_wire(11); put_corner_down_left(); end_row();
    spaces(5); series_cap_plates(); spaces(6); wire_bar(); spaces(11); wire_bar(); end_row();
    spaces(13); wire_bar(); spaces(11); rail_with_sign('+'); end_row();
    spaces(13); coil_turn(); end_row();
    spaces(13); coil_turn(); spaces(10); driver_label("TWEETER  ", "%.1f", z_h); end_row();
    spaces(13); coil_turn(); value_with_unit("%6.2f", l1, " mH"); end_row();
    spaces(13); wire_bar(); spaces(11); rail_with_sign('-'); end_row();
    draw_wire(13); put_tee_up(); draw_wire(11); put_corner_up_left(); end_row();
    input_terminal('-'); end_row();
}

void draw_midrange(float c2, float l2, float l3, float c3, float z_m)
{
    spaces(7); value_with_unit("%7.2f", c2, " uF"); spaces(9); value_with_unit("%6.2f", l3, " mH"); end_row();
    input_terminal('+'); spaces(8); series_cap_plates(); end_row();
    draw_wire(9); draw_series_cap(); draw_wire(7); put_tee_down(); draw_wire(9); series_coil(); draw_wire(5); put_tee_down(); draw_wire(11); put_corner_down_left(); end_row();
    spaces(9); series_cap_plates(); spaces(7); wire_bar(); spaces(18); wire_bar(); spaces(11); wire_bar(); end_row();
    spaces(18); wire_bar(); spaces(18); wire_bar(); spaces(11); rail_with_sign('-'); end_row();
    spaces(18); coil_turn(); spaces(16); draw_cap_plate_top(); end_row();
    spaces(18); coil_turn(); spaces(16); draw_cap_plate_bottom(); spaces(9); driver_label("MID ", "%.1f", z_m); end_row();
    spaces(18); coil_turn(); spaces(18); wire_bar(); end_row();
    spaces(18); wire_bar(); spaces(18); wire_bar(); spaces(11); rail_with_sign('+'); end_row();
    spaces(18); wire_bar(); spaces(18); wire_bar(); spaces(11); wire_bar(); end_row();
    draw_wire(18); put_tee_up(); draw_wire(18); put_tee_up(); draw_wire(11); put_corner_up_left(); end_row();
    input_terminal('-'); spaces(15); value_with_unit("%6.2f", l2, " mH"); spaces(9); value_with_unit("%7.2f", c3, " uF"); end_row();
    end_row();
    note(" ** note **    This circuit gives a 2 dB gain in midrange SPL.\r\n");
    note("               Also note the reversed polarity.\r\n\n\n");
}

void draw_woofer(float l4, float c4, float z_l)
{
    input_terminal('+'); spaces(3); value_with_unit("%.2f", l4, " mH"); end_row();
    draw_wire(4); series_coil(); draw_wire(5); put_tee_down(); draw_wire(11); put_corner_down_left(); end_row();
    spaces(13); wire_bar(); spaces(11); wire_bar(); end_row();
    spaces(13); wire_bar(); spaces(11); rail_with_sign('+'); end_row();
    spaces(11); draw_cap_plate_top(); end_row();
    spaces(11); draw_cap_plate_bottom(); spaces(8); driver_label("WOOFER  ", "%.1f", z_l); end_row();
    spaces(13); wire_bar(); value_with_unit("%6.2f", c4, " uF"); end_row();
    spaces(13); wire_bar(); spaces(11); rail_with_sign('-'); end_row();
    draw_wire(13); put_tee_up(); draw_wire(11); put_corner_up_left(); end_row();
    input_terminal('-'); end_row();
}
}

void draw_second_order_three_way(float c1, float c4, float c2, float c3, float l1, float l4,
                                 float l2, float l3, float z_h, float z_m, float z_l, float f_lo,
                                 float f_hi)
{
    con_set_bg(colour::black);
    heading(f_lo, f_hi);
    blank_lines(1);
    draw_tweeter(c1, l1, z_h);
    blank_lines(2);
    draw_midrange(c2, l2, l3, c3, z_m);
    blank_lines(1);
    draw_woofer(l4, c4, z_l);
    blank_lines(5);
}

void compute_second_order_three_way(DesignValues& v)
{
    float f_lo = v["f_lo"], z_h = v["Z_h"], z_m = v["Z_m"], z_l = v["Z_l"];
    float f_hi = upper_cutoff(f_lo);
    float f_mid = midrange_centre(f_lo, f_hi);
    v.derive("f_hi", f_hi, "Hz");
    v.derive("f_mid", f_mid, "Hz");
    v.part("C1", capacitor_uf(0.0791, z_h, f_hi), "uF");
    v.part("L1", inductor_mh(z_h, 0.3202, f_hi), "mH");
    v.part("C2", capacitor_uf(0.3236, z_m, f_mid), "uF");
    v.part("L2", inductor_mh(z_m, 1.0291, f_mid), "mH");
    v.part("L3", inductor_mh(z_m, 0.0837, f_mid), "mH");
    v.part("C3", capacitor_uf(0.0227, z_m, f_mid), "uF");
    v.part("L4", inductor_mh(z_l, 0.3202, f_lo), "mH");
    v.part("C4", capacitor_uf(0.0791, z_l, f_lo), "uF");
}

void draw_second_order_three_way(const DesignValues& v)
{
    draw_second_order_three_way(v["C1"], v["C4"], v["C2"], v["C3"], v["L1"], v["L4"], v["L2"], v["L3"], v["Z_h"],
                                v["Z_m"], v["Z_l"], v["f_lo"], v["f_hi"]);
}
