// First-order Butterworth two-way: a series capacitor to the tweeter, a series
// coil to the woofer.
#include "design/design.h"
#include "schematic/schematic.h"
#include "schematic/stored.h"
#include "console/console.h"
#include "shell/entry.h"
#include "twoway/drawing.h"
#include "twoway/two_way.h"

using namespace two_way;

void compute_first_order_two_way(DesignValues& v)
{
    float f_c = v["f_c"], z_h = v["Z_h"], z_l = v["Z_l"];
    v.part("C1", stored(wide{0.159} / (wide{z_h} * f_c) / wide{1e-6}), "uF");
    v.part("L1", stored(wide{z_l} / (wide{f_c} * wide{6.28}) / wide{0.001}), "mH");
}

void draw_first_order_two_way(const DesignValues& v)
{
    draw_first_order_tweeter(v["C1"], v["Z_h"], v["f_c"]);
    draw_first_order_woofer(v["L1"], v["Z_l"]);
}

void draw_first_order_tweeter(float c1, float z_h, float f_c)
{
    heading(52, f_c);
    blank_lines(7);
    spaces(5); value_with_unit("%.2f", c1, " uF"); end_row();
    input_terminal('+'); spaces(4); series_cap_plates(); end_row();
    draw_wire(5); draw_series_cap(); draw_wire(18); put_corner_down_left(); end_row();
    spaces(5); series_cap_plates(); spaces(18); rail_with_sign('+'); end_row();
    blank_lines(1);
    spaces(23); driver_label("TWEETER  ", "%.1f", z_h); end_row();
    blank_lines(1);
    spaces(25); rail_with_sign('-'); end_row();
    draw_wire(25); put_corner_up_left(); end_row();
    input_terminal('-'); end_row();
    blank_lines(8);
}

void draw_first_order_woofer(float l1, float z_l)
{
    begin_section();
    blank_lines(1);
    input_terminal('+'); spaces(3); value_with_unit("%.2f", l1, " mH"); end_row();
    draw_wire(4); series_coil(); draw_wire(17); put_corner_down_left(); end_row();
    spaces(25); rail_with_sign('+'); end_row();
    blank_lines(1);
    spaces(23); driver_label("WOOFER  ", "%2.1f", z_l); end_row();
    blank_lines(1);
    spaces(25); rail_with_sign('-'); end_row();
    draw_wire(25); put_corner_up_left(); end_row();
    input_terminal('-'); end_row();
    blank_lines(12);
}
