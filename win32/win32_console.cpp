// The console device on Windows: reads the console's key events as PC keys and writes each frame the
// presenter gives into a console screen buffer of its own. All of the Win32 console API lives in this file.
#include "console/platform.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "console/cp437.h"
#include "console/presenter.h"
#include "win32/key_events.h"

namespace tarrowby {

namespace {

// --- The console as it was before the program took it over -------------------

struct SavedConsole {
    HANDLE input = nullptr;
    HANDLE output = nullptr;
    DWORD input_mode = 0;
    DWORD output_mode = 0;
    CONSOLE_SCREEN_BUFFER_INFO buffer{};
    CONSOLE_CURSOR_INFO cursor{};
};

SavedConsole g_saved;
HANDLE g_screen_buffer = nullptr;
// Held while the screen buffer is written and while the console is handed back: a console control event
// arrives on a thread of its own.
std::mutex g_console_lock;

int width_of(const SMALL_RECT& window) { return window.Right - window.Left + 1; }
int height_of(const SMALL_RECT& window) { return window.Bottom - window.Top + 1; }

// Gives a buffer the size and window asked for, as far as the console allows. The window has to lie inside
// the buffer at every step, so it shrinks to fit both the old and the new size first.
void resize_buffer(HANDLE buffer, COORD size, SMALL_RECT window)
{
    CONSOLE_SCREEN_BUFFER_INFO now;
    if (!GetConsoleScreenBufferInfo(buffer, &now))
        return;
    if (now.dwSize.X == size.X && now.dwSize.Y == size.Y && now.srWindow.Left == window.Left &&
        now.srWindow.Top == window.Top && now.srWindow.Right == window.Right && now.srWindow.Bottom == window.Bottom)
        return;
    int columns = std::min({width_of(now.srWindow), int{size.X}, width_of(window)});
    int rows = std::min({height_of(now.srWindow), int{size.Y}, height_of(window)});
    SMALL_RECT inside_both{0, 0, static_cast<SHORT>(columns - 1), static_cast<SHORT>(rows - 1)};
    SetConsoleWindowInfo(buffer, TRUE, &inside_both);
    SetConsoleScreenBufferSize(buffer, size);
    SetConsoleWindowInfo(buffer, TRUE, &window);
}

// Puts the original screen buffer back as it was. Also called from the control handler's thread.
void restore_console()
{
    SetConsoleActiveScreenBuffer(g_saved.output);
    resize_buffer(g_saved.output, g_saved.buffer.dwSize, g_saved.buffer.srWindow);
    SetConsoleCursorInfo(g_saved.output, &g_saved.cursor);
    SetConsoleCursorPosition(g_saved.output, g_saved.buffer.dwCursorPosition);
    SetConsoleMode(g_saved.input, g_saved.input_mode);
}

// The key record Ctrl+C is with processed input off, for consoles that raise it as an event all the same.
void queue_control_c()
{
    INPUT_RECORD record{};
    record.EventType = KEY_EVENT;
    record.Event.KeyEvent.bKeyDown = TRUE;
    record.Event.KeyEvent.wRepeatCount = 1;
    record.Event.KeyEvent.wVirtualKeyCode = 'C';
    record.Event.KeyEvent.wVirtualScanCode = 46;
    record.Event.KeyEvent.uChar.UnicodeChar = 3;
    record.Event.KeyEvent.dwControlKeyState = LEFT_CTRL_PRESSED;
    DWORD written = 0;
    WriteConsoleInputW(g_saved.input, &record, 1, &written);
}

// Ctrl+Break, closing the window, logging off and shutting down end the program as a hang-up does on a
// terminal: the console restored, status 0.
BOOL WINAPI on_console_event(DWORD event)
{
    if (event == CTRL_C_EVENT) {
        queue_control_c();
        return TRUE;
    }
    g_console_lock.lock();  // kept: the process ends here
    restore_console();
    ExitProcess(0);
}

using Clock = std::chrono::steady_clock;

CHAR_INFO char_info_of(const Cell& cell)
{
    CHAR_INFO out{};
    out.Char.UnicodeChar = static_cast<WCHAR>(cp437_to_unicode(cell.glyph));
    out.Attributes = static_cast<WORD>(cell.fg | cell.bg << 4);
    return out;
}

void blank(HANDLE buffer, COORD size)
{
    DWORD written = 0;
    DWORD cells = static_cast<DWORD>(size.X) * static_cast<DWORD>(size.Y);
    FillConsoleOutputCharacterW(buffer, L' ', cells, COORD{0, 0}, &written);
    FillConsoleOutputAttribute(buffer, startup_fg, cells, COORD{0, 0}, &written);
}

class Win32Console final : public ConsoleDevice {
public:
    Win32Console() { fit_buffer(25); }

    PcKey wait_key(const Screen& screen) override
    {
        for (;;) {
            present(screen);
            if (std::optional<PcKey> key = presenter_.next_key(window()))
                return *key;
            // Not every console reports a window made wider: while the screen does not fit, look again each second.
            read_input(Presenter::too_narrow(window()) ? 1000 : INFINITE, screen);
        }
    }

    void pause(int milliseconds, const Screen& screen) override
    {
        present(screen);
        const auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
        for (auto left = deadline - Clock::now(); left > Clock::duration::zero(); left = deadline - Clock::now()) {
            read_input(static_cast<DWORD>(std::chrono::ceil<std::chrono::milliseconds>(left).count()), screen);
            present(screen);
        }
    }

    [[noreturn]] void end_program(int status, const Screen& screen) override
    {
        present(screen);
        {
            std::lock_guard hold(g_console_lock);
            restore_console();
            write_on_original_buffer(screen);
            CloseHandle(g_screen_buffer);
        }
        std::exit(status);
    }

private:
    // --- Input ---

    // Waits up to the timeout for console input and hands its keys to the presenter.
    void read_input(DWORD timeout_ms, const Screen& screen)
    {
        if (WaitForSingleObject(g_saved.input, timeout_ms) != WAIT_OBJECT_0)
            return;
        INPUT_RECORD records[64];
        DWORD count = 0;
        if (!ReadConsoleInputW(g_saved.input, records, 64, &count))
            end_program(0, screen);  // the console has gone away
        for (DWORD i = 0; i < count; ++i) {
            if (records[i].EventType == KEY_EVENT)
                for (PcKey key : pc_keys(records[i].Event.KeyEvent))
                    presenter_.take_key(key, screen, window());
            else if (records[i].EventType == WINDOW_BUFFER_SIZE_EVENT)
                window_resized(records[i].Event.WindowBufferSizeEvent.dwSize);
        }
    }

    // A buffer resized from outside (the user, the terminal) is fitted again; one resized by fit_buffer
    // itself only needs drawing anew.
    void window_resized(COORD size)
    {
        std::lock_guard hold(g_console_lock);
        if (size.X != buffer_size_.X || size.Y != buffer_size_.Y)
            fit_buffer(fitted_for_rows_);
        presenter_.redraw_whole();
    }

    // --- Output ---

    WindowSize window() const { return {window_rows_, window_columns_}; }

    // Sizes the buffer 80 columns by the screen's rows, or by as many rows as the window can show, blank,
    // and notes what the console has allowed. What a larger buffer showed is blanked first: a console in
    // a terminal (wine's) may leave the rows a smaller buffer no longer has on the screen.
    void fit_buffer(int rows)
    {
        CONSOLE_SCREEN_BUFFER_INFO before;
        if (GetConsoleScreenBufferInfo(g_screen_buffer, &before))
            blank(g_screen_buffer, before.dwSize);
        COORD largest = GetLargestConsoleWindowSize(g_screen_buffer);
        largest_window_ = largest;
        SHORT fitted_rows = static_cast<SHORT>(largest.Y > 0 ? std::min<int>(rows, largest.Y) : rows);
        SHORT fitted_columns =
            static_cast<SHORT>(largest.X > 0 ? std::min<int>(Screen::columns, largest.X) : Screen::columns);
        resize_buffer(g_screen_buffer, COORD{Screen::columns, fitted_rows},
                      SMALL_RECT{0, 0, static_cast<SHORT>(fitted_columns - 1), static_cast<SHORT>(fitted_rows - 1)});
        CONSOLE_SCREEN_BUFFER_INFO info;
        GetConsoleScreenBufferInfo(g_screen_buffer, &info);
        buffer_size_ = info.dwSize;
        window_columns_ = width_of(info.srWindow);
        window_top_ = info.srWindow.Top;
        window_rows_ = std::min(height_of(info.srWindow), int{info.dwSize.Y} - window_top_);
        fitted_for_rows_ = rows;
        blank(g_screen_buffer, buffer_size_);
        shown_.clear();
        presenter_.redraw_whole();
    }

    bool largest_window_changed() const
    {
        COORD largest = GetLargestConsoleWindowSize(g_screen_buffer);
        return largest.X != largest_window_.X || largest.Y != largest_window_.Y;
    }

    void present(const Screen& screen)
    {
        std::lock_guard hold(g_console_lock);
        if (screen.rows() != fitted_for_rows_ || (Presenter::too_narrow(window()) && largest_window_changed()))
            fit_buffer(screen.rows());
        Presentation shown = presenter_.present(screen, window());
        if (shown.changed)
            write_frame(shown.frame, shown.whole);
        DWORD written = 0;
        for (long bell = 0; bell < shown.bells; ++bell)  // the console sounds a BEL written to it, as a PC does
            WriteConsoleW(g_screen_buffer, L"\a", 1, &written, nullptr);
        if (!shown.changed)
            return;
        const Frame& frame = shown.frame;
        if (frame.cursor_in_view)
            SetConsoleCursorPosition(g_screen_buffer, COORD{static_cast<SHORT>(frame.cursor_column),
                                                            static_cast<SHORT>(window_top_ + frame.cursor_row)});
        CONSOLE_CURSOR_INFO cursor{25, frame.cursor_visible};
        SetConsoleCursorInfo(g_screen_buffer, &cursor);
    }

    // The window's rows from the first that changed to the last, in one call: the console shows them at once.
    // The window beyond the frame's cells is blank.
    void write_frame(const Frame& frame, bool whole)
    {
        const int columns = buffer_size_.X;
        std::vector<CHAR_INFO> cells(static_cast<std::size_t>(window_rows_ * columns), char_info_of(Cell{}));
        for (int row = 0; row < std::min(frame.rows, window_rows_); ++row)
            for (int column = 0; column < std::min(frame.columns, columns); ++column)
                cells[static_cast<std::size_t>(row * columns + column)] = char_info_of(frame.at(row, column));
        auto same_row = [&](int row) {
            if (whole || shown_.size() != cells.size())
                return false;
            for (int column = 0; column < columns; ++column) {
                const CHAR_INFO& a = cells[static_cast<std::size_t>(row * columns + column)];
                const CHAR_INFO& b = shown_[static_cast<std::size_t>(row * columns + column)];
                if (a.Char.UnicodeChar != b.Char.UnicodeChar || a.Attributes != b.Attributes)
                    return false;
            }
            return true;
        };
        int first = 0;
        int last = window_rows_ - 1;
        while (first <= last && same_row(first))
            ++first;
        while (last >= first && same_row(last))
            --last;
        if (first <= last) {
            SMALL_RECT area{0, static_cast<SHORT>(window_top_ + first), static_cast<SHORT>(columns - 1),
                            static_cast<SHORT>(window_top_ + last)};
            WriteConsoleOutputW(g_screen_buffer, cells.data() + first * columns,
                                COORD{static_cast<SHORT>(columns), static_cast<SHORT>(last - first + 1)}, COORD{0, 0},
                                &area);
        }
        shown_ = std::move(cells);
    }

    // The program's own buffer goes when it ends: the rows above the cursor of the last screen are written
    // again on the original buffer, so that they stay in view, and the prompt comes below them.
    static void write_on_original_buffer(const Screen& screen)
    {
        HANDLE out = g_saved.output;
        SetConsoleMode(out, ENABLE_PROCESSED_OUTPUT | ENABLE_WRAP_AT_EOL_OUTPUT);
        DWORD written = 0;
        for (int row = 1; row < screen.cursor_row(); ++row) {
            for (int column = 1; column <= Screen::columns;) {
                const Cell& first = screen.at(row, column);
                std::wstring run;
                for (; column <= Screen::columns && screen.at(row, column).fg == first.fg &&
                       screen.at(row, column).bg == first.bg;
                     ++column)
                    run += static_cast<wchar_t>(cp437_to_unicode(screen.at(row, column).glyph));
                SetConsoleTextAttribute(out, static_cast<WORD>(first.fg | first.bg << 4));
                WriteConsoleW(out, run.data(), static_cast<DWORD>(run.size()), &written, nullptr);
            }
            SetConsoleTextAttribute(out, g_saved.buffer.wAttributes);
            CONSOLE_SCREEN_BUFFER_INFO info;
            // A buffer 80 columns wide has already wrapped to the next line.
            if (GetConsoleScreenBufferInfo(out, &info) && info.dwCursorPosition.X != 0)
                WriteConsoleW(out, L"\r\n", 2, &written, nullptr);
        }
        SetConsoleMode(out, g_saved.output_mode);
    }

    Presenter presenter_{"console"};
    std::vector<CHAR_INFO> shown_;
    int fitted_for_rows_ = 0;
    COORD buffer_size_{0, 0};
    COORD largest_window_{0, 0};
    int window_columns_ = 0;
    int window_top_ = 0;
    int window_rows_ = 25;
};

}  // namespace

ConsoleDevice* start_console_device()
{
    g_saved.input = GetStdHandle(STD_INPUT_HANDLE);
    g_saved.output = GetStdHandle(STD_OUTPUT_HANDLE);
    if (!GetConsoleMode(g_saved.input, &g_saved.input_mode) || !GetConsoleMode(g_saved.output, &g_saved.output_mode) ||
        !GetConsoleScreenBufferInfo(g_saved.output, &g_saved.buffer)) {
        std::fprintf(stderr, "tarrowby: needs an interactive console on standard input and output;\n"
                             "for pipes and files see tarrowby --help\n");
        return nullptr;
    }
    GetConsoleCursorInfo(g_saved.output, &g_saved.cursor);
    // Keys as key events: no line editing, no echo, Ctrl+C a key like any other.
    if (!SetConsoleMode(g_saved.input, ENABLE_WINDOW_INPUT)) {
        std::fprintf(stderr,
                     "tarrowby: the console refused to pass on keys one by one\n"
                     "(SetConsoleMode, error %lu); try another console window\n",
                     GetLastError());
        return nullptr;
    }
    g_screen_buffer = CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                                nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
    if (g_screen_buffer == INVALID_HANDLE_VALUE || !SetConsoleActiveScreenBuffer(g_screen_buffer)) {
        std::fprintf(stderr, "tarrowby: cannot open a screen buffer on this console\n");
        if (g_screen_buffer != INVALID_HANDLE_VALUE)
            CloseHandle(g_screen_buffer);
        SetConsoleMode(g_saved.input, g_saved.input_mode);
        return nullptr;
    }
    SetConsoleCtrlHandler(on_console_event, TRUE);
    static Win32Console console;
    return &console;
}

}  // namespace tarrowby
