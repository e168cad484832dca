/*
 * Keeps one evaluator and a factor for every part of the network, and maps the fit's shorter list
 * of factors onto it. A frequency is set first, then solve() finds the sounds, and sensitivities()
 * reads from that solution.
 */
#include "fit/played.h"

#include <stdexcept>
#include <utility>

namespace tarrowby {

PlayedSounds::PlayedSounds(DesignNetwork network, std::vector<std::size_t> fitted, std::vector<double> grid)
    : evaluator_(std::move(network)), fitted_(std::move(fitted)), grid_(std::move(grid)),
      factors_(evaluator_.parts(), 1.0)
{}

void PlayedSounds::solve(std::span<const double> factors, std::span<complex> sounds)
{
    if (factors.size() != fitted_.size() || sounds.size() != evaluator_.drivers())
        throw std::invalid_argument("one factor per fitted part and one sound per driver");
    // Only the fitted places are written, so the others keep the 1 they were constructed with.
    for (std::size_t j = 0; j < fitted_.size(); ++j)
        factors_[fitted_[j]] = factors[j];
    evaluator_.set_part_factors(factors_);
    evaluator_.solve();
    for (std::size_t d = 0; d < sounds.size(); ++d)
        sounds[d] = evaluator_.sound(d);
}

void PlayedSounds::sensitivities(std::span<complex> moved)
{
    if (moved.size() != fitted_.size() * evaluator_.drivers())
        throw std::invalid_argument("one sound per driver for each fitted part");
    // Row j is a view into the caller's buffer: with two drivers, part 1 fills elements 2 and 3.
    for (std::size_t j = 0; j < fitted_.size(); ++j)
        evaluator_.sound_sensitivities(fitted_[j], moved.subspan(j * evaluator_.drivers(), evaluator_.drivers()));
}

}  // namespace tarrowby
