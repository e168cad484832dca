// Fourth-order Linkwitz-Riley two-way: a ladder of series capacitor, shunt
// coil, series capacitor, shunt coil to the tweeter and of series coil, shunt
// capacitor, series coil, shunt capacitor to the woofer. The driver-side parts
// follow from the stored input-side values by fixed ratios.
#include "design/design.h"
#include "schematic/schematic.h"
#include "schematic/stored.h"
#include "console/console.h"
#include "shell/entry.h"
#include "twoway/drawing.h"
#include "twoway/two_way.h"

using namespace two_way;

void compute_fourth_order_two_way(DesignValues& v)
{
    float f_c = v["f_c"], z_h = v["Z_h"], z_l = v["Z_l"];
    float c1 = stored(wide{0.0844} / (wide{z_h} * f_c) / wide{1e-6});
    float c3 = stored(wide{0.2533} / (wide{z_l} * f_c) / wide{1e-6});
    float l1 = stored(wide{z_h} * wide{0.1} / f_c / wide{0.001});
    float l3 = stored(wide{z_l} * wide{0.3} / f_c / wide{0.001});
    v.part("C1", c1, "uF");
    v.part("C2", stored(wide{c1} * wide{2.0f}), "uF");
    v.part("C3", c3, "uF");
    v.part("C4", stored(wide{c3} / wide{4.49911}), "uF");
    v.part("L1", l1, "mH");
    v.part("L2", stored(wide{l1} * wide{4.501}), "mH");
    v.part("L3", l3, "mH");
    v.part("L4", stored(wide{l3} / wide{2.0f}), "mH");
}

void draw_fourth_order_two_way(const DesignValues& v)
{
    draw_fourth_order_tweeter(v["C1"], v["C2"], v["L1"], v["L2"], v["Z_h"], v["f_c"]);
    draw_fourth_order_woofer(v["L3"], v["L4"], v["C3"], v["C4"], v["Z_l"]);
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
