// The console device on Linux: shows the screen model on a real terminal and turns the terminal's keys into
// PC key codes. All of curses lives in this file.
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
#include <langinfo.h>
#include <map>
#include <poll.h>
#include <optional>
#include <string>
#include <termios.h>
#include <unistd.h>

#include "console/cp437.h"
#include "console/view.h"


namespace {

// --- Leaving the terminal as we found it, also from a signal handler --------

struct termios g_saved_modes;
std::string g_restore_sequence;  // built once, only read afterwards

std::string terminfo_string(const char* name)
{
    char* value = tigetstr(const_cast<char*>(name));
    if (value == nullptr || value == reinterpret_cast<char*>(-1))
        return {};
    return value;
}

void build_restore_sequence()
{
    g_restore_sequence = terminfo_string("sgr0") + terminfo_string("cnorm") +
                         terminfo_string("rmkx") + terminfo_string("rmcup");
}

// Safe in a signal handler.
void write_all(const char* bytes, std::size_t length)
{
    while (length > 0) {
        ssize_t written = write(STDOUT_FILENO, bytes, length);
        if (written <= 0)
            return;
        bytes += written;
        length -= static_cast<std::size_t>(written);
    }
}

// Only async-signal-safe calls here.
void restore_terminal_raw()
{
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

void install_signal_handlers()
{
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_handler = on_hangup;
    struct sigaction before {};
    sigaction(SIGHUP, nullptr, &before);
    if (before.sa_handler != SIG_IGN)  // under nohup, a hang-up shows as the end of input
        sigaction(SIGHUP, &action, nullptr);
    action.sa_handler = on_fatal_signal;
    action.sa_flags = SA_RESETHAND;
    for (int signal_number : {SIGTERM, SIGINT, SIGQUIT, SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL})
        sigaction(signal_number, &action, nullptr);
}

// --- Colours ----------------------------------------------------------------

// PC colour numbers 0-7 in curses' order.
constexpr short curses_colour_of[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN, COLOR_CYAN,
                                       COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// --- Keys -------------------------------------------------------------------

constexpr int escape = 27;

int alt_scan_code(wint_t key)
{
    static const char rows[] = "qwertyuiop\0\0\0\0asdfghjkl\0\0\0\0\0zxcvbnm";
    if (key >= 'A' && key <= 'Z')
        key = key - 'A' + 'a';
    if (key >= 'a' && key <= 'z') {
        const char* at = static_cast<const char*>(std::memchr(rows, static_cast<int>(key), sizeof rows));
        return at ? 16 + static_cast<int>(at - rows) : -1;
    }
    if (key >= '1' && key <= '9')
        return 120 + static_cast<int>(key - '1');
    if (key == '0')
        return 129;
    return -1;
}

int function_key_scan_code(int key)
{
    switch (key) {
    case KEY_UP: return 72;
    case KEY_DOWN: return 80;
    case KEY_LEFT: return 75;
    case KEY_RIGHT: return 77;
    case KEY_HOME: return 71;
    case KEY_END: return 79;
    case KEY_PPAGE: return 73;
    case KEY_NPAGE: return 81;
    case KEY_IC: return 82;
    case KEY_DC: return 83;
    case KEY_F(11): return 133;
    case KEY_F(12): return 134;
    }
    if (key >= KEY_F(1) && key <= KEY_F(10))
        return 59 + (key - KEY_F(1));
    return -1;
}

using Clock = std::chrono::steady_clock;

class Terminal final : public ConsoleDevice {
public:
    explicit Terminal(bool utf8) : utf8_(utf8) { set_up_colours(); }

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
        view_.follow_cursor();
        return key;
    }

    // Reads what the terminal sends within the timeout (-1: wait as long as it
    // takes) and queues it as PC key codes.
    void read_input(int timeout_ms, const Screen& screen)
    {
        wtimeout(stdscr, timeout_ms);
        wint_t key = 0;
        errno = 0;
        int kind = wget_wch(stdscr, &key);
        if (kind == ERR) {
            if ((timeout_ms < 0 && errno != EINTR) || input_closed())
                end_program(0, screen);  // the terminal has gone away
            return;
        }
        if (kind == KEY_CODE_YES)
            queue_function_key(static_cast<int>(key), screen);
        else
            queue_character(key);
    }

    static bool input_closed()
    {
        struct pollfd input = {STDIN_FILENO, POLLIN, 0};
        return poll(&input, 1, 0) > 0 && (input.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
    }

    void queue_function_key(int key, const Screen& screen)
    {
        if (key == KEY_RESIZE) {
            clearok(curscr, TRUE);
            shown_.reset();
            present(screen);
            return;
        }
        if (key == KEY_BACKSPACE) {
            pending_.push_back(8);
            return;
        }
        if (key == KEY_ENTER) {
            pending_.push_back(13);
            return;
        }
        if ((key == KEY_PPAGE || key == KEY_NPAGE) && LINES < screen.rows()) {
            scroll_view(key == KEY_PPAGE ? -LINES : LINES, screen);
            return;
        }
        int scan_code = function_key_scan_code(key);
        if (scan_code >= 0) {
            pending_.push_back(0);
            pending_.push_back(scan_code);
        }
    }

    void queue_character(wint_t key)
    {
        if (key == escape) {
            queue_escape();
            return;
        }
        if (key == '\n' || key == '\r') {
            pending_.push_back(13);
            return;
        }
        if (key == 127) {
            pending_.push_back(8);
            return;
        }
        int code = key < 128 ? static_cast<int>(key) : unicode_to_cp437(static_cast<char32_t>(key));
        if (code >= 0)
            pending_.push_back(code);
    }

    // A lone Escape is the Escape key; Escape and a letter at once is Alt+letter.
    void queue_escape()
    {
        wtimeout(stdscr, 25);
        wint_t next = 0;
        int kind = wget_wch(stdscr, &next);
        if (kind == OK) {
            int scan_code = alt_scan_code(next);
            if (scan_code >= 0) {
                pending_.push_back(0);
                pending_.push_back(scan_code);
                return;
            }
            unget_wch(static_cast<wchar_t>(next));
        } else if (kind == KEY_CODE_YES) {
            unget_wch(static_cast<wchar_t>(next));
        }
        pending_.push_back(escape);
    }

    // --- Output ---

    void set_up_colours()
    {
        has_colour_ = has_colors();
        if (!has_colour_)
            return;
        start_color();
        sixteen_colours_ = COLORS >= 16;
    }

    attr_t attributes_of(const Cell& cell)
    {
        if (!has_colour_)
            return cell.bg != 0 ? A_REVERSE : (cell.fg >= 8 ? A_BOLD : A_NORMAL);
        short fg = curses_colour_of[cell.fg & 7];
        if (cell.fg >= 8 && sixteen_colours_)
            fg = static_cast<short>(fg + 8);
        attr_t bold = cell.fg >= 8 && !sixteen_colours_ ? A_BOLD : A_NORMAL;
        return COLOR_PAIR(pair_for(fg, curses_colour_of[cell.bg & 7])) | bold;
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
                if (colours != last_colours && has_colour_ && !setaf.empty() && !setab.empty()) {
                    out += normal;
                    short fg = curses_colour_of[cell.fg & 7];
                    if (cell.fg >= 8 && sixteen_colours_)
                        fg = static_cast<short>(fg + 8);
                    else if (cell.fg >= 8)
                        out += terminfo_string("bold");
                    out += tiparm(setaf.c_str(), fg);
                    out += tiparm(setab.c_str(), curses_colour_of[cell.bg & 7]);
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
    bool has_colour_ = false;
    bool sixteen_colours_ = false;
    std::map<int, short> pairs_;
    std::deque<int> pending_;
    long bells_rung_ = 0;
    View view_;
};

}  // namespace

ConsoleDevice* start_console_device()
{
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        std::fprintf(stderr, "tarrowby: needs an interactive terminal on standard input and output\n");
        return nullptr;
    }
    tcgetattr(STDIN_FILENO, &g_saved_modes);
    const char* term = std::getenv("TERM");
    if (newterm(nullptr, stdout, stdin) == nullptr) {
        std::fprintf(stderr, "tarrowby: cannot drive a terminal of type '%s'\n", term ? term : "");
        return nullptr;
    }
    bool utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    raw();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    idlok(stdscr, FALSE);
    set_escdelay(25);
    build_restore_sequence();
    install_signal_handlers();
    static Terminal terminal(utf8);
    return &terminal;
}
