// First-order three-way: one series capacitor for the tweeter, a series coil
// and capacitor for the midrange, one series coil for the woofer.
#include "schematic/rows.h"
#include "schematic/sections.h"
#include "threeway/drawing.h"
#include "threeway/three_way.h"
#include "threeway/values.h"
#include "types/stored.h"

namespace tarrowby {

using namespace three_way;

namespace {
// Works out, draws and wires up a three-way crossover with separate parts for each driver. The
// compute function stores the parts under names, the drawing picks them up through placeholders
// such as {L1:%.2f}, and the network joins the same names between nodes, so a part renamed in one
// place must be renamed in the others. The rows starting with ':' line up with the placeholder as
// typed, not with the number printed.
const std::string_view midrange = R"(
|        {L1:%.2f} mH       {C2:%.2f} uF
:        WWWWWWWWW YY       WWWWWWWWW YY
|+                      ││
:W                      GG
|─────────OOOO──────────┤├───────┐
:DDDDDDDDDRRRRDDDDDDDDDDGGDDDDDDDD
|                       ││       │
:                       GG       D
|                                │  +
:                                D  D
|
|                                MID ({Z_m:%2.1f} ohms)
:                                WWW WWWWWWWWWWWW WWWWW
|
|                                │  -
:                                D  D
|                                │
:                                D
|────────────────────────────────┘
:DDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD
|-
:W
)";

void compute_first_order_three_way(DesignValues& v)
{
    float f_lo = v["f_lo"], z_h = v["Z_h"], z_m = v["Z_m"], z_l = v["Z_l"];
    // The midrange centre needs both cutoffs, so this comes first. An entry of 500 Hz gives 5000
    // Hz here and about 1581 Hz for the centre.
    float f_hi = upper_cutoff(f_lo);
    float f_mid = midrange_centre(f_lo, f_hi);
    v.derive("f_hi", f_hi, "Hz");
    v.derive("f_mid", f_mid, "Hz");
    v.part("C1", capacitor_uf(0.159, z_h, f_hi), "uF");
    // For 8 ohms and 1581.14 Hz this is 8 * 0.0458 / 1581.14, or 0.23 mH.
    v.part("L1", inductor_mh(z_m, 0.0458, f_mid), "mH");
    v.part("C2", capacitor_uf(0.554, z_m, f_mid), "uF");
    v.part("L2", inductor_mh(z_l, 0.1592, f_lo), "mH");
}

void draw_first_order_three_way(Screen& screen, const DesignValues& v)
{
    // The shared woofer section calls its coil L1, which is the midrange coil here; the name pair
    // makes it show L2 instead.
    draw_schematic(screen, v,
                   {{0, three_way::heading},
                    {3, section::first_order_tweeter},
                    {2, midrange},
                    {3, section::first_order_woofer, {{"L1", "L2"}}}});
}

const NetworkDescription first_order_three_way_network = {
    {{"C1", "in", "t1"}, {"L1", "in", "m1"}, {"C2", "m1", "m2"}, {"L2", "in", "w1"}},
    {tweeter_at("t1", "0"), midrange_at("m2", "0"), woofer_at("w1", "0")},
    {"f_lo", "f_hi"},
};
}

const Design first_order_three_way_design = {
    .key = '2',
    .name = "first order three-way",
    .family = Family::three_way,
    .entry_screen = three_way_entry_screen,
    .compute = compute_first_order_three_way,
    .draw = draw_first_order_three_way,
    .network = &first_order_three_way_network,
};

}  // namespace tarrowby
