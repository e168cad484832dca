#include "analysis/evaluator.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace tarrowby {

namespace {
// NaN fails the comparison, infinity the second test.
bool positive_finite(double value) { return value > 0 && std::isfinite(value); }
}

// solver_ keeps a reference into network_, so network_ must be declared, and so built, before it.
// Elements that are not parts keep their scale of 1.
Evaluator::Evaluator(DesignNetwork network)
    : network_(std::move(network)), solver_(network_.circuit), scales_(network_.circuit.elements.size(), 1.0),
      gains_(network_.drivers.size(), 1.0), voltages_(network_.drivers.size()), sounds_(network_.drivers.size())
{
    for (std::size_t e : network_.part_elements)
        built_values_.push_back(network_.circuit.elements[e].value);
}

// Every one of them, before any is taken: a refused table leaves the values as they were.
void Evaluator::check_part_values(std::span<const double> values) const
{
    if (values.size() != parts())
        throw std::invalid_argument("other part values are one for each part of the network");
    if (!std::all_of(values.begin(), values.end(), positive_finite))
        throw std::domain_error("a part of the network has no positive finite value");
}

// Factors apply to the built values, not to the last ones set: 2 given twice is still 2. On an 8
// ohm resistor it gives scale 0.5, so 16 ohms.
void Evaluator::set_part_factors(std::span<const double> factors)
{
    check_part_values(factors);
    for (std::size_t p = 0; p < factors.size(); ++p) {
        std::size_t e = network_.part_elements[p];
        // A capacitor's admittance grows with its value, a coil's and a resistor's falls with it.
        scales_[e] = network_.circuit.elements[e].kind == ElementKind::capacitor ? factors[p] : 1 / factors[p];
    }
}

void Evaluator::set_part_values(std::span<const double> values)
{
    check_part_values(values);
    for (std::size_t p = 0; p < values.size(); ++p) {
        std::size_t e = network_.part_elements[p];
        // A coil built as 1 mH and now 1.25 mH has ratio 1.25 and scale 0.8.
        double ratio = values[p] / built_values_[p];
        scales_[e] = network_.circuit.elements[e].kind == ElementKind::capacitor ? ratio : 1 / ratio;
    }
}

void Evaluator::set_frequency(double hz)
{
    solver_.set_frequency(hz);
    for (std::size_t d = 0; d < gains_.size(); ++d) {
        const DriverLoad& driver = network_.drivers[d];
        gains_[d] = driver.sound ? driver.sound->at(hz) : 1.0;
        for (const std::shared_ptr<const SoundEffect>& effect : driver.effects)
            gains_[d] *= effect->gain(hz);
    }
}

void Evaluator::solve()
{
    const std::vector<complex>& v = solver_.solve(scales_.data());
    sum_ = 0;
    for (std::size_t d = 0; d < voltages_.size(); ++d) {
        const DriverLoad& driver = network_.drivers[d];
        voltages_[d] = v[static_cast<std::size_t>(driver.plus)] - v[static_cast<std::size_t>(driver.minus)];
        // A driver's sound: its voltage times its response file's gain and every effect on it. Nowhere else.
        // An ideal driver's is its voltage itself, not a product with 1 that could turn a zero's sign.
        sounds_[d] = driver.sound || !driver.effects.empty() ? voltages_[d] * gains_[d] : voltages_[d];
        sum_ += sounds_[d];
    }
}

// Multiplying by the gain is enough, since no gain depends on a part's value. `sounds` may hold at
// most drivers() entries.
void Evaluator::sound_sensitivities(std::size_t p, std::span<complex> sounds)
{
    std::size_t e = network_.part_elements[p];
    const std::vector<complex>& moved = solver_.voltage_sensitivity(e, scales_.data());
    // A capacitor's admittance grows with its value, a coil's and a resistor's falls with it.
    double direction = network_.circuit.elements[e].kind == ElementKind::capacitor ? 1 : -1;
    for (std::size_t d = 0; d < sounds.size(); ++d) {
        const DriverLoad& driver = network_.drivers[d];
        complex across = moved[static_cast<std::size_t>(driver.plus)] - moved[static_cast<std::size_t>(driver.minus)];
        sounds[d] = direction * across * gains_[d];
    }
}

// 1 V over the source current: 0.125 A gives 8 ohms.
complex Evaluator::load() const { return quotient(1.0, solver_.source_current(scales_.data())); }

// Uses the part values now set and leaves the evaluator at the grid's last frequency. A point that
// cannot be solved throws, and the whole grid is lost.
GridEvaluation Evaluator::evaluate_grid(const std::vector<double>& hz)
{
    GridEvaluation grid{
        std::vector<std::vector<complex>>(drivers()), std::vector<std::vector<complex>>(drivers()), {}, {}};
    for (std::size_t d = 0; d < drivers(); ++d) {
        grid.voltages[d].reserve(hz.size());
        grid.sounds[d].reserve(hz.size());
    }
    grid.sum.reserve(hz.size());
    grid.load.reserve(hz.size());
    for (double f : hz) {
        at(f);
        for (std::size_t d = 0; d < drivers(); ++d) {
            grid.voltages[d].push_back(voltages_[d]);
            grid.sounds[d].push_back(sounds_[d]);
        }
        grid.sum.push_back(sum_);
        grid.load.push_back(load());
    }
    return grid;
}

}  // namespace tarrowby
