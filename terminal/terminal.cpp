// The console device on Linux: shows the screen model on a real terminal and turns the terminal's keys into
// PC key codes. All of curses lives in this folder.
#include "console/platform.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <langinfo.h>
#include <map>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

#include "console/cp437.h"
#include "console/keys.h"
#include "console/view.h"
#include "terminal/colours.h"
#include "terminal/key_decoder.h"
#include "terminal/terminal_type.h"

namespace {

// --- Leaving the terminal as we found it, also from a signal handler --------

struct termios g_saved_modes;
std::string g_restore_sequence;  // built once, only read afterwards
// Whether the terminal is in the program's modes (alternate screen, keypad
// mode): not before start-up, nor while the program is suspended.
volatile sig_atomic_t g_in_program_mode = 0;
// Signals the main loop handles: the handler only writes the signal's number here.
int g_signal_pipe[2] = {-1, -1};

std::string terminfo_string(const char* name)
{
    char* value = tigetstr(const_cast<char*>(name));
    if (value == nullptr || value == reinterpret_cast<char*>(-1))
        return {};
    return value;
}

// Synchronized output first: a signal may arrive in the middle of a refresh.
void build_restore_sequence()
{
    g_restore_sequence = "\x1b[?2026l" + terminfo_string("sgr0") + terminfo_string("cnorm") + terminfo_string("rmkx") +
                         terminfo_string("rmcup");
}

// Safe in a signal handler.
void write_all(const char* bytes, std::size_t length)
{
    while (length > 0) {
        ssize_t written = write(STDOUT_FILENO, bytes, length);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        bytes += written;
        length -= static_cast<std::size_t>(written);
    }
}

// Only async-signal-safe calls here.
void restore_terminal_raw()
{
    if (g_in_program_mode)
        write_all(g_restore_sequence.data(), g_restore_sequence.size());
    tcsetattr(STDIN_FILENO, TCSANOW, &g_saved_modes);
}

void on_hangup(int)
{
    restore_terminal_raw();
    _exit(0);
}

void on_fatal_signal(int signal_number)
{
    restore_terminal_raw();
    // SA_RESETHAND has put the default action back: let it end the process.
    raise(signal_number);
}

void on_event_signal(int signal_number)
{
    int saved_errno = errno;
    auto byte = static_cast<unsigned char>(signal_number);
    [[maybe_unused]] ssize_t written = write(g_signal_pipe[1], &byte, 1);
    errno = saved_errno;
}

bool ignored_at_start(int signal_number)
{
    struct sigaction before {};
    sigaction(signal_number, nullptr, &before);
    return before.sa_handler == SIG_IGN;
}

void catch_signal(int signal_number, void (*handler)(int), int flags)
{
    struct sigaction action {};
    sigfillset(&action.sa_mask);
    action.sa_handler = handler;
    action.sa_flags = flags;
    sigaction(signal_number, &action, nullptr);
}

// Every signal whose default action ends the process, besides SIGHUP.
std::vector<int> ending_signals()
{
    std::vector<int> signals = {SIGTERM, SIGINT,  SIGQUIT, SIGSEGV, SIGABRT, SIGBUS,    SIGFPE,
                                SIGILL,  SIGPIPE, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF,
                                SIGXCPU, SIGXFSZ, SIGSYS,  SIGTRAP, SIGIO,   SIGPWR,    SIGSTKFLT};
    for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number)
        signals.push_back(signal_number);
    return signals;
}

// Before curses starts: it installs its own handlers only where it finds the
// default action, and its SIGTSTP and SIGWINCH handlers draw inside the handler.
bool install_signal_handlers()
{
    if (pipe2(g_signal_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    if (!ignored_at_start(SIGHUP))  // under nohup, a hang-up shows as the end of input
        catch_signal(SIGHUP, on_hangup, 0);
    for (int signal_number : {SIGTSTP, SIGCONT, SIGWINCH})
        if (!ignored_at_start(signal_number))
            catch_signal(signal_number, on_event_signal, SA_RESTART);
    for (int signal_number : ending_signals())
        if (!ignored_at_start(signal_number))
            catch_signal(signal_number, on_fatal_signal, SA_RESETHAND);
    return true;
}

std::int64_t now_ms()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// --- Colours ----------------------------------------------------------------

static_assert(COLOR_BLACK == 0 && COLOR_RED == 1 && COLOR_GREEN == 2 && COLOR_YELLOW == 3 && COLOR_BLUE == 4 &&
                  COLOR_MAGENTA == 5 && COLOR_CYAN == 6 && COLOR_WHITE == 7,
              "terminal_colours gives ANSI colour numbers");

// --- Keys -------------------------------------------------------------------

// The key sequences of the terminal's description, in the names terminfo gives them.
std::vector<KnownSequence> known_sequences()
{
    struct Capability {
        const char* name;
        KeyName key;
    };
    static const Capability plain[] = {
        {"kcuu1", KeyName::up},
        {"kcud1", KeyName::down},
        {"kcub1", KeyName::left},
        {"kcuf1", KeyName::right},
        {"khome", KeyName::home},
        {"kend", KeyName::end},
        {"kpp", KeyName::page_up},
        {"knp", KeyName::page_down},
        {"kich1", KeyName::insert},
        {"kdch1", KeyName::del},
        {"kb2", KeyName::keypad_centre},
        {"ka1", KeyName::home},
        {"ka3", KeyName::page_up},
        {"kc1", KeyName::end},
        {"kc3", KeyName::page_down},
        {"kcbt", KeyName::shift_tab},
        {"kent", KeyName::keypad_enter},
        {"kbs", KeyName::backspace},
        {"kf1", KeyName::f1},
        {"kf2", KeyName::f2},
        {"kf3", KeyName::f3},
        {"kf4", KeyName::f4},
        {"kf5", KeyName::f5},
        {"kf6", KeyName::f6},
        {"kf7", KeyName::f7},
        {"kf8", KeyName::f8},
        {"kf9", KeyName::f9},
        {"kf10", KeyName::f10},
        {"kf11", KeyName::f11},
        {"kf12", KeyName::f12},
    };
    // Shifted keys, and ncurses' extended names for other modifiers: kLFT5 is Ctrl+Left.
    static const Capability shifted[] = {
        {"kUP", KeyName::up},     {"kDN", KeyName::down}, {"kLFT", KeyName::left},    {"kRIT", KeyName::right},
        {"kHOM", KeyName::home},  {"kEND", KeyName::end}, {"kPRV", KeyName::page_up}, {"kNXT", KeyName::page_down},
        {"kIC", KeyName::insert}, {"kDC", KeyName::del},
    };
    struct Suffix {
        const char* text;
        int modifiers;
    };
    static const Suffix suffixes[] = {{"", modifier::shift},
                                      {"3", modifier::alt},
                                      {"4", modifier::alt | modifier::shift},
                                      {"5", modifier::ctrl},
                                      {"6", modifier::ctrl | modifier::shift},
                                      {"7", modifier::ctrl | modifier::alt}};
    std::vector<KnownSequence> known;
    auto add = [&](const std::string& name, KeyName key, int modifiers) {
        std::string bytes = terminfo_string(name.c_str());
        if (!bytes.empty())
            known.push_back({bytes, key, modifiers});
    };
    for (const Capability& capability : plain)
        add(capability.name, capability.key, 0);
    for (const Capability& capability : shifted)
        for (const Suffix& suffix : suffixes)
            add(std::string(capability.name) + suffix.text, capability.key, suffix.modifiers);
    return known;
}

using Clock = std::chrono::steady_clock;

class Terminal final : public ConsoleDevice {
public:
    Terminal(bool utf8, std::vector<KnownSequence> known) : utf8_(utf8), decoder_(utf8, std::move(known))
    {
        set_up_colours();
    }

    // Keys typed while the terminal is too narrow to show the screen wait
    // until it has been widened.
    int wait_key(const Screen& screen) override
    {
        while (pending_.empty() || too_narrow()) {
            present(screen);
            read_input(-1, screen);
        }
        return take_key();
    }

    void pause(int milliseconds, const Screen& screen) override
    {
        present(screen);
        const auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
        for (;;) {
            auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0)
                return;
            read_input(static_cast<int>(left.count()), screen);
        }
    }

    [[noreturn]] void end_program(int status, const Screen& screen) override
    {
        present(screen);
        bool had_alternate_screen = !terminfo_string("rmcup").empty();
        g_in_program_mode = 0;
        endwin();
        if (had_alternate_screen)
            reprint_on_normal_screen(screen);
        std::fflush(stdout);
        tcsetattr(STDIN_FILENO, TCSANOW, &g_saved_modes);
        std::exit(status);
    }

private:
    // --- Input ---

    int take_key()
    {
        int key = pending_.front();
        pending_.pop_front();
        return key;
    }

    // Waits for the terminal's bytes and the signals handled here, as long as
    // the timeout (-1: as long as it takes), and queues the keys that are complete.
    void read_input(int timeout_ms, const Screen& screen)
    {
        int held_back = decoder_.wait_ms(now_ms());
        int timeout = held_back < 0 ? timeout_ms : timeout_ms < 0 ? held_back : std::min(timeout_ms, held_back);
        struct pollfd sources[2] = {{STDIN_FILENO, POLLIN, 0}, {g_signal_pipe[0], POLLIN, 0}};
        int ready = poll(sources, 2, timeout);
        if (ready < 0 && errno != EINTR && errno != EAGAIN)
            end_program(0, screen);
        if (ready > 0 && (sources[1].revents & POLLIN) != 0)
            handle_signals(screen);
        if (ready > 0 && sources[0].revents != 0)
            read_bytes(screen);
        while (std::optional<PcKey> key = decoder_.next(now_ms()))
            queue_key(*key, screen);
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

    void queue_key(PcKey key, const Screen& screen)
    {
        bool page_key =
            key.code == key::extended && (key.scan_code == key::scan::page_up || key.scan_code == key::scan::page_down);
        if (page_key && LINES < screen.rows()) {
            scroll_view(key.scan_code == key::scan::page_up ? -LINES : LINES, screen);
            return;
        }
        pending_.push_back(key.code);
        if (key.code == key::extended)
            pending_.push_back(key.scan_code);
    }

    // --- Signals, taken from the pipe their handler writes to ---

    void handle_signals(const Screen& screen)
    {
        unsigned char signals[64];
        bool resized = false;
        bool stop = false;
        ssize_t got;
        while ((got = read(g_signal_pipe[0], signals, sizeof signals)) > 0) {
            for (ssize_t i = 0; i < got; ++i) {
                resized = resized || signals[i] == SIGWINCH || signals[i] == SIGCONT;
                // A continue after the stop request has overtaken it: the user wants the program running.
                if (signals[i] == SIGTSTP || signals[i] == SIGCONT)
                    stop = signals[i] == SIGTSTP;
            }
        }
        if (stop)
            suspend();
        if (stop || resized)
            redraw(screen);
    }

    // Gives the terminal back as it was and stops, as the default action of SIGTSTP would.
    void suspend()
    {
        g_in_program_mode = 0;
        endwin();
        std::fflush(stdout);
        tcsetattr(STDIN_FILENO, TCSANOW, &g_saved_modes);
        signal(SIGTSTP, SIG_DFL);
        raise(SIGTSTP);
        // Continued: the redraw that follows takes the terminal into the program's modes again.
        catch_signal(SIGTSTP, on_event_signal, SA_RESTART);
        g_in_program_mode = 1;
    }

    // Takes the terminal's size as it is now and draws everything again.
    void redraw(const Screen& screen)
    {
        struct winsize size {};
        if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
            resize_term(size.ws_row, size.ws_col);
        clearok(curscr, TRUE);
        shown_.reset();
        present(screen);
    }

    // --- Output ---

    void set_up_colours()
    {
        if (!has_colors())
            return;
        start_color();
        depth_ = COLORS >= 16 ? ColourDepth::sixteen : ColourDepth::eight;
    }

    attr_t attributes_of(const Cell& cell)
    {
        TerminalColours colours = terminal_colours(cell, depth_);
        attr_t attributes = (colours.bold ? A_BOLD : A_NORMAL) | (colours.reverse ? A_REVERSE : A_NORMAL);
        if (depth_ != ColourDepth::none)
            attributes |= COLOR_PAIR(pair_for(colours.fg, colours.bg));
        return attributes;
    }

    short pair_for(short fg, short bg)
    {
        int key = fg * 16 + bg;
        auto found = pairs_.find(key);
        if (found != pairs_.end())
            return found->second;
        short pair = static_cast<short>(pairs_.size() + 1);
        if (pair >= COLOR_PAIRS)
            return 0;
        init_pair(pair, fg, bg);
        pairs_.emplace(key, pair);
        return pair;
    }

    void put_cell(int y, int x, const Cell& cell)
    {
        attr_t attributes = attributes_of(cell);
        if (!utf8_) {
            mvwaddch(stdscr, y, x, ascii_glyph(cell.glyph) | attributes);
            return;
        }
        wchar_t text[2] = {static_cast<wchar_t>(cp437_to_unicode(cell.glyph)), L'\0'};
        cchar_t character;
        setcchar(&character, text, attributes & ~A_COLOR, static_cast<short>(PAIR_NUMBER(attributes)), nullptr);
        mvwadd_wch(stdscr, y, x, &character);
    }

    // Line glyphs from the terminal's line-drawing set where Unicode is not available.
    static chtype ascii_glyph(unsigned char glyph)
    {
        switch (glyph) {
        case 196: return ACS_HLINE;
        case 179: return ACS_VLINE;
        case 194: return ACS_TTEE;
        case 193: return ACS_BTEE;
        case 191: return ACS_URCORNER;
        case 217: return ACS_LRCORNER;
        case 218: return ACS_ULCORNER;
        case 192: return ACS_LLCORNER;
        case 180: return ACS_RTEE;
        case 195: return ACS_LTEE;
        case 178: return ACS_CKBOARD;
        case 2: return '@';
        }
        return glyph >= 32 && glyph < 127 ? glyph : '?';
    }

    // Outside curses there is no line-drawing set to fall back on.
    static char plain_ascii_glyph(unsigned char glyph)
    {
        switch (glyph) {
        case 196: return '-';
        case 179: return '|';
        case 178: return '#';
        case 2: return '@';
        }
        if (glyph >= 32 && glyph < 127)
            return static_cast<char>(glyph);
        return glyph >= 179 && glyph <= 218 ? '+' : '?';
    }

    void scroll_view(int by, const Screen& screen)
    {
        view_.scroll_by(by, screen, LINES);
        present(screen);
    }

    // Draws the screen unless the terminal already shows exactly that.
    void present(const Screen& screen)
    {
        if (too_narrow()) {
            shown_.reset();
            show_width_message();
            return;
        }
        view_.place(screen, LINES);
        int view_top_ = view_.top();
        if (shown_ && screen == *shown_ && view_top_ == shown_view_top_)
            return;
        shown_ = screen;
        shown_view_top_ = view_top_;
        werase(stdscr);
        int shown = std::min(LINES, screen.rows());
        for (int y = 0; y < shown; ++y)
            for (int x = 0; x < Screen::columns; ++x)
                put_cell(y, x, screen.at(view_top_ + y, x + 1));
        for (; bells_rung_ < screen.bells(); ++bells_rung_)
            beep();
        int cursor_y = screen.cursor_row() - view_top_;
        bool cursor_in_view = cursor_y >= 0 && cursor_y < shown;
        curs_set(screen.cursor_visible() && cursor_in_view ? 1 : 0);
        if (cursor_in_view)
            wmove(stdscr, cursor_y, screen.cursor_column() - 1);
        refresh_at_once();
    }

    // ncurses writes a screen in several pieces; terminals that know
    // synchronized output (mode 2026) show it only when it is complete, and
    // the others ignore the request.
    static void refresh_at_once()
    {
        static const char begin[] = "\x1b[?2026h";
        static const char end[] = "\x1b[?2026l";
        write_all(begin, sizeof begin - 1);
        wrefresh(stdscr);
        write_all(end, sizeof end - 1);
    }

    static bool too_narrow() { return COLS < Screen::columns; }

    void show_width_message()
    {
        werase(stdscr);
        char first[80];
        char second[80];
        std::snprintf(first, sizeof first, "Tarrowby needs a terminal %d columns wide;", Screen::columns);
        std::snprintf(second, sizeof second, "this one is %d. Please widen it.", COLS);
        for (const char* text : {first, second}) {
            int y = LINES / 2 - 1 + (text == second);
            int x = std::max(0, (COLS - static_cast<int>(std::strlen(text))) / 2);
            mvwaddnstr(stdscr, y, x, text, COLS);
        }
        curs_set(0);
        refresh_at_once();
    }

    // Leaving curses takes its alternate screen with it: write the last screen
    // again on the normal one, so that it stays in view after the program ends.
    void reprint_on_normal_screen(const Screen& screen)
    {
        std::string setaf = terminfo_string("setaf");
        std::string setab = terminfo_string("setab");
        std::string normal = terminfo_string("sgr0");
        std::string out;
        for (int row = 1; row < screen.cursor_row(); ++row) {
            int last_colours = -1;
            for (int column = 1; column <= Screen::columns; ++column) {
                const Cell& cell = screen.at(row, column);
                int colours = cell.fg * 16 + cell.bg;
                if (colours != last_colours && depth_ != ColourDepth::none && !setaf.empty() && !setab.empty()) {
                    TerminalColours shown = terminal_colours(cell, depth_);
                    out += normal;
                    if (shown.bold)
                        out += terminfo_string("bold");
                    out += tiparm(setaf.c_str(), shown.fg);
                    out += tiparm(setab.c_str(), shown.bg);
                    last_colours = colours;
                }
                append_glyph(out, cell.glyph);
            }
            out += normal + "\r\n";
        }
        std::fwrite(out.data(), 1, out.size(), stdout);
    }

    void append_glyph(std::string& out, unsigned char glyph) const
    {
        if (utf8_)
            out += utf8_glyph(glyph);
        else
            out += plain_ascii_glyph(glyph);
    }

    std::optional<Screen> shown_;
    int shown_view_top_ = 0;
    bool utf8_;
    ColourDepth depth_ = ColourDepth::none;
    std::map<int, short> pairs_;
    KeyDecoder decoder_;
    std::deque<int> pending_;
    long bells_rung_ = 0;
    View view_;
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
    if (!terminal_type_usable(term))
        return nullptr;
    tcgetattr(STDIN_FILENO, &g_saved_modes);
    if (!install_signal_handlers()) {
        std::fprintf(stderr, "tarrowby: cannot set up signal handling: %s\n", std::strerror(errno));
        return nullptr;
    }
    if (newterm(term, stdout, stdin) == nullptr) {
        std::fprintf(stderr, "tarrowby: cannot drive a terminal of type '%s'; %s\n", term, use_the_command_line);
        return nullptr;
    }
    bool utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    build_restore_sequence();
    g_in_program_mode = 1;
    raw();
    noecho();
    nonl();
    // Keypad mode for the keys the description names; the keys are read here, never by curses.
    keypad(stdscr, TRUE);
    typeahead(-1);
    idlok(stdscr, FALSE);
    static Terminal terminal(utf8, known_sequences());
    return &terminal;
}
