// Two-way schematics for entries far from the worked example: the printed
// digits, and where the text behind a wide number lands. Every row a case
// does not list must still match the fixture cell for cell.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "console/console.h"
#include "shell/menu.h"
#include "tests/screen_fixture.h"
#include "tests/scripted_console.h"

namespace tarrowby {

namespace {

// Text that starts in the given column (from 1).
struct Piece {
    // Counted in screen cells, not bytes, so a box-drawing character earlier in the row moves it
    // by one only.
    int column;
    // UTF-8. The long numbers are spelled as single precision prints them: 13266666496.00 rather
    // than 13266666667, since a float holds only about seven significant digits. Rounding them by
    // hand would break the match.
    const char* text;
};

// A row of the expected screen given whole. It replaces the fixture's row instead of being merged
// with it, so text that has not changed must be listed too, and an empty list of pieces stands for
// a blank row.
struct ChangedRow {
    // Counted from 1 on the final screen, after any scrolling: the capacitor row that is row 8 in
    // the 1 Hz second-order case is row 7 in the cases that wrap.
    int row;
    std::vector<Piece> pieces;
};

struct ValuesCase {
    // Names the case twice: gtest prints it on a failure, and case_name makes the test's name from
    // it, so it must differ from case to case.
    const char* what;
    char menu_key;
    // Frequency, tweeter ohms, woofer ohms. A full field moves on without Enter: the first takes
    // six characters, the others three. So "999999999999" is 999999, 999 and 999, and
    // "2500.712\r8\r" is 2500.7, 12 and 8, which the heading rounds to 2501 Hz. An Enter added
    // after a full field would be taken as input to the next one.
    const char* entries;
    const char* fixture;
    std::vector<ChangedRow> changed;
    // Row 15 of the second-order tweeter reaches column 80: the rows above it
    // end up one row higher, the heading scrolled off the screen.
    bool row_15_wraps = false;
};

// gtest finds this overload through the namespace of ValuesCase; without it a failure would show
// the struct as raw bytes.
void PrintTo(const ValuesCase& c, std::ostream* os) { *os << c.what; }

// The row as the pieces lay it out, blanks between them, in UTF-8.
std::string row_of(const std::vector<Piece>& pieces)
{
    // One string per cell, since a character may take several bytes in UTF-8 while it fills a
    // single column.
    std::vector<std::string> cells(Screen::columns, " ");
    for (const Piece& piece : pieces) {
        // Starts one cell before the piece, because the first byte of a character steps forward
        // before it is stored. Column 53 gives 51 here, and its first character lands at index 52,
        // which is column 53 counted from 0.
        int cell = piece.column - 2;
        for (const char* c = piece.text; *c; ++c) {
            // UTF-8 continuation bytes have the form 10xxxxxx. The three bytes of "│" are E2 94
            // 82: E2 opens a new cell, and 94 and 82 are added to that same cell.
            bool continues_a_character = (static_cast<unsigned char>(*c) & 0xC0) == 0x80;
            // Clearing drops the blank the cell began with, or what an earlier piece left there. A
            // piece that runs past the last column makes at() throw instead of writing outside the
            // row.
            if (!continues_a_character)
                cells.at(++cell).clear();
            cells.at(cell) += *c;
        }
    }
    std::string text;
    for (const std::string& cell : cells)
        text += cell;
    // Trailing blanks are cut off. On a blank row find_last_not_of returns npos, and npos + 1
    // wraps to 0, so the result is an empty string.
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

// The worked example's fixture, its rows shifted where a row wraps, with the
// case's rows in place of its own.
ScreenFixture expected_screen(const ValuesCase& c)
{
    ScreenFixture fixture = load_fixture(c.fixture);
    // The note "** 2-way configurations only." is 29 characters long. Starting in column 48 it
    // ends in 76; pushed to 52 it ends exactly in 80, and the row after it is left blank; pushed
    // to 54 it runs two characters over, and "y." lands on the next row.
    if (c.row_15_wraps) {
        // Rows 2 to 14 move up to rows 1 to 13. Copying forwards is right for this overlap, as the
        // destination begins before the source. Rows 14 and 15 keep the fixture's text, so a case
        // that wraps has to list both.
        std::copy(fixture.glyphs.begin() + 1, fixture.glyphs.begin() + 14, fixture.glyphs.begin());
        // The colours move with their glyphs, as the screens are compared cell for cell.
        std::copy(fixture.colours.begin() + 1, fixture.colours.begin() + 14, fixture.colours.begin());
    }
    // Put in after the shift, because the cases number their rows as they stand once the screen
    // has scrolled.
    std::vector<FixtureRow> rows;
    for (const ChangedRow& changed : c.changed)
        rows.push_back({changed.row, row_of(changed.pieces)});
    return with_rows(fixture, rows);
}

class TwoWayValues : public ::testing::TestWithParam<ValuesCase> {};

TEST_P(TwoWayValues, PrintInFullAndPushTheRestOfTheirRowRight)
{
    const ValuesCase& c = GetParam();
    ScriptedConsole console;
    // The entries follow the menu key at once, and nothing answers the question after the
    // schematic, so the run ends with the drawing on the screen.
    console.type(std::string(1, c.menu_key)).type(c.entries);
    EXPECT_FALSE(run_script([&] { run_menu(console.screen()); }));
    // The comparison begins at row 1 and goes on to the largest row number a screen can have, so a
    // number that disturbs a row its case does not list fails as well.
    EXPECT_TRUE(screen_matches(console.screen(), expected_screen(c), 1, Screen::max_rows));
}

// Short names for the fixtures, to keep the table below readable. Zero entries still print finite
// values there: the second-order capacitor is 13266.67 uF at 1 Hz and a million times that at 0
// Hz.
const char* const first = "first_order_two_way.screen";
const char* const second = "second_order_two_way.screen";
const char* const third = "third_order_two_way.screen";
const char* const fourth = "fourth_order_two_way.screen";

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    TwoWay, TwoWayValues,
    ::testing::Values(
        ValuesCase{"first order, zero entries", '1', "0\r0\r0\r", first,
                   {{1, {{53, "CROSSOVER at 0 Hz"}}},
                    {9, {{6, "158999998535565312.00 uF"}}},
                    {14, {{24, "TWEETER  (0.0 ohms)"}}},
                    {28, {{1, "+"}, {5, "159.24 mH"}}},
                    {32, {{24, "WOOFER  (0.0 ohms)"}}}}},
        ValuesCase{"first order, 999999 Hz and 999 ohms", '1', "999999999999", first,
                   {{1, {{53, "CROSSOVER at 999999 Hz"}}},
                    {9, {{6, "0.00 uF"}}},
                    {14, {{24, "TWEETER  (999.0 ohms)"}}},
                    {28, {{1, "+"}, {5, "0.16 mH"}}},
                    {32, {{24, "WOOFER  (999.0 ohms)"}}}}},
        ValuesCase{"first order, a fraction of a hertz and 12 ohms", '1', "2500.712\r8\r", first,
                   {{1, {{53, "CROSSOVER at 2501 Hz"}}},
                    {9, {{6, "5.30 uF"}}},
                    {14, {{24, "TWEETER  (12.0 ohms)"}}}}},
        ValuesCase{"second order, 999 ohm tweeter", '3', "100\r9998\r", second,
                   {{1, {{55, "CROSSOVER at 100 Hz"}}},
                    {8, {{6, "0.80 uF"}}},
                    {14, {{14, "O"}, {25, "TWEETER  (999.0 ohms)"}, {49, "** reversed as shown on"}}},
                    {15, {{14, "O3179.82 mH"}, {48, "** 2-way configurations only."}}},
                    {30, {{1, "+"}, {5, "25.46 mH"}}},
                    {36, {{14, "│ 99.50 uF"}}}}},
        ValuesCase{"second order, 1 Hz", '3', "1\r6\r8\r", second,
                   {{1, {{55, "CROSSOVER at 1 Hz"}}},
                    {8, {{3, "13266.67 uF"}}},
                    {15, {{14, "O1909.80 mH"}, {48, "** 2-way configurations only."}}},
                    {30, {{1, "+"}, {5, "2546.40 mH"}}},
                    {36, {{14, "│9950.00 uF"}}}}},
        ValuesCase{"second order, L1 row reaching column 80", '3', ".0001\r6\r8\r", second,
                   {{7, {{3, "132666672.00 uF"}}},
                    {14, {{14, "O19098000.00 mH"}, {52, "** 2-way configurations only."}}},
                    {15, {}},
                    {30, {{1, "+"}, {5, "25464000.00 mH"}}},
                    {36, {{14, "│99500000.00 uF"}}}},
                   true},
        ValuesCase{"second order, L1 row running past column 80", '3', "0\r6\r8\r", second,
                   {{7, {{3, "13266666496.00 uF"}}},
                    {14, {{14, "O1909800064.00 mH"}, {54, "** 2-way configurations onl"}}},
                    {15, {{1, "y."}}},
                    {30, {{1, "+"}, {5, "2546400000.00 mH"}}},
                    {36, {{14, "│9950000128.00 uF"}}}},
                   true},
        ValuesCase{"third order, 1 Hz", '5', "1\r6\r8\r", third,
                   {{1, {{55, "CROSSOVER at 1 Hz"}}},
                    {8, {{6, "17683.33 uF"}, {24, "53050.00 uF"}}},
                    {15, {{14, "O"}, {16, "716.88 mH"}}},
                    {27, {{1, "+"}, {3, "1909.60 mH"}, {19, "636.80 mH"}}},
                    {33, {{14, "│"}, {16, "26525.00 uF"}}}}},
        ValuesCase{"third order, zero entries", '5', "0\r0\r0\r", third,
                   {{1, {{55, "CROSSOVER at 0 Hz"}}},
                    {8, {{6, "106100003042230272.00 uF"}, {37, "318299991946821632.00 uF"}}},
                    {14, {{14, "O"}, {36, "TWEETER  (0.0 ohms)"}}},
                    {15, {{14, "O"}, {16, "119.48 mH"}}},
                    {27, {{1, "+"}, {3, "238.70 mH"}, {19, "79.60 mH"}}},
                    {32, {{12, "──┬──"}, {36, "WOOFER  (0.0 ohms)"}}},
                    {33, {{14, "│"}, {16, "212200006084460544.00 uF"}}}}},
        ValuesCase{"fourth order, 1 Hz", '7', "1\r6\r8\r", fourth,
                   {{1, {{52, "CROSSOVER at 1 Hz"}}},
                    {7, {{8, "14066.67 uF"}, {26, "28133.33 uF"}}},
                    {14, {{14, "O"}, {16, "600.00 mH"}, {31, "O"}, {33, "2700.60 mH"}}},
                    {28, {{1, "+"}, {7, "2400.00 mH"}, {26, "1200.00 mH"}}},
                    {35, {{14, "│"}, {15, "31662.50 uF"}, {32, "│"}, {33, "7037.50 uF"}, {47, "│  -"}}}}},
        ValuesCase{"fourth order, 1 Hz and 999 ohm tweeter", '7', "1\r999\r8\r", fourth,
                   {{1, {{52, "CROSSOVER at 1 Hz"}}},
                    {7, {{10, "84.48 uF"}, {26, "168.97 uF"}}},
                    {13, {{14, "O"}, {31, "O"}, {44, "TWEETER  (999.0 ohms)"}}},
                    {14, {{14, "O"}, {16, "99900.00 mH"}, {33, "O"}, {35, "449649.91 mH"}}},
                    {28, {{1, "+"}, {7, "2400.00 mH"}, {26, "1200.00 mH"}}},
                    {35, {{14, "│"}, {15, "31662.50 uF"}, {32, "│"}, {33, "7037.50 uF"}, {47, "│  -"}}}}},
        // C4 and L2 come from C3 and L1 as stored: from the unrounded values
        // they would print 18766.67 and 22.51.
        ValuesCase{"fourth order, ratios of stored values", '7', "2\r.1\r1.5", fourth,
                   {{1, {{52, "CROSSOVER at 2 Hz"}}},
                    {7, {{8, "422000.00 uF"}, {27, "844000.00 uF"}}},
                    {13, {{14, "O"}, {31, "O"}, {44, "TWEETER  (0.1 ohms)"}}},
                    {14, {{14, "O"}, {18, "5.00 mH"}, {31, "O"}, {34, "22.50 mH"}}},
                    {28, {{1, "+"}, {7, "225.00 mH"}, {25, "112.50 mH"}}},
                    {33, {{12, "──┴──"}, {29, "──┴──"}, {44, "WOOFER  (1.5 ohms)"}}},
                    {35, {{14, "│"}, {15, "84433.34 uF"}, {32, "│"}, {33, "18766.68 uF"}, {48, "│  -"}}}}},
        ValuesCase{"fourth order, zero entries", '7', "0\r0\r0\r", fourth,
                   {{1, {{52, "CROSSOVER at 0 Hz"}}},
                    {7, {{8, "84399998606770176.00 uF"}, {38, "168799997213540352.00 uF"}}},
                    {13, {{14, "O"}, {31, "O"}, {44, "TWEETER  (0.0 ohms)"}}},
                    {14, {{14, "O"}, {16, "100.00 mH"}, {31, "O"}, {33, "450.10 mH"}}},
                    {28, {{1, "+"}, {7, "300.00 mH"}, {25, "150.00 mH"}}},
                    {33, {{12, "──┴──"}, {29, "──┴──"}, {44, "WOOFER  (0.0 ohms)"}}},
                    {35, {{14, "│"}, {15, "253300008428765184.00 uF"}, {45, "│"},
                          {46, "56300024748834816.00 uF"}, {73, "│  -"}}}}}),
    [](const auto& info) { return case_name(info.param.what); });
// clang-format on
}

}  // namespace tarrowby
