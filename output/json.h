// The response and the preferred parts as JSON, for --json.
#pragma once

#include <vector>

#include <nlohmann/json.hpp>

#include "analysis/parts.h"
#include "analysis/response.h"

namespace tarrowby {

// {"frequencies": [...], "range_hz": [low, high], "curves": [{"name":
// "tweeter", "db": [...], "phase_deg": [...]}, ...], "amplifier_load": [...],
// "summary": {...}}: an impedance curve carries "ohms" in place of "db", a
// curve of sound (with response files) "db_spl"; the amplifier's load is
// there for a crossover. The summary holds one object per curve name. An edge
// outside the range is null; "reached" is false when the section stays below
// that level throughout. With coil resistances, "coil_resistance" lists each
// coil's ohms and each section's summary has what they cost
// ("coil_resistance": {"loss_db", "at_hz"}); with a tolerance, "tolerance"
// holds its percent, trials and seed and each band ("p5_db" and "p95_db", or
// "_ohms", "_db_spl") and the widest.
nlohmann::ordered_json response_json(const Response& response);

// Adds "preferred" and "deviation_percent" to each object of a list of
// components ({"name": "C1", ...}) that has a preferred part of that name.
void add_preferred_parts(nlohmann::ordered_json& components, const std::vector<PreferredPart>& parts);

}  // namespace tarrowby
