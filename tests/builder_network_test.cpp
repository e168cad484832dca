// The network the builder has, through the real binary: parts set to other
// values and L-pads against the ladder worked out here and against ngspice,
// polarity against the sum of the voltages, netlists that read back to the
// designs' networks, and a network of the builder's own against ngspice.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <complex>
#include <cstdio>
#include <fstream>
#include <map>
#include <numbers>
#include <set>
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
        for (const char* flags :
             {"", "--parts=E12", "--dcr-per-mh=0.4", "--pad tweeter=4", "--invert woofer --set C1=4.7u"})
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

// ---- The outputs agree.

// The netlist's element of that name, as its words.
std::vector<std::string> element_line(const std::string& netlist, const std::string& name)
{
    std::istringstream lines(netlist);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(name + " ", 0) == 0) {
            std::vector<std::string> words;
            std::istringstream in(line);
            for (std::string word; in >> word;)
                words.push_back(word);
            return words;
        }
    return {};
}

const nlohmann::json& driver_named(const nlohmann::json& json, const std::string& role)
{
    for (const nlohmann::json& driver : json["drivers"])
        if (driver["role"] == role)
            return driver;
    throw std::out_of_range(role);
}

// Each driver of designs that draw one reversed and of one that draws none,
// inverted: the netlist's + node, the JSON's, the terminal the notes say the
// amplifier's + reaches, and against the text schematic's drawing of the
// design as it is, the mark drawn there.
TEST(OutputsAgree, AnInvertedDriversPlusIsTheSameTerminalInEveryOutput)
{
    for (const char* design : {"3 2500 6 8", "4 400 8 6 4", "7 2200 6 8"}) {
        nlohmann::json plain = json_of(std::string("--json ") + design);
        bool notes_reversal = run_tarrowby(std::string("--svg ") + design).out.find("revers") != std::string::npos;
        for (const nlohmann::json& seed : plain["drivers"]) {
            std::string role = seed["role"], flags = "--invert " + role + " " + design;
            SCOPED_TRACE(flags);
            nlohmann::json json = json_of("--json " + flags);
            const nlohmann::json& driver = driver_named(json, role);
            std::string plus = driver["plus_node"], minus = driver["minus_node"];
            EXPECT_EQ(plus, seed["minus_node"]);
            EXPECT_EQ(minus, seed["plus_node"]);
            std::string reaches = minus == "0" ? "+" : "-", drawn = seed["amplifier_plus_reaches"];
            EXPECT_EQ(driver["amplifier_plus_reaches"], reaches);
            EXPECT_NE(drawn, reaches);

            std::string netlist = run_tarrowby("--spice " + flags).out;
            EXPECT_EQ(element_line(netlist, "R" + role),
                      (std::vector<std::string>{"R" + role, plus, minus, element_line(netlist, "R" + role).back()}));
            EXPECT_NE(netlist.find("+ terminal at node " + plus + "\n"), std::string::npos);
            std::string said = "the amplifier's + reaches its " + reaches + " terminal";
            std::string before = " (its " + drawn + " without --invert)\n";
            EXPECT_NE(netlist.find("* " + said + before), std::string::npos) << netlist;
            std::string text = run_tarrowby("--color=never " + flags).out;
            // Under the text schematic, which draws the design as it is, the terminal drawn there is `drawn`.
            EXPECT_NE(text.find("\n  " + said + before), std::string::npos) << text;
            std::string svg = run_tarrowby("--svg " + flags).out;
            // The drawing shows the network as wired: a design's note on a reversal undone is left out.
            EXPECT_EQ(svg.find("revers") != std::string::npos, notes_reversal && !(reaches == "+" && drawn == "-"));
        }
    }
}

std::string example_file(const std::string& name) { return TARROWBY_SOURCE_DIR "/doc/examples/" + name; }

std::string example_drivers()
{
    std::string flags;
    for (const char* role : {"tweeter", "woofer"})
        flags += std::string(" --zma ") + role + "=" + example_file(std::string(role) + ".zma") + " --frd " + role +
                 "=" + example_file(std::string(role) + ".frd");
    return flags;
}

// A value the netlist writes with SPICE's scale factor of its unit.
double written_value(const std::string& word, const std::string& unit)
{
    std::size_t end = 0;
    double value = std::stod(word, &end);
    std::string suffix = word.substr(end);
    EXPECT_EQ(suffix, unit == "uF" ? "u" : unit == "mH" ? "m" : "") << word;
    return value;
}

// --fit --parts=E12: the netlist and the drawing carry the preferred values the
// fit's search chose (its JSON's), each with the fitted value beside it, and
// a part set on hand as set.
TEST(OutputsAgree, AFitsPreferredValuesReachTheNetlistAndTheDrawing)
{
    std::string flags = "--fit --parts=E12 --set C1=8.2u" + example_drivers() + " 7 2500 6 8";
    nlohmann::json fit = json_of("--json " + flags)["fit"];
    std::string netlist = run_tarrowby("--spice " + flags).out, svg = run_tarrowby("--svg " + flags).out;
    std::map<std::string, double> fitted;
    for (const nlohmann::json& part : fit["parts"])
        fitted[part["name"]] = part["value"];
    ASSERT_FALSE(fit["preferred"]["parts"].empty());
    for (const nlohmann::json& part : fit["preferred"]["parts"]) {
        std::string name = part["name"], unit = part["unit"];
        std::vector<std::string> words = element_line(netlist, name);
        ASSERT_EQ(words.size(), 7u) << name << "\n" << netlist;
        EXPECT_NEAR(written_value(words[3], unit), part["value"].get<double>(), 1e-12 * part["value"].get<double>());
        EXPECT_EQ(words[5], "exact");
        if (fitted.contains(name)) {
            EXPECT_NEAR(written_value(words[6], unit), fitted[name], 1e-6 * fitted[name]) << name;
        }
        std::string number = words[3].substr(0, words[3].size() - (unit == "ohms" ? 0 : 1));
        std::string shown = unit == "uF" ? "µF" : unit == "ohms" ? "Ω" : unit;
        EXPECT_NE(svg.find(">E12: " + number + " " + shown + "</text>"), std::string::npos) << name;
    }
    EXPECT_EQ(element_line(netlist, "C1").back(), "set");
    EXPECT_NE(svg.find(">C1  8.20 µF</text>\n<text "), std::string::npos);
    EXPECT_NE(svg.find(">as set</text>"), std::string::npos);
    // As --parts does without the fit.
    std::string plain = run_tarrowby("--svg --parts=E12 --set C1=8.2u 7 2500 6 8").out;
    EXPECT_NE(plain.find(">as set</text>"), std::string::npos);
    EXPECT_EQ(plain.find(">E12: 8.2 µF</text>"), std::string::npos);
}

// A two-way of the builder's own whose woofer a series capacitor rolls off
// below 100 Hz: the sum's largest deviation lies where the drivers' levels
// meet (within 10 dB of each other), not in the woofer's bass, with
// resistors for drivers as with measured ones.
TEST(OutputsAgree, ANetlistsSumDeviatesOverWhereTheDriversMeet)
{
    std::string file = written("rolled-off woofer\nV1 in 0 AC 1\nC1 in t 8u\nRtweeter t 0 8\n"
                               "Cb in b 470u\nL2 b w 0.51m\nRwoofer w 0 8\n",
                               ".cir");
    for (std::string files : {std::string(), example_drivers()}) {
        SCOPED_TRACE(files);
        nlohmann::json json = json_of("--response --json --netlist " + file + files);
        const char* key = files.empty() ? "db" : "db_spl";
        std::vector<double> hz = json["frequencies"], tweeter = curve_named(json["curves"], "tweeter")[key],
                            woofer = curve_named(json["curves"], "woofer")[key],
                            sum = curve_named(json["curves"], "sum")[key];
        double level = files.empty() ? 0 : json["summary"]["sum"]["level_db_spl"].get<double>();
        std::size_t first = hz.size(), last = 0;
        for (std::size_t i = 0; i < hz.size(); ++i)
            if (std::abs(tweeter[i] - woofer[i]) <= 10)
                first = std::min(first, i), last = i;
        ASSERT_LT(first, last);
        double worst = 0, bass = std::abs(sum.front() - level);
        for (std::size_t i = first; i <= last; ++i)
            worst = std::max(worst, std::abs(sum[i] - level));
        if (files.empty()) {
            ASSERT_GT(bass, worst + 1) << worst;  // the bass would win over the whole range
        }
        double deviation = json["summary"]["sum"]["max_deviation_db"], at = json["summary"]["sum"]["at_hz"];
        EXPECT_GE(at, hz[first == 0 ? 0 : first - 1]);
        EXPECT_LE(at, hz[std::min(last + 1, hz.size() - 1)]);
        EXPECT_GE(std::abs(deviation), worst - 1e-9);
        EXPECT_LT(std::abs(deviation), worst + 0.1);
    }
}

// An impedance file for a netlist's driver takes the place of its resistor,
// which nobody typed.
TEST(OutputsAgree, ANetlistsDriverWithAnImpedanceFileIsNotSaidToBeTyped)
{
    std::string flags = "--netlist " + example_file("two-way.cir") + " --zma tweeter=" + example_file("tweeter.zma");
    BinaryRun text = run_tarrowby("--response " + flags);
    EXPECT_EQ(text.out.find("typed"), std::string::npos);
    EXPECT_NE(text.out.find("\ntweeter: its impedance file in place of Rtweeter, 6.0 ohms in the netlist\n"),
              std::string::npos)
        << text.out;
    nlohmann::json json = json_of("--response --json " + flags);
    EXPECT_FALSE(json["summary"]["tweeter"].contains("typed_ohms"));
    EXPECT_EQ(json["summary"]["tweeter"]["netlist_ohms"], 6.0);
    // A design's driver still is.
    EXPECT_NE(run_tarrowby("--response --zma tweeter=" + example_file("tweeter.zma") + " 3 2500 6 8")
                  .out.find("\ntweeter: 6.0 ohms typed, "),
              std::string::npos);
}

std::size_t characters_of(const std::string& text)
{
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

TEST(OutputsAgree, ANetlistsLongTitleIsCutToThePlotsWidth)
{
    std::string title = "Zweiwege-Weiche für den Hörraum, zweite Ordnung bei 2,5 kHz, mit den Teilen aus der Kiste";
    std::string file =
        written(title + "\nV1 in 0 AC 1\nC1 in t 6.8u\nRtweeter t 0 8\nL1 in w 1m\nRwoofer w 0 8\n", ".cir");
    std::string plot = run_tarrowby("--response --netlist " + file).out;
    std::string heading = plot.substr(0, plot.find('\n'));
    EXPECT_LE(characters_of(heading), 80u) << heading;
    EXPECT_TRUE(heading.ends_with("…")) << heading;
    EXPECT_EQ(heading.substr(7, heading.size() - 7 - 3), title.substr(0, heading.size() - 7 - 3));
    std::string svg = run_tarrowby("--response --svg --netlist " + file).out;
    std::size_t at = svg.find("font-weight=\"bold\">") + 19;
    std::string shown = svg.substr(at, svg.find('<', at) - at);
    EXPECT_EQ(shown, heading.substr(7));
    // A title that fits is left as it is.
    std::string fits = written("Short\nV1 in 0 AC 1\nC1 in t 6.8u\nRtweeter t 0 8\n", ".cir");
    EXPECT_EQ(run_tarrowby("--response --netlist " + fits).out.substr(0, 13), "   dB  Short\n");
}

// --svg --netlist draws the README's netlist, every part once with its label;
// the plain output lists its parts with their places; a network of another
// shape is refused in one line that says why.
TEST(OutputsAgree, TheBuildersNetlistIsDrawnAndListed)
{
    std::string file = example_file("two-way.cir");
    BinaryRun svg = run_tarrowby("--svg --netlist " + file);
    ASSERT_EQ(svg.status, 0) << svg.err;
    std::string picture = written(svg.out, ".svg");
    EXPECT_EQ(run_command("xmllint --noout " + picture), "");
    const std::map<std::string, std::string> places = {
        {"C1", "tweeter, series"},   {"L1", "tweeter, to ground"}, {"RL1", "tweeter, to ground"},
        {"R1", "tweeter, series"},   {"C3", "tweeter, series"},    {"R2", "tweeter, to ground"},
        {"L2", "woofer, series"},    {"RL2", "woofer, series"},    {"C2", "woofer, to ground"},
        {"Rz", "woofer, to ground"}, {"Cz", "woofer, to ground"}};
    for (const auto& [name, place] : places) {
        std::string id = "id=\"" + name + "\"";
        EXPECT_NE(svg.out.find(id), std::string::npos) << name;
        EXPECT_EQ(svg.out.find(id), svg.out.rfind(id)) << name;
        EXPECT_NE(svg.out.find(">" + name + "  "), std::string::npos) << name;
    }
    BinaryRun text = run_tarrowby("--color=never --netlist " + file);
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_TRUE(text.out.starts_with("My two-way: second order at 2.5 kHz, with the parts on hand\n\n Parts:\n"));
    nlohmann::json json = json_of("--json --netlist " + file);
    std::istringstream lines(text.out.substr(text.out.find(" Parts:\n") + 8));
    for (const nlohmann::json& component : json["components"]) {
        std::string line, name = component["name"];
        std::getline(lines, line);
        std::istringstream words(line);
        std::string shown;
        words >> shown;
        EXPECT_EQ(shown, name);
        EXPECT_TRUE(line.ends_with("  " + places.at(name))) << line;
    }

    std::string bridge = written("bridged\nV1 in 0 AC 1\nC1 in a 4u\nC2 in b 4u\nR1 a b 2\nL1 a t 1m\nL2 b t 1m\n"
                                 "Rtweeter t 0 8\n",
                                 ".cir");
    BinaryRun refused = run_tarrowby("--svg --netlist " + bridge);
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err, "tarrowby: --svg: no ladder to draw: the tweeter's way branches at node in\n");
    // Its parts are listed between their nodes.
    EXPECT_NE(run_tarrowby("--color=never --netlist " + bridge).out.find("   R1  2.0 ohms  between nodes a and b\n"),
              std::string::npos);
}

// A netlist that holds the names --spice adds: a node "SUM" (SPICE reads
// names without case), a coil's resistor RL1 beside --dcr L1, a node L1_dcr
// and a pad's node. The names added are made unique, no part has both ends
// on one node, and ngspice gives what the response says.
TEST(OutputsAgree, NamesTheNetlistAddsDoNotClashWithTheNetworks)
{
    std::string file = written("clashing names\nV1 in 0 AC 1\nC1 in SUM 6.8u\nL1 SUM L1_dcr 0.5m\nRL1 l1_dcr 0 0.2\n"
                               "R2 sum Tweeter_Pad 1\nR3 tweeter_pad 0 20\nRtweeter tweeter_pad 0 8\n"
                               "L2 in w 1m\nRwoofer w 0 8\n",
                               ".cir");
    std::string flags = "--netlist " + file + " --pad tweeter=6 --dcr L1=0.4";
    BinaryRun netlist = run_tarrowby("--spice " + flags);
    ASSERT_EQ(netlist.status, 0) << netlist.err;
    std::set<std::string> names;
    std::istringstream lines(netlist.out);
    std::string line;
    std::getline(lines, line);  // the title
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] == '*' || line[0] == '.')
            continue;
        std::istringstream in(line);
        std::string name, a, b;
        in >> name >> a >> b;
        auto lower = [](std::string text) {
            std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
            return text;
        };
        EXPECT_TRUE(names.insert(lower(name)).second) << name << " twice";
        EXPECT_NE(lower(a), lower(b)) << line;
    }
    std::vector<std::string> tweeter = element_line(netlist.out, "Rtweeter"), sum = element_line(netlist.out, "Bsum");
    ASSERT_EQ(sum.size(), 4u);
    NgspiceSolution spice = solve_in_ngspice(netlist.out, {"v(" + tweeter[1] + ")", "v(" + sum[1] + ")"});
    nlohmann::json json = json_of("--response --json " + flags);
    ASSERT_EQ(spice.hz.size(), json["frequencies"].size());
    Difference levels;
    for (std::size_t i = 0; i < spice.hz.size(); ++i) {
        levels.add(spice.voltage(tweeter[1], i), curve_named(json["curves"], "tweeter"), i);
        levels.add(spice.voltage(sum[1], i), curve_named(json["curves"], "sum"), i);
    }
    EXPECT_LT(levels.db, 1e-4);
    EXPECT_LT(levels.degrees, 1e-3);
    // The pad's resistors are names the builder sets by: one the netlist has already is refused.
    std::string padded = written("padded\nV1 in 0 AC 1\nC1 in t 6.8u\nrs_TWEETER t 0 20\nRtweeter t 0 8\n", ".cir");
    BinaryRun refused = run_tarrowby("--response --pad tweeter=6 --netlist " + padded);
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.err, "tarrowby: --pad: the netlist has a part Rs_TWEETER already, the pad's own name\n");
}

// What --spice writes reads back with --netlist, 5 gigaohms too; its source
// is DC 0 AC 1 and ngspice sweeps it, as it stands, at the response's own
// frequencies.
TEST(OutputsAgree, TheNetlistWrittenReadsBackAndSweepsTheResponsesFrequencies)
{
    std::string file = written(
        "gigaohms\nV1 in 0 AC 1\nC1 in t 6.8u\nR9 t 0 5000meg\nRtweeter t 0 5000meg\nL1 in w 1m\nRwoofer w 0 8\n",
        ".cir");
    BinaryRun netlist = run_tarrowby("--spice --netlist " + file);
    ASSERT_EQ(netlist.status, 0) << netlist.err;
    EXPECT_EQ(element_line(netlist.out, "Rtweeter"), (std::vector<std::string>{"Rtweeter", "t", "0", "5000meg"}));
    EXPECT_EQ(element_line(netlist.out, "Vin"), (std::vector<std::string>{"Vin", "in", "0", "DC", "0", "AC", "1"}));
    std::string again = written(netlist.out, ".cir");
    nlohmann::json read = json_of("--response --json --netlist " + again);
    EXPECT_EQ(read["inputs"][0]["value"], 5e9);

    // ngspice runs the netlist's own analysis line.
    std::string output = temporary_file(".out"), deck = netlist.out;
    deck.insert(deck.rfind(".end\n"), ".control\nset wr_singlescale\nrun\nwrdata " + output + " v(sum)\nquit\n.endc\n");
    std::string circuit = written(deck, ".cir");
    ASSERT_EQ(std::system(("ngspice -b " + circuit + " >/dev/null 2>&1").c_str()), 0) << deck;
    std::ifstream in(output);
    std::vector<double> swept;
    for (double hz, re, im; in >> hz >> re >> im;)
        swept.push_back(hz);
    // 24 an octave from 20 Hz: ngspice's last falls just below 20 kHz, the response's last is 20 kHz itself.
    std::vector<double> frequencies = read["frequencies"];
    ASSERT_EQ(swept.size() + 1, frequencies.size());
    EXPECT_EQ(frequencies.back(), 20000);
    EXPECT_LT(swept.back(), 20000);
    for (std::size_t i = 0; i < swept.size(); ++i)  // wrdata's 9 digits
        EXPECT_NEAR(swept[i], frequencies[i], 1e-8 * frequencies[i]);
}
}

// A title and a name in Latin-1, as Windows tools write them, with a C1
// control in the title: every output is written, the SVG parses as XML, the
// netlist is ASCII, and standard error says once what the reading changed.
TEST(BuilderNetwork, ANetlistInLatin1ReachesEveryOutputAsText)
{
    std::string file =
        written("Weiche f\xfcr den Hochton\xc2\x9b\nV1 in 0 AC 1\nC\xfc in t 4.7u\nRtweeter t 0 8\n", ".cir");
    std::string note =
        "tarrowby: " + file + ": bytes that are not UTF-8 read as Latin-1, control characters dropped from the title\n";
    BinaryRun json = run_tarrowby("--json --netlist " + file);
    EXPECT_EQ(json.status, 0);
    EXPECT_EQ(json.err, note);
    nlohmann::json read = nlohmann::json::parse(json.out);
    EXPECT_EQ(read["netlist"]["title"], "Weiche f\u00fcr den Hochton");
    EXPECT_EQ(read["components"][0]["name"], "C\u00fc");
    std::string svg = temporary_file(".svg");
    EXPECT_EQ(run_command(TARROWBY_BINARY " --svg --response --netlist " + file + " 2>/dev/null >" + svg +
                          " && xmllint --noout " + svg),
              "");
    BinaryRun spice = run_tarrowby("--spice --netlist " + file);
    EXPECT_EQ(spice.status, 0);
    EXPECT_TRUE(std::all_of(spice.out.begin(), spice.out.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x80;
    })) << spice.out;
    EXPECT_TRUE(spice.out.starts_with("Weiche f_xc3_xbcr den Hochton\n")) << spice.out;
    EXPECT_EQ(run_tarrowby("--spice --netlist " + written(spice.out, ".cir")).status, 0)
        << "the ASCII netlist reads back";
}

// A statement of endless continuation lines, through a named pipe, is refused
// at its 1,001st word, not read to the end of memory.
TEST(BuilderNetwork, AnEndlessStatementThroughAPipeEndsAtOnce)
{
    std::string fifo = temporary_file(".cir");
    std::string result =
        run_command("mkfifo " + fifo + " && { ( printf 't\\nV1 in 0 AC 1\\n.param\\n' ; yes '+ a=1 a=1 a=1' ) > " +
                    fifo + " 2>/dev/null & " TARROWBY_BINARY " --response --netlist " + fifo + "; wait; }");
    EXPECT_EQ(result, "tarrowby: " + fifo +
                          ": line 337: the statement of line 3 has more than 1000 words, which no "
                          "part or directive of a crossover's netlist has\n");
    std::remove(fifo.c_str());
}

// Tolerance trials on a ladder of 120 parts run for minutes: on a terminal
// (script(1) gives one) standard error shows how far they have come once
// they have taken a second, and SIGINT, as Ctrl+C sends, ends them at once.
TEST(BuilderNetwork, LongTrialsShowTheirProgressOnATerminalAndEndAtAnInterrupt)
{
    std::string ladder = "ladder\nV1 in 0 AC 1\n", node = "in";
    for (int i = 1; i <= 60; ++i) {
        std::string next = "n" + std::to_string(i);
        ladder +=
            "L" + std::to_string(i) + " " + node + " " + next + " 0.1m\nC" + std::to_string(i) + " " + next + " 0 1u\n";
        node = next;
    }
    std::string file = written(ladder + "Rtweeter " + node + " 0 8\n", ".cir");
    std::string command =
        "timeout -s INT 6 " TARROWBY_BINARY " --response --tolerance=5 --trials=3000 --netlist " + file + " >/dev/null";
    auto start = std::chrono::steady_clock::now();
    std::string shown = run_command("script -qec '" + command + "' /dev/null");
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_NE(shown.find("\rtarrowby: tolerance trials "), std::string::npos) << shown;
    EXPECT_NE(shown.find(" % done"), std::string::npos) << shown;
    EXPECT_LT(seconds, 7.5) << "SIGINT after 6 s ends the trials";
    // Not on a terminal: nothing but the answer.
    BinaryRun piped = run_tarrowby("--response --tolerance=5 --trials=20 --netlist " + file);
    EXPECT_EQ(piped.status, 0);
    EXPECT_EQ(piped.err, "");
}

}  // namespace tarrowby
