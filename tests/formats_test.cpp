// The output formats on the command line: one at a time, the CSV against the
// JSON, and the JSON of a response saying what it is of.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>

#include "design/designs.h"
#include "tests/run_binary.h"

namespace tarrowby {

namespace {
// Two format switches as typed on the command line. The error text the test expects names them in
// this same order.
struct FormatPair {
    std::string first;
    std::string second;
};

// GoogleTest finds this by argument-dependent lookup, so a failing parameter is shown as its two
// switches instead of as raw bytes.
void PrintTo(const FormatPair& c, std::ostream* os) { *os << c.first << " " << c.second; }

class TwoFormats : public ::testing::TestWithParam<FormatPair> {};

TEST_P(TwoFormats, AreAUsageErrorNamingBothWithNothingOnStandardOutput)
{
    const FormatPair& c = GetParam();
    // Each pair runs bare and behind --response. Some switches have their own rule there, such as
    // --csv, which needs --response, and --spice, which refuses it. The message about the pair has
    // to win in both runs.
    for (const char* subject : {"", "--response "}) {
        BinaryRun run = run_tarrowby(subject + c.first + " " + c.second + " 3 2500 6 8");
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "tarrowby: " + c.first + " and " + c.second + " do not go together\n");
    }
}

// Six pairs are all the ways to choose two of the four formats, each given in one order.
INSTANTIATE_TEST_SUITE_P(Formats, TwoFormats,
                         ::testing::Values(FormatPair{"--json", "--svg"}, FormatPair{"--json", "--csv"},
                                           FormatPair{"--json", "--spice"}, FormatPair{"--svg", "--csv"},
                                           FormatPair{"--svg", "--spice"}, FormatPair{"--csv", "--spice"}),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // two dashes are cut: --json with --svg becomes json_svg.
                             return info.param.first.substr(2) + "_" + info.param.second.substr(2);
                         });

TEST(Formats, ThatDoNotFitWhatIsAskedForAreUsageErrors)
{
    struct Case {
        const char* arguments;
        const char* message;
    };
    // The rows with nothing after the equals sign check that an empty value counts as a value and
    // is quoted back as "", not taken for the plain switch. Each message is the whole of standard
    // error after the program's prefix, so a second line of output would fail the row.
    for (const Case& c : {Case{"--csv 3 2500 6 8", "--csv goes with --response"},
                          Case{"--spice --response 3 2500 6 8", "--spice and --response do not go together"},
                          Case{"--svg --list", "--svg and --list do not go together"},
                          Case{"--svg=drawing 3 2500 6 8", "--svg takes no value or =screen, got \"drawing\""},
                          Case{"--svg= 3 2500 6 8", "--svg takes no value or =screen, got \"\""},
                          Case{"--zma= --response 3 2500 6 8", "--zma: takes ROLE=FILE, got \"\""},
                          Case{"--dcr= --response 3 2500 6 8", "--dcr: takes NAME=OHMS, got \"\""},
                          Case{"--tolerance= --response 3 2500 6 8", "--tolerance: takes PERCENT, got \"\""},
                          Case{"--svg=screen --response 3 2500 6 8", "--svg=screen goes with a design's schematic"},
                          Case{"--svg=screen --dcr L1=1 3 2500 6 8", "--dcr goes with --response, --spice or --svg"},
                          Case{"--spice", "a DESIGN is needed, a menu key (1 2 3 4 5 6 7 8 I R N), and its values"}}) {
        BinaryRun run = run_tarrowby(c.arguments);
        EXPECT_EQ(run.status, 2) << c.arguments;
        EXPECT_EQ(run.out, "") << c.arguments;
        EXPECT_EQ(run.err, std::string("tarrowby: ") + c.message + "\n");
    }
}

// Splits on bare commas, with no notion of quoting, and asks that each line end in CR LF: getline
// takes the LF and the CR is checked and dropped here. An empty last field yields no entry, so
// such a row comes out one field short.
std::vector<std::vector<std::string>> csv_rows(const std::string& text)
{
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        EXPECT_TRUE(line.ends_with("\r")) << line;
        line.pop_back();
        std::vector<std::string>& row = rows.emplace_back();
        std::istringstream fields(line);
        for (std::string field; std::getline(fields, field, ',');)
            row.push_back(field);
    }
    return rows;
}

// A crossover with its preferred parts, a three-way with entries no test
// uses elsewhere, and the leveling circuit's impedances.
TEST(Formats, CsvHoldsTheNumbersOfTheJson)
{
    // Each set of arguments is run twice, as CSV and as JSON, and the two outputs are compared
    // column by column.
    for (const char* arguments : {"--parts=E12 3 2500 6 8", "6 517 5.3 12 3.7", "I 0.7 6.3"}) {
        SCOPED_TRACE(arguments);
        BinaryRun csv = run_tarrowby(std::string("--response --csv ") + arguments);
        ASSERT_EQ(csv.status, 0);
        EXPECT_EQ(csv.err, "");
        nlohmann::json json = nlohmann::json::parse(run_tarrowby(std::string("--response --json ") + arguments).out);
        std::vector<std::vector<std::string>> rows = csv_rows(csv.out);
        // One CSV row more than there are frequencies, for the header. It is an assertion because
        // the loops below index by these sizes.
        ASSERT_EQ(rows.size(), json["frequencies"].size() + 1);
        std::vector<std::pair<std::string, const nlohmann::json*>> columns{{"frequency_hz", &json["frequencies"]}};
        // The curves, then the amplifier's load where there is one, as the JSON lists them.
        nlohmann::json curves = json["curves"];
        // The loads are appended to a copy of the curves before any address is taken. The columns
        // below keep pointers to elements of that copy, and a later push_back could move them.
        for (const auto& load : json.value("amplifier_load", nlohmann::json::array()))
            curves.push_back(load);
        for (const auto& curve : curves) {
            std::string name = curve["name"];
            std::string stem;
            // The header drops parentheses and turns spaces into underscores, so a curve named "a
            // (b)" gives the stem a_b.
            for (char c : name)
                if (c != '(' && c != ')')
                    stem += c == ' ' ? '_' : c;
            // A curve holds its magnitude under db or ohms. The key found picks the array to
            // compare and also ends the column's name.
            const char* magnitude = curve.contains("db") ? "db" : "ohms";
            columns.push_back({stem + "_" + magnitude, &curve[magnitude]});
            columns.push_back({stem + "_phase_deg", &curve["phase_deg"]});
        }
        ASSERT_EQ(rows[0].size(), columns.size());
        // Row 0 is the header, so CSV row r is held against JSON element r - 1.
        for (std::size_t k = 0; k < columns.size(); ++k) {
            EXPECT_EQ(rows[0][k], columns[k].first);
            for (std::size_t row = 1; row < rows.size(); ++row)
                EXPECT_NEAR(std::stod(rows[row][k]), (*columns[k].second)[row - 1].get<double>(), 1e-6)
                    << columns[k].first << " row " << row;
        }
    }
}

TEST(Formats, ResponseJsonSaysWhichDesignAndInputsItIsOf)
{
    // The two runs differ only in --response, so the design and inputs of the plain run serve as
    // the expected values.
    for (const char* arguments : {"4 350 6 8 4", "r 6.3 0.45 3.1 35"}) {
        nlohmann::json plain = nlohmann::json::parse(run_tarrowby(std::string("--json ") + arguments).out);
        nlohmann::json response =
            nlohmann::json::parse(run_tarrowby(std::string("--response --json ") + arguments).out);
        EXPECT_EQ(response["design"], plain["design"]) << arguments;
        EXPECT_EQ(response["inputs"], plain["inputs"]) << arguments;
        EXPECT_TRUE(response.contains("curves") && response.contains("summary") && response.contains("frequencies"));
    }
}

// Reads in binary so that the comparison is byte for byte. A file that cannot be opened is
// reported here, and the test goes on with an empty string.
std::string source_file(const std::string& name)
{
    std::ifstream in(std::string(TARROWBY_SOURCE_DIR) + "/" + name, std::ios::binary);
    EXPECT_TRUE(in) << name;
    return {std::istreambuf_iterator<char>(in), {}};
}

// Each picture the README shows follows its mark, "<!-- picture: tarrowby
// ARGS > doc/NAME.svg -->", and is what those arguments print; every design's
// schematic is among them.
TEST(Formats, TheReadmesPicturesAreWhatTheProgramPrints)
{
    std::string readme = source_file("README.md");
    // Captures the arguments, the file the mark names and the file the image link shows. The link
    // must stand on the very next line, or the mark is not counted.
    std::regex mark(R"re(<!-- picture: tarrowby (.*) > (doc/\S*\.svg) -->\n!\[[^\]]+\]\((doc/\S*\.svg)\))re");
    std::set<char> drawn;
    std::size_t pictures = 0;
    for (auto m = std::sregex_iterator(readme.begin(), readme.end(), mark); m != std::sregex_iterator(); ++m) {
        std::string arguments = (*m)[1], file = (*m)[2];
        EXPECT_EQ((*m)[3], file) << "the picture after the mark of " << file;
        EXPECT_EQ(source_file(file), run_tarrowby(arguments).out) << file << ": run scripts/pictures";
        // The design key is the character after "--svg ", at index 6: "--svg 3 2500 6 8" adds '3'.
        // Lower-casing makes R and r one design. A mark beginning with --response is not counted
        // here.
        if (arguments.rfind("--svg ", 0) == 0)
            drawn.insert(static_cast<char>(std::tolower(static_cast<unsigned char>(arguments[6]))));
        ++pictures;
    }
    EXPECT_EQ(drawn.size(), designs().size());
    // As many different keys as designs, one picture more than that, and a --response --svg mark
    // among them: the extra picture is the response, which leaves one schematic for each design.
    EXPECT_EQ(pictures, designs().size() + 1);
    EXPECT_NE(readme.find("<!-- picture: tarrowby --response --svg "), std::string::npos);
}
}

}  // namespace tarrowby
