// The menu loop, the design-another question and the exit notice.
#include <gtest/gtest.h>

#include "console/console.h"
#include "shell/menu.h"
#include "tests/screen_fixture.h"
#include "tests/scripted_console.h"

namespace tarrowby {

namespace {

// The script holds no key, so what is compared is the menu as first drawn, while it waits for
// input.
TEST(Menu, IsDrawnAsItsFixtureWithTheCursorOnTheMarkerRow)
{
    ScriptedConsole console;
    run_script([&] { run_menu(console.screen()); });
    EXPECT_TRUE(screen_matches(console.screen(), load_fixture("menu.screen")));
    EXPECT_TRUE(console.screen().cursor_visible());
    EXPECT_EQ(console.screen().bells(), 0);
}

TEST(Menu, IgnoresKeysThatStartNoDesignSilently)
{
    ScriptedConsole console;
    // Digits, letters, Enter, Tab and the space bar first, then keys that have no character, and
    // at last an empty key of two zeros.
    console.type("9").type("0").type("\r").type("x").type("Z").type("\t").type(" ");
    console.press(key::page_up).press(key::insert).press(key::f1).press(key::alt_f7).press({0, 0});
    run_script([&] { run_menu(console.screen()); });
    // Proves that the menu took every key off the script. Had it stopped at one, the unchanged
    // screen below would prove nothing about the rest.
    EXPECT_EQ(console.keys_left(), 0u);
    EXPECT_TRUE(screen_matches(console.screen(), load_fixture("menu.screen")));
    EXPECT_EQ(console.screen().bells(), 0);
}

TEST(Menu, EscapeShowsTheNoticeForFiveSecondsAndEndsWithStatusZero)
{
    ScriptedConsole console;
    console.type("\x1b");
    // run_script hands back the exit status with which the program ended, so 0 here means an
    // ending and not a return to the caller.
    EXPECT_EQ(run_script([&] { run_menu(console.screen()); }), 0);
    EXPECT_TRUE(screen_matches(console.screen(), load_fixture("exit_notice.screen")));
    EXPECT_EQ(console.pauses(), std::vector<int>{5000});
    EXPECT_EQ(console.screen().rows(), 25);
}

// A key starts one screen: one that two entries shared would start the first alone.
TEST(Menu, EveryEntryIsStartedByItsKeyInEitherCase)
{
    for (const MenuEntry& entry : menu_entries()) {
        // Compares addresses: the lookup must lead back to this very entry. For a key used twice
        // it would give the first entry, and the check would fail at the second.
        EXPECT_EQ(menu_entry(entry.key), &entry) << entry.label;
        if (entry.label.size() == 1) {
            // The cast keeps a character with its high bit set from becoming a negative key code.
            EXPECT_EQ(menu_entry(static_cast<unsigned char>(entry.label[0])), &entry) << entry.label;
        }
    }
}

// The question after a design, asked on a schematic screen.
int ask_on_schematic(Screen& screen)
{
    con_text_mode(screen, text_mode_80x50);
    con_set_bg(screen, 0);
    // From the first row, 48 line feeds bring the cursor to row 49 of 50, which leaves the
    // question the last two rows.
    con_print(screen, "%s", std::string(48, '\n').c_str());
    return ask_design_another(screen);
}

TEST(DesignAnother, AsksOnTheTwoLastRowsOfASchematic)
{
    ScriptedConsole console;
    run_script([&] { ask_on_schematic(console.screen()); });
    EXPECT_EQ(row_text(console.screen(), 49), " WOULD YOU LIKE TO DESIGN ANOTHER ?   (y or n)");
    EXPECT_EQ(row_text(console.screen(), 50), "--=>");
    EXPECT_EQ(console.screen().at(49, 2).fg, 15);
    EXPECT_EQ(console.screen().at(50, 1).fg, 8);
    EXPECT_EQ(console.screen().cursor_row(), 50);
    EXPECT_EQ(console.screen().cursor_column(), 6);
}

TEST(DesignAnother, YesReturnsOneOnABlank25RowScreen)
{
    for (const char* yes : {"y", "Y"}) {
        ScriptedConsole console;
        console.type("\r ").press(key::alt_f7).type(yes);
        // Starts at 0, so a 1 can come just from the question returning, and not from a script
        // that ended early.
        int answer = 0;
        run_script([&] { answer = ask_on_schematic(console.screen()); });
        EXPECT_EQ(answer, 1) << yes;
        EXPECT_EQ(console.keys_left(), 0u);
        EXPECT_EQ(console.screen().rows(), 25);
        EXPECT_EQ(row_text(console.screen(), 1), "");
        EXPECT_EQ(console.screen().bells(), 0);
    }
}

TEST(DesignAnother, NoOrEscapeEndsThroughTheNoticeOn25Rows)
{
    for (const char* no : {"n", "N", "\x1b"}) {
        ScriptedConsole console;
        console.type(" \r").type(no);
        // The question does not return here: the program ends inside it, and its status arrives
        // through run_script.
        EXPECT_EQ(run_script([&] { ask_on_schematic(console.screen()); }), 0) << no;
        EXPECT_TRUE(screen_matches(console.screen(), load_fixture("exit_notice.screen"))) << no;
        EXPECT_EQ(console.pauses(), std::vector<int>{5000});
    }
}

TEST(DesignAnother, IgnoresEverythingElse)
{
    ScriptedConsole console;
    console.type("\r xq1").press(key::page_down).press(key::alt_f7);
    std::optional<int> ended = run_script([&] { ask_on_schematic(console.screen()); });
    // No status means that the script ran out of keys while the question was still waiting.
    EXPECT_FALSE(ended);
    EXPECT_EQ(console.screen().rows(), 50);
    EXPECT_EQ(row_text(console.screen(), 50), "--=>");
    EXPECT_EQ(console.screen().bells(), 0);
}
}

}  // namespace tarrowby
