// The flags for real parts on the command line: what each refuses, and what
// the response prints and gives as JSON with them.
#include <gtest/gtest.h>

#include <cctype>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "cli/answer.h"
#include "tests/command_line_answers.h"
#include "tests/lines.h"

namespace tarrowby {

namespace {
// A test name from the flags before the design: "tolerance_is_minus1".
std::string name_of(const std::vector<std::string>& arguments)
{
    std::string name;
    for (const std::string& argument : arguments) {
        // The design and its entries are the same in most cases and would only lengthen the names.
        // Arguments without --response are used whole, as in "dcr_L1_is_1_3_2500_6_8".
        if (argument == "--response")
            break;
        // Only the two leading dashes are dropped; those inside a flag are spelled out like a
        // minus sign, so "--dcr-per-mh=2e9" becomes "dcrminusperminusmh_is_2e9". Spelling out the
        // signs also keeps "-1" and "1" apart, as GoogleTest refuses two tests of one name.
        for (char c : argument.substr(argument.rfind("--", 0) == 0 ? 2 : 0))
            name += std::isalnum(static_cast<unsigned char>(c)) ? std::string(1, c)
                    : c == '='                                  ? "_is_"
                    : c == '-'                                  ? "minus"
                    : c == '.'                                  ? "point"
                                                                : "_";
        name += "_";
    }
    // Each argument ended in an underscore; the last one goes.
    return name.substr(0, name.size() - 1);
}

class PartFlagRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(PartFlagRefusal, IsAUsageErrorOfOneLine)
{
    CommandLine command_line = parsed(GetParam().arguments);
    // Null when the arguments were accepted, so the fatal check below has to come before the
    // message is read.
    const UsageError* error = std::get_if<UsageError>(&command_line);
    ASSERT_NE(error, nullptr);
    // Compared whole, so the wording, the limits and the quoted input are all fixed here,
    // including an escape byte shown as the text \x1b instead of being passed on to the terminal.
    EXPECT_EQ(error->message, GetParam().message);
}

// The common tail of the refusals: a complete and valid request, so that the flag put before it is
// the only thing to refuse.
const std::vector<std::string> response_3 = {"--response", "3", "2500", "6", "8"};

// The flags are taken by value and extended, which leaves the caller's list alone. They go before
// the rest because name_of stops at --response and would otherwise miss them.
std::vector<std::string> with(std::vector<std::string> flags, const std::vector<std::string>& rest = response_3)
{
    flags.insert(flags.end(), rest.begin(), rest.end());
    return flags;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(CommandLine, PartFlagRefusal, ::testing::Values(
    Refusal{with({"--tolerance=-1"}), "--tolerance: takes a percentage from 0 to below 50, got \"-1\""},
    Refusal{with({"--tolerance=50"}), "--tolerance: takes a percentage from 0 to below 50, got \"50\""},
    Refusal{with({"--tolerance=five"}), "--tolerance: takes a percentage from 0 to below 50, got \"five\""},
    Refusal{with({"--tolerance=5", "--trials=0"}), "--trials: takes a whole number from 1 to 100000, got \"0\""},
    Refusal{with({"--tolerance=5", "--trials=100001"}),
            "--trials: takes a whole number from 1 to 100000, got \"100001\""},
    Refusal{with({"--tolerance=5", "--trials=10.5"}), "--trials: takes a whole number from 1 to 100000, got \"10.5\""},
    Refusal{with({"--tolerance=5", "--seed=1.5"}),
            "--seed: takes 0 to 2^64 - 1, got \"1.5\""},
    Refusal{with({"--tolerance=5", "--seed=-1"}),
            "--seed: takes 0 to 2^64 - 1, got \"-1\""},
    Refusal{with({"--tolerance=5", "--seed=18446744073709551616"}),
            "--seed: takes 0 to 2^64 - 1, got \"18446744073709551616\""},
    Refusal{with({"--dcr", "L9=1"}), "--dcr: L9 is not a coil of design 3 (L1 L2)"},
    Refusal{with({"--dcr", "C1=1"}), "--dcr: C1 is not a coil of design 3 (L1 L2)"},
    Refusal{with({"--dcr", "L1=1"}, {"--response", "i", "0.7", "6.3"}), "--dcr: L1 is not a coil of design I, which has none"},
    Refusal{with({"--dcr", "L1=-0.5"}), "--dcr: the resistance of L1 is 0 or 0.001 to 1e9 ohms, got \"-0.5\""},
    Refusal{with({"--dcr", "L1=half"}), "--dcr: the resistance of L1 is 0 or 0.001 to 1e9 ohms, got \"half\""},
    Refusal{with({"--dcr", "L1="}), "--dcr: the resistance of L1 is 0 or 0.001 to 1e9 ohms, got \"\""},
    Refusal{with({"--dcr", "L1=1e-15"}), "--dcr: the resistance of L1 is 0 or 0.001 to 1e9 ohms, got \"1e-15\""},
    Refusal{with({"--dcr", "L1=\x1b[2J"}), "--dcr: the resistance of L1 is 0 or 0.001 to 1e9 ohms, got \"\\x1b[2J\""},
    Refusal{with({"--dcr", "L1=1e150"}), "--dcr: the resistance of L1 is 0 or 0.001 to 1e9 ohms, got \"1e150\""},
    Refusal{with({"--dcr", "L1"}), "--dcr takes NAME=OHMS, got \"L1\""},
    Refusal{with({"--dcr", "L1", "0.25"}), "--dcr takes NAME=OHMS, got \"L1\""},
    Refusal{with({"--dcr", "L1=1", "--dcr=L1=2"}), "--dcr: L1 is given twice"},
    Refusal{with({"--dcr-per-mh=2e9"}), "--dcr-per-mh: takes 0 or 0.001 to 1e9 ohms, got \"2e9\""},
    Refusal{with({"--dcr-per-mh=-0.3"}), "--dcr-per-mh: takes 0 or 0.001 to 1e9 ohms, got \"-0.3\""},
    Refusal{with({"--dcr-per-mh=nan"}), "--dcr-per-mh: takes 0 or 0.001 to 1e9 ohms, got \"nan\""},
    Refusal{with({"--dcr-per-mh=1e-9"}), "--dcr-per-mh: takes 0 or 0.001 to 1e9 ohms, got \"1e-9\""},
    Refusal{{"--dcr", "L1=1", "3", "2500", "6", "8"}, "--dcr goes with --response, --spice or --svg"},
    Refusal{{"--dcr-per-mh=0.3", "--json", "3", "2500", "6", "8"}, "--dcr-per-mh goes with --response, --spice or --svg"},
    Refusal{{"--tolerance=5", "3", "2500", "6", "8"}, "--tolerance goes with --response"},
    Refusal{{"--tolerance=5", "--list"}, "--tolerance goes with --response"},
    Refusal{with({"--trials=10"}), "--trials goes with --tolerance"},
    Refusal{with({"--seed=2"}), "--seed goes with --tolerance"}),
    [](const auto& info) { return name_of(info.param.arguments); });
// clang-format on

TEST(PartFlags, ASeedPrintsTheSameResponseTwiceAndAnotherSeedAnotherOne)
{
    // Only the seed differs between the two lists, so a difference in the output can come from
    // nothing else.
    std::vector<std::string> seven = with({"--tolerance=5", "--trials=300", "--seed=7"});
    std::vector<std::string> eight = with({"--tolerance=5", "--trials=300", "--seed=8"});
    std::string first = printed(seven);
    // A second complete run with the same seed; any randomness not drawn from the seed would show
    // up here.
    EXPECT_EQ(first, printed(seven));
    EXPECT_NE(first, printed(eight));
    std::vector<std::string> lines = lines_of(first);
    // The whole last line has to match, not a part of it: a plus-minus sign, a figure with two
    // decimals, the place of the widest spread and the percentage that was asked for.
    EXPECT_TRUE(std::regex_match(lines.back(), std::regex("sum: \u00b1[0-9]+\\.[0-9]{2} dB at .+ with 5 % parts")))
        << lines.back();
}

TEST(PartFlags, JsonGivesTheResistancesTheirLossesAndTheBands)
{
    // A run without any of the flags supplies the value of L2, from which the expected resistance
    // is worked out below.
    nlohmann::json plain = nlohmann::json::parse(printed({"--json", "3", "2500", "6", "8"}));
    // L1 is covered by both flags and L2 by the rule per mH alone, which shows in one run that a
    // resistance given by name takes precedence.
    nlohmann::json json = nlohmann::json::parse(
        printed(with({"--json", "--dcr", "L1=0.25", "--dcr-per-mh=0.3", "--tolerance=2.5", "--trials=100"})));
    double l2_mh = 0;
    for (const auto& component : plain["components"])
        if (component["name"] == "L2")
            l2_mh = component["value"];
    // Fatal, since the entries are then read by index; they come in the order of the coils.
    ASSERT_EQ(json["coil_resistance"].size(), 2u);
    EXPECT_EQ(json["coil_resistance"][0], nlohmann::json({{"name", "L1"}, {"ohms", 0.25}}));
    // L2 of this design is about 1.01856 mH, so it gets 0.3 * 1.01856 = 0.3056 ohms. The relative
    // margin of 6e-8 below is just above 2^-24, about 5.96e-8, the most that rounding to a float
    // can cost.
    EXPECT_EQ(json["coil_resistance"][1]["name"], "L2");
    // Stored as a float, as a part's value is.
    EXPECT_NEAR(json["coil_resistance"][1]["ohms"].get<double>(), 0.3 * l2_mh, 0.3 * l2_mh * 6e-8);
    for (const char* driver : {"tweeter", "woofer"}) {
        const auto& loss = json["summary"][driver]["coil_resistance"];
        // The loss is a signed change of level, so a resistance that takes level away from the
        // driver gives a negative number.
        EXPECT_LT(loss["loss_db"].get<double>(), 0) << driver;
        // The sweep starts at 20 Hz, so the loss has to be found somewhere past its first point.
        EXPECT_GT(loss["at_hz"].get<double>(), 20) << driver;
    }
    const auto& tolerance = json["tolerance"];
    EXPECT_EQ(tolerance["percent"], 2.5);
    EXPECT_EQ(tolerance["trials"], 100);
    // No --seed was passed, so this fixes the default, which also makes the bands checked below
    // the same on each run.
    EXPECT_EQ(tolerance["seed"], 1);
    // Tweeter, woofer and their sum, with the sum last.
    ASSERT_EQ(tolerance["curves"].size(), 3u);
    EXPECT_EQ(tolerance["curves"][2]["name"], "sum");
    for (const auto& band : tolerance["curves"]) {
        // One value per frequency of the response. The ends of a band may be equal, as they would
        // be where the parts make no difference, but must not be swapped.
        ASSERT_EQ(band["p5_db"].size(), json["frequencies"].size());
        for (std::size_t i = 0; i < band["p5_db"].size(); ++i)
            EXPECT_LE(band["p5_db"][i].get<double>(), band["p95_db"][i].get<double>());
    }
    // Depends on the design, the percentage and the draws of the default seed; a change to any of
    // them may call for another look at this name.
    EXPECT_EQ(tolerance["widest"]["name"], "sum");
}
}

}  // namespace tarrowby
