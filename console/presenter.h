// What a console window shows of the screen model, decided once for every
// device: which rows are in view and where the page keys scroll them, the
// row below them that says so, the message when the window is too narrow,
// where the cursor stands and whether it shows, the bells to ring, and when
// the window has to be drawn whole. A device only reads its keys and sends
// the frames it is given.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "console/pc_keys.h"
#include "console/screen.h"
#include "console/view.h"

namespace tarrowby {

struct WindowSize {
    int rows = 25;
    int columns = Screen::columns;
    bool operator==(const WindowSize&) const = default;
};

// The window's cells from its top left corner; the window beyond them is blank.
struct Frame {
    WindowSize window;
    int rows = 0;
    int columns = 0;
    std::vector<Cell> cells;  // rows × columns, row by row
    bool cursor_in_view = false;
    bool cursor_visible = false;  // the PC's underline cursor, or none
    int cursor_row = 0;           // in the window, from 0
    int cursor_column = 0;
    // Where a cursor that cannot be hidden waits while the screen's is out of
    // view: the first cell of the window's last row, before the view's row.
    int parking_row = 0;
    int parking_column = 0;
    const Cell& at(int row, int column) const { return cells[static_cast<std::size_t>(row * columns + column)]; }
    bool operator==(const Frame&) const = default;
};

struct Presentation {
    const Frame& frame;
    bool changed;  // not the frame presented last
    bool whole;    // what the window shows is not known: draw it all
    long bells;    // to ring now
};

class Presenter {
public:
    // The console's name in the narrow-window message: "terminal" or "console".
    explicit Presenter(std::string console_name) : console_name_(std::move(console_name)) {}

    Presentation present(const Screen& screen, WindowSize window);
    // After a resize, a resume or anything else that may have changed what the window shows.
    void redraw_whole() { whole_ = true; }

    // A key typed: the page keys scroll a window shorter than the screen; every other key is kept for the screens.
    void take_key(PcKey key, const Screen& screen, WindowSize window);
    // The next key for the screens. Keys typed while the window is too narrow wait until it has been widened.
    std::optional<PcKey> next_key(WindowSize window);

    static bool too_narrow(WindowSize window) { return window.columns < Screen::columns; }
    // The screen rows a window shows: all but its last row where the screen is
    // taller than the window, that row telling which rows are in view.
    static int rows_in_view(const Screen& screen, WindowSize window);

private:
    void show_screen(const Screen& screen, WindowSize window);
    void show_view_row(const Screen& screen);
    void show_width_message(WindowSize window);

    std::string console_name_;
    View view_;
    Frame frame_;
    bool presented_ = false;
    bool whole_ = true;
    long bells_rung_ = 0;
    std::deque<PcKey> keys_;
};

}  // namespace tarrowby
