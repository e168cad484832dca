#include "analysis/tolerance.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace tarrowby {

std::vector<double> part_factors(const Tolerance& tolerance, std::size_t parts)
{
    std::mt19937_64 engine(tolerance.seed);
    std::vector<double> factors(static_cast<std::size_t>(tolerance.trials) * parts);
    for (double& factor : factors) {
        double u = static_cast<double>(engine() >> 11) * 0x1.0p-53;
        factor = 1 + tolerance.percent / 100 * (2 * u - 1);
    }
    return factors;
}

double percentile(std::vector<double>& values, double fraction)
{
    double position = static_cast<double>(values.size() - 1) * fraction;
    auto below = static_cast<std::ptrdiff_t>(std::floor(position));
    std::nth_element(values.begin(), values.begin() + below, values.end());
    double low = values[static_cast<std::size_t>(below)];
    if (below + 1 >= static_cast<std::ptrdiff_t>(values.size()))
        return low;
    double high = *std::min_element(values.begin() + below + 1, values.end());
    return low + (position - static_cast<double>(below)) * (high - low);
}

namespace {
// Each element's admittance scale in each trial, trial after trial: a
// capacitor's admittance grows with its value, a coil's and a resistor's
// falls with it; what is not a part keeps its value.
std::vector<double> admittance_scales(const DesignNetwork& network, const Tolerance& tolerance)
{
    std::size_t parts = network.part_elements.size(), elements = network.circuit.elements.size();
    std::vector<double> factors = part_factors(tolerance, parts);
    std::vector<double> scales(static_cast<std::size_t>(tolerance.trials) * elements, 1.0);
    for (std::size_t trial = 0; trial < static_cast<std::size_t>(tolerance.trials); ++trial)
        for (std::size_t p = 0; p < parts; ++p) {
            std::size_t e = network.part_elements[p];
            double factor = factors[trial * parts + p];
            scales[trial * elements + e] = network.circuit.elements[e].part == Part::capacitor ? factor : 1 / factor;
        }
    return scales;
}
}

std::vector<Band> tolerance_bands(const DesignNetwork& network, const std::vector<double>& hz,
                                  const Tolerance& tolerance, Measure measure)
{
    std::size_t trials = static_cast<std::size_t>(tolerance.trials), elements = network.circuit.elements.size();
    std::size_t drivers = network.drivers.size();
    std::vector<double> scales = admittance_scales(network, tolerance);
    std::size_t curves = measure == Measure::levels ? drivers + 1 : 1;
    std::vector<Band> bands(curves);
    for (Band& band : bands) {
        band.p5.reserve(hz.size());
        band.p95.reserve(hz.size());
    }
    std::vector<std::vector<double>> samples(curves, std::vector<double>(trials));
    NodalSolver solver(network.circuit);
    for (double f : hz) {
        solver.set_frequency(f);
        for (std::size_t trial = 0; trial < trials; ++trial) {
            const double* scale = &scales[trial * elements];
            const std::vector<complex>& v = solver.solve(scale);
            if (measure == Measure::impedance) {
                samples[0][trial] = portable_abs(1.0 / solver.source_current(scale));
                continue;
            }
            complex sum = 0;
            for (std::size_t d = 0; d < drivers; ++d) {
                complex level = v[static_cast<std::size_t>(network.drivers[d].plus)] -
                                v[static_cast<std::size_t>(network.drivers[d].minus)];
                samples[d][trial] = decibels(level);
                sum += level;
            }
            samples[drivers][trial] = decibels(sum);
        }
        for (std::size_t c = 0; c < curves; ++c) {
            bands[c].p5.push_back(percentile(samples[c], 0.05));
            bands[c].p95.push_back(percentile(samples[c], 0.95));
        }
    }
    return bands;
}

}  // namespace tarrowby
