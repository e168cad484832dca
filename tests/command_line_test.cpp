// The command line through the real binary: schematic rows as the interactive
// program draws them, colours, JSON, the list, help and version, and every
// kind of bad argument.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <nlohmann/json.hpp>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/cp437.h"
#include "design/designs.h"
#include "shell/menu.h"
#include "tests/lines.h"
#include "tests/screen_fixture.h"
#include "tests/scripted_console.h"
#include "tests/worked_examples.h"

namespace tarrowby {

namespace {
// Starts the built program in child processes and compares its output and exit status with screen
// fixtures, numbers worked out by hand and fixed messages. run() forks, reads the child's two
// output streams through pipes and returns them as an Outcome, while run_on_terminal() and
// refusal() give the child a pseudo-terminal, since colour and the interactive program depend on
// one. Text output is cut to its schematic and compared with rows taken from a fixture or from the
// menu run inside this process, and coloured output is first read back into screen cells.
// TARROWBY_BINARY must be a string literal with the program's path, because it is also joined to a
// shell command at compile time.
struct Outcome {
    // Stays -1 when the pipes could not be made, which no child can return; otherwise the value
    // wait_for gives.
    int status = -1;
    std::string out;
    std::string err;
};

// What the child finds as standard input: /dev/null, which reads as empty at once, or no open
// descriptor 0 at all.
enum class Input { null, closed };

// The default is empty input and NO_COLOR removed. An empty no_color string is not the same as
// nullptr: it sets the variable to nothing, and the colour test relies on the difference.
struct Environment {
    Input input = Input::null;
    const char* no_color = nullptr;  // unset
};

// Splits at white space, so neither an empty argument nor one holding a space or newline can be
// written this way; such cases pass a vector to run() instead.
std::vector<std::string> words(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> list;
    for (std::string word; in >> word;)
        list.push_back(word);
    return list;
}

// Runs in the child after a fork and does not return, so its changes to the environment and to
// descriptor 0 leave the test process as it was. Standard output and error must already be in
// place when it is called.
[[noreturn]] void exec_tarrowby(const std::vector<std::string>& arguments, const Environment& environment)
{
    // Both branches act, so a NO_COLOR set in the shell that runs the tests does not reach the
    // program and change the results.
    if (environment.no_color)
        setenv("NO_COLOR", environment.no_color, 1);
    else
        unsetenv("NO_COLOR");
    // With descriptor 0 closed, the next file the program opens gets the number 0, as after <&- in
    // a shell.
    if (environment.input == Input::closed)
        close(STDIN_FILENO);
    else
        dup2(open("/dev/null", O_RDONLY), STDIN_FILENO);
    // execv takes pointers to non-const characters but does not write through them, hence the
    // casts. The pointers refer to the strings in arguments, which the child holds in its own copy
    // of memory until the exec replaces it.
    std::vector<char*> argv{const_cast<char*>("tarrowby")};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    // execv finds the end of the list by this null pointer; there is no count.
    argv.push_back(nullptr);
    execv(TARROWBY_BINARY, argv.data());
    // Reached only when execv fails. _exit skips the exit handlers and the stdio buffers copied
    // from the test process, which exit would flush a second time; 127 is what a shell reports for
    // a command it cannot find, so a wrong binary path shows up as status 127.
    _exit(127);
}

// Follows the shell's convention: an exit code as it is, and a death by signal as 128 plus its
// number, so a segmentation fault (signal 11) gives 139 and cannot pass for the 0, 1 or 2 the
// tests expect.
int wait_for(pid_t child)
{
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Runs tarrowby with standard output and error on pipes.
Outcome run(const std::vector<std::string>& arguments, const Environment& environment = {})
{
    // Index 0 of each pair is the end to read, index 1 the end to write.
    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0)
        return {};
    pid_t child = fork();
    if (child == 0) {
        // The dup2 calls must come before the loop that closes the originals. Afterwards the child
        // holds the pipes only as descriptors 1 and 2, which survive the exec.
        dup2(out[1], STDOUT_FILENO);
        dup2(err[1], STDERR_FILENO);
        for (int fd : {out[0], out[1], err[0], err[1]})
            close(fd);
        exec_tarrowby(arguments, environment);
    }
    // The parent has to give up its own write ends: a pipe reports its end only when no process
    // holds it open for writing, so otherwise the loop below would see no end and stop only at the
    // timeout.
    close(out[1]);
    close(err[1]);
    Outcome result;
    // Both pipes are watched together. Reading one to its end first could hang, with the child
    // blocked on writing to the other once that one is full.
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* texts[2] = {&result.out, &result.err};
    int open_pipes = 2;
    // Ends when both pipes have closed, or when 10 seconds go by with nothing from either. The
    // limit starts anew at each poll, so a long run that keeps printing is not cut off.
    while (open_pipes > 0 && poll(fds, 2, 10000) > 0)
        for (int i = 0; i < 2; ++i) {
            // A closed pipe sets POLLHUP even though only POLLIN was asked for, so testing for any
            // event also catches the end and lets read return 0.
            if (fds[i].revents == 0)
                continue;
            char buffer[4096];
            ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                texts[i]->append(buffer, static_cast<std::size_t>(got));
            } else {
                close(fds[i].fd);
                // poll ignores an entry with a negative descriptor and clears its revents, so the
                // finished pipe is not read again while the other is still open.
                fds[i].fd = -1;
                --open_pipes;
            }
        }
    // The child is waited for only after its output is read: one blocked on a full pipe would
    // never exit.
    result.status = wait_for(child);
    return result;
}

// For arguments without blanks or empty strings, such as run("--json I 0 6.3"), which becomes four
// arguments.
Outcome run(const std::string& arguments, const Environment& environment = {})
{
    return run(words(arguments), environment);
}

// What the child wrote to the pseudo-terminal until it ended.
std::string output_to_end(int master, pid_t child)
{
    std::string output;
    char buffer[4096];
    // Stops at 0 or at an error. On Linux the master side fails with EIO once the last process has
    // closed the terminal, so an error here is the ordinary end of the output.
    for (ssize_t got; (got = read(master, buffer, sizeof buffer)) > 0;)
        output.append(buffer, static_cast<std::size_t>(got));
    close(master);
    wait_for(child);
    return output;
}

// Runs tarrowby with standard output on a pseudo-terminal; gives what it wrote there.
std::string run_on_terminal(const std::string& arguments, const char* no_color)
{
    int master = -1;
    // forkpty puts the child's standard input, output and error all on the terminal. exec_tarrowby
    // then moves input to /dev/null, so error messages would appear in the returned text together
    // with the output.
    pid_t child = forkpty(&master, nullptr, nullptr, nullptr);
    if (child == 0)
        exec_tarrowby(words(arguments), {Input::null, no_color});
    return output_to_end(master, child);
}

// The schematic of a design's text output, without the blank line and the parts list under it.
std::string schematic_of(const std::string& out)
{
    // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and so work only
    // in void functions. When the heading is missing the whole text is returned, and the
    // comparisons that follow show what was printed.
    std::size_t list = out.find("\n\n Parts:\n");
    EXPECT_NE(list, std::string::npos) << "no parts list";
    // The found text starts with two newlines. Adding 1 keeps the first, which ends the last
    // schematic row, and drops the second, which makes the blank line.
    return out.substr(0, list == std::string::npos ? out.size() : list + 1);
}

// Display columns of a line: its characters less the escape sequences.
int columns_of(const std::string& line)
{
    // Each turn of the loop skips escapes and then takes one UTF-8 character, counted as one
    // column. Escapes must be colour sequences, which end in m. For "\x1b[96mT\x1b[0m" the first
    // turn counts T; the second finds only the reset, and the decrement cancels the loop's
    // increment, leaving 1.
    int columns = 0;
    for (std::size_t at = 0; at < line.size(); ++columns) {
        // A loop, because one sequence may directly follow another, as when a reset is followed by
        // a new colour.
        while (line.compare(at, 2, "\x1b[") == 0)
            at = line.find('m', at) + 1;
        if (at < line.size())
            next_utf8(line, at);
        else
            --columns;
    }
    return columns;
}

// The prompt the interactive program puts below a schematic. It marks where the rows to compare
// stop, both in fixtures and on the live screen, and the command line's output has no such row.
const std::string question = " WOULD YOU LIKE TO DESIGN ANOTHER ?";

// On a row of spaces find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole row is
// erased. The same holds for an empty row.
std::string trimmed(std::string row) { return row.erase(row.find_last_not_of(' ') + 1); }

// The schematic rows a fixture shows, down to the last one above the question that shows anything.
std::vector<std::string> schematic_rows(const ScreenFixture& fixture)
{
    // Fixtures hold one CP437 byte per cell, while the program prints UTF-8, so each byte is
    // converted here. The spaces that fill a row to the screen's width are cut first.
    std::vector<std::string> rows;
    for (const std::string& glyphs : fixture.glyphs) {
        std::string row;
        for (char byte : trimmed(glyphs))
            row += utf8_glyph(static_cast<unsigned char>(byte));
        // rfind with position 0 tests only the start of the row. The question is plain ASCII,
        // which the conversion leaves unchanged.
        if (row.rfind(question, 0) == 0)
            break;
        rows.push_back(row);
    }
    // Only blank rows at the end go; those between parts of the drawing stay and must match too.
    while (!rows.empty() && rows.back().empty())
        rows.pop_back();
    return rows;
}

// The same cut for a live screen, whose rows count from 1. A screen without the question is taken
// down to its last row.
std::vector<std::string> schematic_rows(const Screen& screen)
{
    std::vector<std::string> rows;
    for (int row = 1; row <= screen.rows() && row_text(screen, row).rfind(question, 0) != 0; ++row)
        rows.push_back(row_text(screen, row));
    while (!rows.empty() && rows.back().empty())
        rows.pop_back();
    return rows;
}

// The design key and its values as one would type them on the command line.
std::string arguments_of(const WorkedExample& example, bool upper_case = false)
{
    char key = upper_case ? static_cast<char>(std::toupper(example.menu_key)) : example.menu_key;
    std::string arguments(1, key);
    for (const std::string& entry : example.entries)
        arguments += " " + entry;
    return arguments;
}

// Reads SGR-coloured UTF-8 lines back into screen cells (ANSI colour order to PC colours).
Screen screen_from_sgr(const std::string& text)
{
    // The two orders swap the bits for red and blue: in ANSI red is 1 and blue 4, on the PC red is
    // 4 and blue 1. Yellow, red plus green, is therefore 1 + 2 = 3 in one and 4 + 2 = 6 in the
    // other.
    const std::map<int, int> pc_of_ansi = {{0, 0}, {4, 1}, {2, 2}, {6, 3}, {1, 4}, {5, 5}, {3, 6}, {7, 7}};
    Screen screen;
    screen.reset(50, 7, 0);
    // Rows and columns count from 1. The colours start at 7 on 0, the same pair that code 0
    // restores, so text before the first escape has the default colours.
    int row = 1, column = 1, fg = 7, bg = 0;
    for (std::size_t at = 0; at < text.size();) {
        if (text[at] == '\n') {
            ++row, column = 1, ++at;
        } else if (text.compare(at, 2, "\x1b[") == 0) {
            // The parameters lie between the bracket and the m, split at semicolons and applied
            // from left to right, so "0;96" resets first and then sets the foreground.
            std::size_t end = text.find('m', at);
            std::istringstream parameters(text.substr(at + 2, end - at - 2));
            for (std::string parameter; std::getline(parameters, parameter, ';');) {
                // Codes 30 to 37 are the normal foregrounds and 90 to 97 the bright ones, which
                // are the PC colours from 8 up: 96 is ANSI 6, PC 3, so 8 + 3 = 11. Other codes,
                // such as 1 for bold, fail the test and do not pass unnoticed.
                int code = std::stoi(parameter);
                if (code == 0)
                    fg = 7, bg = 0;
                else if (code >= 30 && code <= 37)
                    fg = pc_of_ansi.at(code - 30);
                else if (code >= 90 && code <= 97)
                    fg = 8 + pc_of_ansi.at(code - 90);
                else if (code >= 40 && code <= 47)
                    bg = pc_of_ansi.at(code - 40);
                else
                    ADD_FAILURE() << "unexpected SGR parameter " << code;
            }
            at = end + 1;
        } else {
            // A negative result means that CP437 has no such character. The cell is then left as
            // reset made it, but the column still advances, so the rest of the line keeps its
            // place and the comparison fails only there.
            int glyph = unicode_to_cp437(next_utf8(text, at));
            if (row <= 50 && column <= 80 && glyph >= 0)
                screen.put(row, column,
                           Cell{static_cast<std::uint8_t>(glyph), static_cast<std::uint8_t>(fg),
                                static_cast<std::uint8_t>(bg)});
            ++column;
        }
    }
    return screen;
}

class WorkedExampleOnTheCommandLine : public ::testing::TestWithParam<WorkedExample> {};

// Six runs for each example: the key in both cases, each with no colour option, with auto and with
// never. On a pipe all three must give the same plain rows.
TEST_P(WorkedExampleOnTheCommandLine, PrintsTheSchematicRowsOfTheFixtureWithoutAnEscapeInAPipe)
{
    const WorkedExample& c = GetParam();
    for (bool upper_case : {false, true}) {
        for (const char* colour : {"", "--color=auto ", "--color=never "}) {
            Outcome result = run(colour + arguments_of(c, upper_case));
            EXPECT_EQ(result.status, 0) << colour;
            EXPECT_EQ(result.err, "");
            EXPECT_EQ(lines_of(schematic_of(result.out)), schematic_rows(load_fixture(c.schematic_fixture))) << colour;
            EXPECT_EQ(result.out.find('\x1b'), std::string::npos) << colour;
        }
    }
}

// The colours are compared as cells and not as bytes, so the program is free in how it groups its
// escape sequences.
TEST_P(WorkedExampleOnTheCommandLine, ColourAlwaysGivesTheFixturesColoursAsSgr)
{
    const WorkedExample& c = GetParam();
    Outcome result = run("--color=always " + arguments_of(c));
    ASSERT_EQ(result.status, 0);
    ScreenFixture fixture = load_fixture(c.schematic_fixture);
    int rows = static_cast<int>(schematic_rows(fixture).size());
    std::string schematic = schematic_of(result.out);
    // The number of rows is checked apart from the cells, since the comparison below covers only
    // rows 1 to rows and would not see extra lines.
    EXPECT_EQ(static_cast<int>(lines_of(schematic).size()), rows);
    EXPECT_TRUE(screen_matches(screen_from_sgr(schematic), fixture, 1, rows));
    // A line that sets a colour has to reset it before its newline, so that colour does not run on
    // when lines are cut out or paged. A line without any escape passes.
    for (const std::string& line : lines_of(schematic))
        EXPECT_TRUE(line.find('\x1b') == std::string::npos || line.ends_with("\x1b[0m")) << line;
}

// Every component printed with its conversion gives digits the schematic shows.
TEST_P(WorkedExampleOnTheCommandLine, JsonGivesEveryComponentWithTheSchematicsDigits)
{
    const WorkedExample& c = GetParam();
    Outcome json = run("--json " + arguments_of(c));
    ASSERT_EQ(json.status, 0);
    // A second run without --json gives the text in which the digits are looked for.
    std::string schematic = run(arguments_of(c)).out;
    nlohmann::json parsed = nlohmann::json::parse(json.out);
    // The key is reported in upper case even when it was typed in lower case.
    EXPECT_EQ(parsed["design"]["key"], std::string(1, static_cast<char>(std::toupper(c.menu_key))));
    const std::vector<std::string>& values = c.entries;
    ASSERT_EQ(parsed["inputs"].size(), values.size());
    // An entry is held as a float, so the text goes through stof before it is widened: 6.3 becomes
    // 6.30000019..., which is not equal to the double 6.3.
    for (std::size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(parsed["inputs"][i]["value"].get<double>(), static_cast<double>(std::stof(values[i])));
    // Without this an empty list would pass, as the loop below would have nothing to check.
    ASSERT_FALSE(parsed["components"].empty());
    for (const auto& component : parsed["components"]) {
        std::string unit = component["unit"];
        char digits[64];
        // The schematic gives ohms one decimal and two spaces before the unit, as in "6.3  ohms",
        // and the other units two decimals and one space, as in "22.08 uF". The search text is
        // built in that form.
        std::snprintf(digits, sizeof digits, unit == "ohms" ? "%.1f" : "%.2f", component["value"].get<double>());
        EXPECT_NE(schematic.find(std::string(digits) + (unit == "ohms" ? "  " : " ") + unit), std::string::npos)
            << component["name"] << " " << digits << " " << unit;
    }
}

INSTANTIATE_TEST_SUITE_P(CommandLine, WorkedExampleOnTheCommandLine, ::testing::ValuesIn(worked_examples()),
                         [](const auto& info) { return std::string(info.param.name); });

// One set of entries that goes both to the binary as arguments and to the interactive menu as
// keystrokes, without a fixture.
struct NewEntries {
    const char* design;
    const char* values;
    // How many leading rows of the printed schematic the 50-row screen can no longer show. With 0,
    // as in the cases listed, the two must agree in full.
    std::size_t rows_scrolled_off;
    // Looked for in the whole output, not only the schematic. For "1 1800 4 6", 0.159 / (4 x 1800)
    // gives 22.08 uF and 6 / (2 pi x 1800) gives 0.53 mH.
    std::vector<std::string> shown;  // printed values worked out apart from the program
};

// gtest finds this by argument-dependent lookup and prints a failing case with it; otherwise it
// would print the raw bytes of the struct.
void PrintTo(const NewEntries& c, std::ostream* os) { *os << c.design << " " << c.values; }

class NewEntriesOnTheCommandLine : public ::testing::TestWithParam<NewEntries> {};

// The interactive program, typed the same entries, shows the same rows; a
// heading it scrolled away comes first in the output.
TEST_P(NewEntriesOnTheCommandLine, PrintsWhatTheInteractiveSchematicShows)
{
    const NewEntries& c = GetParam();
    Outcome result = run(std::string(c.design) + " " + c.values);
    ASSERT_EQ(result.status, 0) << result.err;
    std::vector<std::string> printed = lines_of(schematic_of(result.out));

    ScriptedConsole console;
    // The menu takes the design key as a single keystroke with no Return, while each value ends
    // with one.
    std::string keys = c.design;
    for (const std::string& value : words(c.values))
        keys += value + "\r";
    console.type(keys);
    // The menu runs in this process on the scripted console, whereas the rows above came from the
    // separate binary, so the two ways into the program are compared with each other.
    run_script([&] { run_menu(console.screen()); });
    std::vector<std::string> interactive = schematic_rows(console.screen());

    // Has to stop the test on failure: the iterator below is moved forward by rows_scrolled_off
    // and would pass the end of a shorter list.
    ASSERT_EQ(printed.size(), interactive.size() + c.rows_scrolled_off);
    EXPECT_EQ(std::vector<std::string>(printed.begin() + static_cast<long>(c.rows_scrolled_off), printed.end()),
              interactive);
    if (c.rows_scrolled_off > 0) {
        EXPECT_NE(printed[0].find("CROSSOVER at 0 and 0 Hz"), std::string::npos) << printed[0];
    }
    for (const std::string& value : c.shown)
        EXPECT_NE(result.out.find(value), std::string::npos) << value;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    CommandLine, NewEntriesOnTheCommandLine,
    ::testing::Values(
        NewEntries{"1", "1800 4 6", 0, {"CROSSOVER at 1800 Hz", "22.08 uF", "0.53 mH", "(4.0 ohms)", "(6.0 ohms)"}},
        NewEntries{"3", "3150.5 8 4", 0, {}},
        NewEntries{"5", "90 .5 16", 0, {}},
        NewEntries{"7", "1200 8 8", 0,
                   {"8.79 uF", "17.58 uF", "0.67 mH", "3.00 mH", "2.00 mH", "1.00 mH", "26.39 uF", "5.86 uF"}},
        NewEntries{"2", "500 8 8 8", 0, {"CROSSOVER at 500 and 5000 Hz"}},
        NewEntries{"4", "99.5 4 6 8", 0, {}},
        NewEntries{"6", ".001 .01 .01 .01", 0, {"CROSSOVER at 0 and 0 Hz"}},
        NewEntries{"8", ".001 .01 .01 .01", 0, {"CROSSOVER at 0 and 0 Hz"}},
        NewEntries{"I", "1.2 5.6", 0, {"24.49 uF", "7.0  ohms"}},
        NewEntries{"r", "5.8 .38 4.2 42", 0, {"1719.82 uF", "8.35 mH", "6.3  ohms"}},
        NewEntries{"N", "28 6", 0, {"1072.50 uF", "26.78 mH", "6.0  ohms"}}),
    [](const auto& info) { return std::string("Design") + info.param.design; });
// clang-format on

TEST(CommandLine, JsonKeepsTheStoredValueSoThatATieRoundsAsOnTheSchematic)
{
    // R1 = 1.25 Re is exact for these; "%.1f" rounds each tie to the even digit.
    struct Tie {
        const char* re;
        double r1;
        const char* shown;
    };
    // One tie goes up and the other down. Rounding halves up would turn 1.25 into 1.3, and
    // rounding them down would turn 12498.75 into 12498.7, so only rounding to the even digit
    // satisfies both.
    for (Tie tie : {Tie{"9999", 12498.75, "12498.8"}, Tie{"1", 1.25, "1.2"}}) {
        nlohmann::json parsed = nlohmann::json::parse(run(std::string("--json I 1.2 ") + tie.re).out);
        EXPECT_EQ(parsed["design"], (nlohmann::json{{"key", "I"}, {"name", "impedance leveling circuit"}}));
        EXPECT_EQ(parsed["components"][1]["name"], "R1");
        // An exact comparison, since both numbers have finite binary forms. JSON that carried the
        // rounded 12498.8 would fail here.
        EXPECT_EQ(parsed["components"][1]["value"].get<double>(), tie.r1);
        char digits[32];
        std::snprintf(digits, sizeof digits, "%.1f", parsed["components"][1]["value"].get<double>());
        EXPECT_EQ(std::string(digits), tie.shown);
        EXPECT_NE(run(std::string("I 1.2 ") + tie.re).out.find(std::string(tie.shown) + "  ohms"), std::string::npos);
    }
}

TEST(CommandLine, JsonIsOneObjectOfDesignInputsAndComponentsWithAZeroAsTheValueComputedWith)
{
    // A zero inductance is accepted and computed with as 1e-6, unlike a zero resistance Re, which
    // the bad arguments below show refused.
    Outcome result = run("--json I 0 6.3");
    ASSERT_EQ(result.status, 0);
    // Compares the raw text because nlohmann::json sorts an object's keys when it parses, which
    // would hide the order they were written in. The digits 9.99999997 begin the float nearest to
    // 1e-6 widened to a double.
    EXPECT_EQ(result.out.rfind("{\"design\":{\"key\":\"I\",\"name\":\"impedance leveling circuit\"},"
                               "\"inputs\":[{\"name\":\"Le\",\"value\":9.99999997",
                               0),
              0u)
        << result.out;
    nlohmann::json parsed = nlohmann::json::parse(result.out);
    EXPECT_EQ(parsed["inputs"][0]["value"].get<double>(), static_cast<double>(1e-6f));
    std::vector<std::string> names;
    for (const auto& component : parsed["components"]) {
        names.push_back(component["name"]);
        EXPECT_EQ(component["unit"], names.back()[0] == 'C' ? "uF" : "ohms");
    }
    EXPECT_EQ(names, (std::vector<std::string>{"C1", "R1"}));
}

// The rule in order of strength: --color=always or never decides; otherwise a NO_COLOR that is not
// empty turns colour off; otherwise it depends on whether output is a terminal.
TEST(CommandLine, ColourAutoColoursOnATerminalUnlessNoColorIsSet)
{
    EXPECT_NE(run_on_terminal("1 2500 6 8", nullptr).find("\x1b["), std::string::npos);
    // An empty NO_COLOR counts as not set.
    EXPECT_NE(run_on_terminal("1 2500 6 8", "").find("\x1b["), std::string::npos);
    EXPECT_EQ(run_on_terminal("1 2500 6 8", "1").find('\x1b'), std::string::npos);
    EXPECT_EQ(run_on_terminal("--color=never 1 2500 6 8", nullptr).find('\x1b'), std::string::npos);
    // Here the output is a pipe and NO_COLOR is set, either of which would turn colour off under
    // auto, yet the option wins.
    EXPECT_NE(run("--color=always 1 2500 6 8", {Input::null, "1"}).out.find("\x1b["), std::string::npos);
}

TEST(CommandLine, ListsEveryDesignWithItsEntriesAndFieldLengths)
{
    Outcome result = run("--list");
    EXPECT_EQ(result.status, 0);
    std::vector<std::string> lines = lines_of(result.out);
    // One line for each menu key: 1 to 8, I, R and N. It must be an ASSERT, because the lines are
    // indexed up to 10 below.
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_EQ(trimmed(lines[0].substr(0, 40)), "1  first order Butterworth two-way");
    // The two leading spaces separate the entries from the design's name, so the check does not
    // depend on the column where they begin. The number after each colon is the longest entry
    // taken: f_c:6 is why "1234567" is refused further down.
    EXPECT_EQ(lines[0].substr(lines[0].find("  f_c")), "  f_c:6 Z_h:3 Z_l:3");
    EXPECT_EQ(lines[7].substr(lines[7].find("  f_lo")), "  f_lo:4 Z_h:3 Z_m:3 Z_l:3");
    EXPECT_EQ(lines[8].rfind("I  impedance leveling circuit", 0), 0u);
    EXPECT_EQ(lines[8].substr(lines[8].find("  Le")), "  Le:5 Re:4");
    EXPECT_EQ(lines[9].substr(lines[9].find("  Re")), "  Re:4 Qes:5 Qms:5 Fs:5");
    EXPECT_EQ(lines[10].substr(lines[10].find("  Fs")), "  Fs:5 Z_rated:3");
}

TEST(CommandLine, HelpAndVersionGoToStandardOutputWithStandardInputClosed)
{
    // Neither option reads any input, so a missing descriptor 0 must make no difference to them.
    for (Input input : {Input::null, Input::closed}) {
        Outcome version = run("--version", {input});
        EXPECT_EQ(version.status, 0);
        // The whole output is compared, so this text and the one for -V below change together with
        // the program's version.
        EXPECT_EQ(version.out, "tarrowby 1.5\n");
        EXPECT_EQ(version.err, "");
        EXPECT_EQ(run("-V", {input}).out, "tarrowby 1.5\n");
        // The last form is a design short of two values: help is given before missing values are
        // complained of.
        for (const char* help : {"--help", "-h", "3 2500 --help"}) {
            Outcome result = run(help, {input});
            EXPECT_EQ(result.status, 0) << help;
            EXPECT_EQ(result.err, "") << help;
            for (const char* text : {"Usage: tarrowby", "--color=WHEN", "--json", "--list", "NO_COLOR",
                                     "N  resonance smoothing RLC series notch filter not using Q's", "Z_rated"})
                EXPECT_NE(result.out.find(text), std::string::npos) << help << ": " << text;
        }
    }
}

// The interactive program started on a pseudo-terminal of this type (unset
// for nullptr), or with standard input on /dev/null: what it prints when it
// cannot run.
std::string refusal(const char* term, bool on_terminal = true)
{
    // The type is spelled out because a bare {} would fit both overloads of run(). With no
    // arguments the interactive program starts, here with /dev/null as its input.
    if (!on_terminal)
        return run(std::vector<std::string>{}).err;
    int master = -1;
    pid_t child = forkpty(&master, nullptr, nullptr, nullptr);
    if (child == 0) {
        if (term)
            setenv("TERM", term, 1);
        else
            unsetenv("TERM");
        // Calls execl directly and not through exec_tarrowby, which would move standard input off
        // the terminal and bring on a different refusal from the one about TERM.
        execl(TARROWBY_BINARY, "tarrowby", static_cast<char*>(nullptr));
        _exit(127);
    }
    std::string output = output_to_end(master, child);
    // The terminal turns each newline into a carriage return and a newline. Left in, the carriage
    // return would count as one more column in columns_of.
    std::erase(output, '\r');
    return output;
}

TEST(CommandLine, HelpListAndRefusalsFitEightyColumns)
{
    std::vector<std::pair<std::string, std::string>> outputs{{"--help", run("--help").out},
                                                             {"--list", run("--list").out},
                                                             {"not a terminal", refusal(nullptr, false)},
                                                             {"TERM unset", refusal(nullptr)},
                                                             {"TERM=dumb", refusal("dumb")},
                                                             {"TERM unknown", refusal("no-such-terminal")}};
    for (const auto& [what, text] : outputs) {
        // A program that printed nothing would otherwise pass the width check.
        EXPECT_NE(text, "") << what;
        for (const std::string& line : lines_of(text))
            EXPECT_LE(columns_of(line), 80) << what << ": " << line;
    }
}

TEST(CommandLine, AnOutputThatCannotBeWrittenEndsWithStatus1)
{
    // Every write to /dev/full fails with "no space left". The order of redirections matters:
    // standard error is first sent to the pipe and only then standard output to the device; the
    // other way round, the message would go to the device too. The shell's echo adds the exit
    // status, which the text below then includes.
    FILE* pipe = popen(TARROWBY_BINARY " 1 2500 6 8 2>&1 >/dev/full; echo status=$?", "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe))
        output += buffer;
    pclose(pipe);
    EXPECT_EQ(output, "tarrowby: cannot write to standard output: No space left on device\nstatus=1\n");
}

// One refused command line. The message leaves out the "tarrowby: " in front and the newline
// behind, which the test adds.
struct BadArguments {
    // A vector and not one string, because some cases hold an empty argument, a newline or an
    // escape character, which words() would lose or split.
    std::vector<std::string> arguments;
    const char* message;
};

// The quotes keep an empty argument visible in a failure message.
void PrintTo(const BadArguments& c, std::ostream* os)
{
    for (const std::string& argument : c.arguments)
        *os << "\"" << argument << "\" ";
}

// A test name spelling out the arguments: "3_2500_6_12point5", "minusminusjson".
std::string name_of_arguments(const std::vector<std::string>& arguments)
{
    // gtest takes only letters, digits and underscores in a test's name and wants each name once
    // in a suite. Characters outside the few named below become x, so two cases that differ only
    // in such characters would clash.
    std::string name;
    for (const std::string& argument : arguments) {
        if (!name.empty())
            name += '_';
        // An empty argument would otherwise leave no trace, and the name could equal that of a
        // case without it.
        if (argument.empty())
            name += "empty";
        for (char c : argument) {
            // Works byte by byte, so a two-byte UTF-8 letter gives two x. The cast is needed
            // because isalnum is undefined for negative values, which such bytes have where char
            // is signed. "--color=never" becomes "minusminuscolorisnever".
            if (std::isalnum(static_cast<unsigned char>(c)))
                name += c;
            else
                name += c == '.' ? "point" : c == '-' ? "minus" : c == '=' ? "is" : "x";
        }
    }
    return name;
}

class BadArgumentsOnTheCommandLine : public ::testing::TestWithParam<BadArguments> {};

// Status 2 stands for arguments that are refused, apart from the 1 given when output cannot be
// written. Standard output must stay empty, so a program reading the pipe does not take the
// message for a result.
TEST_P(BadArgumentsOnTheCommandLine, GiveOneLineOnStandardErrorAndStatus2)
{
    Outcome result = run(GetParam().arguments);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "tarrowby: " + std::string(GetParam().message) + "\n");
    // Measures only the first line, without its newline. Long or unprintable arguments must
    // therefore be shortened or escaped in the message, as the last cases in the list show.
    EXPECT_LE(columns_of(result.err.substr(0, result.err.find('\n'))), 80) << result.err;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    CommandLine, BadArgumentsOnTheCommandLine,
    ::testing::Values(
        BadArguments{{"3", "2500", "6", "12.5"},
                     "the woofer impedance takes at most 3 characters, got \"12.5\""},
        BadArguments{{"1", "1234567", "6", "8"},
                     "the crossover frequency takes at most 6 characters, got \"1234567\""},
        BadArguments{{"2", "12.55", "6", "8", "4"},
                     "the lower cutoff frequency takes at most 4 characters, got \"12.55\""},
        BadArguments{{"3", "2500", "-5", "8"}, "the tweeter impedance takes digits and at most one point, got \"-5\""},
        BadArguments{{"3", "2500", "6", "-.5"}, "a VALUE takes digits and at most one point, got \"-.5\""},
        BadArguments{{"3", "2500", "6", "8a"}, "the woofer impedance takes digits and at most one point, got \"8a\""},
        BadArguments{{"3", "1.2.", "6", "8"},
                     "the crossover frequency takes digits and at most one point, got \"1.2.\""},
        BadArguments{{"3", "2500", "6", "1e3"}, "the woofer impedance takes digits and at most one point, got \"1e3\""},
        BadArguments{{"3", "2500", "", "8"},
                     "the tweeter impedance needs a value, got \"\""},
        BadArguments{{"3", "2500", "6"}, "design 3 takes 3 values (f_c Z_h Z_l); Z_l is missing"},
        BadArguments{{"r"}, "design R takes 4 values (Re Qes Qms Fs); Re is missing"},
        BadArguments{{"3", "2500", "6", "8", "4"}, "design 3 takes 3 values (f_c Z_h Z_l), got an extra \"4\""},
        BadArguments{{"9", "1"}, "DESIGN is a menu key (1 2 3 4 5 6 7 8 I R N), got \"9\""},
        BadArguments{{"x"}, "DESIGN is a menu key (1 2 3 4 5 6 7 8 I R N), got \"x\""},
        BadArguments{{"33", "1"}, "DESIGN is a menu key (1 2 3 4 5 6 7 8 I R N), got \"33\""},
        BadArguments{{"--json"}, "a DESIGN is needed, a menu key (1 2 3 4 5 6 7 8 I R N), and its values"},
        BadArguments{{"--bogus", "3"}, "the following argument was not expected: --bogus"},
        BadArguments{{"3", "2500", "-x", "8"}, "the following argument was not expected: -x"},
        BadArguments{{"--color=sometimes", "1", "1", "1", "1"},
                     "--color: takes auto, always or never, got \"sometimes\""},
        BadArguments{{"--color"}, "--color needs a value (WHEN)"},
        BadArguments{{"--response", "--tolerance=5", "--seed"}, "--seed needs a value (S)"},
        BadArguments{{"--color=never", "--color=always", "3", "2500", "6", "8"},
                     "--color is given 2 times; give it once"},
        BadArguments{{"--response", "--tolerance=5", "--tolerance=6", "3", "2500", "6", "8"},
                     "--tolerance is given 2 times; give it once"},
        BadArguments{{"3", "0", "6", "8"}, "the crossover frequency must be above 0 Hz, got \"0\""},
        BadArguments{{"--response", "3", "2500", "6", "00"}, "the woofer impedance must be above 0 ohms, got \"00\""},
        BadArguments{{"--json", "8", ".", "6", "8", "4"}, "the lower cutoff frequency must be above 0 Hz, got \".\""},
        BadArguments{{"N", "0.0", "6"}, "the resonance frequency must be above 0 Hz, got \"0.0\""},
        BadArguments{{"I", "1.2", "0"}, "the voice-coil resistance must be above 0 ohms, got \"0\""},
        BadArguments{{"3", "-2500", "6", "8"}, "f_c takes digits and at most one point, got \"-2500\""},
        BadArguments{{"2", "-123", "8", "8", "4"}, "f_lo takes digits and at most one point, got \"-123\""},
        BadArguments{{"--response", "--zma", "woofer", "w.zma", "3", "2500", "6", "8"},
                     "--zma takes ROLE=FILE, got \"woofer\""},
        BadArguments{{"--frd", "tweeter", "t.frd", "--response", "3", "2500", "6", "8"},
                     "--frd takes ROLE=FILE, got \"tweeter\""},
        BadArguments{{"--list", "3"}, "--list takes no design or values, got \"3\""},
        BadArguments{{"--list", "--json"}, "--json and --list do not go together"},
        BadArguments{{"--parts=E48", "1", "2500", "6", "8"}, "--parts: takes E6, E12 or E24, got \"E48\""},
        BadArguments{{"--parts", "1", "2500", "6", "8"}, "--parts: takes E6, E12 or E24, got \"1\""},
        BadArguments{{"--list", "--response"}, "--list and --response do not go together"},
        BadArguments{{"--list", "--parts=E6"}, "--list and --parts do not go together"},
        BadArguments{{"--response"}, "a DESIGN is needed, a menu key (1 2 3 4 5 6 7 8 I R N), and its values"},
        BadArguments{{"2", "12345678901234567890123456789012345678901234567890", "6", "8", "4"},
                     "the lower cutoff frequency takes at most 4 characters, got \"123456...\""},
        BadArguments{{"--unknown-option-of-many-words-that-goes-on-and-on-beyond-any-line"},
                     "the following argument was not expected: --unknown-option-of-many-..."},
        BadArguments{{"\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9"},
                     "DESIGN is a menu key (1 2 3 4 5 6 7 8 I R N), got \"\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9...\""},
        BadArguments{{"3\n4"}, "DESIGN is a menu key (1 2 3 4 5 6 7 8 I R N), got \"3\\x0a4\""},
        BadArguments{{"3", "25\x1b[2J", "6", "8"},
                     "f_c takes digits and at most one point, got \"25\\x1b[2J\""},
        BadArguments{{"--json=maybe", "1", "2500", "6", "8"}, "--json takes no value, got \"--json=maybe\""},
        BadArguments{{"--json=0", "1", "2500", "6", "8"}, "--json takes no value, got \"--json=0\""},
        BadArguments{{"--response=yes", "1", "2500", "6", "8"}, "--response takes no value, got \"--response=yes\""},
        BadArguments{{"--list="}, "--list takes no value, got \"--list=\""},
        BadArguments{{"--help=me"}, "--help takes no value, got \"--help=me\""},
        BadArguments{{"--parts=", "--json", "1", "2500", "6", "8"}, "--parts: takes E6, E12 or E24, got \"\""},
        BadArguments{{"--color=", "1", "2500", "6", "8"}, "--color: takes auto, always or never, got \"\""},
        BadArguments{{"--response", "3", "2500", "6"},
                     "design 3 takes 3 values (f_c Z_h Z_l); Z_l is missing"}),
    [](const auto& info) { return name_of_arguments(info.param.arguments); });
// clang-format on

// --response for every worked example, and lines of its summary worked out by
// hand: a first-order section is 3 dB down 0.24 % beyond its corner 1/(2 pi R C)
// or R/(2 pi L) (C1 = 10.60 uF into 6 ohms: 2502 Hz; L1 = 0.5096 mH into 8
// ohms: 2499 Hz); the fourth-order Linkwitz-Riley pair is 3 dB down at
// 1.2477 f_c and 6 dB at f_c; the leveling driver peaks at 20 kHz at
// |6.3 + j 2 pi 20000 x 0.7 mH| = 88.19 ohms; the driver of the notch with
// Q's at Fs at Re (1 + Qms / Qes) = 6.3 x (1 + 3.1 / 0.45) = 49.70 ohms; the
// notch without Q's is tuned to Fs / (2 pi sqrt(0.02252)) = 37.1 Hz, where it
// is its resistor, 8 ohms.
struct ResponseCase {
    char menu_key;
    // Compared as whole lines, spacing included. An empty list leaves only the checks that hold
    // for any design: status, width, title and axis.
    std::vector<std::string> summary;  // lines the summary has
};

void PrintTo(const ResponseCase& c, std::ostream* os) { *os << "design " << c.menu_key; }

class ResponseOnTheCommandLine : public ::testing::TestWithParam<ResponseCase> {};

TEST_P(ResponseOnTheCommandLine, PrintsAPlotOfEightyColumnsAndItsSummaryInAPipe)
{
    const WorkedExample& example = worked_example(GetParam().menu_key);
    Outcome result = run("--response " + arguments_of(example));
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out.find('\x1b'), std::string::npos);
    std::vector<std::string> lines = lines_of(result.out);
    // Ends the test before lines[0] is read from an output that may be empty, and makes sure there
    // is a plot and not just a few lines.
    ASSERT_GT(lines.size(), 26u);
    EXPECT_NE(lines[0].find(find_design(example.menu_key)->name), std::string::npos) << lines[0];
    for (const std::string& line : lines)
        EXPECT_LE(columns_of(line), 80) << line;
    // The axis is compared to the character, so a change in the plot's width or margin shows here.
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "   Hz 20      50      100    200       500    1k      2k       5k      10k   20k"),
              lines.end());
    for (const std::string& line : GetParam().summary)
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line << "\n" << result.out;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    CommandLine, ResponseOnTheCommandLine,
    ::testing::Values(ResponseCase{'1', {"tweeter          2.51 kHz             1.45 kHz",
                                         "woofer           2.49 kHz             4.31 kHz"}},
                      ResponseCase{'7', {"tweeter          3.12 kHz             2.50 kHz",
                                         "woofer           2.00 kHz             2.50 kHz"}},
                      ResponseCase{'3', {}}, ResponseCase{'5', {}}, ResponseCase{'2', {}}, ResponseCase{'4', {}},
                      ResponseCase{'6', {}}, ResponseCase{'8', {}},
                      ResponseCase{'i', {"driver: peak 88.19 ohms at 20.0 kHz"}},
                      ResponseCase{'r', {"driver: peak 49.70 ohms at 35.0 Hz"}},
                      ResponseCase{'n', {"notch: lowest 8.00 ohms at 37.1 Hz", "notch tuned to 37.1 Hz"}}),
    [](const auto& info) { return std::string("Design") + info.param.menu_key; });
// clang-format on

// A percentage prints as it reads back, so that a tolerance accepted below 50
// never prints as the 50 that is refused, and -0 as 0.
TEST(CommandLine, TheTolerancePrintsAsTheNumberTaken)
{
    // The middle value is the hard one: printed with six significant digits it would read 50, a
    // percentage the option refuses.
    for (auto [given, shown] : {std::pair{"-0", "0"}, {"49.99999999999999", "49.99999999999999"}, {"2.5", "2.5"}}) {
        // Only the printed percentage is looked at, so a small number of trials is enough.
        Outcome result = run("--response --trials=20 --tolerance=" + std::string(given) + " 3 2500 6 8");
        ASSERT_EQ(result.status, 0) << result.err;
        std::string parts = std::string(" with ") + shown + " % parts\n";
        // The percentage appears in two places, after the number of trials and after a frequency,
        // and both must show the same text.
        EXPECT_NE(result.out.find(" trials" + parts), std::string::npos) << result.out;
        EXPECT_NE(result.out.find("Hz" + parts), std::string::npos) << result.out;
    }
}

// Le = 99999 mH and Re = 1 milliohm: the driver alone peaks at 20 kHz at
// 2 pi x 20000 Hz x 99.999 H = 1.2566e7 ohms, given in a readable form.
TEST(CommandLine, AnImpedanceOfMillionsOfOhmsPrintsWithAnExponent)
{
    Outcome result = run("--response I 99999 .001");
    ASSERT_EQ(result.status, 0) << result.err;
    // The newlines on both sides make this a match of the whole line, so no further digits or
    // words can surround the figure.
    EXPECT_NE(result.out.find("\ndriver: peak 1.26e+07 ohms at 20.0 kHz\n"), std::string::npos) << result.out;
}

TEST(CommandLine, ResponseInColourAlwaysOrOnATerminalUnlessNoColorIsSet)
{
    // NO_COLOR is set and the output is a pipe, so the colour comes from the option alone. The
    // width check below leaves the escapes out of the count.
    Outcome always = run("--response --color=always 8 350 6 8 4", {Input::null, "1"});
    EXPECT_NE(always.out.find("\x1b[96m"), std::string::npos);  // the tweeter's colour
    for (const std::string& line : lines_of(always.out))
        EXPECT_LE(columns_of(line), 80) << line;
    EXPECT_NE(run_on_terminal("--response 8 350 6 8 4", nullptr).find("\x1b["), std::string::npos);
    EXPECT_EQ(run_on_terminal("--response 8 350 6 8 4", "1").find('\x1b'), std::string::npos);
}

TEST(CommandLine, ResponseAsJsonGivesEveryCurveAtEveryFrequency)
{
    Outcome result = run("--response --json 4 350 6 8 4");
    ASSERT_EQ(result.status, 0);
    nlohmann::json parsed = nlohmann::json::parse(result.out);
    // Each curve must have as many points as there are frequencies, since a reader of the JSON
    // pairs them by index.
    ASSERT_EQ(parsed["frequencies"].size(), 241u);
    std::vector<std::string> names;
    for (const auto& curve : parsed["curves"]) {
        names.push_back(curve["name"]);
        EXPECT_EQ(curve["db"].size(), 241u);
        EXPECT_EQ(curve["phase_deg"].size(), 241u);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"tweeter", "midrange", "woofer", "sum"}));
    // The schematic's note: "This circuit gives a 2 dB gain in midrange SPL."
    EXPECT_NEAR(parsed["summary"]["sum"]["max_deviation_db"].get<double>(), 2, 0.25);

    // An impedance design gives its curves in ohms and not in decibels. --parts adds a second
    // "with network" curve for the preferred values but none for the driver, which contains no
    // part to replace.
    nlohmann::json impedance = nlohmann::json::parse(run("--response --json --parts=E24 i 0.7 6.3").out);
    names.clear();
    for (const auto& curve : impedance["curves"]) {
        names.push_back(curve["name"]);
        EXPECT_EQ(curve["ohms"].size(), 241u);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"driver", "with network", "with network (E24)"}));
}

// First-order two-way at 2500 Hz, 6 and 8 ohms: C1 = 10.60 uF, nearest in E12
// 10 uF (-5.7 %); L1 = 0.5096 mH, nearest 0.47 mH (-7.8 %).
TEST(CommandLine, PartsListThePreferredValuesUnderTheSchematicKeptAsItIs)
{
    Outcome plain = run("1 2500 6 8");
    Outcome with_parts = run("--parts=E12 1 2500 6 8");
    EXPECT_EQ(with_parts.status, 0);
    // The output without the option has to reappear unchanged to the byte, with the list only
    // added after it.
    EXPECT_EQ(with_parts.out, plain.out + "\n"
                                          " Preferred values (E12):\n"
                                          "   C1        10.60 uF   ->  10     uF     -5.7 %\n"
                                          "   L1         0.51 mH   ->  0.47   mH     -7.8 %\n");
    // The series name is taken in either case and printed in upper case, as the two outputs must
    // be equal.
    EXPECT_EQ(run("--parts=e12 1 2500 6 8").out, with_parts.out);
}

TEST(CommandLine, PartsInJsonOnEachComponent)
{
    nlohmann::json parsed = nlohmann::json::parse(run("--json --parts=E6 1 2500 6 8").out);
    const auto& c1 = parsed["components"][0];
    EXPECT_EQ(c1["name"], "C1");
    EXPECT_EQ(c1["preferred"].get<double>(), 10.0);
    // The deviation is signed and measured from the computed value: 10 / 10.6 - 1 is -5.66 %. The
    // text output rounds this to -5.7 %, while JSON must keep it to within 0.01.
    EXPECT_NEAR(c1["deviation_percent"].get<double>(), (10 / 10.6 - 1) * 100, 0.01);
    const auto& l1 = parsed["components"][1];
    EXPECT_EQ(l1["preferred"].get<double>(), 0.47);
    EXPECT_NEAR(l1["deviation_percent"].get<double>(), (0.47 / 0.509554 - 1) * 100, 0.01);
}

// C1 = 0.159 / (16 x 2500) = 3.975 uF, nearest in E12 3.9; the notch with
// Re = 0.001 ohms, Qes zero (1e-6) and Fs = 0.0023 Hz has C1 = 0.1592 /
// (1e-3 x 1e-6 x 0.0023) = 6.92e16 uF, nearest 6.8e16.
TEST(CommandLine, PreferredValuesPrintAsTheSeriesNumbers)
{
    // Searched for in the raw text, because parsing would hide a value written as
    // 3.9000000000000004. The comma makes sure the number ends there.
    EXPECT_NE(run("--json --parts=E12 1 2500 16 8").out.find("\"preferred\":3.9,"), std::string::npos);
    EXPECT_NE(run("--parts=E12 1 2500 16 8").out.find("   C1         3.97 uF   ->  3.9    uF     -1.9 %\n"),
              std::string::npos);
    // JSON writes the huge value with an exponent, while the parts list below writes it out in
    // full; both must show 6.8 followed only by zeros.
    EXPECT_NE(run("--json --parts=E12 r .001 0 3.1 .0023").out.find("\"preferred\":6.8e+16,"), std::string::npos);
    EXPECT_NE(run("--parts=E12 r .001 0 3.1 .0023").out.find("->  68000000000000000 uF"), std::string::npos);
}

// Every number these print, summaries and deviations included, is either
// signed and not zero or zero and unsigned.
TEST(CommandLine, NoNegativeZeroAnywhere)
{
    // Matches -0, -0.0 or -0.00 only where no digit or point follows. In "-0.05" the group can
    // take ".0", but the 5 after it rules the match out, and without the group the point does, so
    // small negative numbers pass.
    const std::regex negative_zero(R"(-0(\.0+)?(?![.0-9]))");
    // Entries beyond the worked examples, the first of them with a zero Qes and values far from
    // the usual range.
    std::vector<std::string> arguments{"R .001 0 3.1 .0023", "6 350 6 8 4", "2 350 6 8 4"};
    for (const WorkedExample& example : worked_examples())
        arguments.push_back(arguments_of(example));
    // Each design is run through three outputs, so the parts list, the summary and the JSON
    // numbers all meet the pattern.
    for (const std::string& design : arguments)
        for (const char* output : {"--parts=E12 ", "--response --parts=E12 ", "--response --json --parts=E24 "}) {
            Outcome result = run(output + design);
            EXPECT_EQ(result.status, 0) << output << design;
            EXPECT_FALSE(std::regex_search(result.out, negative_zero)) << output << design << "\n" << result.out;
        }
}

TEST(CommandLine, ResponseWithPartsDrawsThePreferredCurvesBesideTheExactOnes)
{
    Outcome result = run("--response --parts=E12 7 2500 6 8");
    EXPECT_EQ(result.status, 0);
    // In the plot a capital letter marks the exact curve and its small letter the one with
    // preferred values. The texts that begin with a newline must stand at the start of a line, and
    // the last two show that the parts list is printed with the response as well.
    for (const char* text : {"T tweeter", "t tweeter (E12)", "s sum (E12)", "\nsum (E12): ", "\ntweeter (E12)    ",
                             " Preferred values (E12):\n", "   C1         5.63 uF   ->  5.6    uF     -0.5 %\n"})
        EXPECT_NE(result.out.find(text), std::string::npos) << text << "\n" << result.out;
}
}

}  // namespace tarrowby
