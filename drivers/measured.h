// A measurement as a function of frequency, for the analysis: its log
// magnitude and its unwrapped phase, each linear in log frequency between the
// file's points. A file without a phase column gets the minimum phase its
// magnitude implies.
#pragma once

#include <complex>
#include <optional>
#include <string>
#include <vector>

#include "drivers/measurement.h"

namespace tarrowby {

class MeasuredCurve {
public:
    explicit MeasuredCurve(const Measurement& measurement);

    // The impedance in ohms or the response as a gain, 10^(dB / 20), with its phase, at a frequency within the file's
    // range; outside it, the value at the nearer end.
    std::complex<double> at(double hz) const;
    double lowest_hz() const { return lowest_hz_; }
    double highest_hz() const { return highest_hz_; }
    bool covers(double hz) const;
    bool phase_derived() const { return phase_derived_; }
    Measure kind() const { return kind_; }

private:
    Measure kind_;
    bool phase_derived_;
    double lowest_hz_;
    double highest_hz_;
    std::vector<double> log_hz_;
    std::vector<double> log_magnitude_;  // natural log of ohms or of the gain
    std::vector<double> phase_rad_;      // unwrapped
    // Its value at every frequency, where every point has the same level and phase (a driver playing flat).
    std::optional<std::complex<double>> constant_;
};

// A phase in degrees, in radians with the jumps of 360 degrees a wrapped phase makes taken out.
std::vector<double> unwrapped_radians(const std::vector<double>& degrees);

}  // namespace tarrowby
