// A request answered: the whole text of standard output, apart from the
// terminal and the process that print it.
#pragma once

#include <functional>
#include <span>
#include <string>

#include "cli/request.h"

namespace tarrowby {

// The request's design's values worked out, its driver files read, printed by
// the writer of its subject and format. Throws MeasurementError for a driver
// file refused, std::domain_error for values that give no response.
std::string answer(const Request& request, bool colours);
// The request printed by each of these writers in turn, each output given to
// `take` as it is done, with the files read, the fit and the response worked
// out once for them all: what the web page shows of one change, from one run.
// The writers stand in for the request's own subject and format; throws as
// answer does, after the outputs done before.
using TakeOutput = std::function<void(std::string output)>;
void answer_each(const Request& request, std::span<const Writer* const> writers, bool colours, const TakeOutput& take);

}  // namespace tarrowby
