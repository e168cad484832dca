// tarrowby.exe under wine in a tmux pane: the Windows console device as a user meets it. Wine shows a
// console program's cells in the terminal it runs in and turns the terminal's keys into key events.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tests/screen_fixture.h"
#include "tests/terminal_session.h"

namespace tarrowby {

namespace {
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Wine needs a few seconds to start a program, more on a busy machine.
constexpr auto wine_start = 30s;

bool shows_menu(const TerminalSession& session)
{
    return screen_matches(session.capture(), load_fixture("menu.screen"), 1, 25);
}

struct Output {
    std::string text;
    int status;
};

// The command's standard output goes into a pipe, followed by its exit status.
Output run_into_pipe(const std::string& command)
{
    FILE* pipe = popen(("{ " + command + "; echo status=$?; } | cat").c_str(), "r");
    Output out{"", -1};
    if (pipe == nullptr)
        return out;
    char chunk[4096];
    std::size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0)
        out.text.append(chunk, got);
    pclose(pipe);
    std::size_t at = out.text.rfind("status=");
    if (at != std::string::npos) {
        out.status = std::atoi(out.text.c_str() + at + 7);
        out.text.erase(at);
    }
    return out;
}

TEST(Wine, ShowsTheMenuIgnoresOtherKeysAndLeavesThroughTheNotice)
{
    TerminalSession session({.shell_ignores_interrupt = true});
    ASSERT_TRUE(session.wait_for_text("--=>", wine_start));
    ASSERT_TRUE(session.wait_until([&] { return shows_menu(session); }, 2s));
    Screen menu = session.capture();
    EXPECT_TRUE(screen_matches(menu, load_fixture("menu.screen"), 1, 25));
    EXPECT_EQ(menu.cursor_row(), 25);
    EXPECT_EQ(menu.cursor_column(), 6);

    // Ctrl+C is a key here too: one the menu does not take.
    session.send_keys("PageUp IC F1 M-x C-c");
    std::this_thread::sleep_for(500ms);
    EXPECT_TRUE(screen_matches(session.capture(), load_fixture("menu.screen"), 1, 25));

    session.send_keys("Escape");
    ASSERT_TRUE(session.wait_for_text("Thanks in advance.", 3s));
    auto notice_shown = Clock::now();
    EXPECT_TRUE(screen_matches(session.capture(), load_fixture("exit_notice.screen"), 1, 16));
    EXPECT_FALSE(session.finished());

    ASSERT_TRUE(session.wait_until([&] { return session.finished(); }, 10s));
    EXPECT_GE(Clock::now() - notice_shown, 4500ms);
    EXPECT_EQ(session.exit_status(), 0);
    EXPECT_EQ(session.modes_after(), session.modes_before());
    // Written on the original screen buffer, the notice stays after the program has gone.
    EXPECT_TRUE(screen_matches(session.capture(), load_fixture("exit_notice.screen"), 1, 16));
}

TEST(Wine, DrawsTheSecondOrderTwoWayAsTheFixtureAndReturnsToTheMenu)
{
    TerminalSession session;
    ASSERT_TRUE(session.wait_for_text("--=>", wine_start));
    session.send_text("32500\r6\r8\r");
    ASSERT_TRUE(session.wait_for_text("WOULD YOU LIKE TO DESIGN ANOTHER", 5s));
    ScreenFixture fixture = load_fixture("second_order_two_way.screen");
    Screen view = session.capture();
    EXPECT_TRUE(screen_matches(view, fixture, 1, 50));
    EXPECT_EQ(view.cursor_row(), fixture.cursor->first);
    EXPECT_EQ(view.cursor_column(), fixture.cursor->second);

    session.send_text("y");
    EXPECT_TRUE(session.wait_until([&] { return shows_menu(session); }, 3s));
    // The menu's 25 rows leave nothing of the schematic's 50 below them.
    Screen after = session.capture();
    ASSERT_GE(after.rows(), 50);
    for (int row = 26; row <= 50; ++row)
        for (int column = 1; column <= Screen::columns; ++column)
            ASSERT_EQ(after.at(row, column).glyph, ' ') << "row " << row << " column " << column;
}

// 500 Hz, tweeter 4, midrange 8 and woofer 6 ohms. The values, worked out by hand from the formulas
// (upper cutoff 5000 Hz, midrange centre sqrt(500 * 5000) = 1581.14 Hz):
//   C1 = 0.0848 / (4 * 5000) = 4.24 uF       C2 = 1.9882 C1 = 8.43 uF
//   L1 = 4 * 0.1004 / 5000 = 0.08 mH          L2 = 4.4469 L1 = 0.357 mH
//   C3 = 0.3843 / (8 * 1581.14) = 30.38 uF    C4 = 0.5834 / (8 * 1581.14) = 46.12 uF
//   C5 = 0.0728 / (8 * 1581.14) = 5.755 uF    C6 = 0.0162 / (8 * 1581.14) = 1.281 uF
//   L3 = 8 * 0.2617 / 1581.14 = 1.324 mH      L4 = 8 * 1.423 / 1581.14 = 7.200 mH
//   L5 = 8 * 0.0939 / 1581.14 = 0.475 mH      L6 = 8 * 0.0445 / 1581.14 = 0.225 mH
//   C7 = 0.2523 / (6 * 500) = 84.10 uF        C8 = C7 / 4.44973 = 18.900 uF
//   L7 = 6 * 0.2987 / 500 = 3.584 mH          L8 = L7 / 1.9887 = 1.802 mH
TEST(Wine, DrawsTheFourthOrderThreeWayWithTheValuesOfItsFormulas)
{
    TerminalSession session;
    ASSERT_TRUE(session.wait_for_text("--=>", wine_start));
    session.send_text("8500\r4\r8\r6\r");
    ASSERT_TRUE(session.wait_for_text("WOULD YOU LIKE TO DESIGN ANOTHER", 5s));
    const std::map<int, std::string> changed_rows = {
        {1, "                                                CROSSOVER at 500 and 5000 Hz"},
        {3, "          4.24 uF          8.43 uF"},
        {9, "             O                O            TWEETER  (4.0 ohms)"},
        {10, "             O   0.08 mH      O   0.36 mH"},
        {18, "          30.38 uF     46.12 uF      0.48 mH     0.23 mH"},
        {24, "             O             O            ──┬──       ──┬──      MID (8.0 ohms)"},
        {29, "-           1.32 mH       7.20 mH        5.76 uF     1.28 uF"},
        {37, "+       3.58 mH           1.80 mH"},
        {42, "           ──┴──            ──┴──          WOOFER  (6.0 ohms)"},
        {44, "             │  84.10 uF      │  18.90 uF    │  -"},
    };
    // Every other row is drawn as for the worked example.
    ScreenFixture example = load_fixture("fourth_order_three_way.screen");
    Screen view = session.capture();
    for (int row = 1; row <= 50; ++row) {
        auto changed = changed_rows.find(row);
        if (changed != changed_rows.end())
            EXPECT_EQ(row_text(view, row), changed->second) << "row " << row;
        else
            EXPECT_TRUE(screen_matches(view, example, row, row));
    }
}

TEST(Wine, ScrollsASchematicWithPageKeysOn24Rows)
{
    TerminalSession session({.width = 80, .height = 24});
    ASSERT_TRUE(session.wait_for_text("--=>", wine_start));
    session.send_text("i0.7\r6.3\r");
    ASSERT_TRUE(session.wait_for_text("WOULD YOU LIKE TO DESIGN ANOTHER", 5s));
    EXPECT_TRUE(pages_through_a_schematic_on_24_rows(session, load_fixture("leveling_circuit.screen")));
}

// Wine does not pass on a terminal made wider later, so only the message is seen here.
TEST(Wine, AsksForAWiderConsole)
{
    TerminalSession session({.width = 60, .height = 30});
    ASSERT_TRUE(session.wait_for_text("Tarrowby needs a console 80 columns wide;", wine_start));
    EXPECT_TRUE(session.wait_for_text("this one is 60. Please widen it."));
}

TEST(Wine, RefusesToRunWithoutAConsole)
{
    Output out = run_into_pipe("echo 1 | " TARROWBY_BINARY " 2>&1 >/dev/null");
    EXPECT_NE(out.text.find("tarrowby: needs an interactive console on standard input and output"), std::string::npos)
        << out.text;
    EXPECT_EQ(out.status, 1);
}

// The analysis and the driver files use no C library function whose last bit differs between glibc and
// mingw-w64's: the same entries, files and seed give the same numbers, curves and tolerance bands alike, to
// the last digit. The woofer's response file has no phase, so its minimum phase is derived.
TEST(Wine, PrintsTheSameResponseAsLinuxToTheLastDigit)
{
    const std::string driver_files = "--frd tweeter=tweeter.frd --zma tweeter=tweeter.zma --frd woofer=woofer.frd "
                                     "--zma woofer=woofer.zma ";
    for (const std::string& arguments :
         std::vector<std::string>{"--response --json --tolerance=5 8 350 6 8 4",
                                  "--response --json --tolerance=10 --trials=3000 --seed=7 3 2500 6 8",
                                  "--response --csv --tolerance=5 --parts=E12 --dcr-per-mh=0.4 4 350 6 8 4",
                                  "--response --json --tolerance=2 R 6.3 .45 3.1 35",
                                  "--response --json --parts=E12 --dcr-per-mh=0.3 --tolerance=5 --trials=100 " +
                                      driver_files + "8 500 8 8 8",
                                  "--response " + driver_files + "3 2500 6 8"}) {
        std::string in_examples = "cd '" TARROWBY_EXAMPLES "' && ";
        Output on_windows = run_into_pipe(in_examples + TARROWBY_BINARY " " + arguments + " </dev/null 2>&1");
        Output on_linux = run_into_pipe(in_examples + TARROWBY_LINUX_BINARY " " + arguments + " </dev/null");
        EXPECT_EQ(on_windows.status, 0) << arguments;
        EXPECT_GT(on_linux.text.size(), 2000u) << arguments;
        EXPECT_TRUE(on_windows.text == on_linux.text) << arguments;
    }
}

TEST(Wine, PrintsASchematicIntoAPipe)
{
    Output out = run_into_pipe(TARROWBY_BINARY " 3 2500 6 8 </dev/null 2>&1");
    EXPECT_EQ(out.status, 0);
    for (const char* value : {"CROSSOVER at 2500 Hz", "5.31 uF", "0.76 mH", "1.02 mH", "3.98 uF", "┤├"})
        EXPECT_NE(out.text.find(value), std::string::npos) << value << " in\n" << out.text;
}

// A file name may hold any character: the command line is read as wide strings and the file opened by
// its wide name. An impedance of 4 ohms at 1 kHz and 16 ohms at 4 kHz is 8 ohms at 2 kHz.
TEST(Wine, ReadsADriverFileWhoseNameIsNotAscii)
{
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "tarrowby-wine-files";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / std::filesystem::path(u8"Hochtöner-Ω.zma")) << "1000 4 0\n4000 16 0\n";
    std::string in_folder = "cd '" + folder.string() + "' && LC_ALL=C.UTF-8 " TARROWBY_BINARY;
    Output out = run_into_pipe(in_folder + " --response --zma 'tweeter=Hochtöner-Ω.zma' 3 2000 6 8 </dev/null 2>&1");
    EXPECT_EQ(out.status, 0) << out.text;
    EXPECT_NE(out.text.find("tweeter: 6.0 ohms typed, 8.0 ohms measured at 2.00 kHz"), std::string::npos) << out.text;
    Output missing = run_into_pipe(in_folder + " --response --zma 'tweeter=Fehlt-ö.zma' 3 2000 6 8 </dev/null 2>&1");
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.text.find("tarrowby: Fehlt-ö.zma: cannot be read: No such file or directory"), std::string::npos)
        << missing.text;
}
}

}  // namespace tarrowby
