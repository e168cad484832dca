// The evaluator against the network worked out another way: each driver's
// voltage from the nodal analysis of the circuit alone, its sound as that
// voltage times its file's gain written out here, the load from the source
// current, and other part values against a network built from them.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <stdexcept>
#include <utility>
#include <vector>

#include "analysis/evaluator.h"
#include "design/designs.h"
#include "drivers/measured.h"

namespace tarrowby {

namespace {
const Design& second_order_two_way() { return *find_design('3'); }
DesignValues values_at(float crossover_hz)
{
    return compute_design(second_order_two_way(), std::vector<float>{crossover_hz, 6, 8});
}

double relative(complex got, complex expected) { return std::abs(got - expected) / std::abs(expected); }

// A tweeter file rising from 84 dB at 100 Hz to 96 dB at 10 kHz, linear in log f, with its phase falling 90 degrees.
std::shared_ptr<const MeasuredCurve> rising_file()
{
    return std::make_shared<const MeasuredCurve>(
        parse_measurement("100 84 0\n10000 96 -90\n", "tweeter.frd", Measure::sound_pressure));
}
complex rising_gain(double hz)
{
    double t = std::log10(hz / 100) / 2;  // 0 at 100 Hz, 1 at 10 kHz
    return std::polar(std::pow(10.0, (84 + 12 * t) / 20), -t * std::numbers::pi / 2);
}

TEST(Evaluator, GivesEachDriversVoltageAndSoundTheirSumAndTheLoad)
{
    DriverFiles files;
    files.sound[DriverRole::tweeter] = rising_file();
    DesignNetwork network = design_network(second_order_two_way(), values_at(2500), Including::everything, files);
    Evaluator evaluator(network);
    ASSERT_EQ(evaluator.drivers(), 2u);
    for (double hz : {150.0, 1000.0, 2500.0, 7000.0}) {
        evaluator.at(hz);
        std::vector<complex> v = node_voltages(network.circuit, hz);
        complex sum = 0;
        for (std::size_t d = 0; d < 2; ++d) {
            const DriverLoad& driver = network.drivers[d];
            complex across = v[static_cast<std::size_t>(driver.plus)] - v[static_cast<std::size_t>(driver.minus)];
            complex sound = driver.role == DriverRole::tweeter ? across * rising_gain(hz) : across;
            EXPECT_LT(relative(evaluator.voltage(d), across), 1e-12) << hz;
            EXPECT_LT(relative(evaluator.sound(d), sound), 1e-9) << hz;
            sum += sound;
        }
        EXPECT_LT(relative(evaluator.sum(), sum), 1e-9) << hz;
        EXPECT_LT(relative(evaluator.load(), input_impedance(network.circuit, hz)), 1e-12) << hz;
    }
    GridEvaluation grid = evaluator.evaluate_grid({1000, 2500});
    evaluator.at(2500);
    EXPECT_EQ(grid.sounds[0][1], evaluator.sound(0));
    EXPECT_EQ(grid.voltages[1][1], evaluator.voltage(1));
    EXPECT_EQ(grid.sum[1], evaluator.sum());
    EXPECT_EQ(grid.load[1], evaluator.load());
}

// Other values given to one evaluator play as the network built from them.
TEST(Evaluator, TakesOtherPartValuesWithoutBeingBuiltAgain)
{
    const Design& design = second_order_two_way();
    Evaluator evaluator(design_network(design, values_at(2500)));
    ASSERT_EQ(evaluator.parts(), design.network->parts.size());
    DesignValues other = values_at(1800);
    Evaluator built(design_network(design, other));
    // Every component at 1.07 times its value: the network of those values built directly.
    DesignValues scaled = values_at(2500);
    for (Quantity& part : scaled.components)
        part.value *= 1.07f;
    Evaluator scaled_built(design_network(design, scaled));
    std::vector<double> factors;
    for (double value : part_values(design, scaled)) {
        std::size_t p = factors.size();
        factors.push_back(value / part_values(design, values_at(2500))[p]);
    }
    for (double hz : {200.0, 1800.0, 2500.0, 9000.0}) {
        evaluator.set_part_values(part_values(design, other));
        evaluator.at(hz);
        built.at(hz);
        for (std::size_t d = 0; d < 2; ++d)
            EXPECT_LT(relative(evaluator.sound(d), built.sound(d)), 1e-10) << hz;
        EXPECT_LT(relative(evaluator.load(), built.load()), 1e-10) << hz;
        evaluator.set_part_factors(factors);
        evaluator.solve();
        scaled_built.at(hz);
        EXPECT_LT(relative(evaluator.sum(), scaled_built.sum()), 1e-10) << hz;
        EXPECT_LT(relative(evaluator.load(), scaled_built.load()), 1e-10) << hz;
        // Factors of 1: the values it was built with, exactly.
        evaluator.set_part_factors(std::vector<double>(evaluator.parts(), 1.0));
        evaluator.solve();
        Evaluator again(design_network(design, values_at(2500)));
        again.at(hz);
        EXPECT_EQ(evaluator.sum(), again.sum()) << hz;
    }
}

TEST(Evaluator, RefusesValuesAndFrequenciesItCannotSolve)
{
    Evaluator evaluator(design_network(second_order_two_way(), values_at(2500)));
    std::size_t parts = evaluator.parts();
    EXPECT_THROW(evaluator.set_part_values(std::vector<double>(parts + 1, 1e-3)), std::invalid_argument);
    EXPECT_THROW(evaluator.set_part_factors(std::vector<double>(parts - 1, 1.0)), std::invalid_argument);
    for (double bad : {0.0, -1.0, std::numeric_limits<double>::infinity(), std::nan("")}) {
        std::vector<double> factors(parts, 1.0);
        factors.back() = bad;
        EXPECT_THROW(evaluator.set_part_factors(factors), std::domain_error) << bad;
        EXPECT_THROW(evaluator.set_part_values(factors), std::domain_error) << bad;
        if (bad <= 0 || std::isnan(bad)) {
            EXPECT_THROW(evaluator.at(bad), std::invalid_argument) << bad;
        }
    }
    // What was refused left the values as they were.
    Evaluator fresh(design_network(second_order_two_way(), values_at(2500)));
    evaluator.at(1000);
    fresh.at(1000);
    EXPECT_EQ(evaluator.sum(), fresh.sum());
}
}

// A sound 40 us later: its phase turned by -360 degrees x f x 40 us.
struct DelayOf40us : SoundEffect {
    complex gain(double hz) const override { return std::polar(1.0, -2 * std::numbers::pi * hz * 40e-6); }
};

// The sensitivities of the sounds, from one solution, are what solving again
// with each part a little larger and a little smaller gives: a three-way with
// coil resistances (nodes of their own), a delayed tweeter with a file, and
// a driver wired the other way round.
TEST(Evaluator, SoundSensitivitiesAreThoseOfSolvingAgain)
{
    const Design& design = *find_design('8');
    DesignValues values = compute_design(design, std::vector<float>{400, 6, 8, 4});
    DriverFiles files;
    files.sound[DriverRole::tweeter] = rising_file();
    CoilResistance resistance;
    resistance.ohms_per_mh = 0.4;
    DesignNetwork network = design_network(design, values, Including::everything, files, resistance);
    network.drivers[0].effects.push_back(std::make_shared<const DelayOf40us>());
    std::swap(network.drivers[1].plus, network.drivers[1].minus);
    Evaluator evaluator(network);
    const double h = 1e-5;
    std::vector<complex> analytic(evaluator.drivers()), up(evaluator.drivers()), down(evaluator.drivers());
    for (double hz : {60.0, 400.0, 1300.0, 6000.0}) {
        evaluator.set_frequency(hz);
        for (std::size_t p = 0; p < evaluator.parts(); ++p) {
            std::vector<double> factors(evaluator.parts(), 1.0);
            evaluator.set_part_factors(factors);
            evaluator.solve();
            evaluator.sound_sensitivities(p, analytic);
            for (auto [step, sounds] : {std::pair{h, &up}, std::pair{-h, &down}}) {
                factors[p] = std::exp(step);
                evaluator.set_part_factors(factors);
                evaluator.solve();
                for (std::size_t d = 0; d < evaluator.drivers(); ++d)
                    (*sounds)[d] = evaluator.sound(d);
            }
            for (std::size_t d = 0; d < evaluator.drivers(); ++d) {
                complex difference = (up[d] - down[d]) / (2 * h);
                double scale = std::max(std::abs(up[d]), std::abs(difference));
                EXPECT_LT(std::abs(analytic[d] - difference), 1e-6 * scale)
                    << hz << " Hz, part " << p << ", driver " << d;
            }
        }
    }
}

}  // namespace tarrowby
