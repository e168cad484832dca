// First-order Butterworth two-way: a series capacitor to the tweeter, a series
// coil to the woofer.
#include "schematic/rows.h"
#include "schematic/sections.h"
#include "twoway/two_way.h"
#include "types/stored.h"

namespace tarrowby {

namespace {
// Sizes one capacitor and one coil from the crossover frequency and two impedances, then draws
// them under this heading with two shared sections. The network lists the same two parts by the
// same names.
const std::string_view heading = R"(
|                                                    CROSSOVER at {f_c:%.0f} Hz
:                                                    YYYYYYYYY YY YYYYYYYYYY YY
)";

void compute_first_order_two_way(DesignValues& v)
{
    float f_c = v["f_c"], z_h = v["Z_h"], z_l = v["Z_l"];
    // The constant is a double widened to long double; writing 0.159L instead could change the
    // last stored bits. At 2000 Hz and 8 ohms C1 is 9.94 uF and L1 is 8 / (2000 x 6.28) / 0.001 =
    // 0.637 mH.
    v.part("C1", stored(wide{0.159} / (wide{z_h} * f_c) / wide{1e-6}), "uF");
    v.part("L1", stored(wide{z_l} / (wide{f_c} * wide{6.28}) / wide{0.001}), "mH");
}

void draw_first_order_two_way(Screen& screen, const DesignValues& v)
{
    draw_schematic(screen, v, {{0, heading}, {7, section::first_order_tweeter}, {9, section::first_order_woofer}});
}

const NetworkDescription first_order_two_way_network = {
    {{"C1", "in", "t1"}, {"L1", "in", "w1"}},
    {tweeter_at("t1", "0"), woofer_at("w1", "0")},
    {"f_c"},
};
}

const Design first_order_two_way_design = {
    .key = '1',
    .name = "first order Butterworth two-way",
    .family = Family::two_way,
    .entry_screen = two_way_entry_screen,
    .compute = compute_first_order_two_way,
    .draw = draw_first_order_two_way,
    .network = &first_order_two_way_network,
};

}  // namespace tarrowby
