// First-order three-way: one series capacitor for the tweeter, a series coil
// and capacitor for the midrange, one series coil for the woofer.
#include "design/design.h"
#include "schematic/schematic.h"
#include "console/console.h"
#include "shell/entry.h"
#include "threeway/drawing.h"
#include "threeway/three_way.h"
#include "threeway/values.h"

using namespace three_way;

namespace {
void draw_tweeter(float c1, float z_h)
{
    spaces(5); value_with_unit("%.2f", c1, " uF"); end_row();
    input_terminal('+'); spaces(4); series_cap_plates(); end_row();
    draw_wire(5); draw_series_cap(); draw_wire(18); put_corner_down_left(); end_row();
    spaces(5); series_cap_plates(); spaces(18); rail_with_sign('+'); end_row();
    end_row();
    spaces(23); driver_label("TWEETER  ", "%.1f", z_h); end_row();
    end_row();
    spaces(25); rail_with_sign('-'); end_row();
    draw_wire(25); put_corner_up_left(); end_row();
    input_terminal('-'); end_row();
}

void draw_midrange(float l1, float c2, float z_m)
{
    spaces(8); value_with_unit("%.2f", l1, " mH"); spaces(7); value_with_unit("%.2f", c2, " uF"); end_row();
    input_terminal('+'); spaces(22); series_cap_plates(); end_row();
    draw_wire(9); series_coil(); draw_wire(10); draw_series_cap(); draw_wire(7); put_corner_down_left(); end_row();
    spaces(23); series_cap_plates(); spaces(7); wire_bar(); end_row();
    spaces(32); rail_with_sign('+'); end_row();
    end_row();
    spaces(32); driver_label("MID ", "%2.1f", z_m); end_row();
    end_row();
    spaces(32); rail_with_sign('-'); end_row();
    spaces(32); wire_bar(); end_row();
    draw_wire(32); put_corner_up_left(); end_row();
    input_terminal('-'); end_row();
}

void draw_woofer(float l2, float z_l)
{
    input_terminal('+'); spaces(3); value_with_unit("%.2f", l2, " mH"); end_row();
    draw_wire(4); series_coil(); draw_wire(17); put_corner_down_left(); end_row();
    spaces(25); rail_with_sign('+'); end_row();
    end_row();
    spaces(23); driver_label("WOOFER  ", "%2.1f", z_l); end_row();
    end_row();
    spaces(25); rail_with_sign('-'); end_row();
    draw_wire(25); put_corner_up_left(); end_row();
    input_terminal('-'); end_row();
}
}

void draw_first_order_three_way(float c1, float c2, float l2, float l1, float z_h, float z_m,
                                float z_l, float f_lo, float f_hi)
{
    con_set_bg(colour::black);
    heading(f_lo, f_hi);
    blank_lines(3);
    draw_tweeter(c1, z_h);
    blank_lines(2);
    draw_midrange(l1, c2, z_m);
    blank_lines(3);
    draw_woofer(l2, z_l);
    blank_lines(8);
}

void compute_first_order_three_way(DesignValues& v)
{
    float f_lo = v["f_lo"], z_h = v["Z_h"], z_m = v["Z_m"], z_l = v["Z_l"];
    float f_hi = upper_cutoff(f_lo);
    float f_mid = midrange_centre(f_lo, f_hi);
    v.derive("f_hi", f_hi, "Hz");
    v.derive("f_mid", f_mid, "Hz");
    v.part("C1", capacitor_uf(0.159, z_h, f_hi), "uF");
    v.part("L1", inductor_mh(z_m, 0.0458, f_mid), "mH");
    v.part("C2", capacitor_uf(0.554, z_m, f_mid), "uF");
    v.part("L2", inductor_mh(z_l, 0.1592, f_lo), "mH");
}

void draw_first_order_three_way(const DesignValues& v)
{
    draw_first_order_three_way(v["C1"], v["C2"], v["L2"], v["L1"], v["Z_h"], v["Z_m"], v["Z_l"], v["f_lo"], v["f_hi"]);
}
