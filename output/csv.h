// The curves of a response as CSV (RFC 4180), for a spreadsheet.
#pragma once

#include <string>

#include "analysis/response.h"

namespace tarrowby {

// A header line "frequency_hz,tweeter_db,tweeter_phase_deg,...", then one
// row per frequency; lines end in CR LF. A column's name is its curve's with
// spaces as underscores and without brackets ("tweeter_E12_db"), then "_db"
// or "_ohms", or "_phase_deg". Numbers carry 12 significant digits.
std::string response_csv(const Response& response);

}  // namespace tarrowby
