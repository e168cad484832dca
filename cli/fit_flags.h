// The flags of a fit of the parts to the drivers: --fit, --hold NAME,... and
// --level=DB, checked here, where the design and the driver files are known.
#pragma once

#include <optional>

#include "cli/flags.h"
#include "cli/request.h"

namespace tarrowby {

// Reads --fit, --hold and --level into the request's fit; the usage error
// where one is wrong: --fit without a driver file or for a design that is
// not a crossover, a held name the design does not have, a level that is
// not a number.
std::optional<UsageError> read_fit_flags(const GivenFlags& given, Request& request);

}  // namespace tarrowby
