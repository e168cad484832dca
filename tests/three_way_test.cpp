// The three-way designs, menu keys 2, 4, 6 and 8: the shared entry screen, the
// four schematics of the worked example, and what unusual entries do to them.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "shell/entry.h"
#include "shell/menu.h"
#include "tests/screen_fixture.h"
#include "tests/scripted_console.h"
#include "tests/worked_examples.h"
#include "threeway/three_way.h"

namespace tarrowby {

namespace {

// Drives the program through a scripted console and compares what ends up on the screen with
// stored fixtures or literal rows. Keys are queued first, the menu then runs on them until the
// question after the schematic, and only then is the screen read. The worked example's entries
// (350, 6, 8, 4) serve the four designs alike, so a single fixture per design is also the baseline
// for the doubled-impedance tests. The edge cases check selected rows and colours instead, because
// wide values move text away from its usual columns and even rows. Screen rows and columns count
// from 1.
const std::string three_way_keys = entry_keys(worked_example('2'));

// Both ends are inclusive, so {5, 14} covers ten rows.
struct Rows {
    int first;
    int last;
};

struct Design {
    const char* name;
    char menu_key;
    Rows tweeter;
    Rows midrange;
    Rows woofer;
};

// The rows between two sections belong to neither. In the first-order design rows 15 and 16 must
// stay as in the fixture whichever impedance changes. A schematic that moves needs its ranges here
// changed along with its fixture.
const Design designs[] = {
    {"first order", '2', {5, 14}, {17, 28}, {32, 40}},
    {"second order", '4', {3, 13}, {16, 27}, {34, 43}},
    {"third order", '6', {2, 12}, {16, 27}, {35, 44}},
    {"fourth order", '8', {3, 13}, {18, 29}, {37, 47}},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Design. Without it a failing case would print the parameter as raw bytes.
void PrintTo(const Design& d, std::ostream* os) { *os << d.name; }

// Picks a design at the menu, types its entries and stops at the question
// after the schematic.
void run_design(ScriptedConsole& console, char menu_key, const std::string& entries)
{
    // The menu key needs no Enter after it. Everything is typed before the menu starts, so the
    // entries alone decide how far the run gets: one more "y" takes it past the question and back
    // to the menu.
    console.type(std::string(1, menu_key)).type(entries);
    run_script([&] { run_menu(console.screen()); });
}

TEST(ThreeWayEntry, AsksForTheCutoffAndTheThreeImpedancesAndClearsAfterTheSpinner)
{
    ScriptedConsole console;
    float entries[4] = {};
    console.type(three_way_keys);
    run_script([&] { ask_entries(console.screen(), three_way_entry_screen, entries); });
    // This copies the array, so it has to come after the script has filled it; bound any earlier,
    // the four names would hold zeros. The order is that of the questions: cutoff, then tweeter,
    // midrange and woofer impedance.
    auto [f_lo, z_h, z_m, z_l] = entries;
    // The screen has been cleared by the time the call returns, so the filled-in entry screen can
    // only be checked from the copy kept at the last pause.
    EXPECT_TRUE(screen_matches(console.screen_at_last_pause(), load_fixture("three_way_entry.screen")));
    EXPECT_EQ(f_lo, 350.0f);
    EXPECT_EQ(z_h, 6.0f);
    EXPECT_EQ(z_m, 8.0f);
    EXPECT_EQ(z_l, 4.0f);
    // The time is read from the console's own clock, so the length of the spinner is checked
    // exactly.
    EXPECT_EQ(console.clock_ms(), 1200);
    for (int row = 1; row <= console.screen().rows(); ++row)
        EXPECT_EQ(row_text(console.screen(), row), "") << "row " << row;
    EXPECT_EQ(console.screen().cursor_row(), 1);
    EXPECT_EQ(console.screen().cursor_column(), 1);
}

class WorkedExample : public ::testing::TestWithParam<Design> {};

TEST_P(WorkedExample, DrawsItsFixtureAndAsksOnRows49And50)
{
    const Design& design = GetParam();
    ScriptedConsole console;
    run_design(console, design.menu_key, three_way_keys);
    EXPECT_TRUE(screen_matches(console.screen(), load_fixture(worked_example(design.menu_key).schematic_fixture)));
    // A leftover key would mean that the run stopped before the question or that a field closed
    // earlier than the script expects.
    EXPECT_EQ(console.keys_left(), 0u);
    EXPECT_EQ(console.screen().bells(), 0);
}

// GoogleTest does not accept spaces in a test name, so "first order" has to pass through
// case_name, and the results must differ from one another.
INSTANTIATE_TEST_SUITE_P(ThreeWay, WorkedExample, ::testing::ValuesIn(designs),
                         [](const auto& info) { return case_name(info.param.name); });

TEST(ThreeWay, YesAfterTheSchematicBringsBackTheMenu)
{
    // One test covers the four designs, so the design's name is added to the message to tell which
    // one failed.
    for (const Design& design : designs) {
        ScriptedConsole console;
        run_design(console, design.menu_key, three_way_keys + "y");
        EXPECT_TRUE(screen_matches(console.screen(), load_fixture("menu.screen"))) << design.name;
    }
}

// The numbers printed on one row, as the screen or a fixture holds it.
std::vector<std::string> numbers_in(const std::string& cells)
{
    // The decimal point is required and the digits before it are not: "     26.63 uF" gives
    // "26.63" and "(6.0 ohms)" gives "6.0", while the digit in a part name such as C4 is passed
    // over.
    static const std::regex number(R"(\d*\.\d+)");
    std::vector<std::string> found;
    for (auto it = std::sregex_iterator(cells.begin(), cells.end(), number); it != std::sregex_iterator(); ++it)
        found.push_back(it->str());
    return found;
}

std::string cells_of(const Screen& screen, int row)
{
    // One char is kept per cell, so index 0 is column 1 and the string always has the full width
    // of the screen.
    std::string cells;
    for (int column = 1; column <= Screen::columns; ++column)
        cells += static_cast<char>(screen.at(row, column).glyph);
    return cells;
}

class OneImpedance : public ::testing::TestWithParam<Design> {};

// Doubling one impedance must change every number of its own section, the
// driver label included, and nothing anywhere else on the screen.
TEST_P(OneImpedance, ChangesOnlyItsOwnSection)
{
    const Design& design = GetParam();
    const ScreenFixture fixture = load_fixture(worked_example(design.menu_key).schematic_fixture);
    struct Change {
        const char* impedance;
        const char* entries;
        Rows section;
    };
    // The cutoff stays at 350 and one impedance at a time is twice that of the worked example: 6
    // to 12, 8 to 16, 4 to 8.
    const Change changes[] = {
        {"Z_h", "350\r12\r8\r4\r", design.tweeter},
        {"Z_m", "350\r6\r16\r4\r", design.midrange},
        {"Z_l", "350\r6\r8\r8\r", design.woofer},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.impedance);
        ScriptedConsole console;
        run_design(console, design.menu_key, change.entries);
        // Together these two calls cover every row outside the section. For the second-order
        // midrange, rows 16 to 27, they compare rows 1 to 15 and 28 to 50.
        EXPECT_TRUE(screen_matches(console.screen(), fixture, 1, change.section.first - 1));
        EXPECT_TRUE(screen_matches(console.screen(), fixture, change.section.last + 1, 50));
        int numbers = 0;
        for (int row = change.section.first; row <= change.section.last; ++row) {
            std::vector<std::string> now = numbers_in(cells_of(console.screen(), row));
            std::vector<std::string> before = numbers_in(fixture.glyphs[row - 1]);
            // Both lists are indexed by the same i below, so a difference in length has to end the
            // test here.
            ASSERT_EQ(now.size(), before.size()) << "row " << row;
            for (std::size_t i = 0; i < now.size(); ++i, ++numbers)
                EXPECT_NE(now[i], before[i]) << "row " << row;
        }
        // Guards against passing with nothing compared: a section must yield at least two numbers,
        // such as the driver label and one part.
        EXPECT_GT(numbers, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(ThreeWay, OneImpedance, ::testing::ValuesIn(designs),
                         [](const auto& info) { return case_name(info.param.name); });

struct Paint {
    int row;
    int column;
    int fg;
};

// Only the rows and cells listed are checked. The description doubles as the test name, so no two
// cases may share one.
struct EdgeCase {
    const char* what;
    char menu_key;
    // A field that is full closes without Enter: four characters for the cutoff, three for an
    // impedance. Hence "99.5" is followed directly by the next entry, while "350" needs its "\r".
    // The literals are split at such places to show where one entry ends.
    const char* entries;
    // Text is expected without trailing blanks, so an empty row is "".
    std::vector<std::pair<int, std::string>> rows;
    std::vector<Paint> cells;
};

void PrintTo(const EdgeCase& c, std::ostream* os) { *os << c.what; }

class EdgeOfTheEntries : public ::testing::TestWithParam<EdgeCase> {};

// A row that passes column 80 continues on the next one and pushes the rest down. In the
// fourth-order case with a zero cutoff two rows wrap, so the tweeter values move from row 3 to row
// 1, while the woofer, below both wraps, keeps its usual rows. A row that ends exactly in column
// 80 also costs a row, left blank, as in the third-order case.
TEST_P(EdgeOfTheEntries, ShowsEveryValueInFullWhereverItPushesTheRow)
{
    const EdgeCase& c = GetParam();
    ScriptedConsole console;
    run_design(console, c.menu_key, c.entries);
    EXPECT_EQ(console.keys_left(), 0u);
    EXPECT_EQ(console.screen().bells(), 0);
    // The digits are those of single-precision values printed in full: near 2650000000
    // neighbouring floats lie 256 apart, hence 2650000128.00. Changing the type or the order of
    // the arithmetic can alter these texts.
    for (const auto& [row, text] : c.rows)
        EXPECT_EQ(row_text(console.screen(), row), text) << "row " << row;
    // Colours show where a value ends and its unit begins once they have moved. 79100.00 takes
    // columns 15 to 22, right against the wire in 14, and its unit lands in 24 and 25.
    for (const Paint& cell : c.cells)
        EXPECT_EQ(console.screen().at(cell.row, cell.column).fg, cell.fg)
            << "row " << cell.row << ", column " << cell.column;
}

// Foreground colours as the screen stores them: wire for the lines, white for values, yellow for
// units and the heading, coil for the O's of an inductor. In the last case 10029.96 pushes the
// second coil from column 31 to 33 on that row alone.
constexpr int wire = 8;
constexpr int white = 15;
constexpr int yellow = 14;
constexpr int coil = 12;

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    ThreeWay, EdgeOfTheEntries,
    ::testing::Values(
        EdgeCase{"first order, a four-character cutoff closes its field and the heading rounds a tie to even",
                 '2', "99.5" "6\r8\r4\r",
                 {{1, "                                                CROSSOVER at 100 and 995 Hz"},
                  {5, "     26.63 uF"},
                  {17, "        1.16 mH       220.09 uF"},
                  {32, "+   6.40 mH"}},
                 {}},
        EdgeCase{"first order, a zero cutoff gives huge values and every row still fits",
                 '2', "0\r6\r8\r4\r",
                 {{1, "                                                CROSSOVER at 0 and 0 Hz"},
                  {5, "     2650000128.00 uF"},
                  {17, "        115865856.00 mH       21898772480.00 uF"},
                  {32, "+   636800000.00 mH"},
                  {49, " WOULD YOU LIKE TO DESIGN ANOTHER ?   (y or n)"},
                  {50, "--=>"}},
                 {{17, 37, white}, {17, 46, yellow}}},
        EdgeCase{"second order, 9999 Hz ends the heading in column 78 and a zero midrange impedance",
                 '4', "9999" "6\r0\r4\r",
                 {{1, "                                                CROSSOVER at 9999 and 99990 Hz"},
                  {16, "       10234154.00 uF           0.00 mH"},
                  {22, "                  O                ──┬──         MID (0.0 ohms)"},
                  {27, "-                 0.00 mH         717908.81 uF"},
                  {49, " WOULD YOU LIKE TO DESIGN ANOTHER ?   (y or n)"}},
                 {{1, 78, yellow}}},
        EdgeCase{"second order, C4 of 79100.00 is two columns wider than its field",
                 '4', "1\r6\r8\r1\r",
                 {{1, "                                                CROSSOVER at 1 and 10 Hz"},
                  {10, "             O192.12 mH"},
                  {39, "           ──┬──        WOOFER  (1.0 ohms)"},
                  {40, "             │79100.00 uF"},
                  {41, "             │           │  -"}},
                 {{40, 14, wire}, {40, 15, white}, {40, 22, white}, {40, 24, yellow}, {40, 25, yellow}}},
        EdgeCase{"third order, a zero cutoff and midrange impedance wrap the midrange values and the heading scrolls away",
                 '6', "0\r6\r0\r4\r",
                 {{1, "     1896666752.00 uF       4960000000.00 uF"},
                  {8, "             O 71460000.00 mH"},
                  {15, "     18.75 mH     8.00 mH    109889152039780352.00 uF   337731248627646464.00 uF"},
                  {16, ""},
                  {17, "+                             ││          ││"},
                  {22, "           ──┬──                    O             MID (0.0 ohms)"},
                  {27, "-        24191424769556480.00 uF              119.82 mH"},
                  {35, "+ 890800000.00 mH      340800000.00 mH"},
                  {41, "             │ 53175001088.00 uF"},
                  {48, ""},
                  {49, " WOULD YOU LIKE TO DESIGN ANOTHER ?   (y or n)"},
                  {50, "--=>"}},
                 {{15, 79, yellow}, {15, 80, yellow}}},
        EdgeCase{"third order, from a cutoff of 0.001 up a zero midrange impedance still fits",
                 '6', ".001" "6\r0\r4\r",
                 {{1, "                                                CROSSOVER at 0 and 0 Hz"},
                  {16, "      0.02 mH     0.01 mH    109889145798656.00 uF   337731230105600.00 uF"},
                  {27, "-        24191422169088.00 uF                0.12 mH"},
                  {49, " WOULD YOU LIKE TO DESIGN ANOTHER ?   (y or n)"},
                  {50, "--=>"}},
                 {}},
        EdgeCase{"fourth order, a zero cutoff wraps both midrange value rows and scrolls two rows",
                 '8', "0\r6\r8\r4\r",
                 {{1, "       1413333376.00 uF       2809989376.00 uF"},
                  {8, "             O 60240000.00 mH      O 267881264.00 mH"},
                  {16, "        15190791168.00 uF   23060910080.00 uF    237550304.00 mH   112577088.00"},
                  {17, "mH"},
                  {18, "+        ││           ││"},
                  {28, "-         662054464.00 mH     3599937024.00 mH     2877672704.00 uF  640361216.0"},
                  {29, "0 uF"},
                  {30, ""},
                  {31, " ** note **    This circuit gives a 2.2 dB gain in midrange SPL."},
                  {44, "             │63075000320.00 uF      │14175016960.00 uF    │  -"},
                  {49, " WOULD YOU LIKE TO DESIGN ANOTHER ?   (y or n)"},
                  {50, "--=>"}},
                 {{17, 1, yellow}, {29, 1, white}, {29, 3, yellow}}},
        EdgeCase{"fourth order, zero tweeter and woofer impedances bend the woofer's value row",
                 '8', "350\r0\r8\r0\r",
                 {{3, "       24228572.00 uF       48171248.00 uF"},
                  {9, "             O                O            TWEETER  (0.0 ohms)"},
                  {10, "             O   0.00 mH      O   0.00 mH"},
                  {37, "+       0.00 mH           0.00 mH"},
                  {42, "           ──┴──            ──┴──          WOOFER  (0.0 ohms)"},
                  {43, "           ──┬──            ──┬──"},
                  {44, "             │720857152.00 uF      │162000208.00 uF    │  -"},
                  {45, "             │                │              │"}},
                 {{44, 36, wire}, {44, 37, white}, {44, 50, yellow}, {44, 56, wire}, {44, 59, wire}}},
        EdgeCase{"fourth order, an over-wide L1 moves the coil of L2 on its row only",
                 '8', "1\r999" "8\r999",
                 {{9, "             O                O            TWEETER  (999.0 ohms)"},
                  {10, "             O 10029.96 mH      O 44602.23 mH"},
                  {11, "             │                │              │  -"},
                  {37, "+     298401.31 mH         150048.44 mH"},
                  {44, "             │ 252.55 uF      │  56.76 uF    │  -"}},
                 {{10, 33, coil}, {10, 35, white}}}),
    [](const auto& info) { return case_name(info.param.what); });
// clang-format on
}

}  // namespace tarrowby
