// The byte rules of the screen model, on which every screen depends.
#include <gtest/gtest.h>

#include <string>

#include "console/screen.h"
#include "tests/screen_fixture.h"

namespace tarrowby {

namespace {
// The description serves three uses: the test's name through case_name, the printed parameter and
// the failure message. Rows and columns count from 1, so an untouched cursor stands at 1, 1.
struct ByteCase {
    const char* what;
    int rows;
    std::string bytes;
    int cursor_row;
    int cursor_column;
    int checked_row;
    std::string row_shows;
};

// GoogleTest finds this by argument type and prints the description; without it a failure would
// show the struct's raw bytes.
void PrintTo(const ByteCase& c, std::ostream* os) { *os << c.what; }

class ByteRules : public ::testing::TestWithParam<ByteCase> {};

// The cursor and one row are checked after all the bytes are written. In the three-row "line feed
// on the last row scrolls" case, "top" and three line feeds put the cursor on rows 2 and 3, then
// scroll once. "end" therefore lands on row 3 and row 2 stays blank.
TEST_P(ByteRules, MoveTheCursorAndWriteCellsAsAPcConsoleDoes)
{
    const ByteCase& c = GetParam();
    Screen screen;
    screen.reset(c.rows, 7, 0);
    screen.write(c.bytes);
    EXPECT_EQ(screen.cursor_row(), c.cursor_row) << c.what;
    EXPECT_EQ(screen.cursor_column(), c.cursor_column) << c.what;
    EXPECT_EQ(row_text(screen, c.checked_row), c.row_shows) << c.what;
}

// Exactly one full row. The 80th glyph already moves the cursor to row 2, so a following "\r\n"
// moves on to row 3 and leaves row 2 empty.
const std::string eighty(80, 'x');

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Screen, ByteRules,
    ::testing::Values(
        ByteCase{"plain text", 25, "abc", 1, 4, 1, "abc"},
        ByteCase{"line feed keeps the column", 25, "ab\ncd", 2, 5, 2, "  cd"},
        ByteCase{"carriage return goes to column 1", 25, "abc\rX", 1, 2, 1, "Xbc"},
        ByteCase{"backspace erases nothing", 25, "abc\b", 1, 3, 1, "abc"},
        ByteCase{"backspace, blank, backspace erases one cell", 25, "abc\b \b", 1, 3, 1, "ab"},
        ByteCase{"backspace stops at column 1", 25, "\b\bA", 1, 2, 1, "A"},
        ByteCase{"bell writes nothing", 25, "a\ab", 1, 3, 1, "ab"},
        ByteCase{"tab is a glyph", 25, "\t", 1, 2, 1, "○"},
        ByteCase{"line glyphs are code page 437", 25, "\xDA\xC4\xBF\xB3\xB2", 1, 6, 1, "┌─┐│▓"},
        ByteCase{"column 80 sends the cursor to the next row", 25, eighty, 2, 1, 1, eighty},
        ByteCase{"a row end after column 80 adds a row", 25, eighty + "\r\nz", 3, 2, 3, "z"},
        ByteCase{"line feed on the last row scrolls", 3, "top\r\n\r\n\r\nend", 3, 4, 2, ""},
        ByteCase{"scrolled rows move up", 3, "top\r\nmid\r\nlow\r\n", 3, 1, 1, "mid"},
        ByteCase{"column 80 of the last row scrolls", 2, "a\r\n" + eighty, 2, 1, 1, eighty}),
    [](const auto& info) { return case_name(info.param.what); });
// clang-format on

TEST(Screen, ClearAndScrollUseTheCurrentColours)
{
    Screen screen;
    screen.reset(25, 7, 0);
    screen.set_bg(1);
    screen.clear();
    for (int row = 1; row <= 25; ++row)
        for (int column = 1; column <= 80; ++column)
            ASSERT_EQ(screen.at(row, column).bg, 1);
    // The colour changes after the clear, so the two blank rows compared below show which
    // operation made them.
    screen.set_bg(4);
    // From row 1, 24 line feeds reach row 25 and the last scrolls once: the new bottom row takes
    // background 4, while row 24 holds a row cleared in 1.
    screen.write(std::string(25, '\n'));
    EXPECT_EQ(screen.at(25, 1).bg, 4);
    EXPECT_EQ(screen.at(24, 80).bg, 1);
}

TEST(Screen, WritesEachGlyphInTheColoursSetAndCountsBells)
{
    Screen screen;
    screen.reset(50, 7, 0);
    screen.set_fg(14);
    screen.set_bg(1);
    // One glyph and two bells. Cell 2 must still have the colours of the reset, since setting
    // colours changes no cell already there.
    screen.write("a\a\a");
    EXPECT_EQ(screen.at(1, 1), (Cell{'a', 14, 1}));
    EXPECT_EQ(screen.at(1, 2), (Cell{' ', 7, 0}));
    EXPECT_EQ(screen.bells(), 2);
    EXPECT_EQ(screen.rows(), 50);
}
}

namespace {
// Rows that scrolled away are no longer on the screen, so row_text can't read them. On a blank row
// find_last_not_of gives npos, which plus 1 wraps to 0 and yields an empty text.
std::string text_of(const Screen::Row& row)
{
    std::string text;
    for (const Cell& cell : row)
        text += static_cast<char>(cell.glyph);
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

TEST(Screen, KeepsTheRowsScrolledOffTheTopUntilTheNextReset)
{
    Screen screen;
    screen.reset(3, 7, 0);
    screen.set_fg(14);
    // The line feeds after "three" and "four" each scroll a three-row screen, so "one" leaves
    // first, then "two".
    screen.write("one\r\ntwo\r\nthree\r\nfour\r\n");
    ASSERT_EQ(screen.scrolled_off().size(), 2u);
    EXPECT_EQ(text_of(screen.scrolled_off()[0]), "one");
    EXPECT_EQ(text_of(screen.scrolled_off()[1]), "two");
    EXPECT_EQ(screen.scrolled_off()[0][0], (Cell{'o', 14, 0}));
    EXPECT_EQ(row_text(screen, 1), "three");

    screen.clear();
    EXPECT_EQ(screen.scrolled_off().size(), 2u);
    screen.reset(3, 7, 0);
    EXPECT_TRUE(screen.scrolled_off().empty());
}

TEST(Screen, EqualityComparesWhatIsOnScreenNotWhatScrolledAway)
{
    Screen scrolled, written;
    scrolled.reset(2, 7, 0);
    written.reset(2, 7, 0);
    // The second line feed pushes "gone" off a two-row screen. Both screens then show "stays" on
    // row 1 with the cursor at the start of row 2, and differ only in their history.
    scrolled.write("gone\r\nstays\r\n");
    written.write("stays\r\n");
    EXPECT_EQ(scrolled, written);
    written.write("x");
    EXPECT_NE(scrolled, written);
}
}

}  // namespace tarrowby
