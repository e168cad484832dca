// --fit, --hold and --level on the command line: what they refuse, and what
// every output gives of the fitted network.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "cli/answer.h"
#include "tests/command_line_answers.h"
#include "tests/run_binary.h"

namespace tarrowby {

namespace {
// Argument lists are run through the command line, and the tests read back the refusal message or
// the text, JSON, CSV or netlist it prints. Most lists come from one helper that adds the same
// driver files and design entries to a test's own flags, so that runs differ only in those flags.
// Several tests compare figures from separate runs, which relies on the same arguments giving the
// same fit each time. Expected values come from a run without a fit, from another output of the
// same fit, or from formulas written out here.
std::string example(const std::string& file) { return std::string(TARROWBY_SOURCE_DIR) + "/doc/examples/" + file; }

// The flags with the README's example drivers.
std::vector<std::string> with_drivers(std::vector<std::string> flags)
{
    for (const char* role : {"tweeter", "woofer"}) {
        flags.insert(flags.end(), {"--zma", std::string(role) + "=" + example(std::string(role) + ".zma")});
        flags.insert(flags.end(), {"--frd", std::string(role) + "=" + example(std::string(role) + ".frd")});
    }
    return flags;
}

// The README's example drivers, for design 7 at 2500 Hz typed as 6 and 8 ohms.
std::vector<std::string> fitted(std::vector<std::string> flags)
{
    flags = with_drivers(flags);
    flags.insert(flags.end(), {"7", "2500", "6", "8"});
    return flags;
}

// The README's example drivers for a netlist: its own two-way, or one of the test's fixtures.
std::vector<std::string> netlist_fitted(std::vector<std::string> flags, const std::string& file = "")
{
    flags = with_drivers(flags);
    std::string path =
        file.empty() ? example("two-way.cir") : std::string(TARROWBY_SOURCE_DIR) + "/tests/fixtures/" + file;
    flags.insert(flags.end(), {"--netlist", path});
    return flags;
}

// Each case pairs an argument list with the exact message it must give.
class FitFlagRefusal : public ::testing::TestWithParam<Refusal> {};
}

TEST_P(FitFlagRefusal, IsAUsageErrorOfOneLine)
{
    CommandLine command_line = parsed(GetParam().arguments);
    // The parse result is a variant, and get_if gives null when it holds anything but a usage
    // error. The assertion then ends the test before the pointer is read.
    const UsageError* error = std::get_if<UsageError>(&command_line);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->message, GetParam().message);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(CommandLine, FitFlagRefusal, ::testing::Values(
    Refusal{{"--fit", "7", "2500", "6", "8"},
            "--fit needs a driver file to fit to: --zma ROLE=FILE or --frd ROLE..."},
    Refusal{{"--fit", "--zma", "driver=x.zma", "i", "0.7", "6.3"},
            "--fit fits the parts of a crossover (1 to 8), not of design I"},
    Refusal{{"--fit", "--zma", "driver=x.zma", "r", "6.3", "0.4", "3", "35"},
            "--fit fits the parts of a crossover (1 to 8), not of design R"},
    Refusal{{"--fit", "--zma", "driver=x.zma", "n", "35", "8"},
            "--fit fits the parts of a crossover (1 to 8), not of design N"},
    Refusal{fitted({"--fit", "--hold", "C1,C9"}), "--hold: design 7 has no part C9"},
    Refusal{fitted({"--fit", "--level=loud"}), "--level: takes a number of dB SPL, got \"loud\""},
    Refusal{fitted({"--fit", "--level=nan"}), "--level: takes a number of dB SPL, got \"nan\""},
    Refusal{{"--hold", "C1", "7", "2500", "6", "8"}, "--hold goes with --fit"},
    Refusal{{"--level=85", "7", "2500", "6", "8"}, "--level goes with --fit"},
    Refusal{fitted({"--fit", "--hold", "C1,,L1"}), "--hold: takes part names separated by commas, got an empty name"},
    Refusal{fitted({"--fit", "--hold", "Rs_tweeter"}), "--hold: design 7 has no part Rs_tweeter"},
    Refusal{fitted({"--fit", "--hold", "C1,\x1b]0;x\x07"}), "--hold: design 7 has no part \\x1b]0;x\\x07"},
    Refusal{{"--fit", "--list"}, "--list and --fit do not go together"},
    Refusal{fitted({"--fit", "--min-load=0"}), "--min-load: takes a positive number of ohms, got \"0\""},
    Refusal{fitted({"--fit", "--min-load=-2"}), "--min-load: takes a positive number of ohms, got \"-2\""},
    Refusal{fitted({"--fit", "--min-load=ohm"}), "--min-load: takes a positive number of ohms, got \"ohm\""},
    Refusal{fitted({"--fit", "--target=lr8"}), "--target: takes bw1, lr2, bw3 or lr4, got \"lr8\""},
    Refusal{fitted({"--fit", "--range", "tweeter=18k-1.5k"}),
            "--range: LO must be below HI, got \"tweeter=18k-1.5k\""},
    Refusal{fitted({"--fit", "--range", "tweeter=0.5-18k"}),
            "--range: takes ROLE=LO-HI in Hz, 1 to 1M, got \"tweeter=0.5-18k\""},
    Refusal{fitted({"--fit", "--range", "tweeter=1k-2000k"}),
            "--range: takes ROLE=LO-HI in Hz, 1 to 1M, got \"tweeter=1k-2000k\""},
    Refusal{fitted({"--fit", "--range", "tweeter=1k"}),
            "--range: takes ROLE=LO-HI in Hz, 1 to 1M, got \"tweeter=1k\""},
    Refusal{fitted({"--fit", "--range", "midrange=1k-2k"}), "--range: design 7 has no driver midrange"},
    Refusal{{"--target=lr4", "7", "2500", "6", "8"}, "--target goes with --fit"},
    Refusal{{"--min-load=3", "7", "2500", "6", "8"}, "--min-load goes with --fit"},
    Refusal{{"--range", "woofer=20-2k", "7", "2500", "6", "8"}, "--range goes with --fit"},
    Refusal{fitted({"--fit", "--target=lr4:2500"}), "--target: design 7 takes ALIGNMENT alone, got \"lr4:2500\""},
    Refusal{netlist_fitted({"--fit"}), "--fit: the netlist needs its target, --target=ALIGNMENT:F"},
    Refusal{netlist_fitted({"--fit"}, "three_way.cir"),
            "--fit: the netlist needs its target, --target=ALIGNMENT:F_LO:F_HI"},
    Refusal{netlist_fitted({"--fit", "--target=lr2"}), "--target: a two-way takes ALIGNMENT:F, got \"lr2\""},
    Refusal{netlist_fitted({"--fit", "--target=lr2:2k:3k"}),
            "--target: a two-way takes ALIGNMENT:F, got \"lr2:2k:3k\""},
    Refusal{netlist_fitted({"--fit", "--target=lr4:400"}, "three_way.cir"),
            "--target: a three-way takes ALIGNMENT:F_LO:F_HI, got \"lr4:400\""},
    Refusal{netlist_fitted({"--fit", "--target=lr4:3k:400"}, "three_way.cir"),
            "--target: F_LO must be below F_HI, got \"lr4:3k:400\""},
    Refusal{netlist_fitted({"--fit", "--target=lr2:0.5"}), "--target: each F is in Hz, 1 to 1M, got \"lr2:0.5\""},
    Refusal{netlist_fitted({"--fit", "--target=lr2:1001k"}),
            "--target: each F is in Hz, 1 to 1M, got \"lr2:1001k\""},
    Refusal{netlist_fitted({"--fit", "--target=lr2:"}), "--target: each F is in Hz, 1 to 1M, got \"lr2:\""},
    Refusal{netlist_fitted({"--fit", "--target=lr8:2500"}), "--target: takes bw1, lr2, bw3 or lr4, got \"lr8:2500\""},
    Refusal{netlist_fitted({"--fit", "--target=lr2:2500", "--hold", "C1,C9"}), "--hold: the netlist has no part C9"},
    Refusal{with_drivers({"--fit", "--target=lr2:2500", "--netlist",
                          std::string(TARROWBY_SOURCE_DIR) + "/tests/fixtures/tweeter_and_midrange.cir"}),
            "--zma ROLE for the netlist is tweeter or midrange, got \"woofer\""},
    Refusal{{"--fit", "--target=lr2:2500", "--zma", "tweeter=" + example("tweeter.zma"), "--netlist",
             std::string(TARROWBY_SOURCE_DIR) + "/tests/fixtures/tweeter_and_midrange.cir"},
            "--fit takes a netlist of Rtweeter and Rwoofer (and Rmidrange)"}));
// clang-format on

// The JSON of a fit: its object, the components it fitted, a held part kept.
TEST(FitCommandLine, JsonHasTheFitAndItsComponents)
{
    nlohmann::json json = nlohmann::json::parse(printed(fitted({"--fit", "--json", "--hold", "L3", "--parts=E12"})));
    const nlohmann::json& fit = json["fit"];
    EXPECT_LE(fit["after_db"].get<double>(), fit["before_db"].get<double>());
    EXPECT_GE(fit["preferred"]["after_db"].get<double>(), fit["after_db"].get<double>());
    EXPECT_EQ(fit["preferred"]["series"], "E12");
    ASSERT_EQ(fit["range_hz"].size(), 2u);
    std::vector<std::string> names;
    for (const nlohmann::json& part : fit["parts"])
        names.push_back(part["name"]);
    EXPECT_EQ(names, (std::vector<std::string>{"C1", "L1", "C2", "L2", "L3", "C3", "L4", "C4"}));
    nlohmann::json start = nlohmann::json::parse(printed({"--json", "7", "2500", "6", "8"}));
    // The tweeter, louder than the woofer, is given a pad: its resistors are components too.
    ASSERT_EQ(fit["pads"].size(), 1u);
    ASSERT_EQ(json["pads"].size(), 1u);
    EXPECT_EQ(json["pads"][0]["role"], "tweeter");
    nlohmann::json parts = fit["parts"];
    parts.push_back({{"name", "Rs_tweeter"}, {"value", fit["pads"][0]["series_ohms"]}});
    parts.push_back({{"name", "Rp_tweeter"}, {"value", fit["pads"][0]["shunt_ohms"]}});
    EXPECT_NEAR(json["pads"][0]["series_ohms"].get<double>(), fit["pads"][0]["series_ohms"].get<double>(), 1e-5);
    for (const nlohmann::json& component : json["components"]) {
        bool found = false;
        for (const nlohmann::json& part : parts)
            if (part["name"] == component["name"]) {
                found = true;
                if (part["value"].is_null()) {
                    EXPECT_EQ(component["left_out"], part["left_out"]);
                    break;
                }
                EXPECT_NEAR(component["value"].get<double>() / part["value"].get<double>(), 1, 1e-6);
            }
        EXPECT_TRUE(found) << component["name"];
        if (component["value"].is_null()) {
            EXPECT_TRUE(component["left_out"] == "wire" || component["left_out"] == "open") << component;
            continue;
        }
        if (component["name"] != "L3")
            continue;
        for (const nlohmann::json& typed : start["components"]) {
            if (typed["name"] == "L3") {
                EXPECT_EQ(component["value"], typed["value"]);
            }
        }
    }
}

// The summary line, the netlist's note and the CSV's targets: each driver's
// target is the level plus the ideal crossover's, the sum's flat at the level.
TEST(FitCommandLine, EveryOutputShowsTheFit)
{
    std::string text = printed(fitted({"--fit", "--parts=E12"}));
    EXPECT_TRUE(std::regex_search(text, std::regex("\nfit: [0-9]+\\.[0-9]{2} dB -> [0-9]+\\.[0-9]{2} dB from the "
                                                   "target over 20.0 Hz - 20.0 kHz \\(E12: [0-9]+\\.[0-9]{2} dB\\)\n")))
        << text;
    std::string spice = printed(fitted({"--fit", "--spice"}));
    EXPECT_NE(spice.find("\n* the parts were fitted to measured drivers: "), std::string::npos) << spice;
    EXPECT_NE(spice.find("\nRtweeter "), std::string::npos);

    nlohmann::json fit = nlohmann::json::parse(printed(fitted({"--fit", "--json"})))["fit"];
    double level = fit["level_db"];
    std::istringstream csv(printed(fitted({"--fit", "--response", "--csv"})));
    auto cells = [](const std::string& line) {
        std::vector<std::string> cells;
        std::stringstream in(line);
        for (std::string cell; std::getline(in, cell, ',');)
            cells.push_back(cell.substr(0, cell.find('\r')));
        return cells;
    };
    std::string line;
    std::getline(csv, line);
    std::vector<std::string> header = cells(line);
    auto column = [](const std::vector<std::string>& names, const std::string& name) {
        return static_cast<std::size_t>(std::find(names.begin(), names.end(), name) - names.begin());
    };
    std::size_t target = column(header, "tweeter_target_db_spl"), sum = column(header, "sum_target_db_spl");
    ASSERT_LT(target, header.size());
    ASSERT_LT(sum, header.size());
    int rows = 0;
    // The fourth-order Linkwitz-Riley high-pass at x = f / f_c has |A|^2 = x^8 / (1 + x^4)^2; its sum is flat.
    for (std::string fitted_line; std::getline(csv, fitted_line);) {
        std::vector<std::string> a = cells(fitted_line);
        double x4 = std::pow(std::stod(a[0]) / 2500, 4);
        EXPECT_NEAR(std::stod(a[target]), level + 20 * std::log10(x4 / (1 + x4)), 1e-5) << a[0];
        EXPECT_NEAR(std::stod(a[sum]), level, 1e-5) << a[0];
        ++rows;
    }
    EXPECT_EQ(rows, 241);
}

// The builder's network goes into the fit: a set part and a held pad stay as
// they are, and every output shows the network with them.
TEST(FitCommandLine, KeepsTheBuildersSetPartsAndHeldPad)
{
    nlohmann::json json = nlohmann::json::parse(printed(
        fitted({"--fit", "--json", "--set", "C1=4.7", "--pad", "tweeter=3", "--hold", "Rs_tweeter,Rp_tweeter"})));
    double k = std::pow(10.0, -3 / 20.0);
    ASSERT_EQ(json["pads"].size(), 1u);
    EXPECT_NEAR(json["pads"][0]["series_ohms"].get<double>(), 6 * (1 - k), 1e-5);
    EXPECT_NEAR(json["pads"][0]["shunt_ohms"].get<double>(), 6 * k / (1 - k), 1e-4);
    std::map<std::string, double> components;
    for (const nlohmann::json& component : json["components"])
        components[component["name"]] = component["value"];
    EXPECT_NEAR(components.at("C1"), 4.7, 1e-6);
    EXPECT_NEAR(components.at("Rs_tweeter"), 6 * (1 - k), 1e-5);
    EXPECT_NEAR(components.at("Rp_tweeter"), 6 * k / (1 - k), 1e-4);
    for (const nlohmann::json& part : json["fit"]["parts"]) {
        if (part["name"] == "C1") {
            EXPECT_NEAR(part["value"].get<double>(), 4.7, 1e-6);
        }
    }
    EXPECT_LE(json["fit"]["after_db"].get<double>(), json["fit"]["before_db"].get<double>());

    std::string spice = printed(fitted({"--fit", "--spice", "--set", "C1=4.7"}));
    EXPECT_NE(spice.find("\nRs_tweeter "), std::string::npos) << spice;  // the fit's own pad
    EXPECT_NE(spice.find("\nC1 "), std::string::npos);
    // A driver inverted against the target's polarity would put a null in its sum: the fit is refused.
    std::string zma = example("woofer.zma");
    BinaryRun inverted = run_tarrowby("--fit --invert woofer --zma woofer=" + zma + " 7 2500 6 8");
    EXPECT_EQ(inverted.status, 2);
    EXPECT_EQ(inverted.err, "tarrowby: --fit: the woofer is wired against the lr4 target's polarity, which would put "
                            "a null in its sum: invert the woofer\n");
    std::string text = printed(fitted({"--fit", "--delay", "tweeter=20us"}));
    EXPECT_NE(text.find(" L-pad on the tweeter, "), std::string::npos) << text;
    EXPECT_NE(text.find(" The tweeter's sound comes 20.0 us later"), std::string::npos) << text;
}

// With a series the response draws the fit's preferred values too; the
// fitted network's lowest load, as the fit reports it, is the response's.
TEST(FitCommandLine, ResponseHasThePreferredCurvesAndTheLoad)
{
    std::string csv = printed(fitted({"--fit", "--parts=E12", "--response", "--csv"}));
    std::string header = csv.substr(0, csv.find('\n'));
    EXPECT_NE(header.find(",tweeter_E12_db_spl,"), std::string::npos) << header;
    EXPECT_NE(header.find(",sum_target_db_spl,"), std::string::npos) << header;
    nlohmann::json json = nlohmann::json::parse(printed(fitted({"--fit", "--response", "--json"})));
    const nlohmann::json& load = json["summary"]["amplifier load"];
    EXPECT_NEAR(json["fit"]["lowest_load"]["ohms"].get<double>(), load["min_ohms"].get<double>(), 1e-6);
    EXPECT_NEAR(json["fit"]["lowest_load"]["hz"].get<double>(), load["at_hz"].get<double>(), 1e-3);
    // The fit holds the load, so the text has no warning of it to give.
    EXPECT_GE(json["fit"]["lowest_load"]["ohms"].get<double>(), json["fit"]["load_floor_ohms"].get<double>());
    std::string text = printed(fitted({"--fit"}));
    EXPECT_EQ(text.find("warning"), std::string::npos) << text;
}

// A part the fit leaves out has no value in any output: the README's drivers
// as a second-order three-way at 400 Hz, whose midrange's C3 ends at its
// smallest and is left out as an open.
TEST(FitCommandLine, EveryOutputSaysAPartIsLeftOut)
{
    std::vector<std::string> flags{"--fit",
                                   "--frd",
                                   "tweeter=" + example("tweeter.frd"),
                                   "--frd",
                                   "woofer=" + example("woofer.frd"),
                                   "--frd",
                                   "midrange=" + example("woofer.frd"),
                                   "4",
                                   "400",
                                   "6",
                                   "8",
                                   "8"};
    auto with = [&flags](std::vector<std::string> more) {
        more.insert(more.end(), flags.begin(), flags.end());
        return more;
    };
    nlohmann::json json = nlohmann::json::parse(printed(with({"--json"})));
    std::vector<std::string> left_out;
    for (const nlohmann::json& part : json["fit"]["parts"])
        if (part.contains("left_out")) {
            EXPECT_TRUE(part["value"].is_null()) << part;
            left_out.push_back(part["name"]);
        }
    ASSERT_EQ(left_out, std::vector<std::string>{"C3"});
    for (const nlohmann::json& component : json["components"])
        if (component["name"] == "C3") {
            EXPECT_TRUE(component["value"].is_null()) << component;
            EXPECT_EQ(component["left_out"], "open");
        }
    std::string text = printed(flags);
    EXPECT_TRUE(std::regex_search(text, std::regex("\n   C3 +left out: an open  midrange, to ground\n"))) << text;
    EXPECT_NE(text.find("\nC3 left out: an open\n"), std::string::npos) << text;
    // The text schematic is the design's drawing: a note under it says what to build.
    std::string note = "\n Note: the drawing is the design's; build it with C3 left out: an open\n";
    EXPECT_NE(text.find(note), std::string::npos) << text;
    EXPECT_LT(text.find(note), text.find(" Parts:")) << text;
    std::string spice = printed(with({"--spice"}));
    EXPECT_NE(spice.find("\n* C3 left out: an open\n"), std::string::npos) << spice;
    EXPECT_EQ(spice.find("\nC3 "), std::string::npos) << spice;
    std::string screen = printed(with({"--svg=screen"}));
    EXPECT_NE(screen.find(">Note: the drawing is the design's; build it with C3 left out: an open<"), std::string::npos)
        << screen;
}

// A tweeter's impedance sweep from 1 kHz, a woofer's response from 20 Hz,
// a low-pass at 700 Hz: the program fits, as it does for any other files.
TEST(FitCommandLine, SweepStartingAboveTheWoofersPassBand)
{
    std::string tweeter = temporary_file(".zma"), woofer = temporary_file(".frd");
    std::ofstream(tweeter) << "1000 6\n20000 6\n";
    std::ofstream(woofer) << "20 85\n20000 85\n";
    for (const char* design : {"3 700 6 4", "4 700 6 6 4"}) {
        BinaryRun run =
            run_tarrowby("--fit --json --zma tweeter=" + tweeter + " --frd woofer=" + woofer + " " + design);
        EXPECT_EQ(run.status, 0) << design << ": " << run.err;
        EXPECT_EQ(run.err, "") << design;
        if (run.status == 0) {
            EXPECT_NEAR(nlohmann::json::parse(run.out)["fit"]["level_db"].get<double>(), 85, 1e-9) << design;
        }
    }
}

// The web page's one run of a change: each output it shows is the command
// line's own for that output, with the fit and the tolerance trials done once.
TEST(EachShownOutput, IsWhatEachOutputsOwnCommandLinePrints)
{
    std::vector<std::string> shared = fitted({"--fit", "--tolerance=5", "--trials=20", "--set=C1=4.7u"});
    const std::pair<Subject, Format> shown[] = {{Subject::schematic, Format::json},
                                                {Subject::schematic, Format::svg},
                                                {Subject::response, Format::svg},
                                                {Subject::response, Format::text},
                                                {Subject::response, Format::json}};
    std::vector<const Writer*> writers;
    for (auto [subject, format] : shown)
        writers.push_back(writer_for(subject, format));
    std::vector<std::string> outputs;
    std::vector<std::string> response = shared;
    response.insert(response.begin(), "--response");
    answer_each(std::get<Request>(parsed(response)), writers, false,
                [&](std::string output) { outputs.push_back(std::move(output)); });
    // The schematic's own command lines take no tolerance bands.
    std::vector<std::string> schematic = fitted({"--fit", "--set=C1=4.7u"});
    auto with = [](std::vector<std::string> flags, const std::vector<std::string>& rest) {
        flags.insert(flags.end(), rest.begin(), rest.end());
        return flags;
    };
    ASSERT_EQ(outputs.size(), 5u);
    EXPECT_EQ(outputs[0], printed(with({"--json"}, schematic)));
    EXPECT_EQ(outputs[1], printed(with({"--svg"}, schematic)));
    EXPECT_EQ(outputs[2], printed(with({"--response", "--svg"}, shared)));
    EXPECT_EQ(outputs[3], printed(with({"--response"}, shared)));
    EXPECT_EQ(outputs[4], printed(with({"--response", "--json"}, shared)));
}

// A netlist's target read as its drivers take it: F for a two-way, F_LO and
// F_HI for a three-way, in hertz or with a k.
TEST(FitCommandLine, ANetlistsTargetHasItsCutoffs)
{
    struct Case {
        std::vector<std::string> arguments;
        Alignment alignment;
        std::vector<double> cutoffs_hz;
    };
    for (const Case& c :
         {Case{netlist_fitted({"--fit", "--target=LR2:2.5k"}), Alignment::lr2, {2500}},
          Case{netlist_fitted({"--fit", "--target=bw3:400:3200"}, "three_way.cir"), Alignment::bw3, {400, 3200}}}) {
        CommandLine command_line = parsed(c.arguments);
        const Request* request = std::get_if<Request>(&command_line);
        ASSERT_NE(request, nullptr) << std::get<UsageError>(command_line).message;
        ASSERT_TRUE(request->fit);
        EXPECT_EQ(request->fit->alignment, c.alignment);
        EXPECT_EQ(request->fit->cutoffs_hz, c.cutoffs_hz);
    }
}

// The netlist's own fit through every writer's JSON: its netlist and fit
// objects, a held part at the netlist's value exactly, each other part moved
// from it.
TEST(FitCommandLine, ANetlistsJsonHasItsFitAndItsHeldPart)
{
    nlohmann::json json = nlohmann::json::parse(
        printed(netlist_fitted({"--fit", "--json", "--target=lr2:2500", "--hold", "L1,RL1,RL2"})));
    EXPECT_EQ(json["netlist"]["title"], "My two-way: second order at 2.5 kHz, with the parts on hand");
    EXPECT_FALSE(json.contains("design"));
    const nlohmann::json& fit = json["fit"];
    EXPECT_EQ(fit["target"], "lr2");
    EXPECT_LT(fit["after_db"].get<double>(), fit["before_db"].get<double>());
    EXPECT_GE(fit["lowest_load"]["ohms"].get<double>(), fit["load_floor_ohms"].get<double>());
    std::map<std::string, double> netlist = {{"C1", 5.6f}, {"L1", 0.82f}, {"RL1", 0.3f}, {"R1", 1.5f},
                                             {"C3", 1.0f}, {"R2", 15.0f}, {"L2", 1.0f},  {"RL2", 0.35f},
                                             {"C2", 3.9f}, {"Rz", 6.8f},  {"Cz", 10.0f}};
    std::size_t moved = 0;
    for (const nlohmann::json& component : json["components"]) {
        auto start = netlist.find(component["name"]);
        if (start == netlist.end() || component["value"].is_null())
            continue;
        if (component["name"] == "L1" || component["name"] == "RL1" || component["name"] == "RL2")
            EXPECT_EQ(component["value"].get<double>(), start->second) << component["name"];
        else
            moved += component["value"].get<double>() != start->second;
    }
    EXPECT_GE(moved, 3u);
}

// A pad the fit adds takes off half a decibel or more at the driver's own
// impedance (the netlist's 6 and 8 ohms), with Rp of 1 ohm or more, also
// after parts are left out and the rest fitted again: held coils' resistances
// tempted the refits into pads of 0.36 and 0.44 dB.
TEST(FitCommandLine, EveryPadItAddsIsAPad)
{
    const std::map<std::string, double> typed = {{"tweeter", 6}, {"woofer", 8}};
    for (const char* held : {"RL1,RL2", "RL1,RL2,C3"}) {
        SCOPED_TRACE(held);
        nlohmann::json fit = nlohmann::json::parse(
            printed(netlist_fitted({"--fit", "--json", "--target=lr2:2500", "--hold", held})))["fit"];
        for (const nlohmann::json& pad : fit["pads"]) {
            double z = typed.at(pad["role"].get<std::string>()), rs = pad["series_ohms"].get<double>(),
                   rp = pad["shunt_ohms"].get<double>();
            double across = rp * z / (rp + z);
            EXPECT_GE(20 * std::log10((rs + across) / across), 0.5 - 1e-6) << pad;
            EXPECT_GE(rp, 1 - 1e-6) << pad;
        }
    }
}

}  // namespace tarrowby
