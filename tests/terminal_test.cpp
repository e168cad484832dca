// The real program in a real (pseudo-)terminal, as a user meets it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <poll.h>
#include <pty.h>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

#include "tests/screen_fixture.h"
#include "tests/terminal_session.h"
#include "tests/worked_examples.h"

namespace tarrowby {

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

    // Ctrl+C and Ctrl+Z are the terminal's signal keys (SignalKeyEnds, CtrlZStops...).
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

namespace {
struct SignalCase {
    const char* name;
    int signal_number;
};

void PrintTo(const SignalCase& c, std::ostream* os) { *os << "SIG" << c.name; }

class SignalEnd : public ::testing::TestWithParam<SignalCase> {};

// Every signal whose default action ends the process ends it by that signal, with the terminal restored.
TEST_P(SignalEnd, RestoresModesCursorAndTheNormalScreen)
{
    TerminalSession session;
    ASSERT_TRUE(session.wait_for_text("--=>"));
    EXPECT_EQ(session.pane_flag("alternate_on"), "1");
    session.signal(GetParam().signal_number);
    ASSERT_TRUE(session.wait_until([&] { return session.finished() && !session.modes_after().empty(); }, 2s));
    EXPECT_EQ(session.modes_after(), session.modes_before());
    EXPECT_EQ(session.pane_flag("alternate_on"), "0");
    EXPECT_EQ(session.pane_flag("cursor_flag"), "1");
    EXPECT_EQ(session.pane_flag("keypad_flag"), "0");
    EXPECT_EQ(session.exit_status(), 128 + GetParam().signal_number);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Terminal, SignalEnd,
                         ::testing::Values(SignalCase{"TERM", SIGTERM}, SignalCase{"INT", SIGINT},
                                           SignalCase{"QUIT", SIGQUIT}, SignalCase{"SEGV", SIGSEGV},
                                           SignalCase{"ABRT", SIGABRT}, SignalCase{"PIPE", SIGPIPE},
                                           SignalCase{"USR1", SIGUSR1}, SignalCase{"USR2", SIGUSR2},
                                           SignalCase{"ALRM", SIGALRM}, SignalCase{"VTALRM", SIGVTALRM},
                                           SignalCase{"XCPU", SIGXCPU}, SignalCase{"RTMIN", SIGRTMIN}),
                         [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(Terminal, AskForAWiderTerminalAndKeepTheKeysTypedMeanwhile)
{
    TerminalSession session({.width = 60, .height = 30});
    ASSERT_TRUE(session.wait_for_text("needs a terminal 80 columns wide"));
    EXPECT_TRUE(session.wait_for_text("this one is 60"));
    session.send_keys("Escape");
    std::this_thread::sleep_for(200ms);
    EXPECT_TRUE(session.wait_for_text("needs a terminal 80 columns wide"));
    session.resize(80, 30);
    ASSERT_TRUE(session.wait_for_text("Thanks in advance.", 2s));
}

TEST(Terminal, WidenedAgainShowsTheMenuAsDrawn)
{
    TerminalSession session({.width = 60, .height = 30});
    ASSERT_TRUE(session.wait_for_text("needs a terminal 80 columns wide"));
    session.resize(80, 30);
    ASSERT_TRUE(session.wait_for_text("--=>"));
    EXPECT_TRUE(screen_matches(session.capture(), load_fixture("menu.screen"), 1, 25));
}

// On a terminal shorter than the screen its last row says which rows are in view and how to see the rest.
TEST(Terminal, ShowsTheMenuOn24RowsAndASchematicOn25WithTheRowsInView)
{
    TerminalSession menu({.width = 80, .height = 24});
    ASSERT_TRUE(menu.wait_for_text("--=>"));
    EXPECT_TRUE(screen_matches(menu.capture(), load_fixture("menu_on_24_rows.screen")));
    TerminalSession schematic({.width = 80, .height = 25});
    ASSERT_TRUE(schematic.wait_for_text("--=>"));
    schematic.send_text("32500\r6\r8\r");
    ASSERT_TRUE(schematic.wait_for_text("WOULD YOU LIKE TO DESIGN ANOTHER", 5s));
    EXPECT_TRUE(screen_matches(schematic.capture(), load_fixture("schematic_on_25_rows.screen")));
}

// A vt100 cannot hide its cursor: scrolled away from it, the cursor waits in the last row, not beside the drawing.
TEST(Terminal, ParksACursorItCannotHideInTheLastRowWhileTheViewIsScrolledAway)
{
    TerminalSession session({.width = 80, .height = 24, .term = "vt100", .lang = "C"});
    ASSERT_TRUE(session.wait_for_text("--=>"));
    session.send_text("32500\r6\r8\r");
    ASSERT_TRUE(session.wait_for_text("WOULD YOU LIKE TO DESIGN ANOTHER", 5s));
    session.send_keys("PageUp");
    ASSERT_TRUE(session.wait_for_text("rows 5-27 of 50"));
    Screen view = session.capture();
    EXPECT_EQ(view.cursor_row(), 24);
    EXPECT_EQ(view.cursor_column(), 1);
    EXPECT_EQ(row_text(view, 24), " rows 5-27 of 50 \u2500 PgUp PgDn");
}

TEST(Terminal, BrightColoursAreBoldOnAnEightColourTerminal)
{
    TerminalSession session({.term = "xterm"});
    ASSERT_TRUE(session.wait_for_text("--=>"));
    EXPECT_TRUE(screen_matches(session.capture(), load_fixture("menu.screen"), 1, 25));
    EXPECT_TRUE(session.attribute_seen("1"));
}

TEST(Terminal, WorksWithoutColours)
{
    TerminalSession session({.term = "vt100"});
    ASSERT_TRUE(session.wait_for_text("--=>"));
    ScreenFixture menu = load_fixture("menu.screen");
    Screen view = session.capture();
    for (int row = 1; row <= 25; ++row)
        for (int column = 1; column <= 80; ++column)
            ASSERT_EQ(view.at(row, column).glyph, static_cast<unsigned char>(menu.glyphs[row - 1][column - 1]))
                << "row " << row << ", column " << column;
    EXPECT_FALSE(session.attribute_seen("7"));
    // Blue cells show as reverse video: the entry field shows where typing goes.
    session.send_text("i");
    ASSERT_TRUE(session.wait_for_text("ENTER VOICE COIL INDUCTANCE"));
    EXPECT_TRUE(session.attribute_seen("7"));
}

TEST(Terminal, DrawsLineGlyphsFromTheLineDrawingSetOutsideUtf8)
{
    TerminalSession session({.lang = "C"});
    ASSERT_TRUE(session.wait_for_text("--=>"));
    session.send_keys("Escape");
    ASSERT_TRUE(session.wait_for_text("Thanks in advance."));
    Screen view = session.capture();
    EXPECT_TRUE(screen_matches(view, load_fixture("exit_notice.screen"), 1, 3));
    EXPECT_TRUE(screen_matches(view, load_fixture("exit_notice.screen"), 5, 16));
    EXPECT_EQ(row_text(view, 4).rfind("│engineering student @.  I created", 0), 0u) << row_text(view, 4);
}
}

namespace {
class DesignInTerminal : public ::testing::TestWithParam<WorkedExample> {};

TEST_P(DesignInTerminal, ShowsTheWorkedExampleAsItsFixtureCellForCell)
{
    const WorkedExample& example = GetParam();
    TerminalSession session;
    ASSERT_TRUE(session.wait_for_text("--=>"));
    session.send_text(std::string(1, example.menu_key) + entry_keys(example));
    ASSERT_TRUE(session.wait_for_text("WOULD YOU LIKE TO DESIGN ANOTHER", 5s));
    ScreenFixture fixture = load_fixture(example.schematic_fixture);
    Screen view = session.capture();
    EXPECT_TRUE(screen_matches(view, fixture, 1, 50));
    EXPECT_EQ(view.cursor_row(), fixture.cursor->first);
    EXPECT_EQ(view.cursor_column(), fixture.cursor->second);
}

INSTANTIATE_TEST_SUITE_P(Terminal, DesignInTerminal, ::testing::ValuesIn(worked_examples()),
                         [](const auto& info) { return std::string(info.param.name); });
}

namespace {
// The empty field ends its row: its blue blanks are what shows where typing goes, on every terminal type.
TEST(Terminal, ShowsTheEmptyEntryFieldInBlueToTheEndOfItsRow)
{
    for (const char* term : {"xterm-256color", "tmux-256color", "xterm"}) {
        TerminalSession session({.term = term});
        ASSERT_TRUE(session.wait_for_text("--=>"));
        session.send_text("3");
        ASSERT_TRUE(session.wait_for_text("ENTER THE CROSSOVER FREQ."));
        auto field_shown = [&] {
            Screen view = session.capture();
            for (int column = 6; column <= 11; ++column)
                if (view.at(4, column).bg != 1)
                    return false;
            return view.at(4, 12).bg == 0 && row_text(view, 4) == "--=>";
        };
        EXPECT_TRUE(session.wait_until(field_shown, 2s)) << term;
    }
}

TEST(Terminal, KeepsEveryTypedCharacterThroughAResizeInAnEntryField)
{
    TerminalSession session;
    ASSERT_TRUE(session.wait_for_text("--=>"));
    session.send_text("i0.");
    ASSERT_TRUE(session.wait_for_text("--=> 0."));
    session.resize(100, 40);
    session.send_text("7");
    ASSERT_TRUE(session.wait_for_text("--=> 0.7"));
    session.resize(80, 50);
    session.send_text("\r6.3\r");
    ASSERT_TRUE(session.wait_for_text("WOULD YOU LIKE TO DESIGN ANOTHER", 5s));
    EXPECT_TRUE(screen_matches(session.capture(), load_fixture("leveling_circuit.screen"), 1, 50));
}

TEST(Terminal, ScrollsASchematicWithPageKeysOn24Rows)
{
    TerminalSession session({.width = 80, .height = 24});
    ASSERT_TRUE(session.wait_for_text("--=>"));
    session.send_text("i0.7\r6.3\r");
    ASSERT_TRUE(session.wait_for_text("WOULD YOU LIKE TO DESIGN ANOTHER", 5s));
    EXPECT_TRUE(pages_through_a_schematic_on_24_rows(session, load_fixture("leveling_circuit.screen")));
    session.send_text("y");
    ASSERT_TRUE(session.wait_for_text("rows 3-25 of 25"));
}
}

namespace {
// Started under nohup, the program learns that its terminal has gone from the
// end of its input rather than from a hang-up signal.
TEST(Terminal, EndsAtOnceWhenItsInputEnds)
{
    int master = -1;
    pid_t child = forkpty(&master, nullptr, nullptr, nullptr);
    ASSERT_GE(child, 0);
    if (child == 0) {
        signal(SIGHUP, SIG_IGN);
        setenv("TERM", "xterm-256color", 1);
        execl(TARROWBY_BINARY, "tarrowby", static_cast<char*>(nullptr));
        _exit(127);
    }
    std::string output;
    auto deadline = std::chrono::steady_clock::now() + 5s;
    while (output.find("--=>") == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        struct pollfd readable = {master, POLLIN, 0};
        char chunk[4096];
        if (poll(&readable, 1, 50) > 0) {
            ssize_t got = read(master, chunk, sizeof chunk);
            if (got <= 0)
                break;
            output.append(chunk, static_cast<std::size_t>(got));
        }
    }
    ASSERT_NE(output.find("--=>"), std::string::npos);
    close(master);
    int status = -1;
    pid_t ended = 0;
    for (int i = 0; i < 200 && ended == 0; ++i) {
        ended = waitpid(child, &status, WNOHANG);
        std::this_thread::sleep_for(10ms);
    }
    if (ended == 0)
        kill(child, SIGKILL);
    ASSERT_EQ(ended, child) << "still running 2 s after its terminal closed";
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
}

namespace {
// A key as tmux names it, or bytes in hex sent exactly as they are, on a terminal of the given type.
struct KeyCase {
    const char* name;
    const char* keys;
    const char* bytes;
    const char* term = "tmux-256color";
    const char* lang = "C.UTF-8";
    bool rings_in_a_field = true;  // false: the bytes make no key at all
};

void send(TerminalSession& session, const KeyCase& c)
{
    if (*c.keys != '\0')
        session.send_keys(c.keys);
    if (*c.bytes != '\0')
        session.send_bytes(c.bytes);
}

// Keys and bytes that no screen takes: nothing happens at the menu and the
// question, a field rings and types nothing, and the next key is read as usual.
const KeyCase ignored_keys[] = {
    {"LoneByteFF", "", "ff", "tmux-256color", "C.UTF-8", false},
    {"LoneContinuationByte", "", "80", "tmux-256color", "C.UTF-8", false},
    {"CutOffBoxLine", "", "e2 94", "tmux-256color", "C.UTF-8", false},
    {"OverlongSlash", "", "c0 af", "tmux-256color", "C.UTF-8", false},
    {"EightBitByteOutsideUtf8", "", "e9", "tmux-256color", "C"},
    {"EightBitAltOutsideUtf8", "", "b1", "xterm-256color", "C"},
    {"HomeOnXterm", "Home", "", "xterm-256color"},
    {"EndOnXterm", "End", "", "xterm-256color"},
    {"CtrlLeftOnScreen", "C-Left", "", "screen"},
    {"CtrlUpOnScreen", "C-Up", "", "screen"},
    {"ShiftUpOnScreen", "S-Up", "", "screen"},
    {"AltUpOnScreen", "M-Up", "", "screen"},
    {"ShiftF5OnScreen", "S-F5", "", "screen"},
    {"CtrlShiftF12OnXterm", "C-S-F12", "", "xterm-256color"},
    {"AltEnter", "M-Enter", ""},
    {"AltBackspace", "M-BSpace", ""},
    {"AltPoint", "M-.", ""},
    {"AltEnterOnXterm", "M-Enter", "", "xterm"},
    {"CtrlSpace", "C-Space", ""},
    {"UnknownTildeKey", "", "1b 5b 39 39 7e"},
    {"SgrMouseReport", "", "1b 5b 3c 30 3b 35 3b 35 4d"},
    {"KeypadDigitWithCtrl", "", "1b 4f 35 70"},
    {"ColourAnswer", "", "1b 5d 31 31 3b 72 67 62 3a 30 2f 30 2f 30 07", "tmux-256color", "C.UTF-8", false},
    {"C1PageUpInUtf8", "", "c2 9b 35 7e"},
    {"C1ColourAnswerOutsideUtf8", "", "9d 31 31 3b 30 07", "tmux-256color", "C", false},
    {"C1Ss3KeyOutsideUtf8", "", "8f 50", "tmux-256color", "C"},
    // Typed characters whose glyph has the code of a control key: no Escape, Enter or Backspace.
    {"LeftArrowGlyphIsNoEscape", "", "e2 86 90"},
    {"EighthNoteIsNoEnter", "", "e2 99 aa"},
    {"InverseBulletIsNoBackspace", "", "e2 97 98"},
    {"HouseIsNoCtrlBackspace", "", "e2 8c 82"},
};

// A control sequence of 4,000 digits: one unknown key, and none of its digits typed.
const std::string long_sequence = [] {
    std::string hex = "1b 5b";
    for (int i = 0; i < 4000; ++i)
        hex += " 37";
    return hex + " 7e";
}();

// The cases of one terminal type and locale: each screen takes them all in one session.
struct KeyGroup {
    const char* term;
    const char* lang;
    std::vector<KeyCase> cases;
};
void PrintTo(const KeyGroup& group, std::ostream* os) { *os << group.term << ", " << group.lang; }

std::vector<KeyGroup> ignored_key_groups()
{
    std::vector<KeyGroup> groups;
    for (const KeyCase& c : ignored_keys) {
        auto same_terminal = [&](const KeyGroup& g) {
            return std::string(g.term) == c.term && std::string(g.lang) == c.lang;
        };
        auto group = std::find_if(groups.begin(), groups.end(), same_terminal);
        if (group == groups.end())
            group = groups.insert(groups.end(), KeyGroup{c.term, c.lang, {}});
        group->cases.push_back(c);
    }
    return groups;
}

// "tmux_256color_C_UTF_8"
std::string test_name_of(const KeyGroup& group)
{
    std::string name = std::string(group.term) + "_" + group.lang;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

class IgnoredKeys : public ::testing::TestWithParam<KeyGroup> {};

// Every key is complete in itself, so that the keys sent one after the other
// are read as they would be one at a time.
TEST_P(IgnoredKeys, LeaveTheMenuAsItIs)
{
    TerminalSession session({.term = GetParam().term, .lang = GetParam().lang});
    ASSERT_TRUE(session.wait_for_text("--=>"));
    for (const KeyCase& c : GetParam().cases)
        send(session, c);
    // Nothing shows that the menu has read them: a while for it to do so.
    std::this_thread::sleep_for(200ms);
    EXPECT_TRUE(screen_matches(session.capture(), load_fixture("menu.screen"), 1, 25));
    session.send_text("1");
    EXPECT_TRUE(session.wait_for_text("ENTER THE CROSSOVER FREQ. (Hz)"));
    EXPECT_EQ(session.bells(), 0);
}

// Each key, then a digit: the digit is typed after it and nothing else, and
// the field has rung once for a key it refuses.
TEST_P(IgnoredKeys, RingInAFieldAndTypeNothing)
{
    TerminalSession session({.term = GetParam().term, .lang = GetParam().lang});
    ASSERT_TRUE(session.wait_for_text("--=>"));
    session.send_text("1");
    ASSERT_TRUE(session.wait_for_text("ENTER THE CROSSOVER FREQ. (Hz)"));
    for (const KeyCase& c : GetParam().cases) {
        int bells = session.bells();
        send(session, c);
        session.send_text("2");
        ASSERT_TRUE(session.wait_for_text("--=> 2")) << c.name;
        EXPECT_EQ(row_text(session.capture(), 4), "--=> 2") << c.name;
        if (c.rings_in_a_field)
            EXPECT_TRUE(session.wait_until([&] { return session.bells() > bells; }, 2s)) << c.name;
        else
            EXPECT_EQ(session.bells(), bells) << c.name;
        session.send_keys("BSpace");
        ASSERT_TRUE(session.wait_until([&] { return row_text(session.capture(), 4) == "--=>"; }, 2s)) << c.name;
    }
    session.send_text("2500");
    ASSERT_TRUE(session.wait_for_text("--=> 2500"));
    session.send_keys("Enter");
    EXPECT_TRUE(session.wait_for_text("WHAT IS THE IMPEDANCE OF YOUR HIGH FREQUENCY DRIVER"));
}

TEST_P(IgnoredKeys, LeaveTheQuestionUnanswered)
{
    TerminalSession session({.term = GetParam().term, .lang = GetParam().lang});
    ASSERT_TRUE(session.wait_for_text("--=>"));
    session.send_text("12500\r6\r8\r");
    ASSERT_TRUE(session.wait_for_text("WOULD YOU LIKE TO DESIGN ANOTHER", 5s));
    for (const KeyCase& c : GetParam().cases)
        send(session, c);
    // Nothing shows that the question has read them: a while for it to do so.
    std::this_thread::sleep_for(200ms);
    EXPECT_TRUE(screen_matches(session.capture(), load_fixture("first_order_two_way.screen"), 1, 50));
    session.send_text("y");
    EXPECT_TRUE(session.wait_for_text("THIS PROGRAM CALCULATES"));
}

INSTANTIATE_TEST_SUITE_P(Terminal, IgnoredKeys, ::testing::ValuesIn(ignored_key_groups()),
                         [](const auto& info) { return test_name_of(info.param); });

TEST(Terminal, AControlSequenceOf4000DigitsTypesNothing)
{
    TerminalSession session;
    ASSERT_TRUE(session.wait_for_text("--=>"));
    session.send_text("1");
    ASSERT_TRUE(session.wait_for_text("ENTER THE CROSSOVER FREQ. (Hz)"));
    session.send_bytes(long_sequence);
    session.send_text("25");
    ASSERT_TRUE(session.wait_for_text("--=> 25"));
    EXPECT_EQ(row_text(session.capture(), 4), "--=> 25");
}

// A shell's stale LINES and COLUMNS do not count: the terminal's own size does.
TEST(Terminal, TheTerminalsOwnSizeWinsOverLinesAndColumns)
{
    TerminalSession session({.environment = "LINES=10 COLUMNS=40"});
    ASSERT_TRUE(session.wait_for_text("--=>"));
    EXPECT_TRUE(screen_matches(session.capture(), load_fixture("menu.screen"), 1, 25));
    session.send_text("i0.7\r6.3\r");
    ASSERT_TRUE(session.wait_for_text("WOULD YOU LIKE TO DESIGN ANOTHER", 5s));
    EXPECT_TRUE(screen_matches(session.capture(), load_fixture("leveling_circuit.screen"), 1, 50));
}

// The keypad in application mode types its digits, point and Enter, as on a PC, on terminal types
// whose descriptions name its keys apart (tmux's) and as the keys of the cursor block (xterm's names
// the keypad's 5 its centre and 7, 9, 1, 3 Home, PgUp, End, PgDn). At the menu, a key no design has
// does nothing; the keypad's 1 chooses the first design.
struct KeypadCase {
    const char* name;
    const char* term;
    const char* in_the_field;  // tmux's key names
    const char* typed;
};
void PrintTo(const KeypadCase& c, std::ostream* os) { *os << c.name; }

class Keypad : public ::testing::TestWithParam<KeypadCase> {};

TEST_P(Keypad, TypesDigitsPointAndEnter)
{
    const KeypadCase& c = GetParam();
    TerminalSession session({.term = c.term});
    ASSERT_TRUE(session.wait_for_text("--=>"));
    ASSERT_EQ(session.pane_flag("keypad_flag"), "1");
    session.send_keys("KP. KP9");
    std::this_thread::sleep_for(200ms);
    EXPECT_TRUE(screen_matches(session.capture(), load_fixture("menu.screen"), 1, 25));
    session.send_keys("KP1");
    ASSERT_TRUE(session.wait_for_text("ENTER THE CROSSOVER FREQ. (Hz)"));
    session.send_keys(c.in_the_field);
    ASSERT_TRUE(session.wait_for_text(std::string("--=> ") + c.typed));
    session.send_keys("KPEnter");
    EXPECT_TRUE(session.wait_for_text("WHAT IS THE IMPEDANCE OF YOUR HIGH FREQUENCY DRIVER"));
    EXPECT_EQ(session.bells(), 0);
}

INSTANTIATE_TEST_SUITE_P(Terminal, Keypad,
                         ::testing::Values(KeypadCase{"Tmux", "tmux-256color", "KP2 KP5 KP0 KP0 KP.", "2500."},
                                           KeypadCase{"Xterm", "xterm-256color", "KP5 KP7 KP9 KP1 KP3", "57913"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Ctrl+Space sends NUL, the PC's extended key 0, 3: one key, not the start of another.
TEST(Terminal, CtrlSpaceDoesNotSwallowTheNextKey)
{
    TerminalSession session;
    ASSERT_TRUE(session.wait_for_text("--=>"));
    session.send_keys("C-Space");
    session.send_text("1");
    EXPECT_TRUE(session.wait_for_text("ENTER THE CROSSOVER FREQ. (Hz)"));
}

// A stray byte once made the program deaf and the next resize ended it.
TEST(Terminal, HearsEveryKeyAfterAStrayByteAndAResize)
{
    TerminalSession session;
    ASSERT_TRUE(session.wait_for_text("--=>"));
    session.send_text("1");
    ASSERT_TRUE(session.wait_for_text("ENTER THE CROSSOVER FREQ. (Hz)"));
    session.send_bytes("ff");
    session.resize(100, 40);
    session.send_text("2500\r");
    ASSERT_TRUE(session.wait_for_text("WHAT IS THE IMPEDANCE OF YOUR HIGH FREQUENCY DRIVER"));
    session.resize(80, 50);
    std::this_thread::sleep_for(100ms);
    EXPECT_FALSE(session.finished());
    session.send_keys("Escape");
    EXPECT_TRUE(session.wait_for_text("--=> 2500", 2s));
    EXPECT_FALSE(session.finished());
}

// A storm of resizes with stop and continue signals: the program keeps running and drawing.
// TARROWBY_STORM_ROUNDS sets a longer storm for a run by hand.
TEST(Terminal, SurvivesResizesWithStopAndContinue)
{
    const char* asked = std::getenv("TARROWBY_STORM_ROUNDS");
    const int rounds = asked != nullptr ? std::atoi(asked) : 500;
    TerminalSession session;
    ASSERT_TRUE(session.wait_for_text("--=>"));
    for (int round = 0; round < rounds; ++round) {
        session.resize(round % 2 == 0 ? 40 : 80, round % 2 == 0 ? 24 : 50);
        session.signal(SIGTSTP);
        session.signal(SIGCONT);
        session.signal(SIGWINCH);
        ASSERT_FALSE(session.finished()) << "ended in round " << round << " with status " << session.exit_status();
    }
    RecordProperty("rounds", rounds);
    session.resize(80, 50);
    session.signal(SIGCONT);
    ASSERT_FALSE(session.finished()) << "status " << session.exit_status();
    EXPECT_TRUE(
        session.wait_until([&] { return screen_matches(session.capture(), load_fixture("menu.screen"), 1, 25); }, 3s));
    session.send_text("i0.7\r6.3\r");
    ASSERT_TRUE(session.wait_for_text("WOULD YOU LIKE TO DESIGN ANOTHER", 5s));
    EXPECT_TRUE(screen_matches(session.capture(), load_fixture("leveling_circuit.screen"), 1, 50));
    session.signal(SIGTERM);
    ASSERT_TRUE(session.wait_until([&] { return session.finished() && !session.modes_after().empty(); }, 2s));
    EXPECT_EQ(session.modes_after(), session.modes_before());
    EXPECT_EQ(session.pane_flag("alternate_on"), "0");
    EXPECT_EQ(session.pane_flag("cursor_flag"), "1");
}

// On a terminal shorter than the screen, only a key that changes the screen brings the view back to the cursor.
TEST(Terminal, IgnoredKeysLeaveTheViewWhereThePageKeysPutIt)
{
    TerminalSession session({.width = 80, .height = 24});
    ASSERT_TRUE(session.wait_for_text("--=>"));
    session.send_text("i0.7\r6.3\r");
    ASSERT_TRUE(session.wait_for_text("WOULD YOU LIKE TO DESIGN ANOTHER", 5s));
    ScreenFixture schematic = load_fixture("leveling_circuit.screen");
    auto shows_the_top = [&] { return shows_rows_from(session.capture(), schematic, 1); };
    session.send_keys("PageUp PageUp");
    ASSERT_TRUE(session.wait_until(shows_the_top, 2s));
    session.send_keys("Up Home F1 x");
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(shows_the_top());
    session.send_text("y");
    EXPECT_TRUE(session.wait_for_text("rows 3-25 of 25"));
}

struct RefusedTerminal {
    const char* name;
    const char* term;
    const char* message;
};
void PrintTo(const RefusedTerminal& c, std::ostream* os) { *os << c.name; }

class RefusedTerminalType : public ::testing::TestWithParam<RefusedTerminal> {};

TEST_P(RefusedTerminalType, SaysWhyAndPointsToTheCommandLine)
{
    TerminalSession session({.width = 200, .term = GetParam().term});
    ASSERT_TRUE(session.wait_until([&] { return session.finished() && !session.modes_after().empty(); }, 3s));
    EXPECT_EQ(session.exit_status(), 1);
    EXPECT_EQ(session.modes_after(), session.modes_before());
    EXPECT_EQ(session.pane_flag("alternate_on"), "0");
    std::vector<std::string> rows = session.text_rows();
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0], std::string("tarrowby: ") + GetParam().message + "; see tarrowby --help");
    EXPECT_TRUE(rows.size() < 2 || rows[1].empty()) << rows[1];
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Terminal, RefusedTerminalType,
    ::testing::Values(RefusedTerminal{"Dumb", "dumb", "the terminal type 'dumb' cannot place the cursor"},
                      RefusedTerminal{"Unset", "", "TERM is unset, so the terminal type is unknown"},
                      RefusedTerminal{"Unknown", "no-such-terminal", "unknown terminal type 'no-such-terminal'"}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on
}

namespace {
// The program in a pseudo-terminal of its own, read byte for byte, in a
// process group of its own under a parent that waits for it as a shell with
// job control does: a stop signal stops it for real.
struct JobOptions {
    std::vector<std::pair<std::string, std::string>> environment = {};
    // Changes the terminal's settings before the program starts, as the user's stty would.
    void (*modes)(struct termios&) = nullptr;
};

class PtyProgram {
public:
    explicit PtyProgram(const JobOptions& options = {}) : options_(options)
    {
        int pid_pipe[2];
        if (pipe(pid_pipe) != 0)
            throw std::runtime_error("pipe");
        struct winsize size = {50, 80, 0, 0};
        parent_ = forkpty(&master_, nullptr, nullptr, &size);
        if (parent_ < 0)
            throw std::runtime_error("forkpty");
        if (parent_ == 0)
            run_as_job(pid_pipe[1], options_);
        close(pid_pipe[1]);
        if (read(pid_pipe[0], &program_, sizeof program_) != sizeof program_)
            program_ = -1;
        close(pid_pipe[0]);
    }

    ~PtyProgram()
    {
        if (!ended_) {
            kill(program_, SIGKILL);
            kill(program_, SIGCONT);
            waitpid(parent_, nullptr, 0);
        }
        close(master_);
    }

    pid_t pid() const { return program_; }
    int master() const { return master_; }
    void type(const std::string& bytes)
    {
        ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    // Everything the program wrote from here on.
    void mark() { mark_ = output_.size(); }
    std::string since_mark() const { return output_.substr(mark_); }

    bool read_until(const std::string& text, std::chrono::milliseconds timeout = 5s)
    {
        auto deadline = std::chrono::steady_clock::now() + timeout;
        while (output_.find(text, mark_) == std::string::npos) {
            auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0 || !read_some(static_cast<int>(left.count())))
                return false;
        }
        return true;
    }

    // Reads until the program has been quiet for the given time.
    void drain(std::chrono::milliseconds quiet = 100ms)
    {
        while (read_some(static_cast<int>(quiet.count()))) {
        }
    }

    // The status the program ended with (128 + the signal that ended it), or -1 if it did not end in time.
    // Without reading, the terminal stalls as one that has stopped reading does.
    int wait_for_end(std::chrono::milliseconds timeout = 3s, bool reading = true)
    {
        auto deadline = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < deadline) {
            if (reading)
                read_some(20);
            else
                std::this_thread::sleep_for(5ms);
            int status = 0;
            if (waitpid(parent_, &status, WNOHANG) == parent_) {
                ended_ = true;
                drain(20ms);
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
        }
        return -1;
    }

    // The process's state letter and its processor time in clock ticks.
    char state() const { return stat_field(3)[0]; }
    // The number of the system call the process is blocked in, -1 when it is running.
    int system_call() const
    {
        std::ifstream in("/proc/" + std::to_string(program_) + "/syscall");
        std::string first;
        in >> first;
        return first == "running" || first.empty() ? -1 : std::atoi(first.c_str());
    }
    long cpu_ticks() const { return std::atol(stat_field(14).c_str()) + std::atol(stat_field(15).c_str()); }

private:
    [[noreturn]] static void run_as_job(int pid_pipe, const JobOptions& options)
    {
        pid_t program = fork();
        if (program == 0) {
            setpgid(0, 0);
            signal(SIGTTOU, SIG_IGN);  // a background group may take the terminal so
            tcsetpgrp(STDIN_FILENO, getpid());
            signal(SIGTTOU, SIG_DFL);
            setenv("TERM", "xterm-256color", 1);
            setenv("LANG", "C.UTF-8", 1);
            unsetenv("LC_ALL");
            for (const auto& [name, value] : options.environment)
                setenv(name.c_str(), value.c_str(), 1);
            if (options.modes != nullptr) {
                struct termios modes {};
                tcgetattr(STDIN_FILENO, &modes);
                options.modes(modes);
                tcsetattr(STDIN_FILENO, TCSANOW, &modes);
            }
            execl(TARROWBY_BINARY, "tarrowby", static_cast<char*>(nullptr));
            _exit(127);
        }
        setpgid(program, program);
        [[maybe_unused]] ssize_t written = write(pid_pipe, &program, sizeof program);
        int status = 0;
        while (waitpid(program, &status, 0) == program || errno == EINTR) {
            if (WIFEXITED(status))
                _exit(WEXITSTATUS(status));
            if (WIFSIGNALED(status))
                _exit(128 + WTERMSIG(status));
        }
        _exit(126);
    }

    bool read_some(int timeout_ms)
    {
        struct pollfd readable = {master_, POLLIN, 0};
        if (poll(&readable, 1, timeout_ms) <= 0)
            return false;
        char chunk[4096];
        ssize_t got = read(master_, chunk, sizeof chunk);
        if (got <= 0)
            return false;
        output_.append(chunk, static_cast<std::size_t>(got));
        return true;
    }

    std::string stat_field(int number) const
    {
        std::ifstream in("/proc/" + std::to_string(program_) + "/stat");
        std::string line;
        std::getline(in, line);
        std::size_t after_name = line.rfind(')');
        if (after_name == std::string::npos)
            return "?";
        std::istringstream fields(line.substr(after_name + 2));
        std::string field;
        for (int i = 3; i <= number && fields >> field; ++i) {
        }
        return field;
    }

    JobOptions options_;
    int master_ = -1;
    pid_t parent_ = -1;
    pid_t program_ = -1;
    bool ended_ = false;
    std::string output_;
    std::size_t mark_ = 0;
};

const std::string alternate_screen_on = "\x1b[?1049h";
const std::string alternate_screen_off = "\x1b[?1049l";

// The restore sequence ends synchronized output too: the signal may have come in the middle of a refresh.
TEST(Terminal, EndingSignalEndsSynchronizedOutputAndLeavesTheAlternateScreen)
{
    PtyProgram program;
    ASSERT_TRUE(program.read_until("--=>"));
    program.drain();
    program.mark();
    kill(program.pid(), SIGUSR1);
    EXPECT_EQ(program.wait_for_end(), 128 + SIGUSR1);
    std::string restore = program.since_mark();
    EXPECT_NE(restore.find("\x1b[?2026l"), std::string::npos);
    EXPECT_NE(restore.find(alternate_screen_off), std::string::npos);
}

TEST(Terminal, IdlesWithoutUsingTheProcessor)
{
    PtyProgram program;
    ASSERT_TRUE(program.read_until("--=>"));
    program.drain(300ms);
    long before = program.cpu_ticks();
    std::this_thread::sleep_for(2s);
    long ticks = program.cpu_ticks() - before;
    RecordProperty("idle_ticks_in_2s", static_cast<int>(ticks));
    EXPECT_EQ(ticks, 0);
}

// The time from typing a lone Escape at the menu to the exit notice, the best of three.
std::chrono::milliseconds escape_to_notice(const JobOptions& options)
{
    auto best = std::chrono::milliseconds::max();
    for (int attempt = 0; attempt < 3; ++attempt) {
        PtyProgram program(options);
        if (!program.read_until("--=>"))
            return best;
        program.drain();
        program.mark();
        auto pressed = std::chrono::steady_clock::now();
        program.type("\x1b");
        if (!program.read_until("Thanks in advance.", 2s))
            return best;
        best = std::min(
            best, std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - pressed));
    }
    return best;
}

// A lone Escape waits as long as ESCDELAY says for the rest of a sequence that does not come.
TEST(Terminal, EscapeAtTheMenuShowsTheNoticeWithin50Milliseconds)
{
    auto best = escape_to_notice({.environment = {{"ESCDELAY", "25"}}});
    RecordProperty("escape_to_notice_ms", static_cast<int>(best.count()));
    std::printf("Escape to notice: %lld ms\n", static_cast<long long>(best.count()));
    EXPECT_LT(best, 50ms);
}

// Without ESCDELAY it waits 100 ms, and Escape still feels immediate.
TEST(Terminal, EscapeAtTheMenuWaits100MillisecondsAndStaysUnderHalfASecond)
{
    auto best = escape_to_notice({});
    RecordProperty("escape_to_notice_ms", static_cast<int>(best.count()));
    std::printf("Escape to notice without ESCDELAY: %lld ms\n", static_cast<long long>(best.count()));
    EXPECT_GE(best, 100ms);
    EXPECT_LT(best, 500ms);
}

// A PgUp split by a 30 ms pause in transit is PgUp, not Escape and the end of the program.
TEST(Terminal, APageKeySplitByAPauseDoesNotEndTheProgramAtTheQuestion)
{
    PtyProgram program;
    ASSERT_TRUE(program.read_until("--=>"));
    program.type("i0.7\r6.3\r");
    ASSERT_TRUE(program.read_until("WOULD YOU LIKE TO DESIGN ANOTHER"));
    program.drain();
    program.mark();
    program.type("\x1b");
    std::this_thread::sleep_for(30ms);
    program.type("[5~");
    EXPECT_FALSE(program.read_until("Thanks in advance.", 500ms));
    program.type("y");
    EXPECT_TRUE(program.read_until("THIS PROGRAM CALCULATES"));
}

// The terminal's signal keys, as the user's stty settings name them, do what
// they do in every terminal program: the terminal is restored first.
struct SignalKey {
    const char* name;
    const char* key;
    int status;
    void (*modes)(struct termios&) = nullptr;
};
void PrintTo(const SignalKey& c, std::ostream* os) { *os << c.name; }

class SignalKeyEnds : public ::testing::TestWithParam<SignalKey> {};

TEST_P(SignalKeyEnds, TheProgramWithTheTerminalRestored)
{
    const SignalKey& c = GetParam();
    PtyProgram program({.modes = c.modes});
    ASSERT_TRUE(program.read_until("--=>"));
    program.drain();
    program.mark();
    program.type(c.key);
    EXPECT_EQ(program.wait_for_end(), c.status);
    EXPECT_NE(program.since_mark().find(alternate_screen_off), std::string::npos);
    struct termios after {};
    tcgetattr(program.master(), &after);
    EXPECT_EQ(after.c_lflag & (ICANON | ECHO | ISIG), static_cast<tcflag_t>(ICANON | ECHO | ISIG));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Terminal, SignalKeyEnds,
    ::testing::Values(SignalKey{"CtrlC", "\x03", 128 + SIGINT},
                      SignalKey{"CtrlBackslash", "\x1c", 128 + SIGQUIT},
                      SignalKey{"InterruptKeySetToCtrlK", "\x0b", 128 + SIGINT,
                                [](struct termios& modes) { modes.c_cc[VINTR] = 0x0b; }},
                      SignalKey{"CtrlCAfterInterruptIsMovedIsAKey", "\x03\x0b", 128 + SIGINT,
                                [](struct termios& modes) { modes.c_cc[VINTR] = 0x0b; }}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// As a user meets the signal keys: the program started from an interactive shell, Ctrl+Z gives the
// shell its prompt back, fg redraws the field as it was typed (even where the shell took the terminal
// back before the program had given it back), and Ctrl+C ends the program at once with the terminal as
// it was and status 130.
TEST(Terminal, InAShellCtrlZAndFgKeepTheFieldAndCtrlCEndsWith130)
{
    TerminalSession session({.job_control = true});
    ASSERT_TRUE(session.wait_for_text("--=>"));
    session.send_text("i0.");
    ASSERT_TRUE(session.wait_for_text("0."));
    session.send_keys("C-z");
    // The shell watches the job's subshell, which stops at once: its notice may come before the
    // program has left the alternate screen, and go with it. The program's own state tells.
    auto program_state = [&] {
        std::ifstream stat("/proc/" + std::to_string(session.pid()) + "/stat");
        std::string pid, name, state;
        stat >> pid >> name >> state;
        return state;
    };
    ASSERT_TRUE(session.wait_until([&] { return program_state() == "T"; }, 3s));
    EXPECT_EQ(session.pane_flag("alternate_on"), "0");
    session.send_text("fg");
    session.send_keys("Enter");
    ASSERT_TRUE(session.wait_for_text("ENTER VOICE COIL INDUCTANCE", 3s));
    EXPECT_TRUE(session.wait_for_text("0.", 1s));
    EXPECT_EQ(session.pane_flag("alternate_on"), "1");
    session.send_text("7");
    session.send_keys("Enter");
    EXPECT_TRUE(session.wait_for_text("0.7", 3s));
    session.send_keys("C-c");
    ASSERT_TRUE(session.wait_until([&] { return session.finished(); }, 3s));
    EXPECT_EQ(session.exit_status(), 130);
    EXPECT_EQ(session.modes_after(), session.modes_before());
    EXPECT_EQ(session.pane_flag("alternate_on"), "0");
}

TEST(Terminal, InAShellCtrlBackslashEndsAsSigquitWithTheTerminalRestored)
{
    TerminalSession session({.job_control = true});
    ASSERT_TRUE(session.wait_for_text("--=>"));
    session.send_keys("C-\\\\");
    ASSERT_TRUE(session.wait_until([&] { return session.finished(); }, 3s));
    EXPECT_EQ(session.exit_status(), 128 + SIGQUIT);
    EXPECT_EQ(session.modes_after(), session.modes_before());
    EXPECT_EQ(session.pane_flag("alternate_on"), "0");
}

// Stopped by SIGTSTP from outside or by the suspend key, the program gives the terminal back before it
// stops: its modes, the keypad's normal mode (xterm's rmkx) and the normal screen. Continued as fg
// does, it takes back every mode it had, draws the screen whole with a field as it was typed, and
// reads keys as before, the keypad's in application mode too.
struct StopCase {
    const char* name;
    const char* typed_first;  // and what shows it
    const char* shown_first;
    const char* stop_key;  // empty: SIGTSTP from outside
    std::vector<const char*> redrawn;
    const char* typed_after;  // and what shows it
    const char* shown_after;
};
void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

const std::string keypad_mode_on = "\x1b[?1h\x1b=";
const std::string keypad_mode_off = "\x1b[?1l\x1b>";

class StopAndResume : public ::testing::TestWithParam<StopCase> {};

TEST_P(StopAndResume, GiveTheTerminalBackAndTakeEveryModeBack)
{
    const StopCase& c = GetParam();
    PtyProgram program;
    ASSERT_TRUE(program.read_until(keypad_mode_on));
    ASSERT_TRUE(program.read_until("--=>"));
    if (*c.typed_first != '\0') {
        program.type(c.typed_first);
        ASSERT_TRUE(program.read_until(c.shown_first));
    }
    program.drain();
    struct termios running {};
    tcgetattr(program.master(), &running);
    EXPECT_EQ(running.c_lflag & (ICANON | ECHO), 0u) << "raw while it runs";

    program.mark();
    if (*c.stop_key != '\0')
        program.type(c.stop_key);
    else
        kill(program.pid(), SIGTSTP);
    ASSERT_TRUE(program.read_until(alternate_screen_off, 2s));
    EXPECT_TRUE(program.read_until(keypad_mode_off, 2s));
    for (int i = 0; i < 100 && program.state() != 'T'; ++i)
        std::this_thread::sleep_for(10ms);
    ASSERT_EQ(program.state(), 'T');
    struct termios stopped {};
    tcgetattr(program.master(), &stopped);
    EXPECT_EQ(stopped.c_lflag & (ICANON | ECHO), static_cast<tcflag_t>(ICANON | ECHO)) << "modes given back";

    program.mark();
    kill(program.pid(), SIGCONT);  // as fg does
    EXPECT_TRUE(program.read_until(keypad_mode_on, 2s));
    EXPECT_TRUE(program.read_until(alternate_screen_on, 2s));
    for (const char* text : c.redrawn)
        EXPECT_TRUE(program.read_until(text, 2s)) << text;
    program.type(c.typed_after);
    EXPECT_TRUE(program.read_until(c.shown_after));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Terminal, StopAndResume,
    ::testing::Values(
        StopCase{"AtTheMenu", "", "", "", {"THIS PROGRAM CALCULATES", "--=>"}, "1", "ENTER THE CROSSOVER FREQ."},
        StopCase{"AtTheMenuThenTheKeypadsOne", "", "", "", {"THIS PROGRAM CALCULATES"}, "\x1bOq",
                 "ENTER THE CROSSOVER FREQ."},
        StopCase{"ByCtrlZInAField", "i0.", "0.", "\x1a", {"ENTER VOICE COIL INDUCTANCE", "0."}, "7\r6.3\r",
                 "11.29"}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

struct StalledSignal {
    const char* name;
    int signal_number;
    int status;
};
void PrintTo(const StalledSignal& c, std::ostream* os) { *os << c.name; }

class StalledTerminal : public ::testing::TestWithParam<StalledSignal> {};

// A terminal that has stopped reading: the program blocks writing a frame,
// and the signal still ends it within a second.
TEST_P(StalledTerminal, SignalEndsTheProgramWithinASecond)
{
    PtyProgram program;
    ASSERT_TRUE(program.read_until("--=>"));
    program.drain();
    const int write_call = 1;
    for (int i = 0; i < 2000 && program.system_call() != write_call; ++i) {
        kill(program.pid(), SIGWINCH);
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_EQ(program.system_call(), write_call) << "the program never blocked writing";
    auto sent = std::chrono::steady_clock::now();
    kill(program.pid(), GetParam().signal_number);
    EXPECT_EQ(program.wait_for_end(1s, false), GetParam().status);
    EXPECT_LT(std::chrono::steady_clock::now() - sent, 1s);
}

INSTANTIATE_TEST_SUITE_P(Terminal, StalledTerminal,
                         ::testing::Values(StalledSignal{"TERM", SIGTERM, 128 + SIGTERM},
                                           StalledSignal{"HUP", SIGHUP, 0}),
                         [](const auto& info) { return std::string(info.param.name); });
}

}  // namespace tarrowby
