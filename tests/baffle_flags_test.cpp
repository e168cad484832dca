// The baffle on the command line: what --baffle, --at, --listen and --bsc
// refuse, and what the response of drivers on a front comes to, against the
// test's own evaluation of the network and of the front's edges.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <fstream>
#include <nlohmann/json.hpp>
#include <numbers>
#include <string>
#include <vector>

#include "tests/command_line_answers.h"

namespace tarrowby {

namespace {
// Checks the program through its command-line arguments: the exact wording of refusals, and the
// numbers in the JSON it prints for accepted commands. The refusals are a table of cases run by
// one parameterised test, with two helpers that complete a design 3 command around the flags under
// test. The numeric tests fetch a response, pick curves out of it by name and recompute them from
// circuit formulas and a direct sum over the front's edges, which uses nothing but the standard
// library. The shelf test subtracts two printed curves instead, so that only the filter's own
// effect is left to measure.
constexpr double pi = std::numbers::pi;
// Speed of sound in m/s. It has to agree with the one behind the printed curves, since every phase
// here is a path length times frequency over c.
constexpr double c = 343;

class BaffleFlagRefusal : public ::testing::TestWithParam<Refusal> {};

// The whole message is compared, so rewording a refusal in the parser means changing its case in
// the table below.
TEST_P(BaffleFlagRefusal, IsAUsageErrorOfOneLine)
{
    CommandLine command_line = parsed(GetParam().arguments);
    // Null when the arguments were accepted; the ASSERT then ends the test before the pointer is
    // used.
    const UsageError* error = std::get_if<UsageError>(&command_line);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->message, GetParam().message);
}

// Design 3 on a front of 0.3 x 0.45 m with both drivers placed, and more flags.
std::vector<std::string> placed(std::vector<std::string> flags)
{
    // The flags under test stay in front of these. With an extra --at woofer=0.1,0.1, the woofer's
    // place given here is the second one, and that is what brings out the "twice" refusal.
    for (const char* argument :
         {"--baffle", "0.3x0.45", "--at", "tweeter=0.15,0.35", "--at", "woofer=0.15,0.15", "3", "2500", "8", "8"})
        flags.push_back(argument);
    return flags;
}

// Places no driver and gives no front, so a case can leave out either and meet the refusal for
// what is missing.
std::vector<std::string> on_3(std::vector<std::string> flags)
{
    for (const char* argument : {"3", "2500", "8", "8"})
        flags.push_back(argument);
    return flags;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(CommandLine, BaffleFlagRefusal, ::testing::Values(
    Refusal{on_3({"--baffle", "0x0.4"}), "--baffle: the front's width and height are above 0, got \"0x0.4\""},
    Refusal{on_3({"--baffle", "0.3x-0.4"}), "--baffle: the front's width and height are above 0, got \"0.3x-0.4\""},
    Refusal{on_3({"--baffle", "0.3"}), "--baffle takes WxH, in m or with mm (0.4x0.64), got \"0.3\""},
    Refusal{on_3({"--baffle", "0.3x0.4x0.2"}),
            "--baffle takes WxH, in m or with mm (0.4x0.64), got \"0.3x0.4x0.2\""},
    Refusal{on_3({"--baffle", "widexhigh"}),
            "--baffle takes WxH, in m or with mm (0.4x0.64), got \"widexhigh\""},
    Refusal{on_3({"--baffle", "0.3x0.4cm"}),
            "--baffle takes WxH, in m or with mm (0.4x0.64), got \"0.3x0.4cm\""},
    Refusal{on_3({"--baffle", "nanxinf"}),
            "--baffle takes WxH, in m or with mm (0.4x0.64), got \"nanxinf\""},
    Refusal{on_3({"--baffle", "30x0.4"}), "--baffle: the front is at most 20 m a side, got \"30x0.4\""},
    Refusal{on_3({"--baffle", "0.3x0.45", "--at", "tweeter=0.15,0.35"}),
            "--baffle: the woofer needs its place, --at woofer=X,Y"},
    Refusal{on_3({"--baffle", "0.3x0.45"}), "--baffle: the tweeter needs its place, --at tweeter=X,Y"},
    Refusal{placed({"--at", "woofer=0.1,0.1"}), "--at gives the woofer twice"},
    Refusal{on_3({"--baffle", "0.3x0.45", "--at", "tweeter=0.35,0.2", "--at", "woofer=0.1,0.1"}),
            "--at: the tweeter is off the 0.3 x 0.45 m front, got \"0.35,0.2\""},
    Refusal{on_3({"--baffle", "300x450mm", "--at", "tweeter=150,-1mm", "--at", "woofer=0.1,0.1"}),
            "--at: the tweeter is off the 0.3 x 0.45 m front, got \"150,-1mm\""},
    Refusal{on_3({"--baffle", "0.3x0.45", "--at", "tweeter=0.1", "--at", "woofer=0.1,0.1"}),
            "--at: the tweeter's X,Y is two numbers, in m or with mm, got \"0.1\""},
    Refusal{on_3({"--baffle", "0.3x0.45", "--at", "tweeter=a,b", "--at", "woofer=0.1,0.1"}),
            "--at: the tweeter's X,Y is two numbers, in m or with mm, got \"a,b\""},
    Refusal{on_3({"--baffle", "0.3x0.45", "--at", "midrange=0.1,0.1"}),
            "--at ROLE for design 3 is tweeter or woofer, got \"midrange\""},
    Refusal{on_3({"--baffle", "0.3x0.45", "--at", "tweeter"}), "--at takes ROLE=X,Y, got \"tweeter\""},
    Refusal{on_3({"--at", "tweeter=0.1,0.1"}), "--at goes with --baffle"},
    Refusal{on_3({"--listen", "2"}), "--listen goes with --baffle"},
    Refusal{on_3({"--bsc", "woofer=6"}), "--bsc goes with --baffle"},
    Refusal{placed({"--listen", "0"}), "--listen: R is metres above 0 up to 1000, got \"0\""},
    Refusal{placed({"--listen", "far"}),
            "--listen takes R[,H_DEG[,V_DEG]] (2,30,-10), got \"far\""},
    Refusal{placed({"--listen", "2,30,10,5"}),
            "--listen takes R[,H_DEG[,V_DEG]] (2,30,-10), got \"2,30,10,5\""},
    Refusal{placed({"--listen", "2,90"}), "--listen: each angle lies between -90 and 90 degrees, got \"2,90\""},
    Refusal{placed({"--listen", "2,0,-95"}), "--listen: each angle lies between -90 and 90 degrees, got \"2,0,-95\""},
    Refusal{placed({"--bsc", "woofer=0"}), "--bsc: the woofer's DB is a number from 0.01 to 20, got \"0\""},
    Refusal{placed({"--bsc", "woofer=6dB"}), "--bsc: the woofer's DB is a number from 0.01 to 20, got \"6dB\""},
    Refusal{placed({"--bsc", "woofer=6", "--bsc", "woofer=5"}), "--bsc gives the woofer twice"},
    Refusal{placed({"--bsc", "sub=6"}), "--bsc ROLE for design 3 is tweeter or woofer, got \"sub\""},
    Refusal{{"--baffle", "0.3x0.4", "--at", "driver=0.1,0.1", "i", "0.7", "6.3"},
            "--baffle goes with a crossover, whose drivers' sound is analysed"},
    Refusal{{"--list", "--baffle", "0.3x0.4"}, "--list and --baffle do not go together"}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });
// clang-format on

nlohmann::json response_json(std::vector<std::string> arguments)
{
    // Works on its own copy of the arguments and puts the two switches first, so callers list just
    // what their case is about. Output that is not JSON makes parse throw, which fails the test.
    arguments.insert(arguments.begin(), {"--response", "--json"});
    return nlohmann::json::parse(printed(arguments));
}

// The reference points into the response passed in, so that object must outlive it: keep the
// response in a variable, not a temporary. A missing curve throws instead of returning something
// empty that later comparisons would have to check.
const nlohmann::json& curve_named(const nlohmann::json& response, const std::string& name)
{
    for (const nlohmann::json& curve : response["curves"])
        if (curve["name"] == name)
            return curve;
    throw std::runtime_error("no curve " + name);
}

// In metres, with the origin at the front's corner: x along its width, y along its height, z
// straight out of it. The front itself lies at z = 0.
struct Point3 {
    double x, y, z;
};

// The test's own sum over a rectangle's outline, elements of 0.25 mm, each
// weighted by the angle it subtends at the source (the source within it).
std::complex<double> edge_sum(double w, double h, double sx, double sy, Point3 l, double hz)
{
    // The first corner is repeated at the end, so side + 1 needs no wrapping. The corners run
    // anticlockwise, which makes the angles below positive for a source inside.
    const double corners[5][2] = {{0, 0}, {w, 0}, {w, h}, {0, h}, {0, 0}};
    double rs = std::sqrt((l.x - sx) * (l.x - sx) + (l.y - sy) * (l.y - sy) + l.z * l.z);
    double k = 2 * pi * hz / c;
    std::complex<double> sum = 0;
    for (int side = 0; side < 4; ++side) {
        double ax = corners[side][0], ay = corners[side][1], bx = corners[side + 1][0], by = corners[side + 1][1];
        // Rounded up, so no element is longer than 0.25 mm; a side of 0.45 m gets about 1800.
        int n = static_cast<int>(std::ceil(std::hypot(bx - ax, by - ay) / 2.5e-4));
        for (int i = 0; i < n; ++i) {
            double px = ax + (bx - ax) * i / n, py = ay + (by - ay) * i / n;
            double qx = ax + (bx - ax) * (i + 1) / n, qy = ay + (by - ay) * (i + 1) / n;
            // The signed angle between the lines from the source to the element's two ends, from
            // their cross and dot products. Around a source inside the outline these add up to 2
            // pi, so the weights angle / (2 pi) add up to 1.
            double angle = std::atan2((px - sx) * (qy - sy) - (py - sy) * (qx - sx),
                                      (px - sx) * (qx - sx) + (py - sy) * (qy - sy));
            double mx = (px + qx) / 2, my = (py + qy) / 2;
            double d = std::sqrt((l.x - mx) * (l.x - mx) + (l.y - my) * (l.y - my) + l.z * l.z);
            // The phase is that of the detour over the edge, source to element to listener, less
            // the direct path rs, so the result is relative to the direct sound.
            sum += angle / (2 * pi) * rs / d * std::polar(1.0, -k * (std::hypot(mx - sx, my - sy) + d - rs));
        }
    }
    // With a distant listener and a very low frequency the sum nears 1, which leaves 1 - 1/2 =
    // 0.5, or -6.02 dB.
    return 1.0 - sum / 2.0;
}

// Design 1's two drivers on one front, the listener off the axis: each
// driver's voltage from the test's own first-order sections, its sound that
// times its edges' sum, r_ref / r_s and its delay; the sum of the two.
TEST(BaffleResponse, TwoDriversOnOneFrontSumAsTheTestsOwnEvaluation)
{
    // The part values come from the program's own schematic, so this test checks the response and
    // not how the parts were chosen.
    nlohmann::json schematic = nlohmann::json::parse(printed({"--json", "1", "2500", "8", "6"}));
    double farads = 0, henries = 0;
    for (const nlohmann::json& part : schematic["components"]) {
        if (part["name"] == "C1")
            farads = part["value"].get<double>() * 1e-6;
        if (part["name"] == "L1")
            henries = part["value"].get<double>() * 1e-3;
    }
    // The product is 0 if either part was not found, so one check covers both.
    ASSERT_GT(farads * henries, 0);
    // Places are given in mm here and repeated in metres below; the two must be changed together.
    nlohmann::json response = response_json({"--baffle", "300x450mm", "--at", "tweeter=150,350mm", "--at",
                                             "woofer=100,150mm", "--listen", "1.5,20,5", "1", "2500", "8", "6"});
    const double w = 0.3, h = 0.45, tx = 0.15, ty = 0.35, wx = 0.1, wy = 0.15;
    double hr = 20 * pi / 180, vr = 5 * pi / 180;
    // The 1.5 m and both angles are measured from the tweeter, not from the front's centre or the
    // woofer.
    Point3 listener{tx + 1.5 * std::sin(hr) * std::cos(vr), ty + 1.5 * std::sin(vr), 1.5 * std::cos(hr) * std::cos(vr)};
    // About 1.548 m, so the woofer is heard some 0.27 dB lower and 0.14 ms later than at the
    // reference distance of 1.5 m.
    double woofer_r = std::sqrt((listener.x - wx) * (listener.x - wx) + (listener.y - wy) * (listener.y - wy) +
                                listener.z * listener.z);
    const nlohmann::json& tweeter = curve_named(response, "tweeter");
    const nlohmann::json& woofer = curve_named(response, "woofer");
    const nlohmann::json& sum = curve_named(response, "sum");
    std::vector<double> hz = response["frequencies"];
    // Every fourth frequency is enough, as each one costs two sums of some 6000 elements.
    for (std::size_t i = 0; i < hz.size(); i += 4) {
        double omega = 2 * pi * hz[i];
        std::complex<double> jw(0, omega);
        // No distance or delay factor: the tweeter is the reference, so its r_ref / r_s is 1.
        std::complex<double> tweeter_gain = edge_sum(w, h, tx, ty, listener, hz[i]);
        std::complex<double> woofer_gain =
            edge_sum(w, h, wx, wy, listener, hz[i]) * (1.5 / woofer_r) * std::polar(1.0, -omega * (woofer_r - 1.5) / c);
        // The capacitor in series with 8 ohms passes the highs to the tweeter; the inductor in
        // series with 6 ohms passes the lows to the woofer.
        std::complex<double> t = 8.0 / (8.0 + 1.0 / (jw * farads)) * tweeter_gain;
        std::complex<double> v = 6.0 / (6.0 + jw * henries) * woofer_gain;
        auto db = [](std::complex<double> x) { return 20 * std::log10(std::abs(x)); };
        // Folds the difference into -180 to 180 degrees, so 179 and -179 count as 2 apart and not
        // 358.
        auto degrees_apart = [](double a, double b) { return std::remainder(a - b, 360.0); };
        EXPECT_NEAR(tweeter["baffle_db"][i].get<double>(), db(tweeter_gain), 0.01) << hz[i];
        EXPECT_NEAR(woofer["baffle_db"][i].get<double>(), db(woofer_gain), 0.01) << hz[i];
        EXPECT_NEAR(degrees_apart(woofer["baffle_phase_deg"][i], std::arg(woofer_gain) * 180 / pi), 0, 0.1) << hz[i];
        EXPECT_NEAR(tweeter["db"][i].get<double>(), db(t), 0.01) << hz[i];
        EXPECT_NEAR(woofer["db"][i].get<double>(), db(v), 0.01) << hz[i];
        EXPECT_NEAR(sum["db"][i].get<double>(), db(t + v), 0.01) << hz[i];
        EXPECT_NEAR(degrees_apart(sum["phase_deg"][i], std::arg(t + v) * 180 / pi), 0, 0.1) << hz[i];
    }
    // At low frequencies the front takes 20 log10 (1 - 1/2 sum (r_s / d)) off: the step.
    EXPECT_NEAR(response["summary"]["woofer"]["baffle_step_db"].get<double>(),
                -20 * std::log10(std::abs(edge_sum(w, h, wx, wy, listener, 0.01))), 1e-3);
}

// --bsc before a driver that is a resistor: a first-order shelf DB deep whose
// level is halfway down at f3 = 115 / W.
TEST(BaffleResponse, StepCompensationIsAShelfOfItsDepthCentredAtTheStep)
{
    std::string netlist = testing::TempDir() + "one_driver.cir";
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the program reads it. The resistor sits straight across the source, which keeps its
    // voltage flat until --bsc adds a filter.
    std::ofstream(netlist) << "one driver\nVin in 0 AC 1\nRwoofer in 0 8\n.end\n";
    for (double db : {3.0, 6.0}) {
        for (const char* width : {"0.25", "0.5"}) {
            nlohmann::json response =
                response_json({"--netlist", netlist, "--baffle", std::string(width) + "x0.6", "--at", "woofer=0.1,0.3",
                               "--bsc", "woofer=" + std::to_string(db)});
            const nlohmann::json& woofer = curve_named(response, "woofer");
            std::vector<double> hz = response["frequencies"], level;
            // Taking the front's own effect off the woofer's level leaves the shelf alone: near 0
            // dB at the lowest frequency and near -DB at the highest.
            for (std::size_t i = 0; i < hz.size(); ++i)
                level.push_back(woofer["db"][i].get<double>() - woofer["baffle_db"][i].get<double>());
            EXPECT_NEAR(level.front() - level.back(), db, 0.1) << width;
            // Where the level is half the depth down, between the grid's points.
            std::size_t i = 0;
            // Stops with i as the last point still above half depth, so the crossing lies between
            // i and i + 1.
            while (level[i + 1] > -db / 2)
                ++i;
            double t = (-db / 2 - level[i]) / (level[i + 1] - level[i]);
            // Interpolates on a logarithmic frequency scale: with levels of -2.9 and -3.1 dB
            // around -3 dB, t is 0.5 and the centre is the geometric mean of the two frequencies.
            double centre = hz[i] * std::pow(hz[i + 1] / hz[i], t);
            // The expected centre is 460 Hz for the 0.25 m front and 230 Hz for the 0.5 m one,
            // whatever the depth, and may be 1 % off.
            EXPECT_NEAR(centre / (115 / std::stod(width)), 1, 0.01) << width << " m, " << db << " dB";
        }
    }
}

}  // namespace
}  // namespace tarrowby
