// The table of designs: every design the program offers, in menu order. The
// menu, the command line and the tests all read this one table.
#pragma once

#include <vector>

#include "types/design.h"

namespace tarrowby {

// In menu order.
const std::vector<Design>& designs();
// The design of a menu key in either case, or nullptr.
const Design* find_design(int key);

}  // namespace tarrowby
