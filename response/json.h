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
// stays below that level throughout.
nlohmann::ordered_json response_json(const Response& response);

// {"C1": {"preferred": 5.6, "deviation_percent": 5.5}, ...}, to be merged
// into the components the command line lists.
nlohmann::ordered_json preferred_parts_json(const std::vector<PreferredPart>& parts);
