// What a fit of the parts found, for the reader and as JSON.
#pragma once

#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "analysis/response.h"
#include "fit/fit.h"

namespace tarrowby {

// "fit: 2.41 dB -> 0.63 dB from the target over 100 Hz - 20.0 kHz (E12: 0.71 dB)",
// the target level, then each part's start and fitted (and preferred) value,
// one a line, and each pad.
std::string fit_summary_text(const FitOutcome& outcome);

// {"level_db", "range_hz": [low, high], "before_db", "after_db", "parts":
// [{"name", "value", "unit"}...] (every part after the fit, the fixed ones as
// they were), "pads": [{"role", "series_ohms", "shunt_ohms"}...], and with a
// series "preferred": {"series", "after_db", "parts": [...]}} (the pads'
// resistors among its parts).
nlohmann::ordered_json fit_json(const FitOutcome& outcome);

// "C2 left out: a wire" or "C2 left out: an open".
std::string left_out_text(const std::string& name, LeftOut left_out);
// "C2 left out: a wire", one for each part the fit left out.
std::vector<std::string> left_out_notes(const FitOutcome& outcome);
// The parts the fit left out, each with what stands in its place.
std::map<std::string, LeftOut> left_out_parts(const FitOutcome& outcome);

// The targets as curves for the response's pictures and columns: "tweeter
// target" ... and "sum target", each in its driver's role.
std::vector<Curve> target_curves(const FitOutcome& outcome);

}  // namespace tarrowby
