// Tolerance bands against a Monte Carlo of the same network written out here:
// its own random numbers (splitmix64), the network as its divider or its
// impedance worked out directly, and its own percentiles. With 1,000 trials
// of 5 % parts a percentile is known to about 0.03 dB, so the two agree
// within 0.15 dB.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "analysis/response.h"
#include "design/designs.h"
#include "drivers/measured.h"

namespace tarrowby {

namespace {
using cplx = std::complex<double>;
// Checks the tolerance bands that design_response returns, in two ways. For three networks the
// parts are varied again here by a separate generator, each network is solved by its own
// complex-number model at the response's own frequencies, and the 5th and 95th percentiles are
// compared in dB. The two sides share only the nominal part values from compute_design, so a
// mistake in the program's network or percentile code would not be repeated here. The other tests
// need no model: they check what must hold for zero tolerance, for equal and different seeds, for
// response files and for preferred parts.
constexpr double pi = std::numbers::pi;

// The state only steps by a constant and the mixing works on a copy, so a seed fixes the whole
// sequence. The unsigned arithmetic is meant to wrap.
class SplitMix64 {
public:
    explicit SplitMix64(std::uint64_t seed) : state_(seed) {}
    // Uniform in [-1, 1).
    double symmetric()
    {
        std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        z ^= z >> 31;
        // The shift leaves 53 bits, as many as a double holds exactly, and the divisor is 2 to the
        // 53rd. The quotient is therefore below 1: a shifted value of 2 to the 52nd gives 0.5 and
        // so a result of 0.
        return 2 * (static_cast<double>(z >> 11) / 9007199254740992.0) - 1;
    }

private:
    std::uint64_t state_;
};

// The 5th or 95th percentile as the sorted sample gives it, linear between its neighbours.
double sample_percentile(std::vector<double> sample, double fraction)
{
    // The sample is taken by value, so sorting leaves the caller's order alone. It must not be
    // empty, since size() - 1 would wrap around.
    std::sort(sample.begin(), sample.end());
    // With 1,000 values and a fraction of 0.05 this is 49.95, so the result lies 95 % of the way
    // from sample[49] to sample[50].
    double at = fraction * static_cast<double>(sample.size() - 1);
    std::size_t below = static_cast<std::size_t>(at);
    // The largest value has no upper neighbour and stands in for it, which keeps a fraction of 1
    // inside the vector.
    double above = below + 1 < sample.size() ? sample[below + 1] : sample[below];
    return sample[below] + (at - static_cast<double>(below)) * (above - sample[below]);
}

// One curve's value at a frequency for one draw of the parts (factors by name).
using Model = std::function<std::vector<double>(double hz, const std::map<std::string, double>& factor)>;

struct Percentiles {
    std::vector<std::vector<double>> p5;  // by curve, then frequency
    std::vector<std::vector<double>> p95;
};

// The names in parts must cover every factor the model asks for, because the models use at(),
// which throws on an unknown name. The model must return at least as many values as there are
// curves, in the order of the program's bands.
Percentiles independent_monte_carlo(const std::vector<std::string>& parts, const Model& model,
                                    const std::vector<double>& hz, std::size_t curves, int trials)
{
    SplitMix64 random(20261222);
    // The draws are made once, before the loop over frequencies, so one trial is the same set of
    // parts across the whole curve. Each factor lies between 0.95 and 1.05, which matches the 5 %
    // the callers ask of the program.
    std::vector<std::map<std::string, double>> draws(static_cast<std::size_t>(trials));
    for (auto& draw : draws)
        for (const std::string& part : parts)
            draw[part] = 1 + 0.05 * random.symmetric();
    // Only the curves are sized here. The inner vectors grow by one value per frequency, so their
    // index is the index into hz.
    Percentiles result{std::vector<std::vector<double>>(curves), std::vector<std::vector<double>>(curves)};
    for (double f : hz) {
        std::vector<std::vector<double>> samples(curves);
        for (const auto& draw : draws) {
            std::vector<double> values = model(f, draw);
            for (std::size_t c = 0; c < curves; ++c)
                samples[c].push_back(values[c]);
        }
        for (std::size_t c = 0; c < curves; ++c) {
            result.p5[c].push_back(sample_percentile(samples[c], 0.05));
            result.p95[c].push_back(sample_percentile(samples[c], 0.95));
        }
    }
    return result;
}

double db(cplx v) { return 20 * std::log10(std::abs(v)); }
cplx parallel(cplx a, cplx b) { return a * b / (a + b); }

// A Tolerance is given as percent, trials and seed, with an optional number of threads. The key
// must be that of an existing design, since the result of find_design is dereferenced at once.
Response with_tolerance(char key, std::vector<float> entries, Tolerance tolerance,
                        std::optional<Series> series = std::nullopt)
{
    const Design& design = *find_design(key);
    return design_response(design, compute_design(design, entries), series, {}, {{}, tolerance});
}

// The program's bands against the independent ones, each in dB (an impedance as 20 log of the ratio).
void expect_bands_agree(const Response& response, const Percentiles& independent, bool ohms)
{
    ASSERT_TRUE(response.tolerance);
    const std::vector<Band>& bands = response.tolerance->bands;
    ASSERT_EQ(bands.size(), independent.p5.size());
    // Decibel values are subtracted, but impedances are compared by ratio, so one limit serves
    // both: 0.15 dB is about 1.7 % of an impedance, whatever its size.
    auto difference = [ohms](double a, double b) { return ohms ? 20 * std::log10(a / b) : a - b; };
    for (std::size_t c = 0; c < bands.size(); ++c)
        for (std::size_t i = 0; i < response.frequencies.size(); ++i) {
            EXPECT_NEAR(difference(bands[c].p5[i], independent.p5[c][i]), 0, 0.15)
                << bands[c].name << " 5th percentile at " << response.frequencies[i] << " Hz";
            EXPECT_NEAR(difference(bands[c].p95[i], independent.p95[c][i]), 0, 0.15)
                << bands[c].name << " 95th percentile at " << response.frequencies[i] << " Hz";
        }
}

// Second-order two-way: C1 into L1 across the 6-ohm tweeter, wired reversed;
// L2 into C2 across the 8-ohm woofer; the sum of the two.
TEST(ToleranceBands, SecondOrderTwoWayAgreesWithAnIndependentMonteCarloOfItsDividers)
{
    Response response = with_tolerance('3', {2500, 6, 8}, {5, 1000, 1});
    DesignValues v = compute_design(*find_design('3'), std::vector<float>{2500, 6, 8});
    Model model = [&v](double hz, const std::map<std::string, double>& k) {
        cplx jw(0, 2 * pi * hz);
        // The names hold impedances, not part values. Capacitors are scaled from microfarads and
        // inductors from millihenries, and the random factor applies to the part before the
        // impedance is taken.
        cplx c1 = 1.0 / (jw * (v["C1"] * 1e-6 * k.at("C1"))), l1 = jw * (v["L1"] * 1e-3 * k.at("L1"));
        cplx l2 = jw * (v["L2"] * 1e-3 * k.at("L2")), c2 = 1.0 / (jw * (v["C2"] * 1e-6 * k.at("C2")));
        // The minus sign is the reversed wiring. It leaves the tweeter's own level alone but
        // decides the sum, because the two second-order outputs are half a turn apart and would
        // cancel around the crossover.
        cplx tweeter = -parallel(l1, 6.0) / (c1 + parallel(l1, 6.0));
        cplx woofer = parallel(c2, 8.0) / (l2 + parallel(c2, 8.0));
        // The sum is taken of the complex outputs, before the conversion to dB, so that phase
        // counts.
        return std::vector<double>{db(tweeter), db(woofer), db(tweeter + woofer)};
    };
    expect_bands_agree(response,
                       independent_monte_carlo({"C1", "L1", "L2", "C2"}, model, response.frequencies, 3, 1000), false);
    EXPECT_EQ(response.tolerance->bands[2].name, "sum");
}

// The leveling circuit: R1 and C1 in series across Re + j w Le.
TEST(ToleranceBands, LevelingCircuitImpedanceAgreesWithAnIndependentMonteCarlo)
{
    Response response = with_tolerance('i', {0.7f, 6.3f}, {5, 1000, 1});
    DesignValues v = compute_design(*find_design('i'), std::vector<float>{0.7f, 6.3f});
    Model model = [&v](double hz, const std::map<std::string, double>& k) {
        cplx jw(0, 2 * pi * hz);
        // Only the network's parts vary; the driver's resistance and inductance stay nominal in
        // each trial. Le_H is already in henries and needs no scaling.
        cplx driver = double(v["Re"]) + jw * double(v["Le_H"]);
        cplx branch = v["R1"] * k.at("R1") + 1.0 / (jw * (v["C1"] * 1e-6 * k.at("C1")));
        return std::vector<double>{std::abs(parallel(driver, branch))};
    };
    expect_bands_agree(response, independent_monte_carlo({"R1", "C1"}, model, response.frequencies, 1, 1000), true);
    EXPECT_EQ(response.tolerance->bands[0].name, "with network");
}

// The notch without Q's alone: R1, L1 and C1 in series.
TEST(ToleranceBands, NotchAloneAgreesWithAnIndependentMonteCarlo)
{
    Response response = with_tolerance('n', {35, 8}, {5, 1000, 1});
    DesignValues v = compute_design(*find_design('n'), std::vector<float>{35, 8});
    Model model = [&v](double hz, const std::map<std::string, double>& k) {
        cplx jw(0, 2 * pi * hz);
        // Near resonance the last two terms cancel and little more than R1 is left, so there the
        // band follows the resistor's tolerance as well as the shift of the resonance.
        cplx z = v["R1"] * k.at("R1") + jw * (v["L1"] * 1e-3 * k.at("L1")) + 1.0 / (jw * (v["C1"] * 1e-6 * k.at("C1")));
        return std::vector<double>{std::abs(z)};
    };
    expect_bands_agree(response, independent_monte_carlo({"R1", "L1", "C1"}, model, response.frequencies, 1, 1000),
                       true);
}

TEST(ToleranceBands, NoToleranceGivesBandsThatAreTheCurvesThemselves)
{
    // With no tolerance the 50 trials are identical, so both percentiles must fall on the nominal
    // curve. One key gives a crossover and the other a different kind of design.
    for (char key : {'8', 'r'}) {
        Response response = key == '8' ? with_tolerance('8', {350, 6, 8, 4}, {0, 50, 1})
                                       : with_tolerance('r', {6.3f, 0.45f, 3.1f, 35}, {0, 50, 1});
        ASSERT_TRUE(response.tolerance);
        for (const Band& band : response.tolerance->bands) {
            // The curve is looked up by name, so this test does not depend on bands and curves
            // being in the same order.
            const Curve* curve = nullptr;
            for (const Curve& c : response.curves)
                if (c.name == band.name)
                    curve = &c;
            ASSERT_NE(curve, nullptr) << band.name;
            for (std::size_t i = 0; i < curve->magnitude.size(); ++i) {
                EXPECT_DOUBLE_EQ(band.p5[i], curve->magnitude[i]) << band.name << " at point " << i;
                EXPECT_DOUBLE_EQ(band.p95[i], curve->magnitude[i]) << band.name << " at point " << i;
            }
        }
    }
}

TEST(ToleranceBands, ASeedGivesTheSameBandsAgainOnAnyNumberOfThreadsAndAnotherSeedOthers)
{
    // The bands are returned as a copy, which is needed because the Response they come from is a
    // temporary.
    auto bands = [](std::uint64_t seed, unsigned threads) {
        return with_tolerance('4', {350, 6, 8, 4}, {5, 200, seed, threads}).tolerance->bands;
    };
    std::vector<Band> first = bands(7, 1), other = bands(8, 1);
    bool differs = false;
    // The vectors are compared exactly, without a margin, so the share of work given to a thread
    // must not affect which random numbers a trial gets. The single-thread run repeats the
    // reference, and 0 must give the same bands too.
    for (unsigned threads : {1u, 3u, 7u, 0u}) {
        std::vector<Band> again = bands(7, threads);
        for (std::size_t c = 0; c < first.size(); ++c) {
            EXPECT_EQ(first[c].p5, again[c].p5) << threads << " threads";
            EXPECT_EQ(first[c].p95, again[c].p95) << threads << " threads";
        }
    }
    // One differing curve is enough; the bands of two seeds need not differ everywhere.
    for (std::size_t c = 0; c < first.size(); ++c)
        differs = differs || first[c].p5 != other[c].p5;
    EXPECT_TRUE(differs);
}

// With response files the bands are of what each driver plays, in dB SPL: of
// no tolerance, the curves themselves; of 5 %, around them.
TEST(ToleranceBands, WithResponseFilesAreOfTheDriversSound)
{
    const Design& design = *find_design('8');
    DesignValues values = compute_design(design, std::vector<float>{350, 6, 8, 4});
    // The first file is flat and has no phase column; the second slopes and carries phase, which
    // affects how the drivers add up.
    for (const char* file : {"20 90\n20000 90\n", "10 80 30\n1000 86 0\n40000 95 -60\n"}) {
        DriverFiles files;
        for (DriverRole role : {DriverRole::tweeter, DriverRole::midrange, DriverRole::woofer})
            files.sound[role] =
                std::make_shared<const MeasuredCurve>(parse_measurement(file, "driver.frd", Measure::sound_pressure));
        for (double percent : {0.0, 5.0}) {
            Response response = design_response(design, values, std::nullopt, files, {{}, Tolerance{percent, 50, 1}});
            ASSERT_TRUE(response.tolerance);
            const std::vector<Band>& bands = response.tolerance->bands;
            // Bands and curves are paired by index below, so their numbers have to match first.
            ASSERT_EQ(bands.size(), response.curves.size());
            for (std::size_t c = 0; c < bands.size(); ++c)
                for (std::size_t i = 0; i < response.frequencies.size(); ++i) {
                    double db = response.curves[c].magnitude[i];
                    if (percent == 0) {
                        EXPECT_DOUBLE_EQ(bands[c].p5[i], db) << bands[c].name << " at point " << i;
                        EXPECT_DOUBLE_EQ(bands[c].p95[i], db) << bands[c].name << " at point " << i;
                    } else {
                        // The nominal curve may lie up to 0.5 dB outside the band, since 50 trials
                        // place a percentile only roughly. At 90 dB the 5th percentile may reach
                        // 90.5 and the 95th may drop to 89.5.
                        EXPECT_LE(bands[c].p5[i], db + 0.5) << bands[c].name << " at point " << i;
                        EXPECT_GE(bands[c].p95[i], db - 0.5) << bands[c].name << " at point " << i;
                    }
                }
        }
    }
}

TEST(ToleranceBands, WithPreferredPartsTheBandsAreThoseOfThePartsBought)
{
    Response response = with_tolerance('3', {2500, 6, 8}, {5, 100, 1}, Series::e12);
    ASSERT_TRUE(response.tolerance);
    // With a series given, the last band carries its name, where the same design without one has
    // plain "sum". The widest band must be reported for the preferred parts as well.
    EXPECT_EQ(response.tolerance->bands.back().name, "sum (E12)");
    EXPECT_EQ(response.tolerance->widest.name, "sum (E12)");
}
}

}  // namespace tarrowby
