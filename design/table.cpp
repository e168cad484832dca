// The table of designs, in menu order. Each design is defined in its own file,
// with its menu key and name beside its entries, formulas, schematic and
// network. A new design is its own file, added to its family's folder's
// CMakeLists.txt, declared in its family's header and given its place in the
// list below.
#include "design/designs.h"

#include "compensation/compensation.h"
#include "threeway/three_way.h"
#include "twoway/two_way.h"

namespace tarrowby {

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
