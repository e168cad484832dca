// The response picture: a small made-up response against its fixture, and
// every design's worked example within 80 columns, plain and in colour.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "console/cp437.h"
#include "design/design.h"
#include "response/plot.h"
#include "response/response.h"
#include "tests/worked_examples.h"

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
    response.scale = Scale::decibels;
    response.frequencies = {20, 200, 2000, 20000};
    response.curves = {{"tweeter", Role::tweeter, false, {-30, -20, -10, 0}, {0, 0, 0, 0}},
                       {"woofer", Role::woofer, false, {0, 0, 0, 0}, {0, 0, 0, 0}}};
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

INSTANTIATE_TEST_SUITE_P(Designs, WorkedExamplePlot, ::testing::ValuesIn(worked_examples()),
                         [](const auto& info) { return std::string(info.param.name); });
}
