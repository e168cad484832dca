// The real program in a real (pseudo-)terminal, as a user meets it.
#include <gtest/gtest.h>

#include <csignal>
#include <thread>

#include "tests/screen_fixture.h"
#include "tests/terminal_session.h"

namespace {
using namespace std::chrono_literals;

TEST(Terminal, ShowsTheMenuAndLeavesThroughTheNoticeWithTheTerminalRestored)
{
    TerminalSession session;
    ASSERT_TRUE(session.wait_for_text("--=>"));
    Screen menu = session.capture();
    EXPECT_TRUE(screen_matches(menu, load_fixture("menu.screen"), 1, 25));
    EXPECT_EQ(menu.cursor_row(), 25);
    EXPECT_EQ(menu.cursor_column(), 6);

    session.send_keys("PageUp IC F1 M-x");
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(screen_matches(session.capture(), load_fixture("menu.screen"), 1, 25));

    session.send_keys("Escape");
    ASSERT_TRUE(session.wait_for_text("Thanks in advance.", 2s));
    EXPECT_TRUE(screen_matches(session.capture(), load_fixture("exit_notice.screen"), 1, 16));
    EXPECT_FALSE(session.finished());

    ASSERT_TRUE(session.wait_until([&] { return session.finished(); }, 8s));
    EXPECT_EQ(session.exit_status(), 0);
    EXPECT_EQ(session.modes_after(), session.modes_before());
    // The notice stays on the normal screen after the program has gone.
    EXPECT_TRUE(screen_matches(session.capture(), load_fixture("exit_notice.screen"), 1, 16));
}

TEST(Terminal, EndsAtOnceWhenTheTerminalHangsUp)
{
    TerminalSession session;
    ASSERT_TRUE(session.wait_for_text("--=>"));
    session.signal(SIGHUP);
    ASSERT_TRUE(session.wait_until([&] { return session.finished(); }, 2s));
    EXPECT_EQ(session.exit_status(), 0);
    EXPECT_EQ(session.modes_after(), session.modes_before());
}

TEST(Terminal, RefusesToRunWithoutATerminal)
{
    FILE* pipe = popen("echo 1 | " TARROWBY_BINARY " 2>&1 >/dev/null; echo status=$?", "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char chunk[256];
    while (std::fgets(chunk, sizeof chunk, pipe))
        output += chunk;
    pclose(pipe);
    EXPECT_NE(output.find("needs an interactive terminal"), std::string::npos) << output;
    EXPECT_NE(output.find("status=1"), std::string::npos) << output;
}
}
