// The fit's error as a sum of squares, and its least-squares minimum by
// Levenberg-Marquardt (Eigen's, from its NonLinearOptimization module) on the
// logarithms of the parts' values, each kept within its bounds.
#pragma once

#include <vector>

#include "fit/fit.h"
#include "fit/played.h"

namespace tarrowby {

// The amplifier's load held at a floor: at each check frequency where the
// load is below `target_ohms`, a term of `weight` times the dB it is below.
struct LoadPenalty {
    std::vector<double> hz;
    double target_ohms = 0;
    double weight = 0;
};

// The terms of the error (FitRequest): at each grid point, those of the
// drivers counted there, then that of the sum where it is counted; after
// them, those of the load's penalty.
class FitError {
public:
    FitError(PlayedSounds& played, const FitTargets& targets, LoadPenalty penalty = {});

    std::size_t terms() const { return error_terms_ + penalty_.hz.size(); }
    std::size_t parameters() const { return played_.fitted(); }
    // Every term, in dB, for the fitted elements at their starts times `factors`.
    void terms_for(const std::vector<double>& factors, double* out);
    // The RMS of the error's terms (not the penalty's).
    double rms(const std::vector<double>& factors);
    // The terms' derivatives by the logarithm of each factor, column after
    // column (column-major, terms() rows), from the network's own
    // sensitivities: one solution at each point and a substitution per
    // factor; the penalty's by a difference where it is not 0.
    void derivatives(const std::vector<double>& factors, double* out);

private:
    // The terms at the point the sounds were found at.
    void point_terms(std::size_t i, double* out) const;
    // The penalty at check frequency k.
    double penalty_term(std::size_t k, const std::vector<double>& factors);

    PlayedSounds& played_;
    const FitTargets& targets_;
    LoadPenalty penalty_;
    std::size_t error_terms_ = 0;
    std::vector<std::size_t> first_term_;  // of each point
    std::vector<complex> sounds_;
    std::vector<complex> moved_;  // [factor][driver]
};

// The bounds of a factor.
struct FactorBounds {
    double lowest = 0.1;
    double highest = 10;
};

// The factors of least error from `start`, each within its bounds.
std::vector<double> least_squares_fit(FitError& error, const std::vector<double>& start,
                                      const std::vector<FactorBounds>& bounds);

}  // namespace tarrowby
