// What every three-way schematic shares besides its sections.
#pragma once

#include <string_view>

namespace tarrowby {

namespace three_way {
// Row 1: both cutoff frequencies in yellow.
extern const std::string_view heading;
}

}  // namespace tarrowby
