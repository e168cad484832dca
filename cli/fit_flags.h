// The flags of a fit of the parts to the drivers: --fit, --hold NAME,...,
// --level=DB, --target=ALIGNMENT, --range ROLE=LO-HI and --min-load=OHMS,
// checked where the design and the driver files are known: --fit without a
// driver file or for a design that is not a crossover, a held name the design
// does not have, a level that is not a number, a range of a driver the design
// does not have or with its ends reversed or outside 1 Hz to 1 MHz, a floor
// that is not a positive number.
#pragma once

#include <vector>

#include "cli/flags.h"

namespace tarrowby {

std::vector<Flag> fit_flags();

}  // namespace tarrowby
