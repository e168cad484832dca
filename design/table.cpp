// The table of designs, in menu order. Each design is defined in its own file,
// with its menu key and name beside its entries, formulas, schematic and
// network. A new design is its own file, added to its family's library in
// CMakeLists.txt, its declaration here and its place in the list below.
#include "design/designs.h"

namespace tarrowby {

extern const Design first_order_two_way_design;
extern const Design first_order_three_way_design;
extern const Design second_order_two_way_design;
extern const Design second_order_three_way_design;
extern const Design third_order_two_way_design;
extern const Design third_order_three_way_design;
extern const Design fourth_order_two_way_design;
extern const Design fourth_order_three_way_design;
extern const Design leveling_circuit_design;
extern const Design notch_with_q_design;
extern const Design notch_without_q_design;

const std::vector<Design>& designs()
{
    static const std::vector<Design> table = {
        first_order_two_way_design,    first_order_three_way_design,  second_order_two_way_design,
        second_order_three_way_design, third_order_two_way_design,    third_order_three_way_design,
        fourth_order_two_way_design,   fourth_order_three_way_design, leveling_circuit_design,
        notch_with_q_design,           notch_without_q_design,
    };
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

}  // namespace tarrowby
