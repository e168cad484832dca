// The curves as CSV, read back as a spreadsheet would and held against the
// JSON's numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "analysis/response.h"
#include "design/designs.h"
#include "output/csv.h"
#include "output/json.h"
#include "types/printed.h"

namespace tarrowby {

namespace {
// Parses the text response_csv writes back into rows of fields and holds each number against
// response_json of the same Response. A CsvCase gives a design, its entries, an optional series
// and the column names to expect first; the parameterized test then goes through the curves and
// loads, and a plain test through the tolerance bands. Both rest on one column order: the
// frequency, two columns for each curve, two for each load, then two for each band. The tests
// after them hold append_significant and printed against printf's formatting.
struct CsvCase {
    char key;
    // Handed to compute_design as they stand, so their count and order must suit the design: three
    // for design 3, four for 8, two for i.
    std::vector<float> entries;
    std::optional<Series> series;
    std::vector<std::string> header;  // the first columns
};

// GoogleTest finds this by argument-dependent lookup, so a failing case is shown by its key and
// not as the raw bytes of the struct.
void PrintTo(const CsvCase& c, std::ostream* os) { *os << "design " << c.key; }

// Splits at CR LF and then at commas, without any unquoting. An empty text gives no rows.
std::vector<std::vector<std::string>> read_csv(const std::string& text)
{
    std::vector<std::vector<std::string>> rows;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find("\r\n", at);
        EXPECT_NE(end, std::string::npos) << "a line that does not end in CR LF";
        // EXPECT_NE does not leave the function. Going on with npos would make the next start npos
        // + 2, which wraps round to 1, and the loop would not end.
        if (end == std::string::npos)
            break;
        std::string line = text.substr(at, end - at);
        // A field in quotes could hold a comma, so the plain split below is right only while no
        // quote appears.
        EXPECT_EQ(line.find_first_of("\r\n\""), std::string::npos) << line;
        std::vector<std::string>& row = rows.emplace_back();
        std::istringstream fields(line);
        // getline gives nothing after a trailing comma, so a row whose last field is empty comes
        // out one field short and fails the width check in the tests.
        for (std::string field; std::getline(fields, field, ',');)
            row.push_back(field);
        // Past both characters of CR LF; after the last line this equals the size of the text and
        // ends the loop.
        at = end + 2;
    }
    return rows;
}

class CsvOfAResponse : public ::testing::TestWithParam<CsvCase> {};

TEST_P(CsvOfAResponse, HoldsTheJsonsNumbersUnderOneColumnEach)
{
    const CsvCase& c = GetParam();
    const Design& design = *find_design(c.key);
    // One Response feeds both writers, so a difference comes from the writing and not from
    // computing twice.
    Response response = design_response(design, compute_design(design, c.entries), c.series);
    nlohmann::json json = response_json(response);
    std::vector<std::vector<std::string>> rows = read_csv(response_csv(response));

    const char* magnitude = response.measure == Measure::voltage ? "db" : "ohms";
    // One row for each frequency and one for the header. It is an ASSERT because the loops below
    // index the JSON arrays by row.
    ASSERT_EQ(rows.size(), json["frequencies"].size() + 1);
    const std::vector<std::string>& header = rows.front();
    // The curves, then what the amplifier sees, as the JSON lists them.
    nlohmann::json curves = json["curves"];
    // A response without loads has no such key; the empty default then adds no curve.
    for (const nlohmann::json& load : json.value("amplifier_load", nlohmann::json::array()))
        curves.push_back(load);
    ASSERT_EQ(header.size(), 1 + 2 * curves.size());
    // Compares only as many names as the case lists, so further columns may follow them.
    EXPECT_EQ(std::vector<std::string>(header.begin(), header.begin() + static_cast<long>(c.header.size())), c.header);
    for (std::size_t row = 1; row < rows.size(); ++row) {
        ASSERT_EQ(rows[row].size(), header.size()) << row;
        EXPECT_NEAR(std::stod(rows[row][0]), json["frequencies"][row - 1].get<double>(), 1e-6);
        // Curve k has its magnitude in column 1 + 2k and its phase in 2 + 2k; JSON values are at
        // row - 1, since row 0 is the header.
        for (std::size_t k = 0; k < curves.size(); ++k) {
            const nlohmann::json& curve = curves[k];
            // Loads are in ohms even when the curves are in decibels, so an entry without the
            // response's own magnitude is read as ohms.
            const char* key = curve.contains(magnitude) ? magnitude : "ohms";
            EXPECT_NEAR(std::stod(rows[row][1 + 2 * k]), curve[key][row - 1].get<double>(), 1e-6)
                << header[1 + 2 * k] << " row " << row;
            EXPECT_NEAR(std::stod(rows[row][2 + 2 * k]), curve["phase_deg"][row - 1].get<double>(), 1e-6)
                << header[2 + 2 * k] << " row " << row;
        }
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Csv, CsvOfAResponse,
    ::testing::Values(
        CsvCase{'3', {2500, 6, 8}, Series::e12,
                {"frequency_hz", "tweeter_db", "tweeter_phase_deg", "woofer_db", "woofer_phase_deg", "sum_db",
                 "sum_phase_deg", "tweeter_E12_db", "tweeter_E12_phase_deg", "woofer_E12_db", "woofer_E12_phase_deg",
                 "sum_E12_db", "sum_E12_phase_deg", "amplifier_load_ohms", "amplifier_load_phase_deg",
                 "amplifier_load_E12_ohms", "amplifier_load_E12_phase_deg"}},
        CsvCase{'8', {173, 5.3f, 11.9f, 3.7f}, std::nullopt,
                {"frequency_hz", "tweeter_db", "tweeter_phase_deg", "midrange_db", "midrange_phase_deg",
                 "woofer_db", "woofer_phase_deg", "sum_db", "sum_phase_deg"}},
        CsvCase{'i', {0.7f, 6.3f}, Series::e24,
                {"frequency_hz", "driver_ohms", "driver_phase_deg", "with_network_ohms", "with_network_phase_deg",
                 "with_network_E24_ohms", "with_network_E24_phase_deg"}}),
    [](const auto& info) { return std::string("Design") + info.param.key; });
// clang-format on

TEST(CsvOfAResponse, GivesEachToleranceBandTwoColumnsOfTheJsonsNumbers)
{
    const Design& design = *find_design('3');
    Response response = design_response(design, compute_design(design, std::vector<float>{2500, 6, 8}), std::nullopt,
                                        {}, {{}, Tolerance{5, 200, 3}});
    nlohmann::json bands = response_json(response)["tolerance"]["curves"];
    std::vector<std::vector<std::string>> rows = read_csv(response_csv(response));
    const std::vector<std::string> expected = {"tweeter_p5_db", "tweeter_p95_db", "woofer_p5_db",
                                               "woofer_p95_db", "sum_p5_db",      "sum_p95_db"};
    const std::vector<std::string>& header = rows.front();
    // The bands start after the frequency, the curves and the loads: with three curves and one
    // load, at column 1 + 2 * 4 = 9.
    std::size_t first = 1 + 2 * (response.curves.size() + response.loads.size());
    ASSERT_EQ(header.size(), first + expected.size());
    EXPECT_EQ(std::vector<std::string>(header.begin() + static_cast<long>(first), header.end()), expected);
    for (std::size_t row = 1; row < rows.size(); ++row)
        for (std::size_t b = 0; b < bands.size(); ++b) {
            // Each band takes two neighbouring columns, the 5th percentile first and the 95th
            // after it.
            EXPECT_NEAR(std::stod(rows[row][first + 2 * b]), bands[b]["p5_db"][row - 1].get<double>(), 1e-6);
            EXPECT_NEAR(std::stod(rows[row][first + 2 * b + 1]), bands[b]["p95_db"][row - 1].get<double>(), 1e-6);
        }
}
}

}  // namespace tarrowby

namespace tarrowby {

// One conversion writes what printf's %.*g writes, digit for digit: at the
// edges of the ranges, where %g turns to an exponent, and where it rounds up
// into another decade.
TEST(SignificantDigits, AreThoseOfPrintfsG)
{
    // The largest double, the smallest normal one and the smallest subnormal are among them. At 6
    // digits 9.99999999999949e-5 rounds up to 1e-4, so it must read 0.0001 and not keep an
    // exponent.
    const double values[] = {0.0,
                             -0.0,
                             1.0,
                             -2.5,
                             0.1,
                             1.0 / 3,
                             123456789012.0,
                             1e12,
                             999999999999.5,
                             1e-4,
                             9.99999999999949e-5,
                             1e-5,
                             1e21,
                             1e308,
                             1.7976931348623157e308,
                             2.2250738585072014e-308,
                             4.9e-324,
                             88.26710950845401,
                             20.58604473286984,
                             -400.0};
    for (double value : values)
        for (int digits : {1, 6, 12, 17, 40, 41}) {
            // The text starts with a letter so that the test also shows that the digits are
            // appended and what was there is kept.
            std::string text = "x";
            append_significant(text, value, digits);
            EXPECT_EQ(text, "x" + printed("%.*g", digits, value)) << digits << " digits";
        }
}

// A text is printed whole at any length: on either side of the length that
// is formatted once, and a number of 342 characters.
TEST(Printed, GivesATextOfAnyLengthWhole)
{
    // The "|7" adds two characters, so 254 letters make a text of 256. It also stands last, where
    // a cut would show first.
    for (std::size_t length : {0, 1, 254, 255, 256, 257, 5000}) {
        std::string letters(length, 'x');
        EXPECT_EQ(printed("%s|%d", letters.c_str(), 7), letters + "|7") << length;
    }
    // 1e300 has 301 digits before the point; the point and 40 decimals bring it to 342, so 400
    // characters hold it whole with its closing null.
    std::vector<char> wide(400);
    int length = std::snprintf(wide.data(), wide.size(), "%.40f", 1e300);
    EXPECT_EQ(printed("%.40f", 1e300), std::string(wide.data(), static_cast<std::size_t>(length)));
}

}  // namespace tarrowby
