// Third-order three-way: a capacitor-coil-capacitor high-pass for the tweeter,
// a coil-capacitor-coil low-pass for the woofer, and for the midrange a
// low-pass trio followed by a high-pass trio.
#include "design/design.h"
#include "schematic/schematic.h"
#include "console/console.h"
#include "shell/entry.h"
#include "threeway/drawing.h"
#include "threeway/three_way.h"
#include "threeway/values.h"

using namespace three_way;

namespace {
void draw_tweeter(float c1, float l1, float c2, float z_h)
{
    spaces(5); value_with_unit("%7.2f", c1, " uF"); spaces(7); value_with_unit("%7.2f", c2, " uF"); end_row();
    input_terminal('+'); spaces(8); series_cap_plates(); spaces(14); series_cap_plates(); end_row();
    draw_wire(9); draw_series_cap(); draw_wire(2); put_tee_down(); draw_wire(11); draw_series_cap(); draw_wire(11); put_corner_down_left(); end_row();
    spaces(9); series_cap_plates(); spaces(2); wire_bar(); spaces(11); series_cap_plates(); spaces(11); wire_bar(); end_row();
    spaces(13); wire_bar(); spaces(24); rail_with_sign('+'); end_row();
    spaces(13); coil_turn(); end_row();
    spaces(13); coil_turn(); spaces(21); driver_label("TWEETER  ", "%.1f", z_h); end_row();
    spaces(13); coil_turn(); spaces(1); value_with_unit("%6.2f", l1, " mH"); end_row();
    spaces(13); wire_bar(); spaces(24); rail_with_sign('-'); end_row();
    draw_wire(13); put_tee_up(); draw_wire(24); put_corner_up_left(); end_row();
    input_terminal('-'); end_row();
}

void draw_midrange(float l2, float c3, float l3, float c4, float l4, float c5, float z_m)
{
    spaces(4); value_with_unit("%6.2f", l2, " mH"); spaces(3); value_with_unit("%6.2f", l3, " mH"); spaces(4); value_with_unit("%7.2f", c4, " uF"); spaces(3); value_with_unit("%7.2f", c5, " uF"); end_row();
    input_terminal('+'); spaces(29); series_cap_plates(); spaces(10); series_cap_plates(); end_row();
    draw_wire(6); series_coil(); draw_wire(3); put_tee_down(); draw_wire(4); series_coil(); draw_wire(8); draw_series_cap(); draw_wire(4); put_tee_down(); draw_wire(5); draw_series_cap(); draw_wire(6); put_corner_down_left(); end_row();
    spaces(13); wire_bar(); spaces(16); series_cap_plates(); spaces(4); wire_bar(); spaces(5); series_cap_plates(); spaces(6); wire_bar(); end_row();
    spaces(13); wire_bar(); spaces(22); wire_bar(); spaces(13); rail_with_sign('+'); end_row();
    spaces(11); draw_cap_plate_top(); spaces(20); coil_turn(); end_row();
    spaces(11); draw_cap_plate_bottom(); spaces(20); coil_turn(); spaces(13); driver_label("MID ", "%.1f", z_m); end_row();
    spaces(13); wire_bar(); spaces(22); coil_turn(); end_row();
    spaces(13); wire_bar(); spaces(22); wire_bar(); spaces(13); rail_with_sign('-'); end_row();
    spaces(13); wire_bar(); spaces(22); wire_bar(); spaces(13); wire_bar(); end_row();
    draw_wire(13); put_tee_up(); draw_wire(22); put_tee_up(); draw_wire(13); put_corner_up_left(); end_row();
    input_terminal('-'); spaces(8); value_with_unit("%7.2f", c3, " uF"); spaces(14); value_with_unit("%6.2f", l4, " mH"); end_row();
    end_row();
    note(" ** note **    This circuit gives a .85 dB gain in midrange SPL.\r\n");
}

void draw_woofer(float l5, float c6, float l6, float z_l)
{
    input_terminal('+'); spaces(1); value_with_unit("%6.2f", l5, " mH"); spaces(6); value_with_unit("%6.2f", l6, " mH"); end_row();
    draw_wire(4); series_coil(); draw_wire(5); put_tee_down(); draw_wire(5); series_coil(); draw_wire(15); put_corner_down_left(); end_row();
    spaces(13); wire_bar(); spaces(24); wire_bar(); end_row();
    spaces(13); wire_bar(); spaces(24); rail_with_sign('+'); end_row();
    spaces(11); draw_cap_plate_top(); end_row();
    spaces(11); draw_cap_plate_bottom(); spaces(19); driver_label("WOOFER  ", "%.1f", z_l); end_row();
    spaces(13); wire_bar(); spaces(1); value_with_unit("%7.2f", c6, " uF"); end_row();
    spaces(13); wire_bar(); spaces(24); rail_with_sign('-'); end_row();
    draw_wire(13); put_tee_up(); draw_wire(24); put_corner_up_left(); end_row();
    input_terminal('-'); end_row();
}
}

void draw_third_order_three_way(float c1, float c2, float c6, float c3, float c4, float c5,
                                float l1, float l5, float l6, float l2, float l3, float l4,
                                float z_h, float z_m, float z_l, float f_lo, float f_hi)
{
    con_set_bg(colour::black);
    heading(f_lo, f_hi);
    draw_tweeter(c1, l1, c2, z_h);
    blank_lines(3);
    draw_midrange(l2, c3, l3, c4, l4, c5, z_m);
    blank_lines(5);
    draw_woofer(l5, c6, l6, z_l);
    blank_lines(4);
}

void compute_third_order_three_way(DesignValues& v)
{
    float f_lo = v["f_lo"], z_h = v["Z_h"], z_m = v["Z_m"], z_l = v["Z_l"];
    float f_hi = upper_cutoff(f_lo);
    float f_mid = midrange_centre(f_lo, f_hi);
    v.derive("f_hi", f_hi, "Hz");
    v.derive("f_mid", f_mid, "Hz");
    v.part("C1", capacitor_uf(0.1138, z_h, f_hi), "uF");
    v.part("L1", inductor_mh(z_h, 0.1191, f_hi), "mH");
    v.part("C2", capacitor_uf(0.2976, z_h, f_hi), "uF");
    v.part("L2", inductor_mh(z_m, 0.0593, f_mid), "mH");
    v.part("C3", capacitor_uf(0.0765, z_m, f_mid), "uF");
    v.part("L3", inductor_mh(z_m, 0.0253, f_mid), "mH");
    v.part("C4", capacitor_uf(0.3475, z_m, f_mid), "uF");
    v.part("L4", inductor_mh(z_m, 0.3789, f_mid), "mH");
    v.part("C5", capacitor_uf(1.068, z_m, f_mid), "uF");
    v.part("L5", inductor_mh(z_l, 0.2227, f_lo), "mH");
    v.part("C6", capacitor_uf(0.2127, z_l, f_lo), "uF");
    v.part("L6", inductor_mh(z_l, 0.0852, f_lo), "mH");
}

void draw_third_order_three_way(const DesignValues& v)
{
    draw_third_order_three_way(v["C1"], v["C2"], v["C6"], v["C3"], v["C4"], v["C5"], v["L1"], v["L5"], v["L6"],
                               v["L2"], v["L3"], v["L4"], v["Z_h"], v["Z_m"], v["Z_l"], v["f_lo"], v["f_hi"]);
}
