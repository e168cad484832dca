// The fit's error as a sum of squares, and its least-squares minimum by
// Levenberg-Marquardt (Eigen's, from its NonLinearOptimization module) on the
// logarithms of the parts' values, each kept within 1/10 to 10 times its
// start.
#pragma once

#include <vector>

#include "fit/fit.h"
#include "fit/played.h"

namespace tarrowby {

// The terms of the error (FitRequest): at each grid point, those of the
// drivers whose target counts there, then that of the sum.
class FitError {
public:
    FitError(PlayedSounds& played, const FitTargets& targets);

    std::size_t terms() const { return terms_; }
    std::size_t parameters() const { return played_.fitted(); }
    // Every term, in dB, for the fitted elements at their starts times `factors`.
    void terms_for(const std::vector<double>& factors, double* out);
    // The RMS of the terms.
    double rms(const std::vector<double>& factors);
    // The terms' derivatives by the logarithm of each factor, column after
    // column (column-major, terms() rows), from the network's own
    // sensitivities: one solution at each point and a substitution per factor.
    void derivatives(const std::vector<double>& factors, double* out);

private:
    // The terms at the point the sounds were found at.
    void point_terms(std::size_t i, double* out) const;

    PlayedSounds& played_;
    const FitTargets& targets_;
    std::size_t terms_ = 0;
    std::vector<std::size_t> first_term_;  // of each point
    std::vector<complex> sounds_;
    std::vector<complex> moved_;  // [factor][driver]
};

// The factors of least error from `start`, every factor within 1/10 to 10.
std::vector<double> least_squares_fit(FitError& error, const std::vector<double>& start);

}  // namespace tarrowby
