// The response picture: a small made-up response against its fixture, and
// every design's worked example within 80 columns, plain and in colour.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "analysis/response.h"
#include "console/cp437.h"
#include "design/designs.h"
#include "output/plot.h"
#include "tests/lines.h"
#include "tests/worked_examples.h"

namespace tarrowby {

namespace {
std::string read_file(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Two straight curves over the four decade points: the woofer flat at 0 dB,
// the tweeter rising 10 dB a decade to 0 dB at 20 kHz.
Response two_lines()
{
    Response response;
    response.title = "two lines";
    response.measure = Measure::voltage;
    response.frequencies = {20, 200, 2000, 20000};
    response.curves = {{"tweeter", CurveRole::tweeter, false, {-30, -20, -10, 0}, {0, 0, 0, 0}},
                       {"woofer", CurveRole::woofer, false, {0, 0, 0, 0}, {0, 0, 0, 0}}};
    return response;
}

// The two lines with bands of 6 dB about them: the tweeter's from -3 to +3 dB
// of its line, the woofer's from -6 to 0 dB.
Response two_lines_with_bands()
{
    Response response = two_lines();
    response.tolerance = ToleranceBands{
        {5, 1000, 1},
        {{"tweeter", {-33, -23, -13, -3}, {-27, -17, -7, 3}}, {"woofer", {-6, -6, -6, -6}, {0, 0, 0, 0}}},
        {"woofer", -6, 0, 20}};
    return response;
}

// Display columns of a line: its characters less the escape sequences.
int columns_of(const std::string& line)
{
    int columns = 0;
    for (std::size_t at = 0; at < line.size();) {
        if (line[at] == '\x1b') {
            at = line.find('m', at) + 1;
            continue;
        }
        next_utf8(line, at);
        ++columns;
    }
    return columns;
}

TEST(ResponsePlot, PlainPictureOfTwoLinesMatchesItsFixture)
{
    EXPECT_EQ(render_plot(two_lines(), false), read_file(TARROWBY_FIXTURES "/response_two_lines.txt"));
}

TEST(ResponsePlot, ColourPictureColoursEachCurveAndCarriesNoLetters)
{
    std::string picture = render_plot(two_lines(), true);
    EXPECT_NE(picture.find("\x1b[96m"), std::string::npos);  // tweeter
    EXPECT_NE(picture.find("\x1b[93m"), std::string::npos);  // woofer
    std::string plain = render_plot(two_lines(), false);
    EXPECT_NE(plain.find('T'), std::string::npos);
    std::string rows = picture.substr(0, picture.find("\u2514"));  // the plot above the axis
    EXPECT_EQ(rows.find('T'), std::string::npos);
    EXPECT_EQ(rows.find('W'), std::string::npos);
}

TEST(ResponsePlot, PlainBandsAreDottedEdgesAsTheFixtureShows)
{
    EXPECT_EQ(render_plot(two_lines_with_bands(), false), read_file(TARROWBY_FIXTURES "/response_two_lines_bands.txt"));
}

// The woofer's band covers the rows from 0 to -6 dB at the left end: the
// first cells of the rows at 0 and -6 dB are shaded in dark yellow, those of
// the rows at +6 and -12 dB are not; the tweeter's band is dark cyan.
TEST(ResponsePlot, ColourBandsShadeTheCellsTheyCover)
{
    std::vector<std::string> rows = lines_of(render_plot(two_lines_with_bands(), true));
    // The label and the axis take 8 bytes; then the first cell's colours.
    auto first_cell_shaded = [](const std::string& row) {
        return row.substr(8, 12).find("\x1b[43m") != std::string::npos;
    };
    EXPECT_FALSE(first_cell_shaded(rows[1])) << rows[1];
    EXPECT_TRUE(first_cell_shaded(rows[5])) << rows[5];
    EXPECT_TRUE(first_cell_shaded(rows[9])) << rows[9];
    EXPECT_FALSE(first_cell_shaded(rows[13])) << rows[13];
    bool tweeter_band = false;
    for (const std::string& row : rows)
        tweeter_band = tweeter_band || row.find("\x1b[46m") != std::string::npos;
    EXPECT_TRUE(tweeter_band);
}

class WorkedExamplePlot : public ::testing::TestWithParam<WorkedExample> {};

TEST_P(WorkedExamplePlot, FitsEightyColumnsPlainAndInColour)
{
    const Design& design = *find_design(GetParam().menu_key);
    std::vector<float> entries;
    for (const std::string& entry : GetParam().entries)
        entries.push_back(entry_value(entry));
    Response response = design_response(design, compute_design(design, entries), Series::e12);
    for (bool colour : {false, true}) {
        std::string picture = render_plot(response, colour);
        EXPECT_EQ(picture.find('\x1b') == std::string::npos, !colour);
        std::istringstream lines(picture);
        int count = 0;
        for (std::string line; std::getline(lines, line); ++count)
            EXPECT_LE(columns_of(line), 80) << line;
        EXPECT_GE(count, 25);
    }
}

// Entries of zero (computed as 1e-6) and the widest numbers the fields take
// give values far from any loudspeaker's; the picture still fits.
TEST(ResponsePlot, FarOffEntriesStillFitEightyColumns)
{
    for (const Design& design : designs())
        for (bool widest : {false, true}) {
            std::vector<float> entries;
            for (const Entry& entry : design.entries)
                entries.push_back(widest ? std::stof(std::string(static_cast<std::size_t>(entry.field_length), '9'))
                                         : 1e-6f);
            Response response = design_response(design, compute_design(design, entries), Series::e6);
            std::istringstream lines(render_plot(response, false));
            for (std::string line; std::getline(lines, line);)
                EXPECT_LE(columns_of(line), 80) << design.key << (widest ? " widest: " : " zero: ") << line;
        }
}

// Values no network gives (none below a nanohm, none infinite) still end
// both axes' loops, with finite labels, one a row at most, within 80 columns.
TEST(ResponsePlot, AxesOfValuesBeyondAnyMeasurementEnd)
{
    Response ohms = two_lines();
    ohms.measure = Measure::impedance;
    ohms.curves[0].magnitude = {0, 1e-310, 1, 1e308};
    Response db = two_lines();
    db.curves[0].magnitude = {-INFINITY, 0, 1, INFINITY};
    for (const Response& response : {ohms, db}) {
        std::istringstream lines(render_plot(response, false));
        int labelled = 0;
        for (std::string line; std::getline(lines, line);) {
            EXPECT_LE(columns_of(line), 80) << line;
            EXPECT_EQ(line.find("inf"), std::string::npos) << line;
            EXPECT_EQ(line.find("nan"), std::string::npos) << line;
            labelled += line.find("\xe2\x94\xa4") != std::string::npos;  // a label's tick
        }
        EXPECT_GE(labelled, 2);
        EXPECT_LE(labelled, 21);
    }
}

INSTANTIATE_TEST_SUITE_P(Designs, WorkedExamplePlot, ::testing::ValuesIn(worked_examples()),
                         [](const auto& info) { return std::string(info.param.name); });
}

}  // namespace tarrowby
