// What the drivers play with the fitted parts at other values: the one place
// the fit asks the network, at each point of its grid, for each driver's
// sound. Built once; asked thousands of times without allocating.
#pragma once

#include <span>
#include <vector>

#include "analysis/circuit.h"
#include "analysis/networks.h"

namespace tarrowby {

// An element whose value the fit changes: a part of the design or a pad's resistor.
struct FittedElement {
    std::size_t element;  // in the network's elements
    Part part;
};

class PlayedSounds {
public:
    // The network with the drivers' files; `gains` holds each driver's file
    // (or flat gain) at each point of the grid: [driver][point].
    PlayedSounds(Network network, std::vector<FittedElement> fitted, std::vector<DriverLoad> drivers,
                 std::vector<double> grid, std::vector<std::vector<complex>> gains);
    PlayedSounds(const PlayedSounds&) = delete;
    PlayedSounds& operator=(const PlayedSounds&) = delete;

    std::size_t points() const { return grid_.size(); }
    std::size_t drivers() const { return drivers_.size(); }
    std::size_t fitted() const { return fitted_.size(); }

    // Works out the elements at grid point i for the solutions that follow.
    void at_point(std::size_t i);
    // Each driver's sound at that point with each fitted element's value
    // times its factor: one factor per fitted element, one sound per driver.
    // Throws std::domain_error where the network cannot be solved.
    void solve(std::span<const double> factors, std::span<complex> sounds);

private:
    Network network_;
    std::vector<FittedElement> fitted_;
    std::vector<DriverLoad> drivers_;
    std::vector<double> grid_;
    std::vector<std::vector<complex>> gains_;
    NodalSolver solver_;
    std::vector<double> scales_;  // of each element's admittance
    std::size_t point_ = 0;
};

}  // namespace tarrowby
