// The flags for the network the builder has on the command line: what each
// refuses, and what every writer shows of the changes.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/answer.h"
#include "cli/builder_flags.h"
#include "tests/command_line_answers.h"

namespace tarrowby {

namespace {
// Each Refusal pairs a command line with the one message it must give. The suite below is tied to
// this class by name, and names its tests by index, so a case put in the middle renumbers those
// after it.
class BuilderFlagRefusal : public ::testing::TestWithParam<Refusal> {};

// The whole message is compared, so the wording, the quotes and the escapes are all fixed here. An
// ESC byte in an argument, for example, must come back as the four characters \x1b and not as the
// raw byte, which a terminal would act on.
TEST_P(BuilderFlagRefusal, IsAUsageErrorOfOneLine)
{
    CommandLine command_line = parsed(GetParam().arguments);
    const UsageError* error = std::get_if<UsageError>(&command_line);
    // get_if gives null when the command line was accepted. The assertion ends the test there,
    // before the pointer is read.
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->message, GetParam().message);
}

// Puts design 3 and its values 2500, 6 and 8 after the flags, so that a case need hold only the
// flags it is about. The vector is taken by value, and the caller's own is left as it was.
std::vector<std::string> on_3(std::vector<std::string> flags)
{
    for (const char* argument : {"3", "2500", "6", "8"})
        flags.push_back(argument);
    return flags;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(CommandLine, BuilderFlagRefusal, ::testing::Values(
    Refusal{on_3({"--set", "C9=1"}), "--set: C9 is not a part of design 3 (C1 C2 L1 L2)"},
    Refusal{on_3({"--set", "Rs_tweeter=2"}), "--set: Rs_tweeter is not a part of design 3 (C1 C2 L1 L2)"},
    Refusal{on_3({"--set", "c\x1b[2J=1"}), "--set: c\\x1b[2J is not a part of design 3 (C1 C2 L1 L2)"},
    Refusal{on_3({"--set", "C1=1.8mH"}), "--set: C1 is a capacitor, in F, not mH, got \"1.8mH\""},
    Refusal{on_3({"--set", "L1=4.7uF"}), "--set: L1 is a coil, in H, not uF, got \"4.7uF\""},
    Refusal{on_3({"--pad", "tweeter=3", "--set", "Rs_tweeter=1mH"}),
            "--set: Rs_tweeter is a resistor, in ohms, not mH, got \"1mH\""},
    Refusal{on_3({"--set", "C1=0"}), "--set: C1 is not above 0, got \"0\""},
    Refusal{on_3({"--set", "C1=-4.7"}), "--set: C1 is not above 0, got \"-4.7\""},
    Refusal{on_3({"--set", "C1=1e999"}), "--set: C1 is not a finite number, got \"1e999\""},
    Refusal{on_3({"--set", "C1=inf"}), "--set: C1 is not a number, got \"inf\""},
    Refusal{on_3({"--set", "C1=nan"}), "--set: C1 is not a number, got \"nan\""},
    Refusal{on_3({"--set", "C1=1e40"}), "--set: C1 is outside 1e-15 to 1e15 F, got \"1e40\""},
    Refusal{on_3({"--set", "=4.7"}), "--set takes NAME=VALUE, a part and its value, got \"=4.7\""},
    Refusal{on_3({"--set", "C1="}), "--set takes NAME=VALUE, a part and its value, got \"C1=\""},
    Refusal{on_3({"--set", "C1"}), "--set takes NAME=VALUE, got \"C1\""},
    Refusal{on_3({"--set", "C1=4.7", "--set", "C1=5.6"}), "--set: C1 is given twice"},
    Refusal{on_3({"--pad", "tweeter=0"}), "--pad: the tweeter's DB is a number from 0.01 to 40, got \"0\""},
    Refusal{on_3({"--pad", "tweeter=0.0099"}), "--pad: the tweeter's DB is a number from 0.01 to 40, got \"0.0099\""},
    Refusal{on_3({"--pad", "tweeter=1e-45"}), "--pad: the tweeter's DB is a number from 0.01 to 40, got \"1e-45\""},
    Refusal{on_3({"--pad", "tweeter=40.5"}), "--pad: the tweeter's DB is a number from 0.01 to 40, got \"40.5\""},
    Refusal{on_3({"--pad", "tweeter=loud"}), "--pad: the tweeter's DB is a number from 0.01 to 40, got \"loud\""},
    Refusal{on_3({"--pad", "tweeter=3\x07"}), "--pad: the tweeter's DB is a number from 0.01 to 40, got \"3\\x07\""},
    Refusal{on_3({"--pad", "midrange=3"}), "--pad ROLE for design 3 is tweeter or woofer, got \"midrange\""},
    Refusal{on_3({"--pad", "tweeter"}), "--pad takes ROLE=DB, got \"tweeter\""},
    Refusal{on_3({"--pad", "tweeter=3", "--pad", "tweeter=4"}), "--pad gives the tweeter twice"},
    Refusal{{"--pad", "driver=3", "i", "0.7", "6.3"}, "--pad: the driver has no nominal impedance to pad"},
    Refusal{on_3({"--invert", "tweet"}), "--invert ROLE for design 3 is tweeter or woofer, got \"tweet\""},
    Refusal{on_3({"--invert", "\x1b[2J"}), "--invert ROLE for design 3 is tweeter or woofer, got \"\\x1b[2J\""},
    Refusal{on_3({"--delay", "tweeter=1\x9bms"}), "--delay: TIME is 80.5us, 0.0805ms or 27.6mm, got \"1\\x9bms\""},
    Refusal{on_3({"--invert", "woofer", "--invert", "woofer"}), "--invert gives the woofer twice"},
    Refusal{on_3({"--delay", "tweeter=80"}), "--delay: TIME is 80.5us, 0.0805ms or 27.6mm, got \"80\""},
    Refusal{on_3({"--delay", "tweeter=2s"}), "--delay: TIME is 80.5us, 0.0805ms or 27.6mm, got \"2s\""},
    Refusal{on_3({"--delay", "tweeter=2000ms"}), "--delay: the tweeter's TIME is within 1 s either way, got \"2000ms\""},
    Refusal{on_3({"--delay", "tweeter"}), "--delay takes ROLE=TIME, got \"tweeter\""},
    Refusal{on_3({"--delay", "bass=1ms"}), "--delay ROLE for design 3 is tweeter or woofer, got \"bass\""},
    Refusal{{"--list", "--set", "C1=1"}, "--list and --set do not go together"},
    Refusal{{"--svg=screen", "--netlist", "x.cir"}, "--netlist has no screen to picture: --svg draws it"},
    Refusal{{"--response", "--netlist", "x.cir", "3"}, "--netlist takes the place of DESIGN VALUE..., got \"3\""}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });
// clang-format on

// --delay's TIME: a time or the distance of the acoustic centre, at 343 m/s.
TEST(BuilderFlags, DelaysAreTimesOrDistancesOfTheAcousticCentre)
{
    struct Case {
        const char* text;
        double seconds;
    };
    // The distances are divided by 343 m/s: 0.0276 / 343 is 80.466472303e-6 s, and a negative
    // distance gives a negative time. The bytes c2 b5 are the micro sign in UTF-8; the escape ends
    // before the s because s is no hexadecimal digit.
    for (Case c : {Case{"80.5us", 80.5e-6}, Case{"80.5\xc2\xb5s", 80.5e-6}, Case{"0.0805ms", 80.5e-6},
                   Case{"27.6mm", 80.466472303e-6}, Case{"-20mm", -58.309037901e-6}, Case{"0us", 0}}) {
        std::optional<double> seconds = delay_seconds(c.text);
        ASSERT_TRUE(seconds) << c.text;
        // The expected times of the distances are rounded at 1e-15 s, so they are off by at most
        // half of this tolerance.
        EXPECT_NEAR(*seconds, c.seconds, 1e-15) << c.text;
    }
    // No unit, no number, a space between the two, a number too large for a double, plain seconds
    // as a unit, letters for a number, and nothing at all.
    for (const char* text : {"80.5", "us", "80.5 us", "1e999ms", "80.5s", "abcms", ""})
        EXPECT_FALSE(delay_seconds(text)) << text;
}

TEST(BuilderFlags, EveryWriterShowsTheValuesSetAndThePads)
{
    // Rs_tweeter is a part only because of the pad: without --pad, setting it is refused, as in
    // the cases above.
    std::vector<std::string> changes = {"--set", "C1=4.7u", "--pad", "tweeter=4", "--set", "Rs_tweeter=2R2"};
    // Takes a writer's own flags by value and adds the changes and then the design, so each writer
    // is asked about the same network.
    auto with = [&](std::vector<std::string> flags) {
        flags.insert(flags.end(), changes.begin(), changes.end());
        return on_3(flags);
    };
    std::string schematic = printed(with({}));
    EXPECT_NE(schematic.find("4.70"), std::string::npos) << schematic;
    // The tweeter is 6 ohms and 4 dB is a ratio k of 0.631, so Rp is 6 k / (1 - k) = 10.26 ohms.
    // Rs would be 6 (1 - k) = 2.21 ohms, but is set to 2.2; Rp still follows from the 4 dB.
    EXPECT_NE(schematic.find(" L-pad on the tweeter, 4 dB: Rs_tweeter 2.20 ohms, Rp_tweeter 10.26 ohms\n"),
              std::string::npos)
        << schematic;
    nlohmann::json json = nlohmann::json::parse(printed(with({"--json", "--parts=E12"})));
    // Values are held as floats, and 4.7f widened to double is about 4.69999981. Comparing with
    // the double 4.7 would fail.
    EXPECT_EQ(json["components"][0]["value"], static_cast<double>(4.7f));
    EXPECT_EQ(json["components"][0]["set"], true);
    EXPECT_EQ(json["components"][0]["preferred"], static_cast<double>(4.7f));
    EXPECT_EQ(json["components"][0]["deviation_percent"], 0);
    // The design's four parts come first and the pad's two resistors after them, which puts
    // Rp_tweeter at index 5.
    EXPECT_EQ(json["components"][5]["name"], "Rp_tweeter");
    // Nobody set Rp_tweeter, so --parts rounds it: 10.26 ohms goes to 10, the nearer of E12's 10
    // and 12.
    EXPECT_EQ(json["components"][5]["preferred"], 10);
    EXPECT_EQ(json["pads"][0]["db"], 4);
    std::string spice = printed(with({"--spice", "--parts=E12"}));
    // Nine significant digits are enough to tell any float from its neighbours, hence 4.69999981.
    // The line break in front ties the match to the start of a line.
    EXPECT_NE(spice.find("\nC1 in t1 4.69999981u ; as set\n"), std::string::npos) << spice;
    EXPECT_NE(spice.find("\nRs_tweeter t1 tweeter_pad 2.20000005 ; as set\n"), std::string::npos) << spice;
    // A part that was rounded has its exact value beside it, where one that was set says so
    // instead.
    EXPECT_NE(spice.find("\nRp_tweeter tweeter_pad 0 10 ; exact 10.2582836\n"), std::string::npos) << spice;
    std::string parts = printed(with({"--parts=E12"}));
    EXPECT_NE(parts.find("   C1               4.70 uF      as set\n"), std::string::npos) << parts;
}

// With a tolerance of 0 no trial can stray from the nominal parts, so the 5th percentile must be
// the plain curve with the same C1. Trials about the design's own C1 would give another curve.
TEST(BuilderFlags, TheBandsOfAToleranceAreAboutTheValueSet)
{
    nlohmann::json set = nlohmann::json::parse(printed(on_3({"--response", "--json", "--set", "C1=10u"})));
    nlohmann::json bands = nlohmann::json::parse(
        printed(on_3({"--response", "--json", "--set", "C1=10u", "--tolerance=0", "--trials=3"})));
    const nlohmann::json& tweeter = set["curves"][0];
    // Guards the index 0 above: the comparison below means nothing against another curve.
    ASSERT_EQ(tweeter["name"], "tweeter");
    // Without any bands the loop would compare nothing and the test would pass.
    ASSERT_FALSE(bands["tolerance"]["curves"].empty());
    for (const nlohmann::json& band : bands["tolerance"]["curves"])
        if (band["name"] == "tweeter") {
            // Every 40th point is enough here. Both answers are for the same design and are
            // compared index by index, so they must share one frequency grid.
            for (std::size_t i = 0; i < tweeter["db"].size(); i += 40)
                EXPECT_NEAR(band["p5_db"][i].get<double>(), tweeter["db"][i].get<double>(), 1e-9);
        }
}
}

}  // namespace tarrowby
