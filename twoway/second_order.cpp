// Second-order Linkwitz-Riley two-way: a series capacitor and a shunt coil to
// the tweeter, which is wired with reversed polarity; a series coil and a
// shunt capacitor to the woofer.
#include "schematic/rows.h"
#include "schematic/sections.h"
#include "twoway/two_way.h"
#include "types/stored.h"

namespace tarrowby {

namespace {
// Works out a capacitor and a coil for each driver, draws them and describes them as a network.
// The woofer uses the shared section, while the tweeter has a drawing of its own because its
// terminals are exchanged and a note runs beside it. The reversal is stated separately in the
// drawing, the network and the notes, so a change to one has to be carried to the others.
const std::string_view heading = R"(
|                                                      CROSSOVER at {f_c:%.0f} Hz
:                                                      YYYYYYYYY YY YYYYYYYYYY YY
)";

// Minus is at the top, on the node between C1 and L1, and plus at the bottom on the return line.
// The note on the right shares rows with the circuit, so lengthening a row on the left shifts the
// note, and the colour row below has to shift with it.
const std::string_view second_order_tweeter = R"(
|  {C1:%7.2f} uF
:  WWWWWWWWWW YY
|+    ││
:W    GG
|─────┤├──────┬───────────┐
:DDDDDGGDDDDDDDDDDDDDDDDDDD
|     ││      │           │
:     GG      D           D
|             │           │  -
:             D           D  D
|             O                                ** The tweeter polarity is
:             R                                WW WWW WWWWWWW WWWWWWWW WW
|             O          TWEETER  ({Z_h:%.1f} ohms)   ** reversed as shown on
:             R          WWWWWWW  WWWWWWWWWWW WWWWW   WW WWWWWWWW WW WWWWW WW
|             O{L1:%6.2f} mH                       ** 2-way configurations only.
:             RWWWWWWWWWW YY                       WW WWWWW WWWWWWWWWWWWWW WWWWW
|             │           │  +                 ** On 3-way, reverse the
:             D           D  D                 WW WW WWWWWW WWWWWWW WWW
|─────────────┴───────────┘                    ** midrange driver instead.
:DDDDDDDDDDDDDDDDDDDDDDDDDD                    WW WWWWWWWW WWWWWW WWWWWWWW
|-
:W
)";

// Both drivers use the same two constants, so equal impedances give equal parts. At 2000 Hz and 8
// ohms C1 and C2 are 0.0796 / (8 x 2000) / 1e-6 = 4.98 uF, and L1 and L2 are 8 x 0.3183 / 2000 /
// 0.001 = 1.27 mH.
void compute_second_order_two_way(DesignValues& v)
{
    float f_c = v["f_c"], z_h = v["Z_h"], z_l = v["Z_l"];
    v.part("C1", stored(wide{0.0796} / (wide{z_h} * f_c) / wide{1e-6}), "uF");
    v.part("C2", stored(wide{0.0796} / (wide{z_l} * f_c) / wide{1e-6}), "uF");
    v.part("L1", stored(wide{z_h} * wide{0.3183} / f_c / wide{0.001}), "mH");
    v.part("L2", stored(wide{z_l} * wide{0.3183} / f_c / wide{0.001}), "mH");
}

void draw_second_order_two_way(Screen& screen, const DesignValues& v)
{
    draw_schematic(screen, v, {{0, heading}, {6, second_order_tweeter}, {11, section::second_order_woofer}});
}

// The tweeter's plus is on 0 and its minus on t1, the reverse of the woofer, whose plus is on the
// fed node w1.
const NetworkDescription second_order_two_way_network = {
    {{"C1", "in", "t1"}, {"L1", "t1", "0"}, {"L2", "in", "w1"}, {"C2", "w1", "0"}},
    {tweeter_at("0", "t1"), woofer_at("w1", "0")},
    {"f_c"},
};
}

const Design second_order_two_way_design = {
    .key = '3',
    .name = "second order Linkwitz-Riley two-way",
    .family = Family::two_way,
    .entry_screen = two_way_entry_screen,
    .compute = compute_second_order_two_way,
    .draw = draw_second_order_two_way,
    .network = &second_order_two_way_network,
    .notes = {"The tweeter polarity is reversed as shown on 2-way configurations only. On 3-way, reverse the midrange "
              "driver instead."},
};

}  // namespace tarrowby
