/*
 * Turns a measurement's points into a continuous complex function of frequency. The constructor
 * converts magnitudes to natural logs and phases to unwrapped radians, or derives the phase from
 * the magnitudes when the measurement has none. at() then interpolates both in log frequency and
 * rebuilds the complex value. The points must be in rising frequency, since at() searches them by
 * bisection.
 */
#include "drivers/measured.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "drivers/minimum_phase.h"
#include "types/portable_maths.h"

namespace tarrowby {

std::vector<double> unwrapped_radians(const std::vector<double>& degrees)
{
    std::vector<double> radians;
    double turns = 0;
    for (std::size_t i = 0; i < degrees.size(); ++i) {
        // A step of more than half a turn counts as a wrap, and the correction carries on to later
        // points: 170 then -170 differs by -340, which rounds to -1 turn, so the second becomes
        // 190.
        if (i > 0)
            turns -= 360 * std::round((degrees[i] - degrees[i - 1]) / 360);
        radians.push_back((degrees[i] + turns) * std::numbers::pi / 180);
    }
    return radians;
}

MeasuredCurve::MeasuredCurve(const Measurement& measurement)
    : kind_(measurement.kind), phase_derived_(measurement.phase_deg.empty()), lowest_hz_(measurement.hz.front()),
      highest_hz_(measurement.hz.back())
{
    for (std::size_t i = 0; i < measurement.hz.size(); ++i) {
        log_hz_.push_back(portable_log(measurement.hz[i]));
        double magnitude = measurement.magnitude[i];
        // 20 dB becomes ln 10, which portable_exp in at() turns back into a gain of 10.
        log_magnitude_.push_back(kind_ == Measure::sound_pressure ? magnitude * std::numbers::ln10 / 20
                                                                  : portable_log(magnitude));
    }
    phase_rad_ = phase_derived_ ? minimum_phase(log_hz_, log_magnitude_) : unwrapped_radians(measurement.phase_deg);
    // Between two equal points at() adds t x 0 to the level and the phase, which changes neither (but a phase
    // of -0, which it makes +0): their value, worked out once, is what it gives everywhere.
    auto same = [](const std::vector<double>& values) {
        return std::all_of(values.begin(), values.end(), [&](double v) { return v == values.front(); });
    };
    bool negative_zero = phase_rad_.front() == 0 && std::signbit(phase_rad_.front());
    if (log_hz_.size() >= 2 && same(log_magnitude_) && same(phase_rad_) && !negative_zero)
        constant_ = portable_polar(portable_exp(log_magnitude_.front()), phase_rad_.front());
}

std::complex<double> MeasuredCurve::at(double hz) const
{
    if (constant_)
        return *constant_;
    double u = portable_log(hz);
    auto above = std::upper_bound(log_hz_.begin(), log_hz_.end(), u);
    // Keeps a and b a valid pair of neighbours even at or past either end; this needs at least two
    // points.
    std::size_t b = std::clamp<std::size_t>(static_cast<std::size_t>(above - log_hz_.begin()), 1, log_hz_.size() - 1);
    std::size_t a = b - 1;
    // Limiting t to 0..1 holds the end value outside the range instead of extrapolating.
    double t = std::clamp((u - log_hz_[a]) / (log_hz_[b] - log_hz_[a]), 0.0, 1.0);
    double magnitude = log_magnitude_[a] + t * (log_magnitude_[b] - log_magnitude_[a]);
    double phase = phase_rad_[a] + t * (phase_rad_[b] - phase_rad_[a]);
    return portable_polar(portable_exp(magnitude), phase);
}

bool MeasuredCurve::covers(double hz) const { return hz >= lowest_hz_ && hz <= highest_hz_; }

}  // namespace tarrowby
