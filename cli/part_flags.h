// The flags for real parts: coil resistances and a tolerance. Read as text
// by CLI11 and checked here, where the design is known, so that every
// message names the flag and what it got.
#pragma once

#include <optional>

#include "cli/flags.h"
#include "cli/request.h"

namespace tarrowby {

// Reads --dcr, --dcr-per-mh, --tolerance, --trials and --seed into the
// request's coil resistance and tolerance, for its design; the usage error
// where a value is wrong.
std::optional<UsageError> read_part_flags(const GivenFlags& given, Request& request);

}  // namespace tarrowby
