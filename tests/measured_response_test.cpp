// Response files from analytic responses: the sum of a crossover with them
// against the product worked out directly, and the minimum phase of a file
// without phase against the analytic phase.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>

#include "analysis/response.h"
#include "design/designs.h"
#include "drivers/measured.h"
#include "output/summary.h"
#include "types/printed.h"

namespace tarrowby {

namespace {
using complex = std::complex<double>;
constexpr double pi = std::numbers::pi;

// Second-order Butterworth sections: s^2 / (s^2 + sqrt2 s + 1) and 1 / (s^2 + sqrt2 s + 1), s = j f / fc.
complex high_pass(double f, double fc)
{
    complex s(0, f / fc);
    return s * s / (s * s + std::sqrt(2.0) * s + 1.0);
}
complex low_pass(double f, double fc)
{
    complex s(0, f / fc);
    return 1.0 / (s * s + std::sqrt(2.0) * s + 1.0);
}

double db(complex v) { return 20 * std::log10(std::abs(v)); }

using Section = complex (*)(double, double);

// An .frd file of level + the section, from 10 Hz to 40 kHz at 48 points an octave.
std::string response_file(Section section, double fc, double level, bool with_phase)
{
    std::string text = "* made from a second-order section\n";
    for (int k = 0; k <= 12 * 48; ++k) {
        double f = 10 * std::exp2(k / 48.0);
        complex h = section(f, fc);
        text += with_phase ? printed("%.10g %.10g %.10g\n", f, level + db(h), std::arg(h) * 180 / pi)
                           : printed("%.10g %.10g\n", f, level + db(h));
    }
    return text;
}

std::shared_ptr<const MeasuredCurve> curve_of(const std::string& text, const char* name)
{
    return std::make_shared<const MeasuredCurve>(parse_measurement(text, name, Measure::sound_pressure));
}

const Curve& named(const Response& response, const std::string& name)
{
    for (const Curve& curve : response.curves)
        if (curve.name == name)
            return curve;
    throw std::out_of_range(name);
}

// The phase a file without phase is given, against the analytic section's own
// (minimum) phase, over 20 Hz to 20 kHz: an octave and more inside the file.
TEST(MinimumPhase, OfASecondOrderSectionIsItsAnalyticPhase)
{
    for (Section section : {high_pass, low_pass}) {
        MeasuredCurve curve(
            parse_measurement(response_file(section, 1000, 90, false), "s.frd", Measure::sound_pressure));
        ASSERT_TRUE(curve.phase_derived());
        double worst = 0;
        for (double f = 20; f <= 20000; f *= std::exp2(1 / 24.0)) {
            double error = std::remainder(std::arg(curve.at(f)) - std::arg(section(f, 1000)), 2 * pi) * 180 / pi;
            worst = std::max(worst, std::abs(error));
        }
        RecordProperty(section == high_pass ? "high_pass_worst_degrees" : "low_pass_worst_degrees",
                       printed("%.4f", worst));
        EXPECT_LT(worst, 0.02);
    }
}

// The second-order Linkwitz-Riley two-way at 2500 Hz into 8 ohms, worked out
// from its parts: the tweeter's divider C1 in series into L1 across 8 ohms,
// wired in reverse polarity as its schematic draws it; the woofer's L2 in
// series into C2 across 8 ohms. Each driver's sound is that voltage times its
// file: a high-pass at 1.5 kHz of 92 dB, a low-pass at 4 kHz of 89 dB.
struct Direct {
    complex tweeter, woofer;
};

Direct worked_out(const DesignValues& v, double f)
{
    double w = 2 * pi * f, r = 8;
    complex l1(0, w * v["L1"] * 1e-3), c1(0, -1 / (w * v["C1"] * 1e-6));
    complex l2(0, w * v["L2"] * 1e-3), c2(0, -1 / (w * v["C2"] * 1e-6));
    complex shunt_t = l1 * r / (l1 + r), shunt_w = c2 * r / (c2 + r);
    return {-shunt_t / (c1 + shunt_t) * high_pass(f, 1500) * std::pow(10.0, 92 / 20.0),
            shunt_w / (l2 + shunt_w) * low_pass(f, 4000) * std::pow(10.0, 89 / 20.0)};
}

class AnalyticFiles : public ::testing::TestWithParam<bool> {};

TEST_P(AnalyticFiles, SumIsTheProductWorkedOutDirectly)
{
    bool with_phase = GetParam();
    const Design& design = *find_design('3');
    DesignValues values = compute_design(design, std::vector<float>{2500, 8, 8});
    DriverFiles files;
    files.sound[DriverRole::tweeter] = curve_of(response_file(high_pass, 1500, 92, with_phase), "t.frd");
    files.sound[DriverRole::woofer] = curve_of(response_file(low_pass, 4000, 89, with_phase), "w.frd");
    Response response = design_response(design, values, std::nullopt, files);
    ASSERT_EQ(response.measure, Measure::sound_pressure);
    EXPECT_EQ(response.frequencies.size(), 241u);  // the files reach past both ends
    const Curve& sum = named(response, "sum");
    double worst = 0;
    for (std::size_t i = 0; i < response.frequencies.size(); ++i) {
        double f = response.frequencies[i];
        Direct direct = worked_out(values, f);
        worst = std::max(worst, std::abs(sum.magnitude[i] - db(direct.tweeter + direct.woofer)));
        EXPECT_NEAR(named(response, "tweeter").magnitude[i], db(direct.tweeter), 0.02) << f;
    }
    RecordProperty("worst_db", printed("%.4f", worst));
    EXPECT_LT(worst, with_phase ? 0.02 : 0.5);
    // Its level is the median over its pass band, the 73 points from 2.5 kHz up: the 37th,
    // 20 x 2^(204 / 24) = 7241 Hz, where the electrical section is x^2 / (1 + x^2) with
    // x = 2.896 (-0.978 dB) and the file 1 / sqrt(1 + 1 / 4.827^4) below 92 dB (-0.008 dB).
    EXPECT_NEAR(response.sections[0].level_db, 92 - 0.978 - 0.008, 0.002);
    std::string summary = summary_text(response);
    EXPECT_NE(summary.find("  tweeter 91.01 dB SPL\n"), std::string::npos) << summary;
    bool derived = summary.find("tweeter: its .frd file has no phase") != std::string::npos;
    EXPECT_EQ(derived, !with_phase) << summary;
}

INSTANTIATE_TEST_SUITE_P(Response, AnalyticFiles, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "WithPhase" : "WithoutPhase"; });

TEST(ResponseFiles, AFlatFileOfZeroDecibelsChangesNothing)
{
    const Design& design = *find_design('8');
    DesignValues values = compute_design(design, std::vector<float>{350, 6, 8, 4});
    Response plain = design_response(design, values);
    for (const char* flat : {"20 0 0\n20000 0 0\n", "10 0\n1000 0\n40000 0\n"}) {
        DriverFiles files;
        for (DriverRole role : {DriverRole::tweeter, DriverRole::midrange, DriverRole::woofer})
            files.sound[role] = curve_of(flat, "flat.frd");
        Response with_files = design_response(design, values, std::nullopt, files);
        ASSERT_EQ(with_files.curves.size(), plain.curves.size());
        for (std::size_t c = 0; c < plain.curves.size(); ++c)
            for (std::size_t i = 0; i < plain.frequencies.size(); ++i) {
                EXPECT_NEAR(with_files.curves[c].magnitude[i], plain.curves[c].magnitude[i], 1e-9);
                EXPECT_NEAR(with_files.curves[c].phase_deg[i], plain.curves[c].phase_deg[i], 1e-9);
            }
    }
}

// The analysis runs only where every file has data: 1/24-octave points within the files' common range.
TEST(ResponseFiles, FrequenciesStayWhereEveryFileHasData)
{
    const Design& design = *find_design('3');
    DesignValues values = compute_design(design, std::vector<float>{2500, 8, 8});
    DriverFiles files;
    files.sound[DriverRole::tweeter] = curve_of("10 90\n15000 90\n", "t.frd");
    files.impedance[DriverRole::woofer] =
        std::make_shared<const MeasuredCurve>(parse_measurement("40 8\n30000 8\n", "w.zma", Measure::impedance));
    Response response = design_response(design, values, std::nullopt, files);
    EXPECT_EQ(response.range_hz, (std::pair<double, double>{40, 15000}));
    EXPECT_DOUBLE_EQ(response.frequencies.front(), 40);
    EXPECT_NEAR(response.frequencies.back(), 20 * std::exp2(229 / 24.0), 1e-9);  // 14.67 kHz
    EXPECT_EQ(response.frequencies.size(), 206u);

    files.sound[DriverRole::tweeter] = curve_of("10 90\n30 90\n", "t.frd");
    EXPECT_THROW(design_response(design, values, std::nullopt, files), MeasurementError);
}
}

namespace {
// The first-order two-way at 2500 Hz, 6 and 8 ohms: the amplifier sees its two
// branches in parallel, 6 ohms + 1 / (j w C1) and 8 ohms + j w L1.
TEST(AmplifierLoad, OfAFirstOrderTwoWayIsItsTwoBranchesInParallel)
{
    const Design& design = *find_design('1');
    DesignValues values = compute_design(design, std::vector<float>{2500, 6, 8});
    auto load = [&values](double f) {
        double w = 2 * pi * f;
        complex tweeter = 6.0 + 1.0 / complex(0, w * values["C1"] * 1e-6);
        complex woofer = 8.0 + complex(0, w * values["L1"] * 1e-3);
        return tweeter * woofer / (tweeter + woofer);
    };
    Response response = design_response(design, values);
    ASSERT_EQ(response.loads.size(), 1u);
    const Curve& curve = response.loads[0];
    EXPECT_EQ(curve.name, "amplifier load");
    for (std::size_t i = 0; i < response.frequencies.size(); ++i) {
        complex z = load(response.frequencies[i]);
        EXPECT_NEAR(curve.magnitude[i], std::abs(z), 1e-9 * std::abs(z));
        EXPECT_NEAR(curve.phase_deg[i], std::arg(z) * 180 / pi, 1e-7);
    }
    double lowest = INFINITY, at = 0;
    for (double f = 20; f <= 20000; f *= 1.0001)
        if (std::abs(load(f)) < lowest)
            lowest = std::abs(load(f)), at = f;
    EXPECT_NEAR(response.lowest_loads[0].ohms, lowest, 1e-6);
    EXPECT_NEAR(response.lowest_loads[0].at_hz, at, at * 1e-3);
    EXPECT_NE(summary_text(response).find(printed("\namplifier load: lowest %.2f ohms at ", lowest)),
              std::string::npos);
}
}

}  // namespace tarrowby
