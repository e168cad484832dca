// Fourth-order Linkwitz-Riley two-way: a ladder of series capacitor, shunt
// coil, series capacitor, shunt coil to the tweeter and of series coil, shunt
// capacitor, series coil, shunt capacitor to the woofer. The driver-side parts
// follow from the stored input-side values by fixed ratios.
#include "schematic/rows.h"
#include "schematic/sections.h"
#include "twoway/two_way.h"
#include "types/stored.h"

namespace tarrowby {

namespace {
const std::string_view heading = R"(
|                                                   CROSSOVER at {f_c:%.0f} Hz
:                                                   YYYYYYYYY YY YYYYYYYYYY YY
)";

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

void draw_fourth_order_two_way(Screen& screen, const DesignValues& v)
{
    draw_schematic(screen, v, {{0, heading}, {5, section::fourth_order_tweeter}, {10, section::fourth_order_woofer}});
}

const NetworkDescription fourth_order_two_way_network = {
    {{"C1", "in", "t1"},
     {"L1", "t1", "0"},
     {"C2", "t1", "t2"},
     {"L2", "t2", "0"},
     {"L3", "in", "w1"},
     {"C3", "w1", "0"},
     {"L4", "w1", "w2"},
     {"C4", "w2", "0"}},
    {tweeter_at("t2", "0"), woofer_at("w2", "0")},
    {"f_c"},
};
}

const Design fourth_order_two_way_design = {
    .key = '7',
    .name = "fourth order Linkwitz-Riley two-way",
    .family = Family::two_way,
    .entry_screen = two_way_entry_screen,
    .compute = compute_fourth_order_two_way,
    .draw = draw_fourth_order_two_way,
    .network = &fourth_order_two_way_network,
};

}  // namespace tarrowby
