// Third-order three-way: a capacitor-coil-capacitor high-pass for the tweeter,
// a coil-capacitor-coil low-pass for the woofer, and for the midrange a
// low-pass trio followed by a high-pass trio.
#include "schematic/rows.h"
#include "schematic/sections.h"
#include "threeway/drawing.h"
#include "threeway/three_way.h"
#include "threeway/values.h"
#include "types/stored.h"

namespace tarrowby {

using namespace three_way;

namespace {
// Works out twelve part values for a third-order three-way, prints them and describes the same
// circuit as a network. Only the midrange is drawn here; the heading, tweeter and woofer are
// shared drawings filled from the same values. Those values are looked up by part name, so the
// names used by the compute step, the drawings and the network have to agree, and computing comes
// before drawing.
const std::string_view midrange = R"(
|    {L2:%6.2f} mH   {L3:%6.2f} mH    {C4:%7.2f} uF   {C5:%7.2f} uF
:    WWWWWWWWWW YY   WWWWWWWWWW YY    WWWWWWWWWW YY   WWWWWWWWWW YY
|+                             ││          ││
:W                             GG          GG
|──────OOOO───┬────OOOO────────┤├────┬─────┤├──────┐
:DDDDDDRRRRDDDDDDDDRRRRDDDDDDDDGGDDDDDDDDDDGGDDDDDDD
|             │                ││    │     ││      │
:             D                GG    D     GG      D
|             │                      │             │  +
:             D                      D             D  D
|           ──┴──                    O
:           GGGGG                    R
|           ──┬──                    O             MID ({Z_m:%.1f} ohms)
:           GGGGG                    R             WWW WWWWWWWWWWW WWWWW
|             │                      O
:             D                      R
|             │                      │             │  -
:             D                      D             D  D
|             │                      │             │
:             D                      D             D
|─────────────┴──────────────────────┴─────────────┘
:DDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD
|-        {C3:%7.2f} uF              {L4:%6.2f} mH
:W        WWWWWWWWWW YY              WWWWWWWWWW YY
|
| ** note **    This circuit gives a .85 dB gain in midrange SPL.
: WW WWWW WW    WWWW WWWWWWW WWWWW W WWW WW WWWW WW WWWWWWWW WWWW
)";

// The two capacitors of the tweeter branch differ only in their constant. With f_lo = 400 and 8
// ohm drivers, f_hi is 4000, C1 is 0.1138 / (8 x 4000) / 1e-6 = 3.56 uF and C2 is 9.30 uF. The
// woofer coil L5 uses f_lo itself: 8 x 0.2227 / 400 / 0.001 = 4.45 mH.
void compute_third_order_three_way(DesignValues& v)
{
    float f_lo = v["f_lo"], z_h = v["Z_h"], z_m = v["Z_m"], z_l = v["Z_l"];
    float f_hi = upper_cutoff(f_lo);
    float f_mid = midrange_centre(f_lo, f_hi);
    v.derive("f_hi", f_hi, "Hz");
    v.derive("f_mid", f_mid, "Hz");
    v.part("C1", capacitor_uf(0.1138, z_h, f_hi), "uF");
    v.part("L1", inductor_mh(z_h, 0.1191, f_hi), "mH");
    v.part("C2", capacitor_uf(0.2976, z_h, f_hi), "uF");
    // From L2 to C5 the parts belong to the midrange, so they take z_m and f_mid; the names run on
    // through the branches in the order tweeter, midrange, woofer.
    v.part("L2", inductor_mh(z_m, 0.0593, f_mid), "mH");
    v.part("C3", capacitor_uf(0.0765, z_m, f_mid), "uF");
    v.part("L3", inductor_mh(z_m, 0.0253, f_mid), "mH");
    v.part("C4", capacitor_uf(0.3475, z_m, f_mid), "uF");
    v.part("L4", inductor_mh(z_m, 0.3789, f_mid), "mH");
    v.part("C5", capacitor_uf(1.068, z_m, f_mid), "uF");
    v.part("L5", inductor_mh(z_l, 0.2227, f_lo), "mH");
    v.part("C6", capacitor_uf(0.2127, z_l, f_lo), "uF");
    v.part("L6", inductor_mh(z_l, 0.0852, f_lo), "mH");
}

void draw_third_order_three_way(Screen& screen, const DesignValues& v)
{
    // The tweeter section needs no renaming because its parts are C1, L1 and C2 here too. The
    // woofer section is written for L2, L3 and C3, names the midrange holds in this design, so
    // each is mapped to the woofer's own part.
    draw_schematic(screen, v,
                   {{0, three_way::heading},
                    {0, section::third_order_tweeter},
                    {3, midrange},
                    {5, section::third_order_woofer, {{"L2", "L5"}, {"L3", "L6"}, {"C3", "C6"}}}});
}

// The midrange path runs in, m1, m2, m3, m4: L2 and L3 in series with C3 to ground between them,
// then C4 and C5 in series with L4 to ground between them. Its plus is on m4, so this driver is
// not reversed.
const NetworkDescription third_order_three_way_network = {
    {{"C1", "in", "t1"},
     {"L1", "t1", "0"},
     {"C2", "t1", "t2"},
     {"L2", "in", "m1"},
     {"C3", "m1", "0"},
     {"L3", "m1", "m2"},
     {"C4", "m2", "m3"},
     {"L4", "m3", "0"},
     {"C5", "m3", "m4"},
     {"L5", "in", "w1"},
     {"C6", "w1", "0"},
     {"L6", "w1", "w2"}},
    {tweeter_at("t2", "0"), midrange_at("m4", "0"), woofer_at("w2", "0")},
    {"f_lo", "f_hi"},
};
}

// The record holds the network's address, not a copy, so the network has to stay a namespace-scope
// object that lives as long as the design.
const Design third_order_three_way_design = {
    .key = '6',
    .name = "third order three-way",
    .family = Family::three_way,
    .entry_screen = three_way_entry_screen,
    .compute = compute_third_order_three_way,
    .draw = draw_third_order_three_way,
    .network = &third_order_three_way_network,
    .notes = {"This circuit gives a .85 dB gain in midrange SPL."},
};

}  // namespace tarrowby
