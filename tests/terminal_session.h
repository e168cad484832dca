// Runs the real tarrowby binary in a pseudo-terminal (a private tmux server)
// and reads back what a user would see, cell by cell with colours.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "console/screen.h"
#include "tests/screen_fixture.h"

namespace tarrowby {

struct TerminalOptions {
    int width = 80;
    int height = 50;
    std::string term = "tmux-256color";  // empty: TERM unset
    std::string lang = "C.UTF-8";
    // Under wine the terminal still turns Ctrl+C into SIGINT for the whole foreground process group: the
    // session's own shell then has to ignore it to stay alive.
    bool shell_ignores_interrupt = false;
    // More of the program's environment, as NAME=value words ("LINES=10 COLUMNS=40").
    std::string environment = "";
    // Started from an interactive shell with job control, as a user starts it: Ctrl+Z stops it
    // and the shell's fg brings it back.
    bool job_control = false;
};

class TerminalSession {
public:
    explicit TerminalSession(const TerminalOptions& options = {});
    ~TerminalSession();
    TerminalSession(const TerminalSession&) = delete;
    TerminalSession& operator=(const TerminalSession&) = delete;

    // Keys in tmux's send-keys names ("Escape", "PageUp", "Enter") or as literal text.
    void send_keys(const std::string& tmux_keys);
    void send_text(const std::string& text);
    // Bytes as pairs of hex digits, separated by blanks ("1b 5b 41"), exactly as given.
    void send_bytes(const std::string& hex);
    void resize(int width, int height);
    // Sends a signal to the tarrowby process.
    void signal(int signal_number);

    // The visible terminal as a screen: glyphs mapped back to code page 437,
    // colours to PC colour numbers (bold on an eight-colour terminal as bright).
    Screen capture() const;
    std::vector<std::string> text_rows() const;
    bool attribute_seen(const std::string& sgr_parameter) const;
    // How often tmux has heard the bell; bells close together count once.
    int bells() const;

    // Polls until the condition holds; false after the timeout.
    bool wait_until(const std::function<bool()>& condition,
                    std::chrono::milliseconds timeout = std::chrono::seconds(5)) const;
    bool wait_for_text(const std::string& text, std::chrono::milliseconds timeout = std::chrono::seconds(5)) const;

    // tmux's view of the terminal's modes: "alternate_on", "cursor_flag" ...
    std::string pane_flag(const std::string& name) const;

    bool finished() const;
    int exit_status() const;  // -1 until the program has ended
    std::string modes_before() const;
    std::string modes_after() const;
    int pid() const;

private:
    std::string tmux(const std::string& arguments) const;
    std::string capture_with_escapes() const;

    std::string socket_;
    std::string directory_;
    int height_;
};

// On a terminal of 24 rows that shows the end of a 50-row schematic (rows 28 to 50): two PgUp to its
// top and two PgDn back, each view checked against the schematic's fixture.
::testing::AssertionResult pages_through_a_schematic_on_24_rows(TerminalSession& session,
                                                                const ScreenFixture& schematic);

}  // namespace tarrowby
