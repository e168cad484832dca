// The two-way designs end to end: entry screen, schematic, and the question
// that follows it.
#include <gtest/gtest.h>

#include "console/console.h"
#include "shell/entry.h"
#include "shell/menu.h"
#include "tests/screen_fixture.h"
#include "tests/scripted_console.h"
#include "tests/worked_examples.h"
#include "twoway/two_way.h"

namespace tarrowby {

namespace {

// The entries alone, without the menu key: the first test hands them straight to ask_entries,
// while start() types the menu key in front of them.
const std::string two_way_keys = entry_keys(worked_example('1'));

TEST(TwoWayEntry, AsksForTheThreeValuesAsTheFixtureShowsAndHandsThemBack)
{
    ScriptedConsole console;
    console.type(two_way_keys);
    float entries[3] = {};
    run_script([&] { ask_entries(console.screen(), two_way_entry_screen, entries); });
    // Without a reference the binding copies the array, so it has to come after run_script has let
    // ask_entries fill it.
    auto [f_c, z_h, z_l] = entries;
    // The form is compared as it stood at the last pause, because once ask_entries has returned
    // row 16 is blank and the cursor is back at row 1, column 1.
    EXPECT_TRUE(screen_matches(console.screen_at_last_pause(), load_fixture("two_way_entry.screen")));
    EXPECT_EQ(f_c, 2500.0f);
    EXPECT_EQ(z_h, 6.0f);
    EXPECT_EQ(z_l, 8.0f);
    EXPECT_EQ(console.keys_left(), 0u);
    EXPECT_EQ(row_text(console.screen(), 16), "");
    EXPECT_EQ(console.screen().cursor_row(), 1);
    EXPECT_EQ(console.screen().cursor_column(), 1);
}

class TwoWayDesign : public ::testing::TestWithParam<WorkedExample> {
protected:
    // Starts the design from the menu and types the worked example.
    void start(ScriptedConsole& console)
    {
        // The menu acts on the single key, so no Enter may stand between it and the first entry.
        console.type(std::string(1, GetParam().menu_key)).type(entry_keys(GetParam()));
    }
};

TEST_P(TwoWayDesign, WorkedExampleDrawsItsFixtureAndAsksForAnother)
{
    ScriptedConsole console;
    start(console);
    // The script holds no answer to the closing question, so the run stops there and the schematic
    // is still on the screen to compare.
    EXPECT_FALSE(run_script([&] { run_menu(console.screen()); }));
    EXPECT_EQ(console.keys_left(), 0u);
    EXPECT_TRUE(screen_matches(console.screen(), load_fixture(GetParam().schematic_fixture)));
    EXPECT_EQ(console.screen().bells(), 0);
}

TEST_P(TwoWayDesign, YesDrawsTheMenuAfresh)
{
    ScriptedConsole console;
    start(console);
    console.type("y");
    EXPECT_FALSE(run_script([&] { run_menu(console.screen()); }));
    EXPECT_TRUE(screen_matches(console.screen(), load_fixture("menu.screen")));
}

TEST_P(TwoWayDesign, NoEndsWithTheNotice)
{
    ScriptedConsole console;
    start(console);
    console.type("n");
    EXPECT_EQ(run_script([&] { run_menu(console.screen()); }), 0);
    EXPECT_TRUE(screen_matches(console.screen(), load_fixture("exit_notice.screen")));
    EXPECT_EQ(console.pauses().back(), 5000);
}

// The character is appended to the string, giving names such as MenuKey3; gtest needs them to be
// unique and free of punctuation.
INSTANTIATE_TEST_SUITE_P(TwoWay, TwoWayDesign,
                         ::testing::Values(worked_example('1'), worked_example('3'), worked_example('5'),
                                           worked_example('7')),
                         [](const auto& info) { return std::string("MenuKey") + info.param.menu_key; });
}

}  // namespace tarrowby
