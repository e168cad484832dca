// The table of designs, in menu order. A new design is one entry here, its
// formulas (compute) and its schematic (draw).
#include "compensation/compensation.h"
#include "design/design.h"
#include "shell/entry.h"
#include "threeway/three_way.h"
#include "twoway/two_way.h"

namespace {
const std::vector<Entry> two_way_entries = {
    {"f_c", "crossover frequency", "Hz", 6},
    {"Z_h", "tweeter impedance", "ohms", 3},
    {"Z_l", "woofer impedance", "ohms", 3},
};

const std::vector<Entry> three_way_entries = {
    {"f_lo", "lower cutoff frequency", "Hz", 4},
    {"Z_h", "tweeter impedance", "ohms", 3},
    {"Z_m", "midrange impedance", "ohms", 3},
    {"Z_l", "woofer impedance", "ohms", 3},
};

const std::vector<Entry> leveling_entries = {
    {"Le", "voice-coil inductance", "mH", 5},
    {"Re", "voice-coil resistance", "ohms", 4},
};

const std::vector<Entry> notch_with_q_entries = {
    {"Re", "voice-coil resistance", "ohms", 4},
    {"Qes", "electrical Q", "", 5},
    {"Qms", "mechanical Q", "", 5},
    {"Fs", "resonance frequency", "Hz", 5},
};

const std::vector<Entry> notch_without_q_entries = {
    {"Fs", "resonance frequency", "Hz", 5},
    {"Z_rated", "rated impedance", "ohms", 3},
};

void ask_two_way(std::span<float> e) { enter_two_way(e[0], e[1], e[2]); }
void ask_three_way(std::span<float> e) { enter_three_way(e[0], e[1], e[2], e[3]); }

void ask_leveling(std::span<float> e)
{
    enter_leveling_values(e[0], e[1]);
    show_processing();
}

void ask_notch_with_q(std::span<float> e)
{
    enter_notch_with_q(e[0], e[1], e[2], e[3]);
    show_processing();
}

void ask_notch_without_q(std::span<float> e)
{
    enter_notch_without_q(e[0], e[1]);
    show_processing();
}
}

const std::vector<Design>& designs()
{
    // clang-format off
    static const std::vector<Design> table = {
        {'1', "first order Butterworth two-way", Family::two_way, two_way_entries, ask_two_way,
         compute_first_order_two_way, draw_first_order_two_way, &first_order_two_way_network},
        {'2', "first order three-way", Family::three_way, three_way_entries, ask_three_way,
         compute_first_order_three_way, draw_first_order_three_way, &first_order_three_way_network},
        {'3', "second order Linkwitz-Riley two-way", Family::two_way, two_way_entries, ask_two_way,
         compute_second_order_two_way, draw_second_order_two_way, &second_order_two_way_network},
        {'4', "second order three-way", Family::three_way, three_way_entries, ask_three_way,
         compute_second_order_three_way, draw_second_order_three_way, &second_order_three_way_network},
        {'5', "third order Butterworth two-way", Family::two_way, two_way_entries, ask_two_way,
         compute_third_order_two_way, draw_third_order_two_way, &third_order_two_way_network},
        {'6', "third order three-way", Family::three_way, three_way_entries, ask_three_way,
         compute_third_order_three_way, draw_third_order_three_way, &third_order_three_way_network},
        {'7', "fourth order Linkwitz-Riley two-way", Family::two_way, two_way_entries, ask_two_way,
         compute_fourth_order_two_way, draw_fourth_order_two_way, &fourth_order_two_way_network},
        {'8', "fourth order three-way", Family::three_way, three_way_entries, ask_three_way,
         compute_fourth_order_three_way, draw_fourth_order_three_way, &fourth_order_three_way_network},
        {'i', "impedance leveling circuit", Family::compensation, leveling_entries, ask_leveling,
         compute_leveling_circuit, draw_leveling_circuit, &leveling_circuit_network},
        {'r', "resonance smoothing RLC series notch filter using Q's", Family::compensation, notch_with_q_entries,
         ask_notch_with_q, compute_notch_with_q, draw_notch_filter, &notch_with_q_network},
        {'n', "resonance smoothing RLC series notch filter not using Q's", Family::compensation,
         notch_without_q_entries, ask_notch_without_q, compute_notch_without_q, draw_notch_filter, &notch_without_q_network},
    };
    // clang-format on
    return table;
}
