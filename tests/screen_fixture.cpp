/*
 * Turns text pictures of screens into rows of 80 code-page-437 bytes and 80 colour letters, and
 * compares a Screen's cells with them. load_fixture gathers the lines of a file first and checks
 * each letter against its glyph afterwards; with_rows then swaps single rows in a copy, and
 * screen_matches looks the letters up again to learn which colours to expect. The same letter
 * table, read backwards, describes the actual colours in a failure report. Rows and columns count
 * from 1 in a Screen and from 0 in a fixture's strings, hence the subtractions.
 */
#include "tests/screen_fixture.h"

#include <cctype>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include "console/cp437.h"

namespace tarrowby {

namespace {
struct Colours {
    int fg;  // -1: a blank, any foreground
    int bg;
};

// Read by letter when loading and comparing, and by colours in letter_of. No two entries match the
// same cell, so the reverse search has at most one answer; a new letter must keep that true.
const std::map<char, Colours> colour_letters = {
    {' ', {-1, 0}}, {'b', {-1, 1}}, {'Y', {14, 0}}, {'W', {15, 0}}, {'D', {8, 0}},  {'G', {10, 0}},
    {'R', {12, 0}}, {'L', {7, 0}},  {'M', {5, 0}},  {'B', {14, 1}}, {'i', {-1, 7}}, {'I', {0, 7}},
};

std::string to_cp437(const std::string& utf8, const std::string& where)
{
    std::string bytes;
    // The loop has no step of its own: next_utf8 moves the position past the character it decodes.
    for (std::size_t at = 0; at < utf8.size();) {
        int byte = unicode_to_cp437(next_utf8(utf8, at));
        if (byte < 0)
            throw std::runtime_error(where + ": a character outside code page 437");
        bytes += static_cast<char>(byte);
    }
    return bytes;
}

// Used for the report only. A '?' here means that no letter stands for the cell's colours, such as
// 9 on 0, while a '?' among the expected letters accepts any colours.
char letter_of(const Cell& cell)
{
    for (const auto& [letter, colours] : colour_letters) {
        bool blank = colours.fg < 0;
        if (blank && cell.glyph == ' ' && cell.bg == colours.bg)
            return letter;
        if (!blank && cell.glyph != ' ' && cell.fg == colours.fg && cell.bg == colours.bg)
            return letter;
    }
    return '?';
}

std::string pad(std::string row, char with)
{
    // resize would also cut a longer row without a word, so callers check the length before
    // padding.
    row.resize(Screen::columns, with);
    return row;
}
}

ScreenFixture load_fixture(const std::string& file_name)
{
    std::string path = std::string(TARROWBY_FIXTURES) + "/" + file_name;
    std::ifstream in(path);
    if (!in)
        throw std::runtime_error("cannot read fixture " + path);
    ScreenFixture fixture;
    fixture.name = file_name;
    std::string line;
    int line_number = 0;
    while (std::getline(in, line)) {
        ++line_number;
        std::string where = file_name + ":" + std::to_string(line_number);
        // A skipped line adds no row: an empty screen row still needs a line with a lone "|".
        if (line.empty() || line[0] == '#')
            continue;
        if (line.rfind("cursor ", 0) == 0) {
            std::istringstream numbers(line.substr(7));
            int row = 0, column = 0;
            numbers >> row >> column;
            fixture.cursor = {row, column};
        } else if (line[0] == '|') {
            std::string glyphs = to_cp437(line.substr(1), where);
            if (glyphs.size() > Screen::columns)
                throw std::runtime_error(where + ": row longer than 80 cells");
            fixture.glyphs.push_back(pad(glyphs, ' '));
            // A row starts with the letter for blanks on black, so one without glyphs needs no
            // colour line. If a row with glyphs lacks its colour line, the check after the loop
            // refuses it.
            fixture.colours.push_back(pad("", ' '));
        } else if (line[0] == ':') {
            // The first test guards back() below, for a colour line that comes before any row. The
            // colon is not a cell, hence the size less one.
            if (fixture.glyphs.empty() || line.size() - 1 > Screen::columns)
                throw std::runtime_error(where + ": misplaced colour line");
            fixture.colours.back() = pad(line.substr(1), ' ');
        } else {
            throw std::runtime_error(where + ": line must start with | : # or cursor");
        }
    }
    // This has to wait for the end of the file, because a row's letters arrive only after its
    // glyphs.
    for (std::size_t row = 0; row < fixture.glyphs.size(); ++row)
        for (int column = 0; column < Screen::columns; ++column) {
            char letter = fixture.colours[row][column];
            bool blank = fixture.glyphs[row][column] == ' ';
            auto found = colour_letters.find(letter);
            // Blank letters go under blanks and the others under glyphs. '?' is not in the table,
            // so a file cannot use it.
            if (found == colour_letters.end() || (found->second.fg < 0) != blank)
                throw std::runtime_error(file_name + ": row " + std::to_string(row + 1) + ", column " +
                                         std::to_string(column + 1) + ": colour letter '" + letter +
                                         "' does not fit the glyph");
        }
    return fixture;
}

// The fixture is taken by value, so a test can derive several variants from one loaded fixture.
ScreenFixture with_rows(ScreenFixture fixture, const std::vector<FixtureRow>& rows)
{
    for (const FixtureRow& row : rows) {
        std::string where = fixture.name + " with row " + std::to_string(row.row);
        std::string glyphs = to_cp437(row.glyphs, where);
        // Without colour letters the row gets '?' in all 80 columns, here and in the padding
        // below, so that the blanks after its text match in any colour too.
        std::string colours = row.colours.empty() ? std::string(glyphs.size(), '?') : row.colours;
        if (glyphs.size() > Screen::columns || colours.size() > Screen::columns)
            throw std::runtime_error(where + ": glyphs and colour letters do not fit");
        // at() throws for a row outside the fixture, and also for row 0, whose index wraps round
        // to a huge number.
        fixture.glyphs.at(row.row - 1) = pad(glyphs, ' ');
        fixture.colours.at(row.row - 1) = pad(colours, row.colours.empty() ? '?' : ' ');
    }
    fixture.name += " with rows changed";
    return fixture;
}

// GoogleTest allows no blanks or punctuation in a parameter's name. Each run of other characters
// is dropped and makes the next letter a capital: "two-way, 8 ohm" becomes "TwoWay8Ohm".
std::string case_name(const char* description)
{
    std::string name;
    bool upper = true;
    for (const char* c = description; *c; ++c) {
        if (std::isalnum(static_cast<unsigned char>(*c))) {
            name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(*c))) : *c;
            upper = false;
        } else {
            upper = true;
        }
    }
    return name;
}

std::string number_name(double value)
{
    char text[64];
    // %g keeps six significant digits, so values that differ only beyond them get the same name.
    std::snprintf(text, sizeof text, "%g", value);
    std::string name;
    for (const char* c = text; *c; ++c)
        name += *c == '.'   ? std::string("p")
                : *c == '-' ? std::string("m")
                : *c == '+' ? std::string()
                            : std::string(1, *c);
    return name;
}

std::string row_text(const Screen& screen, int row)
{
    std::string text;
    int last = Screen::columns;
    // On a row of blanks this stops at 0 and the text is empty.
    while (last > 0 && screen.at(row, last).glyph == ' ')
        --last;
    for (int column = 1; column <= last; ++column)
        text += utf8_glyph(screen.at(row, column).glyph);
    return text;
}

int column_of(const Screen& screen, int row, const std::string& text)
{
    // The search runs over code-page bytes, one per cell, so an offset is a column. In UTF-8 a
    // line glyph takes three bytes and would shift everything after it.
    std::string bytes = to_cp437(text, "column_of");
    std::string cells;
    for (int column = 1; column <= Screen::columns; ++column)
        cells += static_cast<char>(screen.at(row, column).glyph);
    std::size_t at = cells.find(bytes);
    return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
}

::testing::AssertionResult screen_matches(const Screen& screen, const ScreenFixture& fixture, int first_row,
                                          int last_row)
{
    // Must be worked out before last_row is replaced below, since the default 0 is what tells a
    // whole comparison from a range.
    bool whole = first_row == 1 && last_row == 0;
    if (last_row == 0)
        last_row = static_cast<int>(fixture.glyphs.size());
    std::ostringstream report;
    if (whole && static_cast<int>(fixture.glyphs.size()) != screen.rows())
        report << "screen has " << screen.rows() << " rows, " << fixture.name << " has " << fixture.glyphs.size()
               << "\n";
    // Stopping at the screen's last row keeps a short screen from being read past its end; the row
    // count above has then reported the difference.
    for (int row = first_row; row <= last_row && row <= screen.rows(); ++row) {
        std::string actual_glyphs;
        std::string actual_colours;
        bool same = true;
        for (int column = 1; column <= Screen::columns; ++column) {
            const Cell& cell = screen.at(row, column);
            char expected_glyph = fixture.glyphs[row - 1][column - 1];
            char expected_letter = fixture.colours[row - 1][column - 1];
            actual_glyphs += utf8_glyph(cell.glyph);
            actual_colours += letter_of(cell);
            bool glyph_same = cell.glyph == static_cast<unsigned char>(expected_glyph);
            bool colour_same = expected_letter == '?';
            if (!colour_same) {
                Colours expected = colour_letters.at(expected_letter);
                // A blank shows no foreground, so only its background has to agree.
                colour_same = cell.bg == expected.bg && (expected.fg < 0 || cell.fg == expected.fg);
            }
            same = same && glyph_same && colour_same;
        }
        if (!same) {
            std::string expected_glyphs;
            for (char byte : fixture.glyphs[row - 1])
                expected_glyphs += utf8_glyph(static_cast<unsigned char>(byte));
            report << "row " << row << "\n  expected |" << expected_glyphs
                   << "\n           :" << fixture.colours[row - 1] << "\n  actual   |" << actual_glyphs
                   << "\n           :" << actual_colours << "\n";
        }
    }
    if (whole && fixture.cursor &&
        (screen.cursor_row() != fixture.cursor->first || screen.cursor_column() != fixture.cursor->second))
        report << "cursor at row " << screen.cursor_row() << ", column " << screen.cursor_column() << ", expected row "
               << fixture.cursor->first << ", column " << fixture.cursor->second << "\n";
    // An empty report is the only sign of success, so a new check has to write something when it
    // fails.
    std::string differences = report.str();
    if (differences.empty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << fixture.name << " differs:\n" << differences;
}

// Only glyphs are compared, not colours. The view's row 1 is the fixture's index first - 1: with
// first = 5, rows 1 to 23 read indexes 4 to 26, which are screen rows 5 to 27. In a 50-row fixture
// first can be 28 at most.
bool shows_rows_from(const Screen& view, const ScreenFixture& fixture, int first)
{
    std::string rows = " rows " + std::to_string(first) + "-" + std::to_string(first + 22) + " of 50 \u2500 PgUp PgDn";
    if (row_text(view, 24) != rows)
        return false;
    for (int row = 1; row <= 23; ++row)
        for (int column = 1; column <= Screen::columns; ++column)
            if (view.at(row, column).glyph != static_cast<unsigned char>(fixture.glyphs[first + row - 2][column - 1]))
                return false;
    return true;
}

}  // namespace tarrowby
