// What the drivers play with the fitted parts at other values: the fit's
// inner loop, the network's one evaluator asked at each point of the fit's
// grid for each driver's sound. Built once; asked thousands of times without
// allocating.
#pragma once

#include <span>
#include <vector>

#include "analysis/evaluator.h"

namespace tarrowby {

class PlayedSounds {
public:
    // The network (a pad's resistors among its parts) and the parts the fit
    // changes, by their place in its parts.
    PlayedSounds(DesignNetwork network, std::vector<std::size_t> fitted, std::vector<double> grid);

    std::size_t points() const { return grid_.size(); }
    std::size_t drivers() const { return evaluator_.drivers(); }
    std::size_t fitted() const { return fitted_.size(); }

    // Works out the elements and the drivers' files at grid point i for the solutions that follow.
    void at_point(std::size_t i) { evaluator_.set_frequency(grid_[i]); }
    // The same at any frequency.
    void at_frequency(double hz) { evaluator_.set_frequency(hz); }
    // Each driver's sound at that point with each fitted part's value times
    // its factor: one factor per fitted part, one sound per driver. Throws
    // std::domain_error where the network cannot be solved.
    void solve(std::span<const double> factors, std::span<complex> sounds);
    // How each driver's sound of the last solution moves with the logarithm
    // of each fitted part's factor: fitted() rows of drivers() sounds, row
    // after row.
    void sensitivities(std::span<complex> moved);
    // The impedance the amplifier sees at the last solution.
    complex load() const { return evaluator_.load(); }

private:
    Evaluator evaluator_;
    std::vector<std::size_t> fitted_;
    std::vector<double> grid_;
    std::vector<double> factors_;  // of every part, 1 for those not fitted
};

}  // namespace tarrowby
