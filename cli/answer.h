// A request answered: the whole text of standard output, apart from the
// terminal and the process that print it.
#pragma once

#include <string>

#include "cli/request.h"

namespace tarrowby {

// The request's design's values worked out, its driver files read, printed by
// the writer of its subject and format. Throws MeasurementError for a driver
// file refused, std::domain_error for values that give no response.
std::string answer(const Request& request, bool colours);

}  // namespace tarrowby
