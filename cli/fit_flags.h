// The flags of a fit of the parts to the drivers: --fit, --hold NAME,... and
// --level=DB, checked where the design and the driver files are known: --fit
// without a driver file or for a design that is not a crossover, a held name
// the design does not have, a level that is not a number.
#pragma once

#include <vector>

#include "cli/flags.h"

namespace tarrowby {

std::vector<Flag> fit_flags();

}  // namespace tarrowby
