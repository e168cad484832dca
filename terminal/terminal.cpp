// The console device on Linux: reads the terminal's keys and sends it each frame the presenter gives,
// as the bytes of its terminfo description, in one write.
#include "console/platform.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "console/cp437.h"
#include "console/presenter.h"
#include "terminal/key_decoder.h"
#include "terminal/key_table.h"
#include "terminal/output.h"
#include "terminal/signals.h"
#include "terminal/terminal_type.h"
#include "terminal/terminfo.h"

namespace tarrowby {

namespace {

const char synchronized_begin[] = "\x1b[?2026h";
const char synchronized_end[] = "\x1b[?2026l";
// Asks whether the terminal knows synchronized output; the answer comes with the keys.
const char ask_for_synchronized_output[] = "\x1b[?2026$p";

std::int64_t now_ms()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// How long a lone Escape waits: ESCDELAY in milliseconds where it is set, as in curses programs.
int escape_delay_ms()
{
    const char* set = std::getenv("ESCDELAY");
    if (set == nullptr || *set == '\0')
        return KeyDecoder::escape_wait_ms;
    char* end = nullptr;
    long delay = std::strtol(set, &end, 10);
    return *end == '\0' && delay >= 0 && delay <= 60000 ? static_cast<int>(delay) : KeyDecoder::escape_wait_ms;
}

// The terminal's own size; the environment's LINES and COLUMNS may be stale.
WindowSize terminal_size(WindowSize otherwise)
{
    struct winsize size {};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
        return {size.ws_row, size.ws_col};
    return otherwise;
}

// Keys one at a time without echo, the signal keys as the user set them, the output as it is written.
struct termios program_modes(struct termios modes)
{
    modes.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    modes.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | IEXTEN);
    modes.c_cflag = (modes.c_cflag & ~static_cast<tcflag_t>(CSIZE | PARENB)) | CS8;
    modes.c_cc[VMIN] = 1;
    modes.c_cc[VTIME] = 0;
    return modes;
}

class Terminal final : public ConsoleDevice {
public:
    Terminal(const struct termios& saved, bool utf8)
        : saved_(saved), utf8_(utf8), decoder_(utf8, described_key_sequences(), escape_delay_ms()),
          output_(described_capabilities(utf8))
    {
        enter_modes_ = terminal_string("smcup") + terminal_string("smkx") + (utf8 ? "" : terminal_string("enacs"));
        leave_modes_ = terminal_string("sgr0") + terminal_string("cnorm") + terminal_string("rmkx");
        alternate_screen_ = !terminal_string("rmcup").empty();
        leave_modes_ += terminal_string("rmcup");
        synchronized_described_ = !terminal_string("Sync").empty();
        // Synchronized output first: a signal may arrive in the middle of a frame.
        set_terminal_restore(saved_, synchronized_end + leave_modes_);
        take_program_modes();
        if (!synchronized_described_)
            modes_to_send_ += ask_for_synchronized_output;
    }

    PcKey wait_key(const Screen& screen) override
    {
        for (;;) {
            present(screen);
            if (std::optional<PcKey> key = presenter_.next_key(window_))
                return *key;
            read_input(-1, screen);
        }
    }

    void pause(int milliseconds, const Screen& screen) override
    {
        present(screen);
        const std::int64_t deadline = now_ms() + milliseconds;
        for (std::int64_t left = milliseconds; left > 0; left = deadline - now_ms()) {
            read_input(static_cast<int>(left), screen);
            present(screen);
        }
    }

    [[noreturn]] void end_program(int status, const Screen& screen) override
    {
        present(screen);
        set_in_program_mode(false);
        std::string goodbye = leave_modes_;
        if (alternate_screen_)
            goodbye += rows_for_the_normal_screen(screen);
        else
            goodbye += with_parameters(terminal_string("cup"), window_.rows - 1, 0);
        send(goodbye);
        tcsetattr(STDIN_FILENO, TCSANOW, &saved_);
        std::exit(status);
    }

private:
    // --- Input ---

    // Waits for the terminal's bytes and the signals handled here, as long as the timeout
    // (-1: as long as it takes), and hands the keys that are complete to the presenter.
    void read_input(int timeout_ms, const Screen& screen)
    {
        int held_back = decoder_.wait_ms(now_ms());
        int timeout = held_back < 0 ? timeout_ms : timeout_ms < 0 ? held_back : std::min(timeout_ms, held_back);
        struct pollfd sources[2] = {{STDIN_FILENO, POLLIN, 0}, {signal_events_descriptor(), POLLIN, 0}};
        int ready = poll(sources, 2, timeout);
        if (ready < 0 && errno != EINTR && errno != EAGAIN)
            end_program(0, screen);
        if (ready > 0 && (sources[1].revents & POLLIN) != 0)
            handle_signals(screen);
        if (ready > 0 && sources[0].revents != 0)
            read_bytes(screen);
        while (std::optional<PcKey> key = decoder_.next(now_ms()))
            presenter_.take_key(*key, screen, window_);
    }

    // Only the end of input or an error reading it means that the terminal has gone.
    void read_bytes(const Screen& screen)
    {
        char bytes[4096];
        ssize_t got = read(STDIN_FILENO, bytes, sizeof bytes);
        if (got > 0)
            decoder_.feed(std::string_view(bytes, static_cast<std::size_t>(got)), now_ms());
        else if (got == 0 || (errno != EINTR && errno != EAGAIN))
            end_program(0, screen);
    }

    // --- Signals, and the terminal's modes ---

    void handle_signals(const Screen& screen)
    {
        SignalEvents events = take_signal_events();
        if (events.stop)
            suspend();
        if (events.stop || events.continued)
            take_program_modes();
        if (events.stop || events.continued || events.resized) {
            window_ = terminal_size(window_);
            presenter_.redraw_whole();
            present(screen);
        }
    }

    // Gives the terminal back as it was and stops, as the default action of SIGTSTP would.
    void suspend()
    {
        int continues = continues_so_far();
        set_in_program_mode(false);
        send(synchronized_end + leave_modes_);
        tcsetattr(STDIN_FILENO, TCSANOW, &saved_);
        stop_until_continued(continues);
    }

    // Every mode the program runs the terminal in, again after a stop: the next frame sends them and is drawn whole.
    void take_program_modes()
    {
        struct termios modes = program_modes(saved_);
        tcsetattr(STDIN_FILENO, TCSANOW, &modes);
        modes_to_send_ = enter_modes_;
        set_in_program_mode(true);
        output_.forget();
        presenter_.redraw_whole();
    }

    // --- Output ---

    void present(const Screen& screen)
    {
        Presentation shown = presenter_.present(screen, window_);
        if (!shown.changed && shown.bells == 0)
            return;
        std::string bytes = output_.frame(shown.frame, shown.whole);
        for (long bell = 0; bell < shown.bells; ++bell)
            bytes += terminal_string("bel");
        bool synchronized = synchronized_described_ || decoder_.announces_synchronized_output();
        if (synchronized && !bytes.empty())
            bytes = synchronized_begin + bytes + synchronized_end;
        send(modes_to_send_ + bytes);
        modes_to_send_.clear();
    }

    // One write() for everything given; more only for what a terminal did not take at once.
    static void send(const std::string& bytes) { write_to_stdout_descriptor(bytes.data(), bytes.size()); }

    // Leaving the alternate screen takes the last screen with it: its rows above the cursor are
    // written again on the normal one, so that they stay in view after the program ends.
    std::string rows_for_the_normal_screen(const Screen& screen) const
    {
        TerminalCapabilities caps = described_capabilities(utf8_);
        std::string out;
        for (int row = 1; row < screen.cursor_row(); ++row) {
            int last_colours = -1;
            for (int column = 1; column <= Screen::columns; ++column) {
                const Cell& cell = screen.at(row, column);
                int colours = cell.fg * 16 + cell.bg;
                if (colours != last_colours && caps.depth != ColourDepth::none) {
                    TerminalColours shown = terminal_colours(cell, caps.depth);
                    out += caps.normal;
                    if (shown.bold)
                        out += caps.bold;
                    out += with_parameters(caps.foreground, shown.fg) + with_parameters(caps.background, shown.bg);
                    last_colours = colours;
                }
                if (utf8_)
                    out += utf8_glyph(cell.glyph);
                else
                    out += TerminalOutput::plain_glyph(cell.glyph);
            }
            out += caps.normal + "\r\n";
        }
        return out;
    }

    struct termios saved_;
    bool utf8_;
    KeyDecoder decoder_;
    TerminalOutput output_;
    Presenter presenter_{"terminal"};
    WindowSize window_ = terminal_size({24, Screen::columns});
    std::string enter_modes_;
    std::string leave_modes_;
    std::string modes_to_send_;
    bool alternate_screen_ = false;
    bool synchronized_described_ = false;
};

}  // namespace

ConsoleDevice* start_console_device()
{
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        std::fprintf(stderr, "tarrowby: needs an interactive terminal on standard input and output;\n"
                             "for pipes and files see tarrowby --help\n");
        return nullptr;
    }
    const char* term = std::getenv("TERM");
    if (!terminal_type_usable(term))  // its description loaded for the device
        return nullptr;
    struct termios saved {};
    tcgetattr(STDIN_FILENO, &saved);
    if (!install_signal_handlers()) {
        std::fprintf(stderr, "tarrowby: cannot set up signal handling: %s\n", std::strerror(errno));
        return nullptr;
    }
    bool utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    static Terminal terminal(saved, utf8);
    return &terminal;
}

}  // namespace tarrowby
