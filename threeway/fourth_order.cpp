// Fourth-order three-way: two capacitors and two shunt coils for the tweeter,
// two coils and two shunt capacitors for the woofer, and for the midrange a
// high-pass quartet followed by a low-pass quartet.
#include "schematic/rows.h"
#include "schematic/sections.h"
#include "threeway/drawing.h"
#include "threeway/three_way.h"
#include "threeway/values.h"
#include "types/stored.h"

namespace tarrowby {

using namespace three_way;

namespace {
// Every midrange part follows one of two rules with its own constant k:
// a capacitor is k / (Z_m f_mid), an inductor Z_m k / f_mid.
constexpr double midrange_capacitor_k[] = {0.3843, 0.5834, 0.0728, 0.0162};  // C3 C4 C5 C6
// The position ties a constant to its part: compute_fourth_order_three_way reads both tables with
// the index of its name lists, so index 2 gives 0.0939 to L5. Reordering one list alone would give
// parts the wrong values.
constexpr double midrange_inductor_k[] = {0.2617, 1.423, 0.0939, 0.0445};    // L3 L4 L5 L6

const std::string_view midrange = R"(
|        {C3:%7.2f} uF   {C4:%7.2f} uF    {L5:%6.2f} mH   {L6:%6.2f} mH
:        WWWWWWWWWW YY   WWWWWWWWWW YY    WWWWWWWWWW YY   WWWWWWWWWW YY
|+        ││           ││
:W        GG           GG
|─────────┤├──┬────────┤├───┬────────OOOO──┬─────OOOO──┬─────────┐
:DDDDDDDDDGGDDDDDDDDDDDGGDDDDDDDDDDDDRRRRDDDDDDDDRRRRDDDDDDDDDDDDD
|         ││  │        ││   │              │           │         │
:         GG  D        GG   D              D           D         D
|             │             │              │           │         │  +
:             D             D              D           D         D  D
|             O             O            ──┴──       ──┴──
:             R             R            GGGGG       GGGGG
|             O             O            ──┬──       ──┬──      MID ({Z_m:%.1f} ohms)
:             R             R            GGGGG       GGGGG      WWW WWWWWWWWWWW WWWWW
|             O             O              │           │
:             R             R              D           D
|             │             │              │           │         │  -
:             D             D              D           D         D  D
|             │             │              │           │         │
:             D             D              D           D         D
|─────────────┴─────────────┴──────────────┴───────────┴─────────┘
:DDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD
|-         {L3:%6.2f} mH     {L4:%6.2f} mH     {C5:%7.2f} uF  {C6:%7.2f} uF
:W         WWWWWWWWWW YY     WWWWWWWWWW YY     WWWWWWWWWW YY  WWWWWWWWWW YY
|
| ** note **    This circuit gives a 2.2 dB gain in midrange SPL.
: WW WWWW WW    WWWW WWWWWWW WWWWW W WWW WW WWWW WW WWWWWWWW WWWW
)";

void compute_fourth_order_three_way(DesignValues& v)
{
    float f_lo = v["f_lo"], z_h = v["Z_h"], z_m = v["Z_m"], z_l = v["Z_l"];
    float f_hi = upper_cutoff(f_lo);
    float f_mid = midrange_centre(f_lo, f_hi);
    v.derive("f_hi", f_hi, "Hz");
    v.derive("f_mid", f_mid, "Hz");
    // The first capacitor and coil of the tweeter and of the woofer are kept in variables because
    // the second ones are scaled from them, not worked out from impedance and frequency again.
    float c1 = capacitor_uf(0.0848, z_h, f_hi);
    float c7 = capacitor_uf(0.2523, z_l, f_lo);
    float l1 = inductor_mh(z_h, 0.1004, f_hi);
    float l7 = inductor_mh(z_l, 0.2987, f_lo);
    v.part("C1", c1, "uF");
    // The product is formed in the wide type and only then passed through stored. With 4 ohms and
    // 5000 Hz, C1 is 4.24 uF and C2 becomes 8.43 uF.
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
    // The woofer's second parts are divided by their ratio where the tweeter's are multiplied:
    // 84.10 uF / 4.44973 gives 18.90 uF.
    v.part("C8", stored(wide{c7} / wide{4.44973}), "uF");
    v.part("L7", l7, "mH");
    v.part("L8", stored(wide{l7} / wide{1.9887}), "mH");
}

void draw_fourth_order_three_way(Screen& screen, const DesignValues& v)
{
    // The number before a section is the count of blank rows above it. The midrange fills rows 18
    // to 31, so its 5 puts the woofer on row 37; a row added to one section moves the later ones
    // down. The name pairs turn the woofer section's own names into this design's. Without them
    // its first coil would show the midrange's L3, 1.32 mH instead of 3.58 mH for 500 Hz, 8 and 6
    // ohms.
    draw_schematic(screen, v,
                   {{0, three_way::heading},
                    {1, section::fourth_order_tweeter},
                    {4, midrange},
                    {5, section::fourth_order_woofer, {{"L3", "L7"}, {"L4", "L8"}, {"C3", "C7"}, {"C4", "C8"}}}});
}

// Parts that end at "0" are the shunts, the others lie in the signal path. The midrange runs from
// "in" through C3 and C4 to m2, then through L5 and L6 to m4, where its driver sits. A driver must
// stay on the last node of its branch, or the parts after it would no longer filter its signal.
const NetworkDescription fourth_order_three_way_network = {
    {{"C1", "in", "t1"},
     {"L1", "t1", "0"},
     {"C2", "t1", "t2"},
     {"L2", "t2", "0"},
     {"C3", "in", "m1"},
     {"L3", "m1", "0"},
     {"C4", "m1", "m2"},
     {"L4", "m2", "0"},
     {"L5", "m2", "m3"},
     {"C5", "m3", "0"},
     {"L6", "m3", "m4"},
     {"C6", "m4", "0"},
     {"L7", "in", "w1"},
     {"C7", "w1", "0"},
     {"L8", "w1", "w2"},
     {"C8", "w2", "0"}},
    {tweeter_at("t2", "0"), midrange_at("m4", "0"), woofer_at("w2", "0")},
    {"f_lo", "f_hi"},
};
}

// The key is what the user types in the menu: in "8500" the 8 picks this design and 500 is the
// first entry. The note is also written out in the midrange drawing, so a new wording belongs in
// both places.
const Design fourth_order_three_way_design = {
    .key = '8',
    .name = "fourth order three-way",
    .family = Family::three_way,
    .entry_screen = three_way_entry_screen,
    .compute = compute_fourth_order_three_way,
    .draw = draw_fourth_order_three_way,
    .network = &fourth_order_three_way_network,
    .notes = {"This circuit gives a 2.2 dB gain in midrange SPL."},
};

}  // namespace tarrowby
