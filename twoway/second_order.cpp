// Second-order Linkwitz-Riley two-way: a series capacitor and a shunt coil to
// the tweeter, which is wired with reversed polarity; a series coil and a
// shunt capacitor to the woofer.
#include "design/design.h"
#include "schematic/schematic.h"
#include "schematic/stored.h"
#include "console/console.h"
#include "shell/entry.h"
#include "twoway/drawing.h"
#include "twoway/two_way.h"

using namespace two_way;

void compute_second_order_two_way(DesignValues& v)
{
    float f_c = v["f_c"], z_h = v["Z_h"], z_l = v["Z_l"];
    v.part("C1", stored(wide{0.0796} / (wide{z_h} * f_c) / wide{1e-6}), "uF");
    v.part("C2", stored(wide{0.0796} / (wide{z_l} * f_c) / wide{1e-6}), "uF");
    v.part("L1", stored(wide{z_h} * wide{0.3183} / f_c / wide{0.001}), "mH");
    v.part("L2", stored(wide{z_l} * wide{0.3183} / f_c / wide{0.001}), "mH");
}

void draw_second_order_two_way(const DesignValues& v)
{
    draw_second_order_tweeter(v["C1"], v["L1"], v["Z_h"], v["f_c"]);
    draw_second_order_woofer(v["L2"], v["C2"], v["Z_l"]);
}

void draw_second_order_tweeter(float c1, float l1, float z_h, float f_c)
{
    heading(54, f_c);
    blank_lines(6);
    spaces(2); value_with_unit("%7.2f", c1, " uF"); end_row();
    input_terminal('+'); spaces(4); series_cap_plates(); end_row();
    draw_wire(5); draw_series_cap(); draw_wire(6); put_tee_down(); draw_wire(11); put_corner_down_left(); end_row();
    spaces(5); series_cap_plates(); spaces(6); wire_bar(); spaces(11); wire_bar(); end_row();
    spaces(13); wire_bar(); spaces(11); rail_with_sign('-'); end_row();
    spaces(13); coil_turn();
    note("                                ** The tweeter polarity is\r\n");
    spaces(13); coil_turn();
    // The blanks before a driver label are white in these figures.
    con_set_fg(colour::label); spaces(10); driver_label("TWEETER  ", "%.1f", z_h);
    note("   ** reversed as shown on \r\n");
    spaces(13); coil_turn(); value_with_unit("%6.2f", l1, " mH");
    note("                       ** 2-way configurations only.\r\n");
    spaces(13); wire_bar(); spaces(11); rail_with_sign('+');
    note("                 ** On 3-way, reverse the\r\n");
    draw_wire(13); put_tee_up(); draw_wire(11); put_corner_up_left();
    note("                    ** midrange driver instead. \r\n");
    input_terminal('-'); end_row();
    blank_lines(10);
}

void draw_second_order_woofer(float l2, float c2, float z_l)
{
    begin_section();
    blank_lines(1);
    input_terminal('+'); spaces(3); value_with_unit("%.2f", l2, " mH"); end_row();
    draw_wire(4); series_coil(); draw_wire(5); put_tee_down(); draw_wire(11); put_corner_down_left(); end_row();
    spaces(13); wire_bar(); spaces(11); wire_bar(); end_row();
    spaces(13); wire_bar(); spaces(11); rail_with_sign('+'); end_row();
    spaces(11); draw_cap_plate_top(); end_row();
    spaces(11); draw_cap_plate_bottom();
    con_set_fg(colour::label); spaces(8); driver_label("WOOFER  ", "%.1f", z_l); end_row();
    spaces(13); wire_bar(); value_with_unit("%6.2f", c2, " uF"); end_row();
    spaces(13); wire_bar(); spaces(11); rail_with_sign('-'); end_row();
    draw_wire(13); put_tee_up(); draw_wire(11); put_corner_up_left(); end_row();
    input_terminal('-'); end_row();
    blank_lines(9);
}
