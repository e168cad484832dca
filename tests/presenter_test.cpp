// What a window of any size is given to show of the screen model, without a terminal or a console.
#include <gtest/gtest.h>

#include <string>

#include "console/presenter.h"
#include "shell/menu.h"
#include "tests/screen_fixture.h"
#include "tests/scripted_console.h"

namespace tarrowby {

namespace {

// A screen of the given height whose row n starts with the text "row n", the cursor on the last row.
Screen numbered_rows(int rows)
{
    Screen screen;
    screen.reset(rows, 7, 0);
    for (int row = 1; row <= rows; ++row) {
        // The screen counts rows and columns from 1 and a frame from 0, so "row 1" is read back
        // from frame row 0.
        screen.move_cursor(row, 1);
        screen.write("row " + std::to_string(row));
    }
    return screen;
}

std::string frame_row(const Frame& frame, int row)
{
    std::string text;
    for (int column = 0; column < frame.columns; ++column)
        text += static_cast<char>(frame.at(row, column).glyph);
    // In a blank row nothing is found, and npos + 1 wraps to 0, which gives an empty string.
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

const PcKey page_up = PcKey::extended_key(key::scan::page_up);
const PcKey page_down = PcKey::extended_key(key::scan::page_down);

TEST(Presenter, ShowsAScreenThatFitsWholeWithItsCursor)
{
    Screen screen = numbered_rows(25);
    // Row 7, column 12 of the screen comes back as row 6, column 11 of the frame.
    screen.move_cursor(7, 12);
    Presenter presenter("terminal");
    Presentation shown = presenter.present(screen, {50, 80});
    ASSERT_EQ(shown.frame.rows, 25);  // the window's rows below are blank
    EXPECT_EQ(frame_row(shown.frame, 0), "row 1");
    EXPECT_EQ(frame_row(shown.frame, 24), "row 25");
    EXPECT_TRUE(shown.frame.cursor_visible);
    EXPECT_EQ(shown.frame.cursor_row, 6);
    EXPECT_EQ(shown.frame.cursor_column, 11);
    EXPECT_TRUE(shown.whole);
}

// The window's frame as a screen of its rows, for comparing with a fixture cell for cell.
Screen screen_of(const Frame& frame)
{
    // Cells and cursor both move by one, from the frame's count from 0 to the screen's from 1.
    Screen screen;
    screen.reset(frame.rows, 7, 0);
    for (int row = 0; row < frame.rows; ++row)
        for (int column = 0; column < frame.columns; ++column)
            screen.put(row + 1, column + 1, frame.at(row, column));
    screen.move_cursor(frame.cursor_row + 1, frame.cursor_column + 1);
    return screen;
}

TEST(Presenter, ShowsTheRowsOfATallScreenAroundTheCursorInAShortWindowAndSaysWhichInItsLastRow)
{
    Screen screen = numbered_rows(50);
    // The view's own line takes one of the 24 rows and leaves 23. With the cursor's row 50 at the
    // bottom the first is 50 - 23 + 1 = 28, and the cursor stands in frame row 22, just above that
    // line.
    screen.move_cursor(50, 5);
    Presenter presenter("terminal");
    const Frame& frame = presenter.present(screen, {24, 80}).frame;
    ASSERT_EQ(frame.rows, 24);
    EXPECT_EQ(frame_row(frame, 0), "row 28");
    EXPECT_EQ(frame_row(frame, 22), "row 50");
    EXPECT_EQ(frame_row(frame, 23), " rows 28-50 of 50 \xC4 PgUp PgDn");
    EXPECT_EQ(frame.cursor_row, 22);
}

// The menu at 80x24 (the usual size of a terminal) and a schematic at 80x25, cell for cell.
TEST(Presenter, ShowsAViewOfTheMenuAndOfASchematicAsTheirFixtures)
{
    struct Case {
        const char* keys;
        WindowSize window;
        const char* fixture;
    };
    // The second script picks design 3 and enters 2500, 6 and 8, each ended by a return. The first
    // types nothing, so the menu is shown as it opens.
    for (const Case& c : {Case{"", {24, 80}, "menu_on_24_rows.screen"},
                          Case{"32500\r6\r8\r", {25, 80}, "schematic_on_25_rows.screen"}}) {
        ScriptedConsole console;
        // The keys are queued before the menu runs, as nothing types during it; the presenter then
        // gets only the screen the menu left.
        console.type(c.keys);
        run_script([&] { run_menu(console.screen()); });
        Presenter presenter("terminal");
        const Frame& frame = presenter.present(console.screen(), c.window).frame;
        EXPECT_TRUE(frame.cursor_visible);
        EXPECT_TRUE(screen_matches(screen_of(frame), load_fixture(c.fixture))) << c.fixture;
    }
}

TEST(Presenter, PageKeysScrollAShortWindowByTheRowsInViewAndReachNoScreen)
{
    Screen screen = numbered_rows(50);
    Presenter presenter("terminal");
    WindowSize window{24, 80};
    // The first view is rows 28-50, around the cursor on the last row. Each page key moves it by
    // the 23 rows in view, so the first page up gives rows 5-27.
    presenter.present(screen, window);
    presenter.take_key(page_up, screen, window);
    Presentation shown = presenter.present(screen, window);
    EXPECT_TRUE(shown.changed);
    EXPECT_EQ(frame_row(shown.frame, 0), "row 5");
    EXPECT_EQ(frame_row(shown.frame, 23), " rows 5-27 of 50 \xC4 PgUp PgDn");
    // The cursor is still on row 50, outside rows 5-27: it is hidden, and its parking place is the
    // start of the view's line.
    EXPECT_FALSE(shown.frame.cursor_in_view);
    EXPECT_FALSE(shown.frame.cursor_visible);
    EXPECT_EQ(shown.frame.parking_row, 23);
    EXPECT_EQ(shown.frame.parking_column, 0);
    // Another 23 rows up would start at row -18, so the view stops at rows 1-23.
    presenter.take_key(page_up, screen, window);
    EXPECT_EQ(frame_row(presenter.present(screen, window).frame, 23), " rows 1-23 of 50 \xC4 PgUp PgDn");
    presenter.take_key(page_down, screen, window);
    EXPECT_EQ(frame_row(presenter.present(screen, window).frame, 0), "row 24");
    // From rows 24-46 a full page would run to row 69; the view stops at the screen's last row
    // instead.
    presenter.take_key(page_down, screen, window);
    EXPECT_EQ(frame_row(presenter.present(screen, window).frame, 23), " rows 28-50 of 50 \xC4 PgUp PgDn");
    // All four page keys were spent on scrolling, so none is left for the program to read.
    EXPECT_FALSE(presenter.next_key(window).has_value());
}

// A window of one row has no room for the view's row: the cursor's row alone.
TEST(Presenter, AWindowOfOneRowShowsTheCursorsRowAlone)
{
    Screen screen = numbered_rows(50);
    screen.move_cursor(10, 1);
    Presenter presenter("terminal");
    const Frame& frame = presenter.present(screen, {1, 80}).frame;
    ASSERT_EQ(frame.rows, 1);
    EXPECT_EQ(frame_row(frame, 0), "row 10");
}

TEST(Presenter, PageKeysGoToTheScreensWhenTheWindowShowsItAll)
{
    Screen screen = numbered_rows(25);
    Presenter presenter("console");
    WindowSize window{25, 80};
    // Nothing has been presented yet: whether the key scrolls or goes to the program follows from
    // the screen and window passed in. Here all 25 rows fit, so it is queued.
    presenter.take_key(page_up, screen, window);
    std::optional<PcKey> key = presenter.next_key(window);
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(*key, page_up);
}

TEST(Presenter, AHiddenCursorStaysHidden)
{
    Screen screen = numbered_rows(25);
    screen.show_cursor(false);
    Presenter presenter("terminal");
    const Frame& frame = presenter.present(screen, {25, 80}).frame;
    // Being in view and being visible are separate: the cursor's row is in the window, but the
    // program has hidden the cursor.
    EXPECT_TRUE(frame.cursor_in_view);
    EXPECT_FALSE(frame.cursor_visible);
}

TEST(Presenter, AsksForAWiderWindowInItsMiddleAndKeepsTheKeysUntilItIsWidened)
{
    Screen screen = numbered_rows(25);
    Presenter presenter("terminal");
    WindowSize narrow{24, 60};
    // 42 and 32 characters centred in 60 columns, on rows 12 and 13 of 24.
    const Frame& frame = presenter.present(screen, narrow).frame;
    ASSERT_EQ(frame.rows, 24);
    ASSERT_EQ(frame.columns, 60);
    // The left margins are (60 - 42) / 2 = 9 and (60 - 32) / 2 = 14; the blanks to the right are
    // trimmed by frame_row.
    EXPECT_EQ(frame_row(frame, 11), std::string(9, ' ') + "Tarrowby needs a terminal 80 columns wide;");
    EXPECT_EQ(frame_row(frame, 12), std::string(14, ' ') + "this one is 60. Please widen it.");
    EXPECT_FALSE(frame.cursor_visible);
    // A key typed while the window is too narrow is held, not dropped: next_key gives nothing for
    // the narrow size and hands over the same key once it is asked with the wide one.
    presenter.take_key(PcKey::character('1'), screen, narrow);
    EXPECT_FALSE(presenter.next_key(narrow).has_value());
    WindowSize wide{24, 80};
    Presentation shown = presenter.present(screen, wide);
    EXPECT_TRUE(shown.whole);
    // With 23 rows for the screen and the cursor on row 25, the view starts at 25 - 23 + 1 = 3.
    EXPECT_EQ(frame_row(shown.frame, 0), "row 3");
    std::optional<PcKey> key = presenter.next_key(wide);
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(*key, PcKey::character('1'));
}

TEST(Presenter, NamesTheConsoleItRunsIn)
{
    Presenter presenter("console");
    // One column short of 80 is already too narrow, and the word given to the constructor is the
    // one in the message.
    const Frame& frame = presenter.present(numbered_rows(25), {25, 79}).frame;
    EXPECT_NE(frame_row(frame, 11).find("Tarrowby needs a console 80 columns wide;"), std::string::npos);
    EXPECT_NE(frame_row(frame, 12).find("this one is 79. Please widen it."), std::string::npos);
}

TEST(Presenter, DrawsWholeOnlyAtFirstAfterAResizeOrWhenAsked)
{
    Screen screen = numbered_rows(25);
    Presenter presenter("terminal");
    WindowSize window{25, 80};
    EXPECT_TRUE(presenter.present(screen, window).whole);
    Presentation same = presenter.present(screen, window);
    EXPECT_FALSE(same.whole);
    EXPECT_FALSE(same.changed);
    // One character at the cursor makes the frame differ from the last one, which calls for an
    // update but not for a whole redraw.
    screen.write("x");
    Presentation typed = presenter.present(screen, window);
    EXPECT_TRUE(typed.changed);
    EXPECT_FALSE(typed.whole);
    // The new height alone forces a whole redraw, although the screen's text has not changed since
    // the last call.
    EXPECT_TRUE(presenter.present(screen, {30, 80}).whole);
    presenter.redraw_whole();  // a resume: the window may show anything
    // Neither size nor screen differs from the call before, so both flags come from redraw_whole.
    // The frame must count as changed as well, or a caller that skips unchanged frames would leave
    // the window as it is.
    Presentation resumed = presenter.present(screen, {30, 80});
    EXPECT_TRUE(resumed.whole);
    EXPECT_TRUE(resumed.changed);
}

TEST(Presenter, RingsEachBellOnce)
{
    Screen screen = numbered_rows(25);
    Presenter presenter("terminal");
    WindowSize window{25, 80};
    presenter.present(screen, window);
    screen.write("\a\a");
    // Both bells of the one write are counted, and presenting uses the count up, so the next frame
    // reports 0.
    EXPECT_EQ(presenter.present(screen, window).bells, 2);
    EXPECT_EQ(presenter.present(screen, window).bells, 0);
}

}  // namespace

}  // namespace tarrowby
