// The table of designs, in menu order. A new design is one row here; its
// entries, formulas (compute), schematic (draw) and network are in its own file.
#include "compensation/compensation.h"
#include "design/design.h"
#include "threeway/three_way.h"
#include "twoway/two_way.h"

const std::vector<Design>& designs()
{
    // clang-format off
    static const std::vector<Design> table = {
        {'1', "first order Butterworth two-way", Family::two_way, two_way_entry_screen,
         compute_first_order_two_way, draw_first_order_two_way, &first_order_two_way_network},
        {'2', "first order three-way", Family::three_way, three_way_entry_screen,
         compute_first_order_three_way, draw_first_order_three_way, &first_order_three_way_network},
        {'3', "second order Linkwitz-Riley two-way", Family::two_way, two_way_entry_screen,
         compute_second_order_two_way, draw_second_order_two_way, &second_order_two_way_network},
        {'4', "second order three-way", Family::three_way, three_way_entry_screen,
         compute_second_order_three_way, draw_second_order_three_way, &second_order_three_way_network},
        {'5', "third order Butterworth two-way", Family::two_way, two_way_entry_screen,
         compute_third_order_two_way, draw_third_order_two_way, &third_order_two_way_network},
        {'6', "third order three-way", Family::three_way, three_way_entry_screen,
         compute_third_order_three_way, draw_third_order_three_way, &third_order_three_way_network},
        {'7', "fourth order Linkwitz-Riley two-way", Family::two_way, two_way_entry_screen,
         compute_fourth_order_two_way, draw_fourth_order_two_way, &fourth_order_two_way_network},
        {'8', "fourth order three-way", Family::three_way, three_way_entry_screen,
         compute_fourth_order_three_way, draw_fourth_order_three_way, &fourth_order_three_way_network},
        {'i', "impedance leveling circuit", Family::compensation, leveling_entry_screen,
         compute_leveling_circuit, draw_leveling_circuit, &leveling_circuit_network},
        {'r', "resonance smoothing RLC series notch filter using Q's", Family::compensation,
         notch_with_q_entry_screen, compute_notch_with_q, draw_notch_filter, &notch_with_q_network},
        {'n', "resonance smoothing RLC series notch filter not using Q's", Family::compensation,
         notch_without_q_entry_screen, compute_notch_without_q, draw_notch_filter, &notch_without_q_network},
    };
    // clang-format on
    return table;
}

const Design* find_design(int key)
{
    if (key >= 'A' && key <= 'Z')
        key = key - 'A' + 'a';
    for (const Design& design : designs())
        if (design.key == key)
            return &design;
    return nullptr;
}
