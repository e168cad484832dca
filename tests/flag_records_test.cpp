// The flag records against what is printed and documented from them: the
// manual page's OPTIONS, the help, and the listing the web page's option
// table is made from, whose rules of which flags go together must be the
// command line's own.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/flags.h"
#include "tests/command_line_answers.h"

namespace tarrowby {

namespace {
// The words of a roff line after its macro, in the fonts' order with no
// space between them, as .B, .BI and .BR set them: `.BI \-\-zma " ROLE" = FILE`
// is "--zma ROLE=FILE".
std::string roff_words(const std::string& line)
{
    std::string words;
    bool quoted = false;
    for (std::size_t i = line.find(' '); i != std::string::npos && i < line.size(); ++i) {
        char c = line[i];
        if (c == '"')
            quoted = !quoted;
        else if (c == '\\' && i + 1 < line.size() && line[i + 1] == '-')
            words += '-', ++i;
        else if (c != ' ' || quoted)
            words += c;
    }
    return words;
}

// Each heading of the manual page's list of options ("--color=WHEN",
// "--svg, --svg=screen"), in its order.
std::vector<std::string> manual_option_headings()
{
    std::ifstream in(std::string(TARROWBY_SOURCE_DIR) + "/doc/tarrowby.1");
    std::vector<std::string> headings;
    bool in_options = false, heading_next = false;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(".SS", 0) == 0 || line.rfind(".SH", 0) == 0)
            in_options = line == ".SS Options";
        else if (in_options && line == ".TP")
            heading_next = true;
        else if (heading_next) {
            headings.push_back(roff_words(line));
            heading_next = false;
        }
    }
    return headings;
}
}

TEST(FlagRecords, AreTheManualPagesOptionsEachWithItsForm)
{
    std::vector<std::string> headings = manual_option_headings();
    ASSERT_FALSE(headings.empty());
    std::set<std::string> documented;
    for (const std::string& heading : headings) {
        std::string first = heading.substr(0, heading.find(", "));
        std::string name = first.substr(0, first.find_first_of("= "));
        documented.insert(name);
        if (name == "-h" || name == "-V")
            continue;
        const Flag& flag = flag_named(name);  // throws for a documented flag that no record has
        EXPECT_FALSE(flag.hidden) << name;
        // The value's form as the records have it, after "=" or a blank.
        std::string form = flag.value ? flag.value : "";
        EXPECT_TRUE(first == name + (form.empty() ? "" : "=" + form) || first == name + " " + form)
            << heading << " against " << spelled(flag);
    }
    for (const Flag& flag : flags()) {
        if (!flag.hidden) {
            EXPECT_EQ(documented.count(flag.name), 1u) << flag.name << " is not in the manual's OPTIONS";
        }
    }
}

TEST(FlagRecords, AreTheHelpsOptionsInTheirOrderWithoutParserSyntax)
{
    CommandLine command_line = parsed({"--help"});
    const auto* help = std::get_if<Information>(&command_line);
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->text.find('{'), std::string::npos) << help->text;
    std::size_t at = help->text.find("\nOptions:\n");
    ASSERT_NE(at, std::string::npos);
    for (const Flag& flag : flags()) {
        std::string line = "\n  " + std::string(flag.name) + (flag.value ? std::string(" ") + flag.value : "");
        std::size_t found = help->text.find(line, at);
        if (flag.hidden) {
            EXPECT_EQ(found, std::string::npos) << flag.name;
            continue;
        }
        ASSERT_NE(found, std::string::npos) << flag.name;
        EXPECT_NE(help->text.find(flag.help, found), std::string::npos) << flag.name;
        at = found;
    }
}

namespace {
// A value each flag takes for design 3 2500 6 8, with what it needs.
const std::map<std::string, std::vector<std::string>> good_values = {
    {"--parts", {"--parts=E12"}},
    {"--dcr", {"--dcr", "L1=0.3"}},
    {"--dcr-per-mh", {"--dcr-per-mh=0.5"}},
    {"--tolerance", {"--tolerance=5"}},
    {"--trials", {"--tolerance=5", "--trials=10"}},
    {"--seed", {"--tolerance=5", "--seed=3"}},
    {"--set", {"--set", "C1=4.7u"}},
    {"--pad", {"--pad", "tweeter=3"}},
    {"--invert", {"--invert", "woofer"}},
    {"--delay", {"--delay", "tweeter=27.6mm"}},
    {"--baffle", {"--baffle=0.3x0.45", "--at", "tweeter=0.15,0.35", "--at", "woofer=0.15,0.15"}},
    {"--at", {"--baffle=0.3x0.45", "--at", "tweeter=0.15,0.35", "--at", "woofer=0.15,0.15"}},
    {"--listen", {"--baffle=0.3x0.45", "--at", "tweeter=0.15,0.35", "--at", "woofer=0.15,0.15", "--listen=3,20"}},
    {"--bsc", {"--baffle=0.3x0.45", "--at", "tweeter=0.15,0.35", "--at", "woofer=0.15,0.15", "--bsc", "woofer=5"}},
    {"--fit", {"--fit", "--zma", "woofer=doc/examples/woofer.zma"}},
    {"--hold", {"--fit", "--zma", "woofer=doc/examples/woofer.zma", "--hold", "C1"}},
    {"--level", {"--fit", "--zma", "woofer=doc/examples/woofer.zma", "--level=85"}},
    {"--target", {"--fit", "--zma", "woofer=doc/examples/woofer.zma", "--target=lr2"}},
    {"--range", {"--fit", "--zma", "woofer=doc/examples/woofer.zma", "--range", "woofer=20-2k"}},
    {"--min-load", {"--fit", "--zma", "woofer=doc/examples/woofer.zma", "--min-load=2"}},
};

// "schematic --json" as the arguments that ask for it.
std::vector<std::string> output_arguments(const std::string& output)
{
    std::vector<std::string> arguments;
    std::istringstream words(output);
    for (std::string word; words >> word;)
        if (word == "response")
            arguments.push_back("--response");
        else if (word != "schematic")
            arguments.push_back(word);
    return arguments;
}
}

// Every output the listing names for a flag the page offers is one the
// command line takes it with, and every other output refuses it.
TEST(FlagRecords, ListTheOutputsEachFlagGoesWithAsTheCommandLineTakesThem)
{
    CommandLine listed_flags = parsed({"--list-flags=json"});
    const auto* listing = std::get_if<Information>(&listed_flags);
    ASSERT_NE(listing, nullptr);
    nlohmann::json flags = nlohmann::json::parse(listing->text);
    std::set<std::string> offered;
    for (const nlohmann::json& flag : flags) {
        if (flag["page"].is_null())
            continue;
        std::string name = flag["flag"];
        offered.insert(name);
        ASSERT_EQ(good_values.count(name), 1u) << name;
        for (const char* output : {"schematic", "schematic --json", "schematic --svg", "schematic --spice", "response",
                                   "response --json", "response --svg", "response --csv"}) {
            std::vector<std::string> arguments = output_arguments(output);
            for (const std::string& argument : good_values.at(name))
                arguments.push_back(argument);
            for (const char* value : {"3", "2500", "6", "8"})
                arguments.push_back(value);
            bool listed = std::find(flag["outputs"].begin(), flag["outputs"].end(), output) != flag["outputs"].end();
            CommandLine command_line = parsed(arguments);
            const UsageError* error = std::get_if<UsageError>(&command_line);
            EXPECT_EQ(error == nullptr, listed)
                << name << " with " << output << ": " << (error ? error->message : "taken");
        }
    }
    EXPECT_EQ(offered.size(), good_values.size());
    // The flags the page offers and what each needs.
    std::map<std::string, std::string> needs;
    for (const nlohmann::json& flag : flags)
        if (!flag["needs"].is_null())
            needs[flag["flag"]] = flag["needs"];
    EXPECT_EQ(needs, (std::map<std::string, std::string>{{"--trials", "--tolerance"},
                                                         {"--seed", "--tolerance"},
                                                         {"--hold", "--fit"},
                                                         {"--level", "--fit"},
                                                         {"--target", "--fit"},
                                                         {"--range", "--fit"},
                                                         {"--min-load", "--fit"},
                                                         {"--at", "--baffle"},
                                                         {"--listen", "--baffle"},
                                                         {"--bsc", "--baffle"}}));
}

}  // namespace tarrowby
