// The summary printed under a response's picture: the sections' edges and
// peaks, the sum's deviation, the levels, the loads and what the files and
// the real parts changed, one line each.
#pragma once

#include <string>

#include "analysis/response.h"

namespace tarrowby {

std::string summary_text(const Response& response);

// A frequency as the summary gives it: "20.0 Hz", "179 Hz", "2.71 kHz", "20.0 kHz".
std::string hz_text(double hz);

}  // namespace tarrowby
