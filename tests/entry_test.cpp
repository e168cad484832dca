// The entry field, the prompt marker and the processing spinner.
#include <gtest/gtest.h>

#include <cstring>

#include "console/console.h"
#include "shell/entry.h"
#include "tests/screen_fixture.h"
#include "tests/scripted_console.h"

namespace tarrowby {

namespace {

// Scripted keys are queued on a console, the code under test runs against them, and the test then
// reads back the screen, the bell count and the keys still waiting. The table rows drive one test
// body that checks the numeric field, while the separate tests check colours, cursor and timing.
// Keys have to be queued before the call that reads them. Rows and columns count from 1.
struct FieldCase {
    const char* what;
    int field_length;
    std::vector<int> keys;
    float result;
    long bells;
    const char* field_shows;
    std::size_t keys_left;
};

// The terminating zero is left out, so a row's list holds just the keys written in its text.
std::vector<int> keys_of(const char* text) { return std::vector<int>(text, text + std::strlen(text)); }

// Lets a table row put a special key between typed characters, as in 6, cursor left, Enter. The
// left list is taken by value, so appending to it leaves the caller's list alone.
std::vector<int> operator+(std::vector<int> a, const std::vector<int>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// GoogleTest finds this by argument lookup and names a failing row by its description instead of
// dumping its bytes.
void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.what; }

class ReadValue : public ::testing::TestWithParam<FieldCase> {};

TEST_P(ReadValue, AcceptsDigitsAndOnePointAndRingsForTheRest)
{
    const FieldCase& c = GetParam();
    ScriptedConsole console;
    console.press(c.keys);
    // The marker and its space fill columns 1 to 5, which puts the first cell of the field in
    // column 6.
    con_print(console.screen(), "--=> ");
    float result = 0;
    run_script([&] { result = read_value(console.screen(), c.field_length); });
    // The comparison is exact on purpose: 2500.7 has to come back as the nearest float, with no
    // rounding error gathered digit by digit.
    EXPECT_EQ(result, c.result) << c.what;
    EXPECT_EQ(console.screen().bells(), c.bells) << c.what;
    // Unused cells of the field do not appear in the row's text: 2500 in a field of 6 still reads
    // as the marker and four digits.
    EXPECT_EQ(row_text(console.screen(), 1), std::string("--=> ") + c.field_shows) << c.what;
    // A field that fills up returns at once, so 2500 and Enter in 4 cells leave the Enter waiting.
    EXPECT_EQ(console.keys_left(), c.keys_left) << c.what;
    // The blue background covers the whole field, typed or not, and stops right after it: a field
    // of 4 is blue in columns 6 to 9 and black in column 10.
    for (int column = 6; column < 6 + c.field_length; ++column)
        EXPECT_EQ(console.screen().at(1, column).bg, 1) << c.what << ", column " << column;
    EXPECT_EQ(console.screen().at(1, 6 + c.field_length).bg, 0) << c.what;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Entry, ReadValue,
    ::testing::Values(
        FieldCase{"Enter ends the entry", 6, keys_of("2500\r"), 2500.0f, 0, "2500", 0},
        FieldCase{"a full field ends without Enter", 4, keys_of("2500\r"), 2500.0f, 0, "2500", 1},
        FieldCase{"the point takes a cell", 4, keys_of("12.5"), 12.5f, 0, "12.5", 0},
        FieldCase{"a second point rings", 6, keys_of("1.2.5\r"), 1.25f, 1, "1.25", 0},
        FieldCase{"an erased point may be typed again", 6, keys_of("1.\b5.5\r"), 15.5f, 0, "15.5", 0},
        FieldCase{"Backspace and Enter ring on an empty field", 3, keys_of("\b\r7\r"), 7.0f, 2, "7", 0},
        FieldCase{"Backspace erases the last character", 6, keys_of("123\b\b4\r"), 14.0f, 0, "14", 0},
        FieldCase{"a point first gives a fraction", 3, keys_of(".5\r"), 0.5f, 0, ".5", 0},
        FieldCase{"a trailing point gives the whole number", 3, keys_of("5.\r"), 5.0f, 0, "5.", 0},
        FieldCase{"a lone point gives 1e-6", 3, keys_of(".\r"), 1e-6f, 0, ".", 0},
        FieldCase{"a lone 0 gives 1e-6", 3, keys_of("0\r"), 1e-6f, 0, "0", 0},
        FieldCase{"0.0 gives 1e-6", 3, keys_of("0.0"), 1e-6f, 0, "0.0", 0},
        FieldCase{"letters, signs and Escape ring", 6, keys_of("a-+ \x1b" "6\r"), 6.0f, 5, "6", 0},
        FieldCase{"a cursor key rings once", 6, keys_of("6") + key::cursor_left + keys_of("\r"), 6.0f, 1, "6", 0},
        FieldCase{"an Alt key types no digit", 6, keys_of("6") + key::alt_2 + keys_of("\r"), 6.0f, 1, "6", 0},
        FieldCase{"a function key rings once", 3, key::f1 + keys_of("8\r"), 8.0f, 1, "8", 0},
        FieldCase{"the nearest float", 6, keys_of("2500.7\r"), 2500.7f, 0, "2500.7", 1}),
    [](const auto& info) { return case_name(info.param.what); });
// clang-format on

TEST(Entry, TypedTextIsYellowOnBlueAndTheColoursAreWhiteOnBlackAfter)
{
    ScriptedConsole console;
    console.type("6.3\r");
    run_script([&] { read_value(console.screen(), 4); });
    EXPECT_EQ(console.screen().at(1, 1), (Cell{'6', 14, 1}));
    // The fourth cell was never typed in, yet it has the field's colours.
    EXPECT_EQ(console.screen().at(1, 4), (Cell{' ', 14, 1}));
    EXPECT_EQ(console.screen().cursor_column(), 4);
    EXPECT_EQ(console.screen().fg(), 15);
    EXPECT_EQ(console.screen().bg(), 0);
}

TEST(Entry, PromptMarkerOpensTheNextRowInDarkGrey)
{
    ScriptedConsole console;
    con_print(console.screen(), "question");
    prompt_marker(console.screen());
    EXPECT_EQ(row_text(console.screen(), 2), "--=>");
    EXPECT_EQ(console.screen().at(2, 1).fg, 8);
    // The marker is followed by a space, so the answer starts in column 6 although the row's text
    // ends at column 4.
    EXPECT_EQ(console.screen().cursor_column(), 6);
    EXPECT_EQ(console.screen().fg(), 15);
    blank_lines(console.screen(), 3);
    // Counts of 0 and below must not move the cursor: the 3 lines before take it from row 2 to row
    // 5, and it is still there afterwards.
    blank_lines(console.screen(), 0);
    blank_lines(console.screen(), -2);
    EXPECT_EQ(console.screen().cursor_row(), 5);
    EXPECT_EQ(console.screen().cursor_column(), 1);
}

TEST(Entry, TheSpinnerTurnsSixTimesIn50MsStepsAndKeepsKeysTypedMeanwhile)
{
    ScriptedConsole console;
    console.type("42\r");
    show_processing(console.screen());
    // Six turns of four steps make 24 pauses, and 24 times 50 ms is the 1200 ms on the clock.
    EXPECT_EQ(console.pauses(), std::vector<int>(24, 50));
    EXPECT_EQ(console.clock_ms(), 1200);
    EXPECT_EQ(row_text(console.screen(), 3), "Processing -- \\");
    EXPECT_EQ(console.screen().at(3, 1).fg, 15);
    EXPECT_EQ(console.screen().at(3, 15).fg, 10);
    // The fixed text takes 14 columns, so the turning character is in column 15 and the cursor
    // ends on it, not after it.
    EXPECT_EQ(console.screen().cursor_column(), 15);
    EXPECT_TRUE(console.screen().cursor_visible());
    // The cursor is hidden while the spinner turns and must be shown again by the time the call
    // returns.
    EXPECT_FALSE(console.screen_at_last_pause().cursor_visible());
    EXPECT_EQ(console.keys_left(), 3u);
    float next = 0;
    // The keys typed during the wait answer the next question, in their order.
    run_script([&] { next = read_value(console.screen(), 3); });
    EXPECT_EQ(next, 42.0f);
}
}

}  // namespace tarrowby
