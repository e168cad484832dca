// Parts bought to a tolerance: a Monte Carlo over a network's parts, and the
// band each curve stays within.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "analysis/networks.h"

namespace tarrowby {

struct Tolerance {
    double percent;  // each part within +-percent of its value
    int trials = 1000;
    std::uint64_t seed = 1;
    unsigned threads = 0;  // the trials' threads: 0 for one on each processor it may use (usable_processors)
    // Told now and then, on the calling thread, the fraction of the work
    // done (0 to 1), for a person waiting on a large network; or nothing.
    std::function<void(double)> progress = {};
};

// The 5th and 95th percentiles of a curve at every frequency across the
// trials: dB for a level, ohms for an impedance.
struct Band {
    std::string name;  // the curve's
    std::vector<double> p5;
    std::vector<double> p95;
};

// The factors of every part in every trial, trial after trial, each part in
// the order of the description: 1 + percent / 100 x (2u - 1), with u uniform
// in [0, 1) taken from the top 53 bits of std::mt19937_64 seeded by the seed
// (so that every standard library draws the same numbers).
std::vector<double> part_factors(const Tolerance& tolerance, std::size_t parts);

// The bands of the network's curves with its parts (not its drivers, nor the
// coils' resistances) varied, unnamed: one band per driver and one for the
// sum (of their sound, Evaluator::sound, in dB: of the voltage where they
// have no response file), or one for the impedance at the network's input
// (Measure::impedance). Every trial's factors are drawn first, in
// trial order; then the frequencies are shared among the threads, each with
// an evaluator of its own that solves all the trials of one frequency before
// the next. So the bands are the same whatever the number of threads.
std::vector<Band> tolerance_bands(const DesignNetwork& network, const std::vector<double>& hz,
                                  const Tolerance& tolerance, Measure measure);

// The value below which `fraction` of the values lie, linear between the
// order statistics at (n - 1) x fraction; the values are reordered.
double percentile(std::vector<double>& values, double fraction);

}  // namespace tarrowby
