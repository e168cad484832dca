// Screens as the program must draw them, kept in text files beside the tests.
//
// A fixture file holds one line per screen row, "|" and the row's glyphs
// (UTF-8, trailing blanks left out), each followed by a line ":" and one colour
// letter per cell when the row shows anything. Lines starting with "#" are
// comments; "cursor ROW COLUMN" states where the cursor must stand.
//
// Colour letters (foreground on background):
//   ' ' a blank on black        'b' a blank on blue
//   'Y' yellow on black (14)    'W' white (15)        'D' dark grey (8)
//   'G' light green (10)        'R' light red (12)    'L' light grey (7)
//   'M' magenta (5)             'B' yellow on blue (14 on 1)
//   'i' a blank on light grey   'I' black on light grey (0 on 7): the row
//                                   below a view that tells which rows it shows
//   '?' any colours (only in rows a test gives to with_rows)
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console/screen.h"

namespace tarrowby {

struct ScreenFixture {
    std::string name;
    std::vector<std::string> glyphs;   // code-page-437 bytes, 80 per row
    std::vector<std::string> colours;  // colour letters, 80 per row
    std::optional<std::pair<int, int>> cursor;
};

ScreenFixture load_fixture(const std::string& file_name);

// A row as a test states it: glyphs in UTF-8 and one colour letter for each;
// without colour letters only its glyphs count.
struct FixtureRow {
    int row;
    std::string glyphs;
    std::string colours = "";
};

// The fixture with the given rows in place of its own.
ScreenFixture with_rows(ScreenFixture fixture, const std::vector<FixtureRow>& rows);

// Compares every cell of the screen's rows with the fixture: glyph, foreground
// and background. The whole screen (row count and cursor included), or only
// the rows first_row to last_row.
::testing::AssertionResult screen_matches(const Screen& screen, const ScreenFixture& fixture, int first_row = 1,
                                          int last_row = 0);

// A test name made of the letters and digits of a description.
std::string case_name(const char* description);
// A number as part of a test name: 5.31 as 5p31, 1.5e-05 as 1p5em05.
std::string number_name(double value);

// One screen row as text (UTF-8, trailing blanks dropped), for checks of a single row.
std::string row_text(const Screen& screen, int row);
// Whether a view of 24 rows shows the glyphs of the 50-row fixture's rows from `first` on, and its last
// row says which: " rows 5-27 of 50 ─ PgUp PgDn".
bool shows_rows_from(const Screen& view, const ScreenFixture& fixture, int first);
// The column (from 1) where text first appears on the row, or 0.
int column_of(const Screen& screen, int row, const std::string& text);

}  // namespace tarrowby
