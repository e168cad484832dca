/*
 * Runs the program under test in a tmux server of its own and turns what tmux shows into test
 * data. Input and queries become tmux command lines, run through the shell, while the start script
 * in the pane leaves files in the session's directory (pid, terminal modes, exit status, bells)
 * that the accessors read back. A capture goes from tmux's escape-coded text through a pen that
 * tracks colours to a screen of code page 437 cells. Input is asynchronous, so a caller waits for
 * a visible effect before it compares anything.
 */
#include "tests/terminal_session.h"

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <unistd.h>
#include <utility>

#include "console/cp437.h"
#include "tests/lines.h"

namespace tarrowby {

namespace {
// Reads the command's standard output to its end and drops the exit status, so a command that
// fails shows only in what it printed. It throws only when the pipe cannot be opened.
std::string run(const std::string& command)
{
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        throw std::runtime_error("cannot run " + command);
    std::array<char, 4096> chunk;
    std::size_t got;
    while ((got = std::fread(chunk.data(), 1, chunk.size(), pipe)) > 0)
        output.append(chunk.data(), got);
    pclose(pipe);
    return output;
}

// Inside single quotes the shell leaves everything alone but the quote itself, which is closed,
// escaped and reopened: it's becomes 'it'\''s'.
std::string shell_quoted(const std::string& text)
{
    std::string out = "'";
    for (char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// A file that does not exist yet reads as an empty string; pid(), bells() and exit_status() rely
// on this while the program starts or runs.
std::string read_file(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

// ANSI colour numbers 0-7 as PC colour numbers.
constexpr int pc_colour_of[8] = {0, 4, 2, 6, 1, 5, 3, 7};

struct Pen {
    int fg = -1;  // ANSI 0-15, -1 default
    int bg = -1;
    bool bold = false;
    bool reverse = false;

    // Takes the parameters of one SGR sequence in order, so later ones win; codes not listed here
    // change nothing.
    void apply(const std::vector<int>& codes)
    {
        if (codes.empty()) {
            *this = Pen{};
            return;
        }
        for (std::size_t i = 0; i < codes.size(); ++i) {
            int code = codes[i];
            if (code == 0)
                *this = Pen{};
            else if (code == 1)
                bold = true;
            else if (code == 22)
                bold = false;
            else if (code == 7)
                reverse = true;
            else if (code == 27)
                reverse = false;
            else if (code >= 30 && code <= 37)
                fg = code - 30;
            else if (code == 39)
                fg = -1;
            else if (code >= 40 && code <= 47)
                bg = code - 40;
            else if (code == 49)
                bg = -1;
            else if (code >= 90 && code <= 97)
                fg = code - 90 + 8;
            else if (code >= 100 && code <= 107)
                bg = code - 100 + 8;
            else if ((code == 38 || code == 48) && i + 2 < codes.size() && codes[i + 1] == 5) {
                (code == 38 ? fg : bg) = codes[i + 2];
                // Skips the 5 and the colour index, which would otherwise be read as codes
                // themselves: in 38;5;1 the 1 would switch on bold.
                i += 2;
            }
        }
    }

    // Bold counts as bright: ANSI red 1 with bold gives PC colour 4 + 8 = 12, and ANSI 12 gives 1
    // + 8 = 9. A background keeps only its low three bits, so 12 becomes plain PC blue, 1.
    Cell cell(unsigned char glyph) const
    {
        int ansi_fg = fg < 0 ? 7 : fg;
        int ansi_bg = bg < 0 ? 0 : bg;
        int pc_fg = pc_colour_of[ansi_fg & 7] + (ansi_fg >= 8 || bold ? 8 : 0);
        int pc_bg = pc_colour_of[ansi_bg & 7];
        return Cell{glyph, static_cast<std::uint8_t>(pc_fg & 15), static_cast<std::uint8_t>(pc_bg)};
    }
};

// The DEC line-drawing set, which tmux writes between shift-out and shift-in.
char32_t line_drawing(char32_t c)
{
    switch (c) {
    case 'j': return U'┘';
    case 'k': return U'┐';
    case 'l': return U'┌';
    case 'm': return U'└';
    case 'n': return U'┼';
    case 'q': return U'─';
    case 't': return U'├';
    case 'u': return U'┤';
    case 'v': return U'┴';
    case 'w': return U'┬';
    case 'x': return U'│';
    case 'a': return U'▒';
    }
    return c;
}

}

// The start script writes the inner shell's pid and then replaces that shell with the program, so
// the pid is the program's own. The status is written under another name and renamed, so a reader
// never finds it half written. The closing sleep keeps the pane, and with it the last screen,
// after the program has ended.
TerminalSession::TerminalSession(const TerminalOptions& options) : height_(options.height)
{
    // mkdtemp writes the name it chose over the X's, so this has to be a writable array.
    char directory_template[] = "/tmp/tarrowby-pty-XXXXXX";
    if (mkdtemp(directory_template) == nullptr)
        throw std::runtime_error("cannot make a directory for the session");
    directory_ = directory_template;
    const std::string& d = directory_;
    // The server's socket lives in the session's directory, so that nothing of it outlives the session.
    socket_ = d + "/tmux";
    // The temporary stream closes at the end of the statement, so the settings are on disk before
    // tmux reads them. The hook adds one line to the bells file for each alert.
    std::ofstream(d + "/tmux.conf") << "set-option -g status off\n"
                                       "set-option -g bell-action any\n"
                                       "set-hook -g alert-bell \"run-shell 'echo >> "
                                    << d << "/bells'\"\n";
    std::string environment = options.term.empty() ? "env -u TERM" : "env TERM=" + options.term;
    std::string program =
        environment + " LANG=" + options.lang + " LC_ALL= " + options.environment + " " TARROWBY_BINARY;
    // The modes after the program are read before its status appears: a test that sees the status may compare them.
    std::string script = "stty -a > " + d + "/before; sh -c 'echo $$ > " + d + "/pid; exec " + program +
                         "'; status=$?; stty -a > " + d + "/after; echo $status > " + d + "/status.new; mv " + d +
                         "/status.new " + d + "/status; exec sleep 600";
    if (options.shell_ignores_interrupt)
        script = "trap '' INT; " + script;
    std::string shell = "sh -c " + shell_quoted(script);
    if (options.job_control) {
        // The program and what follows it as one job, a subshell that outlives a Ctrl+C or Ctrl+\\ given to the
        // program (its trap is reset in the program, which meets SIGINT as it would alone).
        script = "(trap true INT QUIT; " + script.substr(0, script.rfind("; exec sleep 600")) + ")";
        // Without startup files nothing replaces this prompt, whose $ is awaited below before the
        // script is typed. The sleep is cut off above because the interactive shell keeps the pane
        // open.
        shell = "env PS1='$ ' bash --norc --noprofile -i";
    }
    // The command was quoted once for sh -c and is quoted again here, so that it reaches tmux as a
    // single argument.
    tmux("-f " + d + "/tmux.conf new-session -d -x " + std::to_string(options.width) + " -y " +
         std::to_string(options.height) + " " + shell_quoted(shell));
    if (options.job_control) {
        wait_for_text("$");
        send_text(script);
        send_keys("Enter");
    }
    // pid() is 0 until the script has written the file.
    wait_until([&] { return pid() > 0; });
}

// The server goes first: its socket is in the directory, and without it the server could no longer
// be told to end.
TerminalSession::~TerminalSession()
{
    tmux("kill-server");
    run("rm -rf " + shell_quoted(directory_));
}

// Error messages are discarded, so a tmux command that fails usually looks like one with empty
// output.
std::string TerminalSession::tmux(const std::string& arguments) const
{
    return run("tmux -S " + shell_quoted(socket_) + " " + arguments + " 2>/dev/null");
}

// The names are not quoted, so blanks separate keys: "PageUp IC F1 M-x" sends four. Characters
// special to the shell need escaping by the caller.
void TerminalSession::send_keys(const std::string& tmux_keys) { tmux("send-keys -t 0 " + tmux_keys); }
void TerminalSession::send_text(const std::string& text) { tmux("send-keys -t 0 -l " + shell_quoted(text)); }
void TerminalSession::send_bytes(const std::string& hex) { tmux("send-keys -t 0 -H " + hex); }

int TerminalSession::bells() const
{
    std::string rung = read_file(directory_ + "/bells");
    return static_cast<int>(std::count(rung.begin(), rung.end(), '\n'));
}

void TerminalSession::resize(int width, int height)
{
    // capture() sizes its screen by this height.
    height_ = height;
    tmux("resize-window -x " + std::to_string(width) + " -y " + std::to_string(height));
}

void TerminalSession::signal(int signal_number) { kill(pid(), signal_number); }

// -N keeps trailing blanks, whose background colour would otherwise be lost from the capture.
std::string TerminalSession::capture_with_escapes() const { return tmux("capture-pane -p -e -N -t 0"); }

std::vector<std::string> TerminalSession::text_rows() const { return lines_of(tmux("capture-pane -p -t 0")); }

// Looks for the parameter alone, last or first in a sequence. The delimiters on both sides keep
// "1" from matching the end of 31.
bool TerminalSession::attribute_seen(const std::string& sgr_parameter) const
{
    std::string escapes = capture_with_escapes();
    return escapes.find("\x1b[" + sgr_parameter + "m") != std::string::npos ||
           escapes.find(";" + sgr_parameter + "m") != std::string::npos ||
           escapes.find("\x1b[" + sgr_parameter + ";") != std::string::npos;
}

Screen TerminalSession::capture() const
{
    Screen screen;
    screen.reset(std::min(height_, Screen::max_rows), 7, 0);
    std::istringstream lines(capture_with_escapes());
    // Pen and character set live outside the row loop, because a state set in one row holds in the
    // next until it is changed.
    Pen pen;
    bool drawing_lines = false;
    int row = 1;
    for (std::string line; std::getline(lines, line) && row <= screen.rows(); ++row) {
        int column = 1;
        for (std::size_t at = 0; at < line.size();) {
            if (line[at] == '\x0e' || line[at] == '\x0f') {  // shift out to the line-drawing set and back
                drawing_lines = line[at++] == '\x0e';
                continue;
            }
            if (line[at] == '\x1b' && at + 1 < line.size() && line[at + 1] == '[') {
                // Finds the letter that ends the sequence. For ESC[1;31m at position 0 it is at 6,
                // and the 4 characters from position 2 are the parameters "1;31". Sequences ending
                // in other letters are skipped.
                std::size_t end = line.find_first_of("ABCDEFGHJKSTfmhl", at + 2);
                if (end == std::string::npos)
                    break;
                if (line[end] == 'm') {
                    std::vector<int> codes;
                    std::istringstream numbers(line.substr(at + 2, end - at - 2));
                    for (std::string number; std::getline(numbers, number, ';');)
                        codes.push_back(number.empty() ? 0 : std::atoi(number.c_str()));
                    pen.apply(codes);
                }
                at = end + 1;
                continue;
            }
            char32_t character = next_utf8(line, at);
            if (drawing_lines)
                character = line_drawing(character);
            int glyph = character == U' ' ? ' ' : unicode_to_cp437(character);
            // Cells beyond the last column are dropped, but the row is still read to its end so
            // that the pen is right for the next one.
            if (column <= Screen::columns)
                screen.put(row, column++, pen.cell(static_cast<unsigned char>(glyph < 0 ? '?' : glyph)));
        }
    }
    std::istringstream cursor(tmux("display-message -p -t 0 '#{cursor_y} #{cursor_x}'"));
    int y = 0, x = 0;
    cursor >> y >> x;
    // tmux counts from 0 and the screen from 1: "24 5" is row 25, column 6.
    screen.move_cursor(y + 1, x + 1);
    return screen;
}

// The condition is tested before the clock, so it runs at least once even with a zero timeout.
bool TerminalSession::wait_until(const std::function<bool()>& condition, std::chrono::milliseconds timeout) const
{
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// Each row is searched by itself, so text that wraps onto a second row is not found.
bool TerminalSession::wait_for_text(const std::string& text, std::chrono::milliseconds timeout) const
{
    return wait_until(
        [&] {
            for (const std::string& row : text_rows())
                if (row.find(text) != std::string::npos)
                    return true;
            return false;
        },
        timeout);
}

std::string TerminalSession::pane_flag(const std::string& name) const
{
    std::string value = tmux("display-message -p -t 0 '#{" + name + "}'");
    while (!value.empty() && (value.back() == '\n' || value.back() == ' '))
        value.pop_back();
    return value;
}

bool TerminalSession::finished() const { return exit_status() >= 0; }

// The script saves the modes before it publishes the status, so once this is no longer -1
// modes_after() is complete.
int TerminalSession::exit_status() const
{
    std::string status = read_file(directory_ + "/status");
    return status.empty() ? -1 : std::atoi(status.c_str());
}

std::string TerminalSession::modes_before() const { return read_file(directory_ + "/before"); }
std::string TerminalSession::modes_after() const { return read_file(directory_ + "/after"); }

int TerminalSession::pid() const { return std::atoi(read_file(directory_ + "/pid").c_str()); }

::testing::AssertionResult pages_through_a_schematic_on_24_rows(TerminalSession& session,
                                                                const ScreenFixture& schematic)
{
    std::string failures;
    // Checked once without waiting, so the caller must have seen the schematic's end appear.
    if (!shows_rows_from(session.capture(), schematic, 28))
        failures += "not at row 28 before the page keys\n";
    // The last of the 24 rows is the status line, which leaves 23 for the drawing: 28 - 23 = 5,
    // then the top stops it at 1; 1 + 23 = 24, then the end stops it at 50 - 23 + 1 = 28.
    const std::pair<const char*, int> steps[] = {{"PageUp", 5}, {"PageUp", 1}, {"PageDown", 24}, {"PageDown", 28}};
    for (auto [key, first] : steps) {
        session.send_keys(key);
        if (!session.wait_until([&] { return shows_rows_from(session.capture(), schematic, first); },
                                std::chrono::seconds(2)))
            failures += std::string(key) + " to row " + std::to_string(first) + "\n";
    }
    if (failures.empty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << failures;
}

}  // namespace tarrowby
