// The flags for real parts: coil resistances (--dcr, --dcr-per-mh) and a
// tolerance (--tolerance, --trials, --seed), read into the request and
// checked where the design is known, so that every message names the flag
// and what it got.
#pragma once

#include <vector>

#include "cli/flags.h"

namespace tarrowby {

std::vector<Flag> part_flags();

}  // namespace tarrowby
