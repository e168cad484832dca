// Fourth-order three-way: two capacitors and two shunt coils for the tweeter,
// two coils and two shunt capacitors for the woofer, and for the midrange a
// high-pass quartet followed by a low-pass quartet.
#include "design/design.h"
#include "schematic/schematic.h"
#include "schematic/stored.h"
#include "console/console.h"
#include "shell/entry.h"
#include "threeway/drawing.h"
#include "threeway/three_way.h"
#include "threeway/values.h"

using namespace three_way;

namespace {
// Every midrange part follows one of two rules with its own constant k:
// a capacitor is k / (Z_m f_mid), an inductor Z_m k / f_mid.
constexpr double midrange_capacitor_k[] = {0.3843, 0.5834, 0.0728, 0.0162};  // C3 C4 C5 C6
constexpr double midrange_inductor_k[] = {0.2617, 1.423, 0.0939, 0.0445};    // L3 L4 L5 L6

void draw_tweeter(float c1, float l1, float c2, float l2, float z_h)
{
    spaces(7); value_with_unit("%7.2f", c1, " uF"); spaces(7); value_with_unit("%7.2f", c2, " uF"); end_row();
    input_terminal('+'); spaces(8); series_cap_plates(); spaces(14); series_cap_plates(); end_row();
    draw_wire(9); draw_series_cap(); draw_wire(2); put_tee_down(); draw_wire(11); draw_series_cap(); draw_wire(3); put_tee_down(); draw_wire(14); put_corner_down_left(); end_row();
    spaces(9); series_cap_plates(); spaces(2); wire_bar(); spaces(11); series_cap_plates(); spaces(3); wire_bar(); spaces(14); wire_bar(); end_row();
    spaces(13); wire_bar(); spaces(16); wire_bar(); spaces(14); rail_with_sign('+'); end_row();
    spaces(13); coil_turn(); spaces(16); coil_turn(); end_row();
    spaces(13); coil_turn(); spaces(16); coil_turn(); spaces(12); driver_label("TWEETER  ", "%.1f", z_h); end_row();
    spaces(13); coil_turn(); spaces(1); value_with_unit("%6.2f", l1, " mH"); spaces(6); coil_turn(); spaces(1); value_with_unit("%6.2f", l2, " mH"); end_row();
    spaces(13); wire_bar(); spaces(16); wire_bar(); spaces(14); rail_with_sign('-'); end_row();
    draw_wire(13); put_tee_up(); draw_wire(16); put_tee_up(); draw_wire(14); put_corner_up_left(); end_row();
    input_terminal('-'); end_row();
}

void draw_midrange(float c3, float l3, float c4, float l4, float l5, float c5, float l6, float c6,
                   float z_m)
{
    spaces(8); value_with_unit("%7.2f", c3, " uF"); spaces(3); value_with_unit("%7.2f", c4, " uF"); spaces(4); value_with_unit("%6.2f", l5, " mH"); spaces(3); value_with_unit("%6.2f", l6, " mH"); end_row();
    input_terminal('+'); spaces(8); series_cap_plates(); spaces(11); series_cap_plates(); end_row();
    draw_wire(9); draw_series_cap(); draw_wire(2); put_tee_down(); draw_wire(8); draw_series_cap(); draw_wire(3); put_tee_down(); draw_wire(8); series_coil(); draw_wire(2); put_tee_down(); draw_wire(5); series_coil(); draw_wire(2); put_tee_down(); draw_wire(9); put_corner_down_left(); end_row();
    spaces(9); series_cap_plates(); spaces(2); wire_bar(); spaces(8); series_cap_plates(); spaces(3); wire_bar(); spaces(14); wire_bar(); spaces(11); wire_bar(); spaces(9); wire_bar(); end_row();
    spaces(13); wire_bar(); spaces(13); wire_bar(); spaces(14); wire_bar(); spaces(11); wire_bar(); spaces(9); rail_with_sign('+'); end_row();
    spaces(13); coil_turn(); spaces(13); coil_turn(); spaces(12); draw_cap_plate_top(); spaces(7); draw_cap_plate_top(); end_row();
    spaces(13); coil_turn(); spaces(13); coil_turn(); spaces(12); draw_cap_plate_bottom(); spaces(7); draw_cap_plate_bottom(); spaces(6); driver_label("MID ", "%.1f", z_m); end_row();
    spaces(13); coil_turn(); spaces(13); coil_turn(); spaces(14); wire_bar(); spaces(11); wire_bar(); end_row();
    spaces(13); wire_bar(); spaces(13); wire_bar(); spaces(14); wire_bar(); spaces(11); wire_bar(); spaces(9); rail_with_sign('-'); end_row();
    spaces(13); wire_bar(); spaces(13); wire_bar(); spaces(14); wire_bar(); spaces(11); wire_bar(); spaces(9); wire_bar(); end_row();
    draw_wire(13); put_tee_up(); draw_wire(13); put_tee_up(); draw_wire(14); put_tee_up(); draw_wire(11); put_tee_up(); draw_wire(9); put_corner_up_left(); end_row();
    input_terminal('-'); spaces(9); value_with_unit("%6.2f", l3, " mH"); spaces(5); value_with_unit("%6.2f", l4, " mH"); spaces(5); value_with_unit("%7.2f", c5, " uF"); spaces(2); value_with_unit("%7.2f", c6, " uF"); end_row();
    note("\n ** note **    This circuit gives a 2.2 dB gain in midrange SPL.\r\n");
}

void draw_woofer(float l7, float c7, float l8, float c8, float z_l)
{
    input_terminal('+'); spaces(5); value_with_unit("%6.2f", l7, " mH"); spaces(9); value_with_unit("%6.2f", l8, " mH"); end_row();
    draw_wire(7); series_coil(); draw_wire(2); put_tee_down(); draw_wire(10); series_coil(); draw_wire(2); put_tee_down(); draw_wire(14); put_corner_down_left(); end_row();
    spaces(13); wire_bar(); spaces(16); wire_bar(); spaces(14); wire_bar(); end_row();
    spaces(13); wire_bar(); spaces(16); wire_bar(); spaces(14); rail_with_sign('+'); end_row();
    spaces(13); wire_bar(); spaces(16); wire_bar(); end_row();
    spaces(11); draw_cap_plate_top(); spaces(12); draw_cap_plate_top(); spaces(10); driver_label("WOOFER  ", "%.1f", z_l); end_row();
    spaces(11); draw_cap_plate_bottom(); spaces(12); draw_cap_plate_bottom(); end_row();
    spaces(13); wire_bar(); value_with_unit("%7.2f", c7, " uF"); spaces(6); wire_bar(); value_with_unit("%7.2f", c8, " uF"); spaces(4); rail_with_sign('-'); end_row();
    spaces(13); wire_bar(); spaces(16); wire_bar(); spaces(14); wire_bar(); end_row();
    draw_wire(13); put_tee_up(); draw_wire(16); put_tee_up(); draw_wire(14); put_corner_up_left(); end_row();
    input_terminal('-'); end_row();
}
}

void draw_fourth_order_three_way(float c1, float c2, float c7, float c8, float c3, float c4,
                                 float c5, float c6, float l1, float l2, float l7, float l8,
                                 float l3, float l4, float l5, float l6, float z_h, float z_m,
                                 float z_l, float f_lo, float f_hi)
{
    con_set_bg(colour::black);
    heading(f_lo, f_hi);
    blank_lines(1);
    draw_tweeter(c1, l1, c2, l2, z_h);
    blank_lines(4);
    draw_midrange(c3, l3, c4, l4, l5, c5, l6, c6, z_m);
    blank_lines(5);
    draw_woofer(l7, c7, l8, c8, z_l);
    blank_lines(1);
}

void compute_fourth_order_three_way(DesignValues& v)
{
    float f_lo = v["f_lo"], z_h = v["Z_h"], z_m = v["Z_m"], z_l = v["Z_l"];
    float f_hi = upper_cutoff(f_lo);
    float f_mid = midrange_centre(f_lo, f_hi);
    v.derive("f_hi", f_hi, "Hz");
    v.derive("f_mid", f_mid, "Hz");
    float c1 = capacitor_uf(0.0848, z_h, f_hi);
    float c7 = capacitor_uf(0.2523, z_l, f_lo);
    float l1 = inductor_mh(z_h, 0.1004, f_hi);
    float l7 = inductor_mh(z_l, 0.2987, f_lo);
    v.part("C1", c1, "uF");
    v.part("C2", stored(wide{c1} * wide{1.9882}), "uF");
    v.part("L1", l1, "mH");
    v.part("L2", stored(wide{l1} * wide{4.4469}), "mH");
    const char* const capacitors[] = {"C3", "C4", "C5", "C6"};
    const char* const inductors[] = {"L3", "L4", "L5", "L6"};
    for (int i = 0; i < 4; ++i)
        v.part(capacitors[i], capacitor_uf(midrange_capacitor_k[i], z_m, f_mid), "uF");
    for (int i = 0; i < 4; ++i)
        v.part(inductors[i], inductor_mh(z_m, midrange_inductor_k[i], f_mid), "mH");
    v.part("C7", c7, "uF");
    v.part("C8", stored(wide{c7} / wide{4.44973}), "uF");
    v.part("L7", l7, "mH");
    v.part("L8", stored(wide{l7} / wide{1.9887}), "mH");
}

void draw_fourth_order_three_way(const DesignValues& v)
{
    draw_fourth_order_three_way(v["C1"], v["C2"], v["C7"], v["C8"], v["C3"], v["C4"], v["C5"], v["C6"], v["L1"],
                                v["L2"], v["L7"], v["L8"], v["L3"], v["L4"], v["L5"], v["L6"], v["Z_h"], v["Z_m"],
                                v["Z_l"], v["f_lo"], v["f_hi"]);
}
