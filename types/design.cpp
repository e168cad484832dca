/*
 * Turns typed entries into a design's values and looks them up by name. compute_design stores the
 * entries as inputs first, because the design's compute step reads them through operator[] before
 * it adds its own results.
 */
#include "types/design.h"

#include <cstdlib>
#include <stdexcept>

namespace tarrowby {

float DesignValues::operator[](std::string_view name) const
{
    for (const std::vector<Quantity>* list : {&inputs, &derived, &components})
        for (const Quantity& quantity : *list)
            if (quantity.name == name)
                return quantity.value;
    throw std::out_of_range(std::string("no design value named ").append(name));
}

// entries must hold at least as many numbers as design.entries, in the same order; the loop does
// not check.
DesignValues compute_design(const Design& design, std::span<const float> entries)
{
    DesignValues values;
    for (std::size_t i = 0; i < design.entries.size(); ++i)
        values.inputs.push_back({design.entries[i].name, entries[i], design.entries[i].unit});
    design.compute(values);
    return values;
}

float entry_value(std::string_view text)
{
    // strtof gives the nearest float; a lone point reads as 0.
    std::string number = "0";
    // The leading 0 makes "" read as "0" and ".5" as "0.5", and leaves "12" at 12.
    number.append(text);
    float value = std::strtof(number.c_str(), nullptr);
    return value == 0.0f ? 1e-6f : value;
}

}  // namespace tarrowby
