// Pictures as SVG: well-formed (xmllint), rendered by librsvg, and every
// word of the screen kept as text in its cell and colour.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>

#include "analysis/response.h"
#include "console/cp437.h"
#include "design/designs.h"
#include "output/summary.h"
#include "output/svg.h"
#include "tests/run_binary.h"
#include "tests/screen_fixture.h"
#include "tests/worked_examples.h"

namespace tarrowby {

namespace {
// The PC palette as a VGA shows it, by colour letter of the fixtures.
const std::map<char, std::pair<int, const char*>> fixture_colours = {
    {'Y', {14, "#ffff55"}}, {'W', {15, "#ffffff"}}, {'D', {8, "#555555"}}, {'G', {10, "#55ff55"}},
    {'R', {12, "#ff5555"}}, {'L', {7, "#aaaaaa"}},  {'M', {5, "#aa00aa"}},
};

// Marks where the schematic ends in a fixture. It is matched only at the start of a row.
const std::string question = " WOULD YOU LIKE TO DESIGN ANOTHER ?";

// The rows of a schematic's fixture above the design-another question.
std::vector<Screen::Row> schematic_rows(const ScreenFixture& fixture)
{
    std::vector<Screen::Row> rows;
    for (std::size_t r = 0; r < fixture.glyphs.size() && fixture.glyphs[r].rfind(question, 0) != 0; ++r) {
        Screen::Row& row = rows.emplace_back();
        for (std::size_t c = 0; c < row.size(); ++c) {
            char letter = fixture.colours[r][c];
            // A blank has no entry in the palette map and takes light grey. Any other letter
            // missing from the map, such as those for blue or light grey backgrounds, throws; the
            // cells made here all have a black background.
            int fg = letter == ' ' ? 7 : fixture_colours.at(letter).first;
            row[c] = Cell{static_cast<std::uint8_t>(fixture.glyphs[r][c]), static_cast<std::uint8_t>(fg), 0};
        }
    }
    return rows;
}

// Checks what a browser and librsvg need: well-formed XML with a viewBox, and a PNG that librsvg makes of it.
void expect_valid_and_rendered(const std::string& svg, int width)
{
    // The counter, together with the process id, gives each picture its own file names, also when
    // test processes share the temporary folder.
    static int pictures = 0;
    std::string stem =
        testing::TempDir() + "tarrowby_svg_" + std::to_string(getpid()) + "_" + std::to_string(++pictures);
    // The stream is a temporary and closes here, so the tools that follow read a complete file.
    std::ofstream(stem + ".svg") << svg;
    EXPECT_EQ(run_command("xmllint --noout " + stem + ".svg"), "");
    // The root is found by local-name() because SVG elements lie in a namespace, which a plain
    // "/svg" would not match.
    EXPECT_EQ(
        run_command("xmllint --xpath 'string(/*[local-name()=\"svg\"]/@viewBox)' " + stem + ".svg").rfind("0 0 ", 0),
        0u);
    EXPECT_EQ(run_command("rsvg-convert -o " + stem + ".png " + stem + ".svg"), "");
    std::ifstream png(stem + ".png", std::ios::binary);
    // Filled with zeros beforehand, so that a missing or short PNG fails the comparisons instead
    // of being read out of bounds.
    std::string header(24, '\0');
    png.read(header.data(), 24);
    EXPECT_EQ(header.substr(1, 3), "PNG");
    // A PNG states its width as four bytes, high byte first, at offsets 16 to 19. The lower two
    // are enough below 65,536: 800 is 3 and 32, as 3 * 256 + 32.
    int png_width = (static_cast<unsigned char>(header[18]) << 8) | static_cast<unsigned char>(header[19]);
    EXPECT_EQ(png_width, width);
    std::remove((stem + ".svg").c_str());
    std::remove((stem + ".png").c_str());
    // A browser keeps a run of blanks only in a text element that asks for it.
    std::regex text_element(R"re(<text([^>]*)>(.*?)</text>)re");
    // Tags are removed before the search, since two blanks next to each other may belong to
    // different tspans.
    for (auto m = std::sregex_iterator(svg.begin(), svg.end(), text_element); m != std::sregex_iterator(); ++m)
        if (std::regex_replace((*m)[2].str(), std::regex("<[^>]*>"), "").find("  ") != std::string::npos) {
            EXPECT_NE((*m)[1].str().find("xml:space=\"preserve\""), std::string::npos) << m->str();
        }
    // The picture must stand alone: no scripts, links, embedded pictures or fonts loaded from
    // elsewhere. The search covers the whole source, so these words in a visible text would fail
    // as well.
    for (const char* forbidden : {"<script", "href", "<image", "<foreignObject", "@import", "font-face"})
        EXPECT_EQ(svg.find(forbidden), std::string::npos) << forbidden;
}

// The ampersand comes last. Replaced first, it would turn "&amp;lt;", which stands for the text
// "&lt;", into "&lt;" and then wrongly into "<".
std::string unescaped(std::string text)
{
    for (const auto& [entity, character] : std::vector<std::pair<std::string, std::string>>{
             {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&amp;", "&"}})
        for (std::size_t at; (at = text.find(entity)) != std::string::npos;)
            text.replace(at, entity.size(), character);
    return text;
}

struct TextElement {
    int x, y;
    std::string text;                       // what a reader selects
    std::vector<std::string> cell_colours;  // the fill of each character
};

// Every <text> of the picture, its tspans' colours spread over their characters.
std::vector<TextElement> text_elements(const std::string& svg)
{
    std::vector<TextElement> elements;
    // Matches only elements with these three attributes in this order and whole-number positions.
    // Text written in another form is not collected, and its cells then show up as missing in the
    // test that compares them.
    std::regex text_element(R"re(<text x="(\d+)" y="(\d+)" xml:space="preserve">(.*?)</text>)re");
    std::regex tspan(R"re(<tspan fill="(#[0-9a-f]{6})">(.*?)</tspan>)re");
    for (auto m = std::sregex_iterator(svg.begin(), svg.end(), text_element); m != std::sregex_iterator(); ++m) {
        TextElement element{std::stoi((*m)[1]), std::stoi((*m)[2]), "", {}};
        std::string inner = (*m)[3];
        for (auto t = std::sregex_iterator(inner.begin(), inner.end(), tspan); t != std::sregex_iterator(); ++t) {
            // Entities are decoded before the characters are counted, so "&lt;" takes one colour
            // and one cell. Text outside a tspan is not collected.
            std::string text = unescaped((*t)[2]);
            element.text += text;
            // next_utf8 moves the position on by a whole character, so the colours count
            // characters and not bytes.
            for (std::size_t at = 0; at < text.size(); next_utf8(text, at))
                element.cell_colours.push_back((*t)[1]);
        }
        elements.push_back(element);
    }
    return elements;
}

// Covers the Unicode ranges of box drawing and block elements. These glyphs are expected as shapes
// in the picture, so the tests treat them as absent from its text.
bool is_line_or_block(unsigned char glyph)
{
    char32_t c = cp437_to_unicode(glyph);
    return (c >= 0x2500 && c <= 0x257F) || (c >= 0x2580 && c <= 0x259F);
}

class SchematicSvg : public ::testing::TestWithParam<WorkedExample> {};

TEST_P(SchematicSvg, PutsEveryTextCellOfTheScreenInItsPlaceAndColour)
{
    ScreenFixture fixture = load_fixture(GetParam().schematic_fixture);
    std::vector<Screen::Row> rows = schematic_rows(fixture);
    // Blank rows at the end are dropped so that the height checked below, 20 units for each row,
    // covers the drawing alone.
    while (std::all_of(rows.back().begin(), rows.back().end(), [](const Cell& c) { return c.glyph == ' '; }))
        rows.pop_back();
    std::string svg = screen_svg(rows, find_design(GetParam().menu_key)->name);
    expect_valid_and_rendered(svg, 800);
    EXPECT_NE(svg.find("viewBox=\"0 0 800 " + std::to_string(rows.size() * 20) + "\""), std::string::npos);

    // The text cells read back from the picture: 10 units a cell, the baseline 15 below the row's top.
    std::vector<std::string> glyphs(rows.size(), std::string(80, ' '));
    std::vector<std::vector<std::string>> colours(rows.size(), std::vector<std::string>(80));
    for (const TextElement& element : text_elements(svg)) {
        // Undoes the placing of cells: x = 30 and y = 55 give column index 3 and row index (55 -
        // 15) / 20 = 2. A position off the grid stops the test, as the division would hide it.
        ASSERT_EQ(element.x % 10, 0);
        ASSERT_EQ((element.y - 15) % 20, 0);
        std::size_t row = static_cast<std::size_t>((element.y - 15) / 20),
                    column = static_cast<std::size_t>(element.x / 10);
        std::size_t k = 0;
        // The column and the colour index advance together, one per character, while the byte
        // position advances inside the loop through next_utf8.
        for (std::size_t at = 0; at < element.text.size(); ++k, ++column) {
            ASSERT_LT(column, 80u) << element.text;
            int glyph = unicode_to_cp437(next_utf8(element.text, at));
            // A blank means nothing visible has been written here yet, so two elements overlapping
            // on a visible glyph are caught.
            EXPECT_EQ(glyphs[row][column], ' ') << "a cell written twice";
            glyphs[row][column] = static_cast<char>(glyph);
            colours[row][column] = element.cell_colours[k];
        }
    }
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < 80; ++c) {
            unsigned char glyph = static_cast<unsigned char>(fixture.glyphs[r][c]);
            // A line glyph must have left its cell blank in the text, otherwise it would be
            // selected along with the words.
            if (is_line_or_block(glyph)) {
                EXPECT_EQ(glyphs[r][c], ' ') << "row " << r + 1 << " column " << c + 1 << ": a line as text";
                continue;
            }
            EXPECT_EQ(glyphs[r][c], static_cast<char>(glyph)) << "row " << r + 1 << " column " << c + 1;
            // A blank's colour can't be seen, and its cell may lie outside every text element and
            // have no colour at all.
            if (glyph != ' ') {
                EXPECT_EQ(colours[r][c], fixture_colours.at(fixture.colours[r][c]).second)
                    << "row " << r + 1 << " column " << c + 1;
            }
        }
}

// Every run of words with single blanks between them in a row of code page
// 437 text (line glyphs taken as blanks) is found whole in one text element.
void expect_phrases_in_one_element(const std::string& svg, const std::vector<std::string>& rows)
{
    std::vector<TextElement> elements = text_elements(svg);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        std::string row;
        // Turning lines into blanks separates a label from a wire it touches; otherwise the phrase
        // would include a glyph that is not text in the picture.
        for (char glyph : rows[r])
            row += is_line_or_block(static_cast<unsigned char>(glyph)) ? ' ' : glyph;
        // Two blanks end a phrase: "TWEETER  (6.0 ohms)" is looked for as "TWEETER" and "(6.0
        // ohms)".
        std::regex phrase(R"([^ ]+( [^ ]+)*)");
        for (auto m = std::sregex_iterator(row.begin(), row.end(), phrase); m != std::sregex_iterator(); ++m) {
            std::string text;
            for (char glyph : m->str())
                text += utf8_glyph(static_cast<unsigned char>(glyph));
            // Any element may hold the phrase, wherever it stands; positions are checked by the
            // test of the cells.
            bool found = std::any_of(elements.begin(), elements.end(),
                                     [&](const TextElement& e) { return e.text.find(text) != std::string::npos; });
            EXPECT_TRUE(found) << "row " << r + 1 << ": " << text;
        }
    }
}

TEST_P(SchematicSvg, KeepsEveryPhraseOfTheScreenInOneTextElement)
{
    ScreenFixture fixture = load_fixture(GetParam().schematic_fixture);
    std::vector<std::string> rows;
    // Stops at the same row as schematic_rows, so the phrases expected are those of the rows
    // drawn.
    for (std::size_t r = 0; r < fixture.glyphs.size() && fixture.glyphs[r].rfind(question, 0) != 0; ++r)
        rows.push_back(fixture.glyphs[r]);
    expect_phrases_in_one_element(screen_svg(schematic_rows(fixture), ""), rows);
}

std::string arguments_of(const WorkedExample& example)
{
    std::string arguments(1, example.menu_key);
    for (const std::string& entry : example.entries)
        arguments += " " + entry;
    return arguments;
}

// The text lines of the command line's output as code page 437 rows.
std::vector<std::string> cp437_lines(const std::string& text)
{
    // Starts with one row, so text without any line feed still gives a row. A line feed at the end
    // leaves an empty last row, which holds no phrase.
    std::vector<std::string> rows(1);
    for (std::size_t at = 0; at < text.size();) {
        char32_t c = next_utf8(text, at);
        if (c == '\n')
            rows.emplace_back();
        else
            rows.back() += static_cast<char>(unicode_to_cp437(c));
    }
    return rows;
}

// The text output without the parts list, which only the drawn schematic names.
std::string without_parts_list(std::string text)
{
    // The match begins at the line feed before the heading, and the erased part ends with the
    // first of the two that close the list. One line feed remains, so the lines before and after
    // the list stay separate. Without a blank line after it, everything to the end goes.
    std::size_t list = text.find("\n Parts:\n");
    EXPECT_NE(list, std::string::npos);
    std::size_t end = text.find("\n\n", list + 1);
    return text.erase(list, end == std::string::npos ? std::string::npos : end + 1 - list);
}

TEST_P(SchematicSvg, OfTheScreenOnTheCommandLineCarriesWhatTheTextSchematicShows)
{
    std::string arguments = arguments_of(GetParam());
    // The option carries its own trailing blank, so the empty case adds nothing to the command.
    for (std::string parts : {"", "--parts=E12 "}) {
        BinaryRun svg = run_tarrowby("--svg=screen " + parts + arguments);
        EXPECT_EQ(svg.status, 0);
        EXPECT_EQ(svg.err, "");
        expect_valid_and_rendered(svg.out, 800);
        // The same command without --svg gives the text to compare with, so the picture is held
        // against the program's other output and not a stored copy.
        expect_phrases_in_one_element(svg.out, cp437_lines(without_parts_list(run_tarrowby(parts + arguments).out)));
        EXPECT_EQ(svg.out.find(" Parts:"), std::string::npos);
    }
}

TEST_P(SchematicSvg, OfTheResponseOnTheCommandLineCarriesEveryCurvesName)
{
    std::string arguments = "--response --parts=E24 " + arguments_of(GetParam());
    BinaryRun svg = run_tarrowby("--svg " + arguments);
    EXPECT_EQ(svg.status, 0);
    EXPECT_EQ(svg.err, "");
    expect_valid_and_rendered(svg.out, 820);
    // The curve names come from the JSON output of the same arguments, so the list of names to
    // look for does not depend on the picture.
    nlohmann::json json = nlohmann::json::parse(run_tarrowby("--json " + arguments).out);
    ASSERT_GE(json["curves"].size(), 2u);
    for (const auto& curve : json["curves"])
        EXPECT_NE(svg.out.find(">" + curve["name"].get<std::string>() + "</text>"), std::string::npos) << curve["name"];
    EXPECT_NE(svg.out.find(" Preferred values (E24):</text>"), std::string::npos);
}

// The example's name becomes part of the test's name, so it must be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(EveryWorkedExample, SchematicSvg, ::testing::ValuesIn(worked_examples()),
                         [](const auto& info) { return std::string(info.param.name); });

// A plain test may share the suite's name, because the parameterised ones are registered as
// "EveryWorkedExample/SchematicSvg".
TEST(SchematicSvg, CarriesValuesAndHeadingsAsSearchableText)
{
    std::vector<TextElement> elements =
        text_elements(screen_svg(schematic_rows(load_fixture("second_order_two_way.screen")), ""));
    for (const char* text : {"5.31 uF", "0.76 mH", "CROSSOVER at 2500 Hz", "TWEETER  (6.0 ohms)"})
        EXPECT_TRUE(std::any_of(elements.begin(), elements.end(), [&](const TextElement& e) {
            return e.text.find(text) != std::string::npos;
        })) << text;
}

TEST(ResponseSvg, DrawsEveryCurveWithItsNameTheAxesAndTheSummary)
{
    struct Case {
        char key;
        std::vector<float> entries;
        std::optional<Series> series;
    };
    for (const Case& c : {Case{'4', {350, 6, 8, 4}, std::nullopt}, Case{'7', {2500, 6, 8}, Series::e12},
                          Case{'r', {6.3f, 0.45f, 3.1f, 35}, Series::e24}, Case{'n', {35, 8}, std::nullopt}}) {
        const Design& design = *find_design(c.key);
        Response response = design_response(design, compute_design(design, c.entries), c.series);
        std::string svg = response_svg(response);
        SCOPED_TRACE(design.name);
        expect_valid_and_rendered(svg, 820);
        std::size_t polylines = 0;
        // Stepping one character past each match lets the search go on. Every polyline counts, so
        // axes and grid must be drawn with other elements or the number no longer equals the
        // curves.
        for (std::size_t at = 0; (at = svg.find("<polyline", at)) != std::string::npos; ++at)
            ++polylines;
        EXPECT_EQ(polylines, response.curves.size());
        for (const Curve& curve : response.curves)
            EXPECT_NE(svg.find(">" + curve.name + "</text>"), std::string::npos) << curve.name;
        // The angle brackets demand the whole label; a bare "20" would also be found in "20k".
        for (const char* mark : {">20<", ">50<", ">100<", ">1k<", ">10k<", ">20k<", ">Hz<"})
            EXPECT_NE(svg.find(mark), std::string::npos) << mark;
        EXPECT_NE(svg.find(response.measure == Measure::voltage ? ">dB<" : ">ohms<"), std::string::npos);
        std::istringstream summary(summary_text(response));
        // Blank lines of the summary need no element. The picture is unescaped before the search
        // because a summary line may hold characters that XML writes as entities.
        for (std::string line; std::getline(summary, line);)
            if (!line.empty()) {
                EXPECT_NE(unescaped(svg).find(">" + line + "</text>"), std::string::npos) << line;
            }
    }
}

TEST(ResponseSvg, DrawsEachToleranceBandAsAFilledArea)
{
    const Design& design = *find_design('4');
    Response response = design_response(design, compute_design(design, std::vector<float>{350, 6, 8, 4}), std::nullopt,
                                        {}, {{}, Tolerance{5, 100, 1}});
    std::string svg = response_svg(response);
    expect_valid_and_rendered(svg, 820);
    std::size_t areas = 0;
    // Every polygon is taken for a band, so any other shape drawn as a polygon would break the
    // count.
    for (std::size_t at = 0; (at = svg.find("<polygon", at)) != std::string::npos; ++at)
        ++areas;
    EXPECT_EQ(areas, response.tolerance->bands.size());
    // Filled and edged, so that a band a few units wide still shows.
    std::regex area(
        R"re(<polygon points="[^"]*" fill="(#[0-9a-f]{6})" fill-opacity="([0-9.]+)" stroke="(#[0-9a-f]{6})")re");
    std::size_t shown = 0;
    // Counts only polygons whose fill, opacity and stroke follow the points in this order.
    // Comparing that number with all polygons at the end shows that none escaped the checks, which
    // would otherwise pass on no match at all.
    for (auto m = std::sregex_iterator(svg.begin(), svg.end(), area); m != std::sregex_iterator(); ++m, ++shown) {
        EXPECT_GE(std::stod((*m)[2]), 0.2);
        EXPECT_EQ((*m)[1], (*m)[3]);
    }
    EXPECT_EQ(shown, areas);
}
}

}  // namespace tarrowby
