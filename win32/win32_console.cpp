// The console device on Windows: shows the screen model in a console screen buffer of its own and turns the
// console's key events into PC key codes. All of the Win32 console API lives in this file.
#include "console/platform.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "console/cp437.h"
#include "console/view.h"
#include "win32/keys.h"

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

class Win32Console final : public ConsoleDevice {
public:
    Win32Console() { fit_buffer(25); }

    // Keys typed while the console is too narrow to show the screen wait until it has been widened.
    int wait_key(const Screen& screen) override
    {
        while (pending_.empty() || too_narrow()) {
            present(screen);
            // Not every console reports a window made wider: while the screen does not fit, look again each second.
            read_input(too_narrow() ? 1000 : INFINITE, screen);
        }
        int key = pending_.front();
        pending_.pop_front();
        return key;
    }

    void pause(int milliseconds, const Screen& screen) override
    {
        present(screen);
        const auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
        for (auto left = deadline - Clock::now(); left > Clock::duration::zero(); left = deadline - Clock::now())
            read_input(static_cast<DWORD>(std::chrono::ceil<std::chrono::milliseconds>(left).count()), screen);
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

    // Waits up to the timeout for console input and queues its keys as PC key codes.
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
                queue_key(records[i].Event.KeyEvent, screen);
            else if (records[i].EventType == WINDOW_BUFFER_SIZE_EVENT)
                window_resized(records[i].Event.WindowBufferSizeEvent.dwSize, screen);
        }
    }

    void queue_key(const KEY_EVENT_RECORD& key, const Screen& screen)
    {
        bool page_key = key.wVirtualKeyCode == VK_PRIOR || key.wVirtualKeyCode == VK_NEXT;
        if (key.bKeyDown && page_key && window_rows_ < screen.rows()) {
            view_.scroll_by(key.wVirtualKeyCode == VK_PRIOR ? -window_rows_ : window_rows_, screen, window_rows_);
            present(screen);
            return;
        }
        std::vector<int> codes = pc_key_codes(key);
        pending_.insert(pending_.end(), codes.begin(), codes.end());
    }

    // A buffer resized from outside (the user, the terminal) is fitted again; one resized by fit_buffer
    // itself only needs drawing anew.
    void window_resized(COORD size, const Screen& screen)
    {
        if (size.X != buffer_size_.X || size.Y != buffer_size_.Y)
            fit_buffer(screen.rows());
        shown_.reset();
        present(screen);
    }

    // --- Output ---

    // Sizes the buffer 80 columns by the screen's rows, or by as many rows as the window can show, blanks it,
    // and notes what the console has allowed.
    void fit_buffer(int rows)
    {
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
        DWORD written = 0;
        DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
        FillConsoleOutputCharacterW(g_screen_buffer, L' ', cells, COORD{0, 0}, &written);
        FillConsoleOutputAttribute(g_screen_buffer, startup_fg, cells, COORD{0, 0}, &written);
        shown_.reset();
        width_message_shown_for_ = -1;
    }

    bool too_narrow() const { return window_columns_ < Screen::columns; }

    bool largest_window_changed() const
    {
        COORD largest = GetLargestConsoleWindowSize(g_screen_buffer);
        return largest.X != largest_window_.X || largest.Y != largest_window_.Y;
    }

    static CHAR_INFO char_info_of(const Cell& cell)
    {
        CHAR_INFO out{};
        out.Char.UnicodeChar = static_cast<WCHAR>(cp437_to_unicode(cell.glyph));
        out.Attributes = static_cast<WORD>(cell.fg | cell.bg << 4);
        return out;
    }

    // Writes the screen rows that differ from what the buffer shows, places and shapes the cursor, and rings
    // the bells that have sounded since.
    void present(const Screen& screen)
    {
        std::lock_guard hold(g_console_lock);
        if (screen.rows() != fitted_for_rows_ || (too_narrow() && largest_window_changed()))
            fit_buffer(screen.rows());
        if (too_narrow()) {
            show_width_message();
            return;
        }
        view_.place(screen, window_rows_);
        int top = view_.top();
        if (shown_ && *shown_ == screen && shown_top_ == top)
            return;
        int rows = std::min(window_rows_, screen.rows());
        int first_changed = rows;
        int last_changed = -1;
        for (int y = 0; y < rows; ++y)
            if (!shown_ || shown_top_ != top || !same_row(*shown_, screen, top + y)) {
                first_changed = std::min(first_changed, y);
                last_changed = y;
            }
        if (last_changed >= 0)
            write_rows(screen, top + first_changed, window_top_ + first_changed, last_changed - first_changed + 1);
        shown_ = screen;
        shown_top_ = top;
        ring_bells(screen);
        int cursor_y = screen.cursor_row() - top;
        bool cursor_in_view = cursor_y >= 0 && cursor_y < rows;
        if (cursor_in_view)
            SetConsoleCursorPosition(g_screen_buffer, COORD{static_cast<SHORT>(screen.cursor_column() - 1),
                                                            static_cast<SHORT>(window_top_ + cursor_y)});
        CONSOLE_CURSOR_INFO cursor{25, screen.cursor_visible() && cursor_in_view};
        SetConsoleCursorInfo(g_screen_buffer, &cursor);
    }

    static bool same_row(const Screen& a, const Screen& b, int row)
    {
        for (int column = 1; column <= Screen::columns; ++column)
            if (!(a.at(row, column) == b.at(row, column)))
                return false;
        return true;
    }

    // One call for the rows from the first changed to the last: the console shows them at once.
    static void write_rows(const Screen& screen, int first_row, int buffer_row, int count)
    {
        std::vector<CHAR_INFO> cells;
        for (int row = first_row; row < first_row + count; ++row)
            for (int column = 1; column <= Screen::columns; ++column)
                cells.push_back(char_info_of(screen.at(row, column)));
        SMALL_RECT area{0, static_cast<SHORT>(buffer_row), Screen::columns - 1,
                        static_cast<SHORT>(buffer_row + count - 1)};
        WriteConsoleOutputW(g_screen_buffer, cells.data(), COORD{Screen::columns, static_cast<SHORT>(count)},
                            COORD{0, 0}, &area);
    }

    // The console sounds its bell for a BEL written to it, as a PC does.
    void ring_bells(const Screen& screen)
    {
        DWORD written = 0;
        for (; bells_rung_ < screen.bells(); ++bells_rung_)
            WriteConsoleW(g_screen_buffer, L"\a", 1, &written, nullptr);
    }

    void show_width_message()
    {
        if (width_message_shown_for_ == window_columns_)
            return;
        width_message_shown_for_ = window_columns_;
        DWORD cells = static_cast<DWORD>(buffer_size_.X) * static_cast<DWORD>(buffer_size_.Y);
        DWORD written = 0;
        FillConsoleOutputCharacterW(g_screen_buffer, L' ', cells, COORD{0, 0}, &written);
        FillConsoleOutputAttribute(g_screen_buffer, startup_fg, cells, COORD{0, 0}, &written);
        wchar_t lines[2][80];
        std::swprintf(lines[0], 80, L"Tarrowby needs a console %d columns wide;", Screen::columns);
        std::swprintf(lines[1], 80, L"this one is %d. Please widen it.", window_columns_);
        for (int i = 0; i < 2; ++i) {
            int length = static_cast<int>(std::wcslen(lines[i]));
            COORD at{static_cast<SHORT>(std::max(0, (window_columns_ - length) / 2)),
                     static_cast<SHORT>(window_top_ + std::max(0, window_rows_ / 2 - 1 + i))};
            WriteConsoleOutputCharacterW(g_screen_buffer, lines[i], static_cast<DWORD>(length), at, &written);
        }
        CONSOLE_CURSOR_INFO hidden{25, FALSE};
        SetConsoleCursorInfo(g_screen_buffer, &hidden);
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

    std::optional<Screen> shown_;
    int shown_top_ = 0;
    int fitted_for_rows_ = 0;
    COORD buffer_size_{0, 0};
    COORD largest_window_{0, 0};
    int window_columns_ = 0;
    int window_top_ = 0;
    int window_rows_ = 25;
    int width_message_shown_for_ = -1;
    std::deque<int> pending_;
    long bells_rung_ = 0;
    View view_;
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
    g_screen_buffer = CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                                nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
    if (g_screen_buffer == INVALID_HANDLE_VALUE || !SetConsoleActiveScreenBuffer(g_screen_buffer)) {
        std::fprintf(stderr, "tarrowby: cannot open a screen buffer on this console\n");
        if (g_screen_buffer != INVALID_HANDLE_VALUE)
            CloseHandle(g_screen_buffer);
        return nullptr;
    }
    // Keys as key events: no line editing, no echo, Ctrl+C a key like any other.
    SetConsoleMode(g_saved.input, ENABLE_WINDOW_INPUT);
    SetConsoleCtrlHandler(on_console_event, TRUE);
    static Win32Console console;
    return &console;
}
