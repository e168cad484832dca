// The minimum phase a magnitude implies, by Bode's gain-phase relation:
//   phase(u0) = (1 / pi) x integral of dA/du x ln coth(|u - u0| / 2) du
// over u = ln f, where A is the natural log of the magnitude (taken as
// linear between its points, and past both ends along its end slopes).
#pragma once

#include <vector>

namespace tarrowby {

// In radians at each point; log_hz rising, at least two points.
std::vector<double> minimum_phase(const std::vector<double>& log_hz, const std::vector<double>& log_magnitude);

}  // namespace tarrowby
