#include "fit/played.h"

#include <stdexcept>
#include <utility>

namespace tarrowby {

PlayedSounds::PlayedSounds(Network network, std::vector<FittedElement> fitted, std::vector<DriverLoad> drivers,
                           std::vector<double> grid, std::vector<std::vector<complex>> gains)
    : network_(std::move(network)), fitted_(std::move(fitted)), drivers_(std::move(drivers)), grid_(std::move(grid)),
      gains_(std::move(gains)), solver_(network_), scales_(network_.elements.size(), 1.0)
{}

void PlayedSounds::at_point(std::size_t i)
{
    point_ = i;
    solver_.set_frequency(grid_[i]);
}

void PlayedSounds::solve(std::span<const double> factors, std::span<complex> sounds)
{
    if (factors.size() != fitted_.size() || sounds.size() != drivers_.size())
        throw std::invalid_argument("one factor per fitted element and one sound per driver");
    // A capacitor's admittance grows with its value; a coil's and a resistor's fall.
    for (std::size_t j = 0; j < fitted_.size(); ++j)
        scales_[fitted_[j].element] = fitted_[j].part == Part::capacitor ? factors[j] : 1 / factors[j];
    const std::vector<complex>& v = solver_.solve(scales_.data());
    for (std::size_t d = 0; d < drivers_.size(); ++d) {
        const DriverLoad& driver = drivers_[d];
        sounds[d] =
            (v[static_cast<std::size_t>(driver.plus)] - v[static_cast<std::size_t>(driver.minus)]) * gains_[d][point_];
    }
}

}  // namespace tarrowby
