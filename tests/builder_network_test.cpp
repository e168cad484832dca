// The network the builder has, through the real binary: parts set to other
// values and L-pads against the ladder worked out here and against ngspice,
// polarity against the sum of the voltages, netlists that read back to the
// designs' networks, and a network of the builder's own against ngspice.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <complex>
#include <fstream>
#include <map>
#include <numbers>
#include <sstream>

#include "tests/ngspice.h"
#include "tests/run_binary.h"

namespace tarrowby {

namespace {
using complex = std::complex<double>;
constexpr double pi = std::numbers::pi;

nlohmann::json json_of(const std::string& arguments)
{
    BinaryRun run = run_tarrowby(arguments);
    EXPECT_EQ(run.status, 0) << arguments << ": " << run.err;
    return nlohmann::json::parse(run.status == 0 ? run.out : "{}");
}

const nlohmann::json& curve_named(const nlohmann::json& curves, const std::string& name)
{
    for (const nlohmann::json& curve : curves)
        if (curve["name"] == name)
            return curve;
    throw std::out_of_range(name);
}

complex phasor(const nlohmann::json& curve, std::size_t i)
{
    return std::polar(std::pow(10.0, curve["db"][i].get<double>() / 20),
                      curve["phase_deg"][i].get<double>() * pi / 180);
}

// The largest difference in dB and in degrees between the curve and what it should be.
struct Difference {
    double db = 0, degrees = 0;

    void add(complex expected, const nlohmann::json& curve, std::size_t i)
    {
        db = std::max(db, std::abs(20 * std::log10(std::abs(expected)) - curve["db"][i].get<double>()));
        double turned = std::arg(expected) * 180 / pi - curve["phase_deg"][i].get<double>();
        degrees = std::max(degrees, std::abs(std::remainder(turned, 360)));
    }
};

std::string written(const std::string& text, const std::string& suffix)
{
    std::string file = temporary_file(suffix);
    std::ofstream(file) << text;
    return file;
}

std::string printed_level(double db)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", db);
    return text;
}

complex parallel(complex a, complex b) { return a * b / (a + b); }

// The first-order two-way with C1 and L1 set to parts on hand and the
// tweeter padded by 6 dB, worked out as the ladder it is: C1 and the pad's
// series resistor before the tweeter, which has the shunt resistor across
// it; L1 before the woofer.
TEST(BuilderNetwork, SetPartsAndAPadAreTheLadderTheyMake)
{
    nlohmann::json json =
        json_of("--response --json --set C1=4.7uF --set L1=390u --pad tweeter=6 --set Rp_tweeter=8R2 1 3000 8 8");
    const double c1 = 4.7e-6, l1 = 390e-6, z = 8;
    const double k = std::pow(10.0, -6.0 / 20), rs = z * (1 - k), rp = 8.2;
    ASSERT_EQ(json["pads"][0]["role"], "tweeter");
    EXPECT_NEAR(json["pads"][0]["series_ohms"].get<double>(), rs, 1e-6);
    EXPECT_NEAR(json["pads"][0]["shunt_ohms"].get<double>(), z * k / (1 - k), 1e-5);
    const nlohmann::json& hz = json["frequencies"];
    Difference levels, load;
    for (std::size_t i = 0; i < hz.size(); ++i) {
        double w = 2 * pi * hz[i].get<double>();
        complex across = parallel(rp, z), tweeter_branch = 1.0 / complex(0, w * c1) + rs + across;
        complex woofer_branch = complex(0, w * l1) + z;
        complex tweeter = across / tweeter_branch, woofer = z / woofer_branch;
        levels.add(tweeter, curve_named(json["curves"], "tweeter"), i);
        levels.add(woofer, curve_named(json["curves"], "woofer"), i);
        levels.add(tweeter + woofer, curve_named(json["curves"], "sum"), i);
        complex ohms = parallel(tweeter_branch, woofer_branch);
        const nlohmann::json& amplifier = curve_named(json["amplifier_load"], "amplifier load");
        load.db = std::max(load.db, std::abs(amplifier["ohms"][i].get<double>() / std::abs(ohms) - 1));
    }
    EXPECT_LT(levels.db, 1e-5);  // the set values are stored as floats
    EXPECT_LT(levels.degrees, 1e-4);
    EXPECT_LT(load.db, 1e-6);
}

// Design 5 (third order) with parts set, a padded tweeter and an inverted
// woofer: its netlist in ngspice gives what the response says.
TEST(BuilderNetwork, TheNetlistOfTheChangedNetworkIsWhatTheResponseAnalyses)
{
    std::string changes = "--set C1=10u --set L2=0.56mH --pad tweeter=3.5 --set Rs_tweeter=2.2 --invert woofer ";
    nlohmann::json json = json_of("--response --json " + changes + "5 2500 6 8");
    BinaryRun netlist = run_tarrowby("--spice " + changes + "5 2500 6 8");
    ASSERT_EQ(netlist.status, 0) << netlist.err;
    NgspiceSolution spice = solve_in_ngspice(netlist.out, {"v(sum)"});
    ASSERT_EQ(spice.hz.size(), json["frequencies"].size());
    Difference levels;
    for (std::size_t i = 0; i < spice.hz.size(); ++i)
        levels.add(spice.at("v(sum)", i), curve_named(json["curves"], "sum"), i);
    EXPECT_LT(levels.db, 1e-4);
    EXPECT_LT(levels.degrees, 1e-3);
}

// With resistors for drivers, a driver's sound is its voltage: inverting
// one turns its voltage round and makes the sum the difference.
TEST(BuilderNetwork, AnInvertedDriverEntersTheSumNegated)
{
    nlohmann::json plain = json_of("--response --json 1 3000 8 8");
    nlohmann::json inverted = json_of("--response --json --invert woofer 1 3000 8 8");
    EXPECT_EQ(inverted["inverted"], nlohmann::json::array({"woofer"}));
    Difference levels;
    for (std::size_t i = 0; i < plain["frequencies"].size(); ++i) {
        complex tweeter = phasor(curve_named(plain["curves"], "tweeter"), i);
        complex woofer = phasor(curve_named(plain["curves"], "woofer"), i);
        levels.add(-woofer, curve_named(inverted["curves"], "woofer"), i);
        levels.add(tweeter - woofer, curve_named(inverted["curves"], "sum"), i);
    }
    EXPECT_LT(levels.db, 1e-9);
    EXPECT_LT(levels.degrees, 1e-9);
}

// A delay turns a driver's sound by -360 degrees x f x t and leaves its
// level: the sum is the voltages' sum with the delayed one turned so, with
// an inverted woofer as well, and with a negative delay the other way.
TEST(BuilderNetwork, ADelayedDriverEntersTheSumTurnedByItsDelay)
{
    nlohmann::json plain = json_of("--response --json 1 3000 8 8");
    for (auto [given, seconds] : {std::pair{"80.5us", 80.5e-6}, {"27.6mm", 27.6e-3 / 343}, {"-0.2ms", -0.2e-3}}) {
        nlohmann::json delayed =
            json_of(std::string("--response --json --invert woofer --delay tweeter=") + given + " 1 3000 8 8");
        EXPECT_NEAR(delayed["delays"][0]["seconds"].get<double>(), seconds, 1e-15);
        Difference levels;
        for (std::size_t i = 0; i < plain["frequencies"].size(); ++i) {
            double w = 2 * pi * plain["frequencies"][i].get<double>();
            complex tweeter = phasor(curve_named(plain["curves"], "tweeter"), i) * std::polar(1.0, -w * seconds);
            complex woofer = phasor(curve_named(plain["curves"], "woofer"), i);
            levels.add(tweeter, curve_named(delayed["curves"], "tweeter"), i);
            levels.add(tweeter - woofer, curve_named(delayed["curves"], "sum"), i);
        }
        EXPECT_LT(levels.db, 1e-9) << given;
        EXPECT_LT(levels.degrees, 1e-7) << given;
    }
}

// With a response file for the woofer alone, the tweeter plays flat at the
// woofer's level: its voltage raised by that level, which the note names;
// and the sum's largest deviation is the largest on the grid between half
// and twice the crossover frequency, not at the range's ends.
TEST(BuilderNetwork, WithAResponseFileForOneDriverTheOtherPlaysFlatAtItsLevel)
{
    nlohmann::json plain = json_of("--response --json 3 2500 6 8");
    nlohmann::json json =
        json_of("--response --json --frd woofer=" TARROWBY_SOURCE_DIR "/doc/examples/woofer.frd 3 2500 6 8");
    double level = json["summary"]["woofer"]["level_db_spl"];
    EXPECT_NE(json["summary"]["note"].get<std::string>().find("tweeter: no response file; it plays flat at " +
                                                              printed_level(level) + " dB SPL"),
              std::string::npos)
        << json["summary"]["note"];
    const nlohmann::json& hz = json["frequencies"];
    ASSERT_EQ(hz, plain["frequencies"]);
    const nlohmann::json& tweeter = curve_named(json["curves"], "tweeter");
    const nlohmann::json& sum = curve_named(json["curves"], "sum");
    double sum_level = json["summary"]["sum"]["level_db_spl"], largest = 0;
    for (std::size_t i = 0; i < hz.size(); ++i) {
        EXPECT_NEAR(tweeter["db_spl"][i].get<double>(),
                    curve_named(plain["curves"], "tweeter")["db"][i].get<double>() + level, 1e-9);
        if (hz[i] >= 1250 && hz[i] <= 5000)
            largest = std::max(largest, std::abs(sum["db_spl"][i].get<double>() - sum_level));
    }
    double at = json["summary"]["sum"]["at_hz"], deviation = json["summary"]["sum"]["max_deviation_db"];
    EXPECT_GE(at, 1250 / 1.03);
    EXPECT_LE(at, 5000 * 1.03);
    EXPECT_GE(std::abs(deviation), largest - 1e-9);  // the search between the grid's points finds at least as much
    EXPECT_LT(std::abs(deviation), largest + 0.5);
}

struct RoundTrip {
    std::string design;  // the key and its values
    std::string flags;
};

void PrintTo(const RoundTrip& trip, std::ostream* os) { *os << trip.design << " " << trip.flags; }

class NetlistRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

// What --spice writes reads back to the same network: every curve of the
// response, the load and the summary's numbers as the design's own.
TEST_P(NetlistRoundTrip, TheNetlistWrittenReadsBackToTheDesignsResponse)
{
    const RoundTrip& trip = GetParam();
    BinaryRun netlist = run_tarrowby("--spice " + trip.flags + " " + trip.design);
    ASSERT_EQ(netlist.status, 0) << netlist.err;
    std::string file = written(netlist.out, ".cir");
    nlohmann::json design = json_of("--response --json " + trip.flags + " " + trip.design);
    nlohmann::json read = json_of("--response --json --netlist " + file);
    // With --parts the netlist holds the preferred values: its curves are the design's "(E12)" ones.
    std::string preferred = trip.flags.find("--parts") != std::string::npos ? " (E12)" : "";
    double largest = 0;
    std::size_t compared = 0;
    for (const char* list : {"curves", "amplifier_load"})
        for (const nlohmann::json& curve : design[list]) {
            std::string name = curve["name"];
            if (!preferred.empty() && !name.ends_with(preferred))
                continue;
            const nlohmann::json& other = curve_named(read[list], name.substr(0, name.size() - preferred.size()));
            ++compared;
            const char* key = curve.contains("db") ? "db" : "ohms";
            for (std::size_t i = 0; i < curve[key].size(); ++i) {
                double a = curve[key][i], b = other[key][i];
                largest = std::max(largest, key[0] == 'd' ? std::abs(a - b) : std::abs(20 * std::log10(a / b)));
            }
        }
    EXPECT_GE(compared, 3u);
    EXPECT_LT(largest, 1e-9);
}

std::vector<RoundTrip> round_trips()
{
    std::vector<RoundTrip> trips;
    for (const char* design : {"1 3000 8 8", "2 350 6 8 4", "3 2500 6 8", "4 400 8 6 4", "5 2500 6 8", "6 400 8 6 8",
                               "7 2200 6 8", "8 350 6 8 4"})
        for (const char* flags : {"", "--parts=E12", "--dcr-per-mh=0.4", "--pad tweeter=4"})
            trips.push_back({design, flags});
    return trips;
}

INSTANTIATE_TEST_SUITE_P(EveryCrossover, NetlistRoundTrip, ::testing::ValuesIn(round_trips()), [](const auto& info) {
    std::string name = "Design" + info.param.design.substr(0, 1);
    for (char c : info.param.flags)
        if (std::isalnum(static_cast<unsigned char>(c)))
            name += c;
    return name;
});

// A network none of the designs has: the tweeter behind a capacitor and a
// series resistor bypassed by a capacitor, a shunt coil with its own
// resistance, an L-pad's shunt resistor; the woofer behind a coil with its
// resistance and a Zobel across it. Read with its control block, which
// ngspice runs as it stands.
const char* const builders_network = "my two-way, as built\n"
                                     "* tweeter side\n"
                                     "V1 in 0 AC 1\n"
                                     "C1 in a 6.8uF\n"
                                     "R2 a b 2R2\n"
                                     "C3 a b 1u\n"
                                     "L3 b c 0.33mH\n"
                                     "RL3 c 0 0.35\n"
                                     "R4 b t 1.5\n"
                                     "R5 t 0 12\n"
                                     "Rtweeter t 0 6\n"
                                     "* woofer side, with a Zobel\n"
                                     "L1 in d 1.2m\n"
                                     "RL1 d w 0.42\n"
                                     "Rz w z 6.8\n"
                                     "Cz z 0 12u\n"
                                     "Rwoofer w 0 8 ; nominal\n"
                                     ".end\n";

TEST(BuilderNetwork, ANetworkOfTheBuildersOwnAgreesWithNgspice)
{
    std::string netlist = std::string(builders_network);
    netlist.replace(netlist.find("R2 a b 2R2"), 10, "R2 a b 2.2");  // the form ngspice reads
    NgspiceSolution spice = solve_in_ngspice(netlist, {"v(t)", "v(w)", "i(v1)"});
    nlohmann::json json = json_of("--response --json --netlist " + written(netlist, ".cir"));
    ASSERT_TRUE(json.contains("netlist"));
    ASSERT_EQ(spice.hz.size(), json["frequencies"].size());
    Difference levels, load;
    const nlohmann::json& amplifier = curve_named(json["amplifier_load"], "amplifier load");
    for (std::size_t i = 0; i < spice.hz.size(); ++i) {
        levels.add(spice.voltage("t", i), curve_named(json["curves"], "tweeter"), i);
        levels.add(spice.voltage("w", i), curve_named(json["curves"], "woofer"), i);
        levels.add(spice.voltage("t", i) + spice.voltage("w", i), curve_named(json["curves"], "sum"), i);
        complex ohms = -1.0 / spice.at("i(v1)", i);
        load.db = std::max(load.db, std::abs(20 * std::log10(amplifier["ohms"][i].get<double>() / std::abs(ohms))));
    }
    EXPECT_LT(levels.db, 1e-4);
    EXPECT_LT(levels.degrees, 1e-3);
    EXPECT_LT(load.db, 1e-4);
}

// Without crossover frequencies a driver's pass band is where its sound is
// within 10 dB of its highest, and its level the median there.
TEST(BuilderNetwork, ANetlistsDriverHasTheLevelOfItsPassBand)
{
    std::string examples = TARROWBY_SOURCE_DIR "/doc/examples/";
    nlohmann::json json = json_of("--response --json --netlist " + examples + "two-way.cir --frd tweeter=" + examples +
                                  "tweeter.frd --frd woofer=" + examples + "woofer.frd");
    for (const char* driver : {"tweeter", "woofer"}) {
        std::vector<double> db = curve_named(json["curves"], driver)["db_spl"];
        double highest = *std::max_element(db.begin(), db.end());
        std::vector<double> band;
        for (double level : db)
            if (level >= highest - 10)
                band.push_back(level);
        std::sort(band.begin(), band.end());
        double position = (band.size() - 1) * 0.5;
        std::size_t below = static_cast<std::size_t>(position);
        double median = band[below] + (position - below) * (band[std::min(below + 1, band.size() - 1)] - band[below]);
        EXPECT_NEAR(json["summary"][driver]["level_db_spl"].get<double>(), median, 1e-9) << driver;
    }
}

TEST(BuilderNetwork, ARefusedNetlistIsOneLineWithItsFileAndLine)
{
    std::string file = written("t\nV1 in 0 AC 1\nRtweeter in 0 8\nK1 L1 L2 1\n", ".cir");
    BinaryRun run = run_tarrowby("--response --netlist " + file);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "tarrowby: " + file + ": line 4: K1: coupled coils are not read, only R, L and C\n");
    EXPECT_TRUE(
        run_command("printf 't\\nV1 in 0 AC 1\\n' | " TARROWBY_BINARY " --response --netlist -")
            .ends_with(": tarrowby: standard input: line 2: no driver: name one Rtweeter, Rmidrange or Rwoofer\n"));
}
}

}  // namespace tarrowby
