// The nodal analysis and each design's network against values worked out by
// hand from filter theory and the driver model, never from this code's output.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <numbers>
#include <random>
#include <set>
#include <stdexcept>

#include "analysis/circuit.h"
#include "analysis/networks.h"
#include "analysis/response.h"
#include "design/designs.h"
#include "output/summary.h"
#include "tests/screen_fixture.h"
#include "tests/worked_examples.h"
#include "types/printed.h"

namespace tarrowby {

namespace {
constexpr double pi = std::numbers::pi;

DesignValues values_of(char key, std::vector<float> entries) { return compute_design(*find_design(key), entries); }
Response response_of(char key, std::vector<float> entries)
{
    return design_response(*find_design(key), values_of(key, entries));
}

const Curve& curve_named(const Response& response, const std::string& name)
{
    for (const Curve& curve : response.curves)
        if (curve.name == name)
            return curve;
    throw std::out_of_range(name);
}

const SectionSummary& section_named(const Response& response, const std::string& name)
{
    for (const SectionSummary& section : response.sections)
        if (section.name == name)
            return section;
    throw std::out_of_range(name);
}

Network series_capacitor_into_resistor(double c, double r)
{
    Network circuit;
    int driver = circuit.add_node();
    circuit.add(ElementKind::capacitor, source, driver, c);
    circuit.add(ElementKind::resistor, driver, ground, r);
    return circuit;
}

TEST(AnalysisFrequencies, TwentyFourthOctavesFromTwentyHertzAndTwentyKilohertzLast)
{
    std::vector<double> hz = response_frequencies();
    ASSERT_EQ(hz.size(), 241u);
    EXPECT_DOUBLE_EQ(hz.front(), 20);
    EXPECT_NEAR(hz[24], 40, 1e-9);
    EXPECT_NEAR(hz[239], 20480 / std::exp2(1 / 24.0), 1e-9);  // 19.90 kHz
    EXPECT_DOUBLE_EQ(hz.back(), 20000);
    for (std::size_t i = 1; i < 240; ++i)
        EXPECT_NEAR(hz[i] / hz[i - 1], std::exp2(1 / 24.0), 1e-12);
    // The grid's table holds what this platform's exp2 gives (glibc's rounds
    // these correctly), digit for digit: what every file was printed on.
    for (int k = 0; k < 240; ++k)
        EXPECT_EQ(hz[static_cast<std::size_t>(k)], 20 * std::exp2(k / 24.0)) << k;
}

// A series capacitor into a resistor: |H| = 1 / sqrt(1 + (1 / (w R C))^2),
// leading by atan(1 / (w R C)).
// The solver's division against the runtime library's own, bit for bit (a
// zero's sign included): operands of every size from 1e-300 to 1e300, zeros,
// both signs, and the parts' admittances 1 / (0 + j omega L).
TEST(NodalAnalysis, QuotientIsTheLibrarysComplexDivisionBitForBit)
{
    std::mt19937_64 random(20261225);
    std::uniform_real_distribution<double> mantissa(1, 2), exponent(-300, 300);
    std::uniform_int_distribution<int> kind(0, 9);
    auto operand = [&] {
        int k = kind(random);
        if (k == 0)
            return 0.0;
        double size = k < 5 ? mantissa(random) * std::pow(10.0, exponent(random) / 10)  // moderate: 1e-30 to 1e30
                            : mantissa(random) * std::pow(10.0, exponent(random));
        return k % 2 ? -size : size;
    };
    auto same = [](double a, double b) {
        return (std::isnan(a) && std::isnan(b)) || (a == b && std::signbit(a) == std::signbit(b));
    };
    for (int draw = 0; draw < 200000; ++draw) {
        complex a(operand(), operand()), b(operand(), operand());
        if (draw % 4 == 0)
            a = 1.0, b = complex(0, std::abs(b.imag()) + 1e-3);
        complex expected = a / b, got = quotient(a, b);
        ASSERT_TRUE(same(got.real(), expected.real()) && same(got.imag(), expected.imag()))
            << std::hexfloat << a << " / " << b << " = " << expected << ", not " << got;
    }
}

TEST(NodalAnalysis, FirstOrderHighPassMatchesItsTransferFunction)
{
    const double r = 8, c = 10e-6;
    Network circuit = series_capacitor_into_resistor(c, r);
    for (double hz : {50.0, 1989.4, 2500.0, 15000.0}) {
        double x = 1 / (2 * pi * hz * r * c);
        complex v = node_voltages(circuit, hz)[2];  // the resistor's top
        EXPECT_NEAR(std::abs(v), 1 / std::sqrt(1 + x * x), 1e-12) << hz;
        EXPECT_NEAR(std::arg(v), std::atan(x), 1e-12) << hz;
        complex z_expected = complex(r, -x * r);
        EXPECT_NEAR(std::abs(input_impedance(circuit, hz) - z_expected), 0, 1e-9) << hz;
    }
}

TEST(NodalAnalysis, MinusThreeDecibelsOfAFirstOrderSectionAtOneOverTwoPiRC)
{
    const double r = 8, c = 10e-6;
    Network circuit = series_capacitor_into_resistor(c, r);
    auto db_at = [&](double f) { return 20 * std::log10(std::abs(node_voltages(circuit, f)[2])); };
    std::vector<double> hz = response_frequencies(), db;
    for (double f : hz)
        db.push_back(db_at(f));
    double corner = 1 / (2 * pi * r * c);
    // -3.0103 dB exactly at the corner; -3 dB where (1/(wRC))^2 = 10^0.3 - 1.
    double minus_3 = corner / std::sqrt(std::pow(10.0, 0.3) - 1);
    double minus_6 = corner / std::sqrt(std::pow(10.0, 0.6) - 1);
    Edges three = level_edges(hz, db, -3, Pass::high, db_at), six = level_edges(hz, db, -6, Pass::high, db_at);
    ASSERT_TRUE(three.lower_hz && six.lower_hz);
    EXPECT_NEAR(*three.lower_hz / minus_3, 1, 2e-3);
    EXPECT_NEAR(*six.lower_hz / minus_6, 1, 2e-3);
    EXPECT_FALSE(three.upper_hz);
}

TEST(NodalAnalysis, LadderOfSeveralNodesMatchesHandWork)
{
    // 4 ohms in series, then 4 ohms to ground and 4 + 4 ohms to ground: the
    // middle node sees 4 || 8 = 8/3 after 4, so V = (8/3) / (4 + 8/3) = 0.4,
    // and the last node half of it.
    Network circuit;
    int middle = circuit.add_node(), last = circuit.add_node();
    circuit.add(ElementKind::resistor, source, middle, 4);
    circuit.add(ElementKind::resistor, middle, ground, 4);
    circuit.add(ElementKind::resistor, middle, last, 4);
    circuit.add(ElementKind::resistor, last, ground, 4);
    std::vector<complex> v = node_voltages(circuit, 1000);
    EXPECT_NEAR(std::abs(v[2] - 0.4), 0, 1e-12);
    EXPECT_NEAR(std::abs(v[3] - 0.2), 0, 1e-12);
    EXPECT_NEAR(std::abs(input_impedance(circuit, 1000) - complex(4 + 8.0 / 3, 0)), 0, 1e-12);
}

TEST(NodalAnalysis, UnsolvableNetworksAreRefused)
{
    Network floating;
    int lost = floating.add_node();
    floating.add_node();
    floating.add(ElementKind::resistor, source, lost, 8);
    floating.add(ElementKind::resistor, lost, ground, 8);
    EXPECT_THROW(node_voltages(floating, 1000), std::domain_error);

    Network zero;
    int driver = zero.add_node();
    zero.add(ElementKind::capacitor, source, driver, 0);
    zero.add(ElementKind::resistor, driver, ground, 8);
    EXPECT_THROW(node_voltages(zero, 1000), std::domain_error);
}

// An island of parts joined to neither amplifier terminal has no voltage of its
// own; elimination leaves its last pivot as rounding, not as an exact zero.
// Parts a million million times apart at two nodes are still solved, to the
// divider worked out by hand.
TEST(NodalAnalysis, APivotWithinRoundingOfItsRowIsSingular)
{
    Network island;
    int held = island.add_node(), a = island.add_node(), b = island.add_node(), c = island.add_node();
    island.add(ElementKind::resistor, source, held, 8);
    island.add(ElementKind::resistor, held, ground, 8);
    island.add(ElementKind::resistor, a, b, 3.3);
    island.add(ElementKind::capacitor, b, c, 4.7e-6);
    island.add(ElementKind::inductor, c, a, 0.68e-3);
    for (double hz : {20.0, 1234.5, 20000.0}) {
        EXPECT_THROW(node_voltages(island, hz), std::domain_error) << hz;
        EXPECT_THROW(input_impedance(island, hz), std::domain_error) << hz;
    }

    Network spread;
    int top = spread.add_node(), bottom = spread.add_node();
    spread.add(ElementKind::resistor, source, top, 1e-6);
    spread.add(ElementKind::resistor, top, bottom, 1e6);
    spread.add(ElementKind::resistor, bottom, ground, 1e6);
    std::vector<complex> v = node_voltages(spread, 1000);
    EXPECT_NEAR(std::abs(v[3] - 1e6 / (2e6 + 1e-6)), 0, 1e-12);
    EXPECT_NEAR(std::abs(v[2] - 2e6 / (2e6 + 1e-6)), 0, 1e-12);
}

// A coil and a capacitor in series across the source, without loss, at the
// frequency where their admittances cancel to the last bit (1 mH and 1 mF at
// 1000 rad/s, 1000 ohms each way): a short circuit, the load of 0 ohms it is,
// with the driver beside it and the driver behind a like branch still at 1 V.
TEST(NodalAnalysis, ALosslessSeriesBranchAtItsResonanceIsAShort)
{
    const double hz = 1000 / (2 * std::numbers::pi);
    Network trap;
    int middle = trap.add_node(), behind = trap.add_node(), driver = trap.add_node();
    trap.add(ElementKind::inductor, source, middle, 1e-3);
    trap.add(ElementKind::capacitor, middle, ground, 1e-3);
    trap.add(ElementKind::resistor, source, ground, 8);
    trap.add(ElementKind::inductor, source, behind, 1e-3);
    trap.add(ElementKind::capacitor, behind, driver, 1e-3);
    trap.add(ElementKind::resistor, driver, ground, 8);
    std::vector<complex> v = node_voltages(trap, hz);
    EXPECT_NEAR(std::abs(v[static_cast<std::size_t>(driver)] - 1.0), 0, 1e-9);
    EXPECT_LT(std::abs(input_impedance(trap, hz)), 1e-9);
    // Just beside the resonance the branch is the reactance it is.
    complex z = input_impedance(trap, hz * 1.001);
    complex branch = complex(0, 1.001) + 1.0 / complex(0, 1.001), driven = 8.0 + branch;
    EXPECT_NEAR(std::abs(z - 1.0 / (1.0 / branch + 1.0 / 8.0 + 1.0 / driven)), 0, 1e-9);
}

// A frequency of zero or below, or none at all, is refused before anything divides by it.
TEST(NodalAnalysis, FrequenciesOfZeroAndBelowAreRefused)
{
    Network divider;
    int middle = divider.add_node();
    divider.add(ElementKind::capacitor, source, middle, 1e-6);
    divider.add(ElementKind::resistor, middle, ground, 8);
    std::vector<complex> at_1khz = node_voltages(divider, 1000);
    std::vector<double> hz = response_frequencies();
    std::vector<double> db(hz.size(), 0.0);
    db[hz.size() / 2] = 1;
    const double infinity = std::numeric_limits<double>::infinity();
    for (double bad : {0.0, -0.0, -20.0, -infinity, infinity, std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_THROW(node_voltages(divider, bad), std::invalid_argument) << bad;
        EXPECT_THROW(input_impedance(divider, bad), std::invalid_argument) << bad;
        EXPECT_THROW(source_current(divider, at_1khz, bad), std::invalid_argument) << bad;
        std::vector<double> with_bad = hz;
        with_bad.front() = bad;
        EXPECT_THROW(level_edges(with_bad, db, -3, Pass::band, [](double) { return 0.0; }), std::invalid_argument)
            << bad;
    }
}

// Sections against their transfer functions written out by hand from the
// stored part values: a voltage divider of the series parts into what stands
// behind them.
complex parallel(complex a, complex b) { return a * b / (a + b); }

TEST(CrossoverNetwork, SectionsMatchTheirDividersWorkedOutByHand)
{
    DesignValues second = values_of('3', {2500, 6, 8});
    DesignValues three_way = values_of('2', {350, 6, 8, 4});
    Response second_response = design_response(*find_design('3'), second);
    Response three_way_response = design_response(*find_design('2'), three_way);
    for (std::size_t i : {0u, 60u, 120u, 160u, 200u, 240u}) {
        double hz = second_response.frequencies[i];
        complex jw(0, 2 * pi * hz);
        auto c = [&](const DesignValues& v, const char* name) { return 1.0 / (jw * (v[name] * 1e-6)); };
        auto l = [&](const DesignValues& v, const char* name) { return jw * (v[name] * 1e-3); };
        // Second-order two-way: C1 into L1 across the 6-ohm tweeter, wired reversed;
        // L2 into C2 across the 8-ohm woofer.
        complex tweeter_shunt = parallel(l(second, "L1"), 6.0);
        complex tweeter = -tweeter_shunt / (c(second, "C1") + tweeter_shunt);
        complex woofer_shunt = parallel(c(second, "C2"), 8.0);
        complex woofer = woofer_shunt / (l(second, "L2") + woofer_shunt);
        // First-order three-way: L1 and C2 in series with the 8-ohm midrange.
        complex midrange = 8.0 / (l(three_way, "L1") + c(three_way, "C2") + 8.0);
        const std::pair<const Curve*, complex> expected[] = {
            {&curve_named(second_response, "tweeter"), tweeter},
            {&curve_named(second_response, "woofer"), woofer},
            {&curve_named(second_response, "sum"), tweeter + woofer},
            {&curve_named(three_way_response, "midrange"), midrange},
        };
        for (const auto& [curve, h] : expected) {
            EXPECT_NEAR(curve->magnitude[i], 20 * std::log10(std::abs(h)), 1e-9) << curve->name << " at " << hz;
            EXPECT_NEAR(curve->phase_deg[i], std::arg(h) * 180 / pi, 1e-9) << curve->name << " at " << hz;
        }
    }
}

// Ideal drivers of equal sensitivity: the Linkwitz-Riley pairs and the
// third-order Butterworth pair sum to an all-pass, flat but for the rounded
// constants; the first-order pair sums to 1.
struct FlatSum {
    char key;
    std::vector<float> entries;
    double within_db;
};

void PrintTo(const FlatSum& c, std::ostream* os) { *os << "design " << c.key << ", within " << c.within_db << " dB"; }

class FlatSumTest : public ::testing::TestWithParam<FlatSum> {};

TEST_P(FlatSumTest, TwoWaySumIsFlat)
{
    const FlatSum& c = GetParam();
    Response response = response_of(c.key, c.entries);
    const Curve& sum = curve_named(response, "sum");
    for (std::size_t i = 0; i < sum.magnitude.size(); ++i)
        ASSERT_LT(std::abs(sum.magnitude[i]), c.within_db) << "at point " << i;
}

INSTANTIATE_TEST_SUITE_P(TwoWay, FlatSumTest,
                         ::testing::Values(FlatSum{'1', {2500, 6, 8}, 0.1}, FlatSum{'3', {2500, 6, 8}, 0.3},
                                           FlatSum{'5', {2500, 6, 8}, 0.3}, FlatSum{'7', {2500, 6, 8}, 0.3},
                                           FlatSum{'3', {800, 4, 16}, 0.3}, FlatSum{'5', {150, 8, 8}, 0.3},
                                           FlatSum{'7', {5000, 16, 4}, 0.3}),
                         [](const auto& info) {
                             std::string name = std::string("Design") + info.param.key;
                             for (float entry : info.param.entries)
                                 name.append("_").append(number_name(entry));
                             return name;
                         });

// Where each two-way section is 3 and 6 dB down, as a multiple of f_c:
// first order and third-order Butterworth -3 dB at f_c; Linkwitz-Riley
// -6 dB at f_c, -3 dB where w^2/(1+w^2) or w^4/(1+w^4) is 10^(-3/20).
struct Corner {
    char key;
    double minus_3;  // tweeter's -3 dB over f_c; the woofer's is its inverse
    double minus_6;
};

void PrintTo(const Corner& c, std::ostream* os) { *os << "design " << c.key; }

class CornerTest : public ::testing::TestWithParam<Corner> {};

TEST_P(CornerTest, TwoWaySectionsFallAtTheirCorners)
{
    const Corner& c = GetParam();
    Response response = response_of(c.key, {2500, 6, 8});
    const SectionSummary& tweeter = section_named(response, "tweeter");
    const SectionSummary& woofer = section_named(response, "woofer");
    ASSERT_TRUE(tweeter.minus_3db.lower_hz && woofer.minus_3db.upper_hz);
    ASSERT_TRUE(tweeter.minus_6db.lower_hz && woofer.minus_6db.upper_hz);
    EXPECT_NEAR(*tweeter.minus_3db.lower_hz / 2500, c.minus_3, 0.01 * c.minus_3);
    EXPECT_NEAR(*woofer.minus_3db.upper_hz / 2500, 1 / c.minus_3, 0.01 / c.minus_3);
    EXPECT_NEAR(*tweeter.minus_6db.lower_hz / 2500, c.minus_6, 0.01 * c.minus_6);
    EXPECT_NEAR(*woofer.minus_6db.upper_hz / 2500, 1 / c.minus_6, 0.01 / c.minus_6);
}

double linkwitz_riley_minus_3(int half_order)
{
    double g = std::pow(10.0, -3 / 20.0);
    return std::pow(g / (1 - g), 1.0 / (2 * half_order));
}

double butterworth(int order, double level_db)
{
    return std::pow(std::pow(10.0, -level_db / 10) - 1, -1.0 / (2 * order));
}

INSTANTIATE_TEST_SUITE_P(TwoWay, CornerTest,
                         ::testing::Values(Corner{'1', butterworth(1, -3), butterworth(1, -6)},
                                           Corner{'3', linkwitz_riley_minus_3(1), 1.0},
                                           Corner{'5', butterworth(3, -3), butterworth(3, -6)},
                                           Corner{'7', linkwitz_riley_minus_3(2), 1.0}),
                         [](const auto& info) { return std::string("Design") + info.param.key; });

// The polarity each schematic draws: far in its pass band a driver wired as
// drawn follows the input (phase near 0), one drawn reversed opposes it.
struct Polarity {
    char key;
    const char* driver;
    double hz;
    bool reversed;
};

void PrintTo(const Polarity& c, std::ostream* os)
{
    *os << "design " << c.key << " " << c.driver << " at " << c.hz << " Hz";
}

class PolarityTest : public ::testing::TestWithParam<Polarity> {};

TEST_P(PolarityTest, DriverFollowsOrOpposesTheInputAsDrawn)
{
    const Polarity& c = GetParam();
    std::vector<float> entries = find_design(c.key)->family == Family::two_way ? std::vector<float>{2500, 6, 8}
                                                                               : std::vector<float>{350, 6, 8, 4};
    Response response = response_of(c.key, entries);
    std::vector<double> hz = response.frequencies;
    std::size_t i = static_cast<std::size_t>(std::lower_bound(hz.begin(), hz.end(), c.hz * 0.99) - hz.begin());
    double phase = curve_named(response, c.driver).phase_deg[i];
    if (c.reversed)
        EXPECT_GT(std::abs(phase), 135) << phase;
    else
        EXPECT_LT(std::abs(phase), 45) << phase;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Schematics, PolarityTest,
    ::testing::Values(Polarity{'1', "tweeter", 20000, false}, Polarity{'1', "woofer", 20, false},
                      Polarity{'3', "tweeter", 20000, true}, Polarity{'3', "woofer", 20, false},
                      Polarity{'5', "tweeter", 20000, false}, Polarity{'5', "woofer", 20, false},
                      Polarity{'7', "tweeter", 20000, false}, Polarity{'7', "woofer", 20, false},
                      Polarity{'2', "tweeter", 20000, false}, Polarity{'2', "midrange", 1106.8, false},
                      Polarity{'2', "woofer", 20, false}, Polarity{'4', "tweeter", 20000, false},
                      Polarity{'4', "midrange", 1106.8, true}, Polarity{'4', "woofer", 20, false},
                      Polarity{'6', "tweeter", 20000, false}, Polarity{'6', "midrange", 1106.8, false},
                      Polarity{'6', "woofer", 20, false}, Polarity{'8', "tweeter", 20000, false},
                      Polarity{'8', "midrange", 1106.8, false}, Polarity{'8', "woofer", 20, false}),
    [](const auto& info) { return std::string("Design") + info.param.key + "_" + info.param.driver; });
// clang-format on

// The midrange notes of the three-way schematics are about the bump their
// sum shows near the midrange band.
struct MidrangeNote {
    char key;
    double note_db;
};

void PrintTo(const MidrangeNote& c, std::ostream* os) { *os << "design " << c.key << ", note " << c.note_db << " dB"; }

class MidrangeNoteTest : public ::testing::TestWithParam<MidrangeNote> {};

TEST_P(MidrangeNoteTest, SumShowsTheBumpTheNoteGives)
{
    Response response = response_of(GetParam().key, {350, 6, 8, 4});
    ASSERT_EQ(response.sums.size(), 1u);
    EXPECT_NEAR(response.sums[0].deviation_db, GetParam().note_db, 0.25);
    EXPECT_GT(response.sums[0].at_hz, 350);
    EXPECT_LT(response.sums[0].at_hz, 3500);
}

INSTANTIATE_TEST_SUITE_P(ThreeWay, MidrangeNoteTest,
                         ::testing::Values(MidrangeNote{'4', 2.0}, MidrangeNote{'6', 0.85}, MidrangeNote{'8', 2.2}),
                         [](const auto& info) { return std::string("Design") + info.param.key; });

// The driver of the notch design: Re in series with a parallel circuit that
// resonates at Fs, where the impedance is Re (1 + Qms / Qes), purely resistive.
struct DriverCase {
    float re, qes, qms, fs;
};

void PrintTo(const DriverCase& c, std::ostream* os)
{
    *os << "Re " << c.re << ", Qes " << c.qes << ", Qms " << c.qms << ", Fs " << c.fs;
}

class NotchDriverTest : public ::testing::TestWithParam<DriverCase> {};

TEST_P(NotchDriverTest, PeakIsReTimesOnePlusQmsOverQesAtFs)
{
    const DriverCase& c = GetParam();
    DesignValues values = values_of('r', {c.re, c.qes, c.qms, c.fs});
    double peak = c.re * (1 + static_cast<double>(c.qms) / c.qes);
    complex at_fs = input_impedance(design_network(*find_design('r'), values, Including::drivers_only).circuit, c.fs);
    EXPECT_NEAR(at_fs.real(), peak, 1e-9 * peak);
    EXPECT_NEAR(at_fs.imag(), 0, 1e-9 * peak);
    Response response = design_response(*find_design('r'), values);
    ASSERT_EQ(response.impedances.size(), 2u);
    EXPECT_EQ(response.impedances[0].name, "driver");
    EXPECT_NEAR(response.impedances[0].ohms, peak, 1e-6 * peak);
    EXPECT_NEAR(response.impedances[0].at_hz, c.fs, 1e-3 * c.fs);
    // Far from resonance the driver is Re again.
    EXPECT_NEAR(curve_named(response, "driver").magnitude.back(), c.re, 0.02 * c.re);
}

INSTANTIATE_TEST_SUITE_P(
    Drivers, NotchDriverTest,
    ::testing::Values(DriverCase{6.3f, 0.45f, 3.1f, 35}, DriverCase{3.2f, 0.3f, 8, 22}, DriverCase{7, 0.8f, 2, 60}),
    [](const auto& info) {
        const DriverCase& c = info.param;
        std::string name = "Re";
        for (auto [label, value] : {std::pair{"", c.re}, {"_Qes", c.qes}, {"_Qms", c.qms}, {"_Fs", c.fs}})
            name.append(label).append(number_name(value));
        return name;
    });

TEST(NotchDriver, TheNotchFlattensThePeakToAboutRe)
{
    Response response = response_of('r', {6.3f, 0.45f, 3.1f, 35});
    for (double ohms : curve_named(response, "with network").magnitude) {
        EXPECT_GT(ohms, 5.5);
        EXPECT_LT(ohms, 7.5);
    }
}

TEST(LevelingCircuit, DriverAndBranchMatchTheirImpedancesWorkedOutDirectly)
{
    DesignValues values = values_of('i', {0.7f, 6.3f});
    double re = 6.3f, le = 0.7f * 1e-3, r1 = values["R1"], c1 = values["C1"] * 1e-6;
    Response response = design_response(*find_design('i'), values);
    const Curve& driver = curve_named(response, "driver");
    const Curve& with = curve_named(response, "with network");
    for (std::size_t i : {0u, 120u, 240u}) {
        double w = 2 * pi * response.frequencies[i];
        complex coil(re, w * le), branch(r1, -1 / (w * c1));
        EXPECT_NEAR(driver.magnitude[i], std::abs(coil), 1e-3 * std::abs(coil));
        EXPECT_NEAR(with.magnitude[i], std::abs(coil * branch / (coil + branch)), 1e-3 * std::abs(coil));
    }
    EXPECT_NEAR(response.impedances[0].ohms, std::hypot(re, 2 * pi * 20000 * le), 1e-3);
    EXPECT_DOUBLE_EQ(response.impedances[0].at_hz, 20000);
}

TEST(NotchAlone, TunedWhereItsImpedanceIsItsResistor)
{
    // C1 = 0.03003 / Fs uF and L1 = 0.02252 / (Fs^2 C1): L1 C1 = 0.02252 / Fs^2,
    // tuned to Fs / (2 pi sqrt(0.02252)) = 1.0606 Fs.
    Response response = response_of('n', {35, 8});
    ASSERT_TRUE(response.notch_tuning_hz);
    EXPECT_NEAR(*response.notch_tuning_hz, 35 / (2 * pi * std::sqrt(0.02252)), 0.01);
    ASSERT_EQ(response.impedances.size(), 1u);
    EXPECT_NEAR(response.impedances[0].ohms, 8, 1e-4);
    EXPECT_NEAR(response.impedances[0].at_hz, *response.notch_tuning_hz, 0.01);
    EXPECT_NE(response.note.find("design R"), std::string::npos);
}

TEST(DesignResponse, PreferredCurvesFollowTheExactOnesUnderTheirSeriesName)
{
    Response response = design_response(*find_design('4'), values_of('4', {350, 6, 8, 4}), Series::e12);
    std::vector<std::string> names;
    for (const Curve& curve : response.curves)
        names.push_back(curve.name);
    EXPECT_EQ(names, (std::vector<std::string>{"tweeter", "midrange", "woofer", "sum", "tweeter (E12)",
                                               "midrange (E12)", "woofer (E12)", "sum (E12)"}));
    EXPECT_NE(curve_named(response, "tweeter").magnitude, curve_named(response, "tweeter (E12)").magnitude);
}

TEST(DesignResponse, ZeroEntriesGiveFiniteNumbersOrAClearRefusal)
{
    for (const Design& design : designs()) {
        std::vector<float> entries(design.entries.size(), 1e-6f);
        try {
            Response response = design_response(design, compute_design(design, entries));
            for (const Curve& curve : response.curves)
                for (double v : curve.magnitude)
                    ASSERT_TRUE(std::isfinite(v)) << design.key;
        } catch (const std::domain_error&) {
        }
    }
}

TEST(SummaryText, ReadsTheNumbersOff)
{
    std::string text = summary_text(response_of('r', {6.3f, 0.45f, 3.1f, 35}));
    EXPECT_EQ(text.substr(0, text.find('\n')), "driver: peak 49.70 ohms at 35.0 Hz");
    std::string beyond = summary_text(response_of('2', {2000, 8, 8, 8}));
    EXPECT_NE(beyond.find("\ntweeter          > 20 kHz "), std::string::npos) << beyond;
    std::string crossover = summary_text(response_of('7', {2500, 6, 8}));
    EXPECT_NE(crossover.find("\ntweeter          3.12 kHz             2.50 kHz\n"), std::string::npos) << crossover;
    EXPECT_NE(crossover.find("\nsum: "), std::string::npos);
}

// The widest band in the unit of its measure: a band of levels, of the voltage
// or of the sound in dB SPL, as its width in dB; of an impedance, its ohms.
TEST(SummaryText, NamesTheWidestBandInItsMeasuresUnit)
{
    struct Case {
        Measure measure;
        const char* line;
    };
    for (Case c : {Case{Measure::voltage, "sum: \u00b10.31 dB at 3.84 kHz with 5 % parts\n"},
                   Case{Measure::sound_pressure, "sum: \u00b10.31 dB at 3.84 kHz with 5 % parts\n"},
                   Case{Measure::impedance, "sum: 8.26 - 8.88 ohms at 3.84 kHz with 5 % parts\n"}}) {
        Response response{"", c.measure, {}, {}, {}, {}, {}, std::nullopt, ""};
        response.tolerance = ToleranceBands{{5, 1000, 1}, {}, {"sum", 8.26, 8.88, 3840}};
        std::string text = summary_text(response);
        EXPECT_EQ(text.substr(text.rfind('\n', text.size() - 2) + 1), c.line) << measure_unit(c.measure);
    }
}

TEST(SummaryText, ZeroPrintsUnsigned)
{
    Response response{"", Measure::voltage, {}, {}, {}, {}, {}, std::nullopt, ""};
    response.sections.push_back({"midrange", Pass::band, {500, 5000}, {300, 8000}, -0.004, 1110});
    response.sums.push_back({"sum", -0.0, 2500});
    response.sums.push_back({"sum (E12)", 0.004, 2500});
    EXPECT_EQ(summary_text(response), "                 -3 dB                -6 dB                peak\n"
                                      "midrange         500 Hz - 5.00 kHz    300 Hz - 8.00 kHz    0.00 dB at 1.11 kHz\n"
                                      "sum: 0.00 dB at 2.50 kHz\n"
                                      "sum (E12): 0.00 dB at 2.50 kHz\n");
    struct Case {
        double value;
        int decimals;
        const char* text;
    };
    for (Case c : {Case{-0.0, 2, "0.00"}, Case{-0.0049, 2, "0.00"}, Case{0.0049, 2, "0.00"}, Case{-0.04, 1, "0.0"},
                   Case{-0.051, 1, "-0.1"}, Case{0.68, 2, "+0.68"}, Case{-1.2, 2, "-1.20"}, Case{6, 0, "+6"},
                   Case{0, 0, "0"}, Case{-6, 0, "-6"}})
        EXPECT_EQ(signed_number(c.value, c.decimals), c.text) << c.value;
}
}

namespace {
// The sign a fixture draws on the upper rail of each driver: the last
// "│  +" or "│  -" in the rows above its label.
std::map<std::string, char> upper_rail_signs(const std::string& fixture)
{
    std::ifstream in(std::string(TARROWBY_FIXTURES) + "/" + fixture);
    std::vector<std::string> rows;
    for (std::string line; std::getline(in, line);)
        if (line.rfind("|", 0) == 0)
            rows.push_back(line);
    const std::pair<const char*, const char*> labels[] = {
        {"TWEETER", "tweeter"}, {"MID ", "midrange"}, {"WOOFER", "woofer"}};
    std::map<std::string, char> signs;
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (const auto& [label, driver] : labels)
            if (rows[r].find(label) != std::string::npos)
                for (std::size_t above = r; above-- > 0 && above + 4 > r;) {
                    std::size_t at = rows[above].rfind("\u2502  ");
                    if (at != std::string::npos && at + 5 < rows[above].size()) {
                        char sign = rows[above][at + 5];
                        if (sign == '+' || sign == '-') {
                            signs[driver] = sign;
                            break;
                        }
                    }
                }
    return signs;
}

std::vector<WorkedExample> crossover_examples()
{
    std::vector<WorkedExample> crossovers;
    for (const WorkedExample& example : worked_examples())
        if (find_design(example.menu_key)->family != Family::compensation)
            crossovers.push_back(example);
    return crossovers;
}

class DrawnPolarityTest : public ::testing::TestWithParam<WorkedExample> {};

TEST_P(DrawnPolarityTest, EachDriverIsWiredWithThePolarityItsSchematicDraws)
{
    const WorkedExample& example = GetParam();
    const Design& design = *find_design(example.menu_key);
    std::vector<float> entries;
    for (const std::string& entry : example.entries)
        entries.push_back(entry_value(entry));
    std::map<std::string, char> signs = upper_rail_signs(example.schematic_fixture);
    DesignNetwork network = design_network(design, compute_design(design, entries));
    ASSERT_EQ(signs.size(), network.drivers.size());
    for (const DriverLoad& driver : network.drivers) {
        bool reversed = driver.plus == ground;
        EXPECT_EQ(signs[role_name(driver.role)], reversed ? '-' : '+') << role_name(driver.role);
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, DrawnPolarityTest, ::testing::ValuesIn(crossover_examples()),
                         [](const auto& info) { return std::string(info.param.name); });
}

namespace {
// Every part the schematic prints is in the network once, and the network
// holds nothing else: a part left out or doubled would change the response
// without changing the schematic.
TEST(NetworkDescription, HoldsEveryPrintedPartOnce)
{
    for (const Design& design : designs()) {
        DesignValues values = compute_design(design, std::vector<float>(design.entries.size(), 1.0f));
        std::multiset<std::string> printed, in_network;
        for (const Quantity& part : values.components)
            printed.insert(part.name);
        for (const NetworkPart& part : design.network->parts)
            in_network.insert(part.name);
        EXPECT_EQ(in_network, printed) << design.name;
    }
}
}

namespace {
// The level in dB where a section is `down` dB below the input's 0 dB.
double gain_of(double down) { return std::pow(10.0, down / 10); }

// The positive root of a y^2 + b y + c = 0 (c < 0: there is exactly one).
double positive_root(double a, double b, double c) { return (-b + std::sqrt(b * b - 4 * a * c)) / (2 * a); }

struct ClosedFormEdges {
    char key;
    std::vector<float> entries;
};

void PrintTo(const ClosedFormEdges& c, std::ostream* os) { *os << "design " << c.key << " at " << c.entries[0]; }

class ClosedFormEdgesTest : public ::testing::TestWithParam<ClosedFormEdges> {};

// Each section's -3 and -6 dB points from its transfer function, with the
// stored values: first order, 1/(2 pi R C) and R/(2 pi L) scaled by
// 1/sqrt(g - 1), g = 10^(down/10); second order, series C and shunt L into R,
// |H|^2 = 1 / ((1 - x/LC)^2 + x/(CR)^2) with x = 1/w^2, and series L and
// shunt C into R, |H|^2 = 1 / ((1 - y LC)^2 + y (L/R)^2) with y = w^2, each
// equal to 1/g at a root of a quadratic.
TEST_P(ClosedFormEdgesTest, TwoWaySectionsFallWhereTheirTransferFunctionsSay)
{
    const ClosedFormEdges& c = GetParam();
    DesignValues values = values_of(c.key, c.entries);
    Response response = response_of(c.key, c.entries);
    double r_h = values["Z_h"], r_l = values["Z_l"];
    for (double down : {3.0, 6.0}) {
        double g = gain_of(down), tweeter_hz, woofer_hz;
        if (c.key == '1') {
            tweeter_hz = 1 / (2 * pi * r_h * values["C1"] * 1e-6 * std::sqrt(g - 1));
            woofer_hz = r_l * std::sqrt(g - 1) / (2 * pi * values["L1"] * 1e-3);
        } else {
            double c1 = values["C1"] * 1e-6, l1 = values["L1"] * 1e-3, l2 = values["L2"] * 1e-3,
                   c2 = values["C2"] * 1e-6;
            double x = positive_root(1 / (l1 * c1 * l1 * c1), 1 / (c1 * c1 * r_h * r_h) - 2 / (l1 * c1), 1 - g);
            double y = positive_root(l2 * c2 * l2 * c2, l2 * l2 / (r_l * r_l) - 2 * l2 * c2, 1 - g);
            tweeter_hz = 1 / (2 * pi * std::sqrt(x));
            woofer_hz = std::sqrt(y) / (2 * pi);
        }
        const SectionSummary& tweeter = section_named(response, "tweeter");
        const SectionSummary& woofer = section_named(response, "woofer");
        const Edges& t = down == 3 ? tweeter.minus_3db : tweeter.minus_6db;
        const Edges& w = down == 3 ? woofer.minus_3db : woofer.minus_6db;
        ASSERT_TRUE(t.lower_hz && w.upper_hz) << down;
        EXPECT_NEAR(*t.lower_hz / tweeter_hz, 1, 1e-6) << "tweeter -" << down << " dB";
        EXPECT_NEAR(*w.upper_hz / woofer_hz, 1, 1e-6) << "woofer -" << down << " dB";
    }
}

INSTANTIATE_TEST_SUITE_P(TwoWay, ClosedFormEdgesTest,
                         ::testing::Values(ClosedFormEdges{'1', {2500, 6, 8}}, ClosedFormEdges{'1', {1800, 4, 6}},
                                           ClosedFormEdges{'1', {93.7f, 8, 16}}, ClosedFormEdges{'3', {2500, 6, 8}},
                                           ClosedFormEdges{'3', {3150.5f, 8, 4}}),
                         [](const auto& info) {
                             std::string name = std::string("Design") + info.param.key;
                             for (float entry : info.param.entries)
                                 name.append("_").append(number_name(entry));
                             return name;
                         });

// The second-order three-way's midrange worked out as its ladder: series C2,
// shunt L2, series L3, shunt C3 across the driver Z_m.
double midrange_db(const DesignValues& v, double hz)
{
    const complex j(0, 1);
    double w = 2 * pi * hz;
    complex c2 = 1.0 / (j * w * (v["C2"] * 1e-6)), l2 = j * w * (v["L2"] * 1e-3);
    complex l3 = j * w * (v["L3"] * 1e-3), c3 = 1.0 / (j * w * (v["C3"] * 1e-6));
    complex across_driver = 1.0 / (1.0 / c3 + 1.0 / static_cast<double>(v["Z_m"]));
    complex after_c2 = 1.0 / (1.0 / l2 + 1.0 / (l3 + across_driver));
    return 20 * std::log10(std::abs(after_c2 / (after_c2 + c2) * across_driver / (l3 + across_driver)));
}

// The band-pass's peak and its -3 and -6 dB points lie between the analysis
// frequencies; a scan of its ladder 200,000 points from 20 Hz to 20 kHz
// (0.0035 % apart) places each.
TEST(SummaryBetweenGridPoints, MidrangePeakAndEdgesWhereItsLadderPutsThem)
{
    for (std::vector<float> entries : {std::vector<float>{350, 6, 8, 4}, std::vector<float>{412, 8, 8, 8}}) {
        DesignValues values = values_of('4', entries);
        Response response = response_of('4', entries);
        const SectionSummary& midrange = section_named(response, "midrange");
        const int points = 200000;
        std::vector<double> hz, db;
        for (int k = 0; k <= points; ++k) {
            hz.push_back(20 * std::pow(1000.0, static_cast<double>(k) / points));
            db.push_back(midrange_db(values, hz.back()));
        }
        std::size_t peak = static_cast<std::size_t>(std::max_element(db.begin(), db.end()) - db.begin());
        EXPECT_NEAR(midrange.peak_hz / hz[peak], 1, 1e-3) << entries[0];
        EXPECT_NEAR(midrange.peak_db, db[peak], 1e-6) << entries[0];
        for (double down : {3.0, 6.0}) {
            std::size_t lower = peak, upper = peak;
            while (db[lower] > -down)
                --lower;
            while (db[upper] > -down)
                ++upper;
            const Edges& edges = down == 3 ? midrange.minus_3db : midrange.minus_6db;
            ASSERT_TRUE(edges.lower_hz && edges.upper_hz);
            EXPECT_NEAR(*edges.lower_hz / hz[lower], 1, 1e-4) << entries[0] << " -" << down << " dB";
            EXPECT_NEAR(*edges.upper_hz / hz[upper], 1, 1e-4) << entries[0] << " -" << down << " dB";
        }
    }
}
}

}  // namespace tarrowby
