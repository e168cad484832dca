// The examples the README and the manual page show, run through the real
// binary. An output shown is marked by the command that prints it, in a
// comment just before its block: "<!-- example: tarrowby ARGS -->" in the
// README, '.\" example: tarrowby ARGS' in the manual page, where "example"
// is the whole output and "excerpt" a part of it, its line breaks and their
// indentation left out (the output's too, before they are compared) and each
// "..." standing for anything.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "shell/menu.h"

namespace tarrowby {

namespace {
struct Block {
    std::string command;  // "tarrowby --json 3 2500 6 8", or "" for a block without a mark
    bool excerpt = false;
    std::vector<std::string> lines;
    int line_number = 0;  // of the block's first line in its document
};

std::vector<std::string> document_lines(const char* name)
{
    std::ifstream in(std::string(TARROWBY_SOURCE_DIR) + "/" + name);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The mark's command from "PREFIX example: COMMAND SUFFIX", or nothing.
bool read_mark(const std::string& line, const std::string& prefix, const std::string& suffix, Block& block)
{
    for (const char* kind : {"example: ", "excerpt: "}) {
        std::string start = prefix + kind;
        if (line.rfind(start, 0) == 0 && line.ends_with(suffix)) {
            block.command = line.substr(start.size(), line.size() - start.size() - suffix.size());
            block.excerpt = std::string(kind) == "excerpt: ";
            return true;
        }
    }
    return false;
}

// The README's fenced blocks, each with the mark on the line before it.
std::vector<Block> readme_blocks()
{
    std::vector<std::string> lines = document_lines("README.md");
    std::vector<Block> blocks;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] != "```")
            continue;
        Block block;
        if (i > 0)
            read_mark(lines[i - 1], "<!-- ", " -->", block);
        block.line_number = static_cast<int>(i + 2);
        while (++i < lines.size() && lines[i] != "```")
            block.lines.push_back(lines[i]);
        blocks.push_back(block);
    }
    return blocks;
}

// A line of roff as it reads: "\-" is a minus, "\e" a backslash, "\&" nothing
// (it keeps a line's "..." from reading as a request).
std::string unescaped(const std::string& roff)
{
    std::string text;
    for (std::size_t i = 0; i < roff.size(); ++i) {
        if (roff.compare(i, 2, "\\&") == 0) {
            ++i;
            continue;
        }
        if (roff[i] == '\\' && i + 1 < roff.size() && (roff[i + 1] == '-' || roff[i + 1] == 'e')) {
            text += roff[++i] == '-' ? '-' : '\\';
            continue;
        }
        text += roff[i];
    }
    return text;
}

// The manual page's .nf ... .fi blocks, each with the mark on the line before it.
std::vector<Block> manual_blocks()
{
    std::vector<std::string> lines = document_lines("doc/tarrowby.1");
    std::vector<Block> blocks;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] != ".nf")
            continue;
        Block block;
        if (i > 0)
            read_mark(lines[i - 1], ".\\\" ", "", block);
        block.line_number = static_cast<int>(i + 2);
        while (++i < lines.size() && lines[i] != ".fi")
            block.lines.push_back(unescaped(lines[i]));
        blocks.push_back(block);
    }
    return blocks;
}

struct Run {
    int status = -1;
    std::string out;
};

// The arguments after "tarrowby", up to a pipe or a redirection, through the
// shell in the project's folder, where the documents' example files are;
// its standard output, or with `errors` its standard error.
Run run(const std::string& command, bool errors = false)
{
    std::string arguments = command.substr(std::string("tarrowby").size());
    arguments = arguments.substr(0, arguments.find_first_of("|>"));
    std::string line = std::string("cd '") + TARROWBY_SOURCE_DIR + "' && " + TARROWBY_BINARY + arguments;
    FILE* pipe = popen((line + (errors ? " </dev/null 2>&1 >/dev/null" : " </dev/null 2>/dev/null")).c_str(), "r");
    Run result;
    if (pipe == nullptr)
        return result;
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        result.out.append(buffer, got);
    int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::string joined(const std::vector<std::string>& lines, bool excerpt)
{
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i)
        text += excerpt
                    ? (i == 0 ? lines[i] : lines[i].substr(std::min(lines[i].find_first_not_of(' '), lines[i].size())))
                    : lines[i] + "\n";
    return text;
}

// An output as an excerpt reads it: its line breaks and their indentation left out.
std::string flattened(const std::string& output)
{
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return joined(lines, true);
}

// Whether the output reads as the excerpt: its pieces between "..." in order,
// the first at its start and the last at its end.
bool matches_excerpt(std::string output, const std::string& excerpt)
{
    while (!output.empty() && output.back() == '\n')
        output.pop_back();
    std::vector<std::string> pieces;
    for (std::size_t at = 0;;) {
        std::size_t dots = excerpt.find("...", at);
        pieces.push_back(excerpt.substr(at, dots == std::string::npos ? std::string::npos : dots - at));
        if (dots == std::string::npos)
            break;
        at = dots + 3;
    }
    if (pieces.size() == 1)
        return output == excerpt;
    if (output.rfind(pieces.front(), 0) != 0 || !output.ends_with(pieces.back()))
        return false;
    std::size_t at = pieces.front().size();
    for (std::size_t i = 1; i + 1 < pieces.size(); ++i) {
        at = output.find(pieces[i], at);
        if (at == std::string::npos)
            return false;
        at += pieces[i].size();
    }
    return at <= output.size() - pieces.back().size();
}

bool starts_with_any(const std::string& line, std::initializer_list<const char*> words)
{
    for (const char* word : words)
        if (line.rfind(word, 0) == 0)
            return true;
    return false;
}

void expect_marked_blocks_printed(const std::vector<Block>& blocks, const char* document)
{
    int marked = 0;
    for (const Block& block : blocks) {
        if (block.command.empty())
            continue;
        ++marked;
        Run result = run(block.command);
        EXPECT_EQ(result.status, 0) << document << ":" << block.line_number << ": " << block.command;
        std::string shown = joined(block.lines, block.excerpt);
        if (block.excerpt)
            EXPECT_TRUE(matches_excerpt(flattened(result.out), shown))
                << document << ":" << block.line_number << ": " << block.command << " prints\n"
                << result.out << "\nnot\n"
                << shown;
        else
            EXPECT_EQ(result.out, shown) << document << ":" << block.line_number << ": " << block.command;
    }
    EXPECT_GT(marked, 0) << document << " has no marked example";
}

TEST(DocumentedExamples, ReadmeShowsWhatTheProgramPrints)
{
    expect_marked_blocks_printed(readme_blocks(), "README.md");
}

TEST(DocumentedExamples, ManualPageShowsWhatTheProgramPrints)
{
    expect_marked_blocks_printed(manual_blocks(), "doc/tarrowby.1");
}

// A block without a mark shows commands, not what they print.
TEST(DocumentedExamples, EveryOtherBlockIsCommands)
{
    for (const Block& block : readme_blocks()) {
        if (!block.command.empty())
            continue;
        for (const std::string& line : block.lines)
            EXPECT_TRUE(line.empty() || starts_with_any(line, {"scripts/", "cmake ", "tarrowby ", "build/", "bench/",
                                                               "WINEDEBUG=", "taskset ", "man "}))
                << "README.md:" << block.line_number << ": " << line;
    }
    for (const Block& block : manual_blocks()) {
        if (!block.command.empty())
            continue;
        for (const std::string& line : block.lines)
            EXPECT_TRUE(starts_with_any(line, {"tarrowby "})) << "doc/tarrowby.1:" << block.line_number << ": " << line;
    }
}

// The whole of a command line through the shell in a fresh folder, the program as "tarrowby", in a text
// terminal's environment (no display); its standard output and error.
Run run_whole(const std::string& command)
{
    char folder[] = "/tmp/tarrowby-example-XXXXXX";
    if (mkdtemp(folder) == nullptr)
        return {};
    std::string script = std::string(folder) + "/example.sh";
    std::ofstream(script) << command << "\n";
    std::string shell = std::string("cd '") + folder + "' && ln -s '" + TARROWBY_BINARY + "' tarrowby && PATH=\"" +
                        folder + ":$PATH\" env -u DISPLAY TERM=dumb sh example.sh </dev/null 2>&1";
    FILE* pipe = popen(shell.c_str(), "r");
    Run result;
    if (pipe != nullptr) {
        char buffer[4096];
        for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            result.out.append(buffer, got);
        int status = pclose(pipe);
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::system(("rm -rf '" + std::string(folder) + "'").c_str());
    return result;
}

// The netlist example runs ngspice as a text terminal can: in batch mode, printing the sum at every
// frequency of the sweep from 20 Hz on, with no word of a graphics interface.
TEST(DocumentedExamples, ManualPageNetlistExampleRunsInATextTerminal)
{
    if (std::system("command -v ngspice >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "ngspice is not installed";
    int examples = 0;
    for (const Block& block : manual_blocks())
        for (const std::string& line : block.lines) {
            if (block.command.empty() && line.find("ngspice") != std::string::npos) {
                ++examples;
                ::tarrowby::Run result = run_whole(line);
                EXPECT_EQ(result.status, 0) << line << "\n" << result.out;
                EXPECT_NE(result.out.find("vdb(sum)"), std::string::npos) << line << "\n" << result.out;
                EXPECT_NE(result.out.find("\n0\t2.000000e+01\t"), std::string::npos) << line << "\n" << result.out;
                EXPECT_EQ(result.out.find("graphics"), std::string::npos) << line << "\n" << result.out;
            }
        }
    EXPECT_EQ(examples, 1);
}

// Every fit the README and the manual show, marked or among the commands,
// ends in a network to build: no word on standard error, no "warning", the
// lowest load at or above the floor with the fitted values and the series
// values alike, and no part at a limit.
TEST(DocumentedExamples, FitsEndInANetworkToBuild)
{
    std::vector<std::string> fits;
    for (const auto& blocks : {readme_blocks(), manual_blocks()})
        for (const Block& block : blocks) {
            std::vector<std::string> commands = block.command.empty() ? block.lines : std::vector{block.command};
            for (const std::string& command : commands)
                if (command.rfind("tarrowby ", 0) == 0 && command.find(" --fit") != std::string::npos)
                    fits.push_back(command.substr(0, command.find_first_of("|>")));
        }
    ASSERT_GE(fits.size(), 2u);
    for (const std::string& command : fits) {
        SCOPED_TRACE(command);
        EXPECT_EQ(run(command, true).out, "");
        ::tarrowby::Run text = run(command);
        EXPECT_EQ(text.status, 0);
        EXPECT_EQ(text.out.find("warning"), std::string::npos) << text.out;
        nlohmann::json fit = nlohmann::json::parse(run(command + " --json").out)["fit"];
        double floor = fit["load_floor_ohms"].get<double>();
        EXPECT_GE(fit["lowest_load"]["ohms"].get<double>(), floor);
        if (fit.contains("preferred")) {
            EXPECT_GE(fit["preferred"]["lowest_load"]["ohms"].get<double>(), floor);
        }
        EXPECT_EQ(fit["at_limit"], nlohmann::json::array());
    }
}

// The manual's EXAMPLES: each command line is one the program accepts.
TEST(DocumentedExamples, ManualPageCommandsRun)
{
    for (const Block& block : manual_blocks()) {
        if (!block.command.empty())
            continue;
        for (const std::string& line : block.lines)
            EXPECT_EQ(run(line).status, 0) << "doc/tarrowby.1:" << block.line_number << ": " << line;
    }
}

std::string upper_case(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The keys the manual page's KEYS list for the menu: ".B 1", ".BR I \" or \" i", ".B Esc".
std::vector<std::string> manual_menu_keys()
{
    std::vector<std::string> lines = document_lines("doc/tarrowby.1");
    auto line = std::find(lines.begin(), lines.end(), ".SS Menu");
    std::vector<std::string> keys;
    for (; line != lines.end() && *line != ".PP"; ++line)
        if (line->rfind(".TP", 0) == 0 && line + 1 != lines.end()) {
            std::istringstream words(*(line + 1));
            std::string request, key;
            words >> request >> key;
            keys.push_back(upper_case(key));
        }
    return keys;
}

// The keys of the README's table of the menu: "| 1 | first-order ... |".
std::vector<std::string> readme_menu_keys()
{
    std::vector<std::string> lines = document_lines("README.md");
    auto line = std::find(lines.begin(), lines.end(), "The menu offers:");
    std::vector<std::string> keys;
    if (line != lines.end())
        line += 4;  // past the blank line, the table's heading and its rule
    for (; line != lines.end() && line->rfind("| ", 0) == 0; ++line)
        keys.push_back(upper_case(line->substr(2, line->find(" |", 2) - 2)));
    return keys;
}

// A screen the menu offers is one the documents tell of, in the menu's order.
TEST(DocumentedExamples, ManualPageAndReadmeListTheMenusKeys)
{
    std::vector<std::string> menu;
    for (const MenuEntry& entry : menu_entries())
        menu.push_back(upper_case(entry.label));
    EXPECT_EQ(manual_menu_keys(), menu);
    EXPECT_EQ(readme_menu_keys(), menu);
}
}

}  // namespace tarrowby
