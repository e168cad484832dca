// Third-order Butterworth two-way: two series capacitors with a shunt coil
// between them to the tweeter; two series coils with a shunt capacitor
// between them to the woofer.
#include "schematic/rows.h"
#include "schematic/sections.h"
#include "twoway/two_way.h"
#include "types/stored.h"

namespace tarrowby {

namespace {
// Works out three parts for each driver, draws them with the shared tweeter and woofer sections
// and lists them as a network. The sections look values up by the part names used here, so they
// need no renaming, but the values must have been computed first.
const std::string_view heading = R"(
|                                                      CROSSOVER at {f_c:%.0f} Hz
:                                                      YYYYYYYYY YY YYYYYYYYYY YY
)";

// C1 is on the amplifier side and C2 on the tweeter side, with three times the constant: at 2000
// Hz and 8 ohms they are 6.63 and 19.89 uF. For the woofer the larger coil, L2, is on the
// amplifier side and L3 next to the driver.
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

void draw_third_order_two_way(Screen& screen, const DesignValues& v)
{
    draw_schematic(screen, v, {{0, heading}, {6, section::third_order_tweeter}, {8, section::third_order_woofer}});
}

// Neither driver sits on its shunt part: t1 and w1 are the inner junctions, and the drivers hang
// on t2 and w2 behind the last series part.
const NetworkDescription third_order_two_way_network = {
    {{"C1", "in", "t1"},
     {"L1", "t1", "0"},
     {"C2", "t1", "t2"},
     {"L2", "in", "w1"},
     {"C3", "w1", "0"},
     {"L3", "w1", "w2"}},
    {tweeter_at("t2", "0"), woofer_at("w2", "0")},
    {"f_c"},
};
}

const Design third_order_two_way_design = {
    .key = '5',
    .name = "third order Butterworth two-way",
    .family = Family::two_way,
    .entry_screen = two_way_entry_screen,
    .compute = compute_third_order_two_way,
    .draw = draw_third_order_two_way,
    .network = &third_order_two_way_network,
};

}  // namespace tarrowby
