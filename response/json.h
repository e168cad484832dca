// The response and the preferred parts as JSON, for --json.
#pragma once

#include <vector>

#include <nlohmann/json.hpp>

#include "response/parts.h"
#include "response/response.h"

// {"frequencies": [...], "curves": [{"name": "tweeter", "db": [...],
// "phase_deg": [...]}, ...], "summary": {...}}: an impedance curve carries
// "ohms" in place of "db"; the summary holds one object per curve name. An
// edge outside 20 Hz to 20 kHz is null; "reached" is false when the section
// stays below that level throughout. With coil resistances, "coil_resistance"
// lists each coil's ohms and each section's summary has what they cost
// ("coil_resistance": {"loss_db", "at_hz"}); with a tolerance, "tolerance"
// holds its percent, trials and seed and each band ("p5_db" and "p95_db", or
// "_ohms") and the widest.
nlohmann::ordered_json response_json(const Response& response);

// Adds "preferred" and "deviation_percent" to each object of a list of
// components ({"name": "C1", ...}) that has a preferred part of that name.
void add_preferred_parts(nlohmann::ordered_json& components, const std::vector<PreferredPart>& parts);
