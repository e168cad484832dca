// Second-order three-way: a capacitor-coil high-pass for the tweeter, a
// coil-capacitor low-pass for the woofer, and for the midrange a high-pass pair
// followed by a low-pass pair, its driver wired in reversed polarity.
#include "schematic/rows.h"
#include "schematic/sections.h"
#include "threeway/drawing.h"
#include "threeway/three_way.h"
#include "threeway/values.h"
#include "types/stored.h"

namespace tarrowby {

using namespace three_way;

namespace {
// Turns one low crossover frequency and three driver impedances into eight part values, prints
// them in a schematic and lists the same circuit as parts between named nodes. The design record
// at the end ties the three together. Part names are the link: C1 in the compute step, in a
// drawing's {C1:...} field and in the network is one part, so a rename has to reach all three. The
// values must be computed before they are drawn.
const std::string_view tweeter = R"(
|  {C1:%7.2f} uF
:  WWWWWWWWWW YY
|+    ││
:W    GG
|─────┤├──────┬───────────┐
:DDDDDGGDDDDDDDDDDDDDDDDDDD
|     ││      │           │
:     GG      D           D
|             │           │  +
:             D           D  D
|             O
:             R
|             O          TWEETER  ({Z_h:%.1f} ohms)
:             R          WWWWWWW  WWWWWWWWWWW WWWWW
|             O{L1:%6.2f} mH
:             RWWWWWWWWWW YY
|             │           │  -
:             D           D  D
|─────────────┴───────────┘
:DDDDDDDDDDDDDDDDDDDDDDDDDD
|-
:W
)";

// Rows marked | hold text and rows marked : a colour letter for each character above, counted on
// the text as written: {C2:%7.2f} has ten letters under it though its format asks for seven
// characters. The driver's minus is at the top and its plus at the bottom, matching
// midrange_at("0", "m2") below.
const std::string_view midrange = R"(
|       {C2:%7.2f} uF         {L3:%6.2f} mH
:       WWWWWWWWWW YY         WWWWWWWWWW YY
|+        ││
:W        GG
|─────────┤├───────┬─────────OOOO─────┬───────────┐
:DDDDDDDDDGGDDDDDDDDDDDDDDDDDRRRRDDDDDDDDDDDDDDDDDD
|         ││       │                  │           │
:         GG       D                  D           D
|                  │                  │           │  -
:                  D                  D           D  D
|                  O                ──┴──
:                  R                GGGGG
|                  O                ──┬──         MID ({Z_m:%.1f} ohms)
:                  R                GGGGG         WWW WWWWWWWWWWW WWWWW
|                  O                  │
:                  R                  D
|                  │                  │           │  +
:                  D                  D           D  D
|                  │                  │           │
:                  D                  D           D
|──────────────────┴──────────────────┴───────────┘
:DDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD
|-               {L2:%6.2f} mH         {C3:%7.2f} uF
:W               WWWWWWWWWW YY         WWWWWWWWWW YY
|
| ** note **    This circuit gives a 2 dB gain in midrange SPL.
: WW WWWW WW    WWWW WWWWWWW WWWWW W W WW WWWW WW WWWWWWWW WWWW
|               Also note the reversed polarity.
:               WWWW WWWW WWW WWWWWWWW WWWWWWWWW
)";

// Tweeter parts are worked out at f_hi, midrange parts at f_mid and woofer parts at f_lo. With
// f_lo = 500 and 8 ohm drivers, f_hi is 5000 and f_mid about 1581. C1 is then 0.0791 / (8 x 5000)
// / 1e-6 = 1.98 uF, and C4, with the same constant at 500 Hz, is 19.78 uF.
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

void draw_second_order_three_way(Screen& screen, const DesignValues& v)
{
    // The shared woofer section names its parts L2 and C2, which are midrange parts here, so the
    // pairs redirect it to L4 and C4.
    draw_schematic(screen, v,
                   {{0, three_way::heading},
                    {1, tweeter},
                    {2, midrange},
                    {3, section::second_order_woofer, {{"L2", "L4"}, {"C2", "C4"}}}});
}

// All three branches start at in and return to 0. The midrange has its plus on 0 and its minus on
// m2; exchanging those two arguments would undo the reversed polarity.
const NetworkDescription second_order_three_way_network = {
    {{"C1", "in", "t1"},
     {"L1", "t1", "0"},
     {"C2", "in", "m1"},
     {"L2", "m1", "0"},
     {"L3", "m1", "m2"},
     {"C3", "m2", "0"},
     {"L4", "in", "w1"},
     {"C4", "w1", "0"}},
    {tweeter_at("t1", "0"), midrange_at("0", "m2"), woofer_at("w1", "0")},
    {"f_lo", "f_hi"},
};
}

const Design second_order_three_way_design = {
    .key = '4',
    .name = "second order three-way",
    .family = Family::three_way,
    .entry_screen = three_way_entry_screen,
    .compute = compute_second_order_three_way,
    .draw = draw_second_order_three_way,
    .network = &second_order_three_way_network,
    .notes = {"This circuit gives a 2 dB gain in midrange SPL. Also note the reversed polarity."},
};

}  // namespace tarrowby
