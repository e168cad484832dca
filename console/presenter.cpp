/*
 * Turns the screen model and a window size into a Frame, and sorts typed keys into scrolling and
 * input. present builds either the visible rows or the width message, then compares the result
 * with the previous frame to tell the device what to redraw. The View member carries the scroll
 * position between take_key and the next present, so a page key shows its effect only when a frame
 * is presented again.
 */
#include "console/presenter.h"

#include <algorithm>
#include <cstdio>

namespace tarrowby {

Presentation Presenter::present(const Screen& screen, WindowSize window)
{
    // The old frame is kept for the comparison below. The returned Presentation refers to frame_
    // itself, so its contents last only until the next call.
    Frame before = std::move(frame_);
    frame_ = Frame{};
    frame_.window = window;
    long bells = 0;
    if (too_narrow(window)) {
        show_width_message(window);
    } else {
        show_screen(screen, window);
        // Bells are counted as settled only here, so those sounded while the window is too narrow
        // ring once it is widened.
        bells = screen.bells() - bells_rung_;
        bells_rung_ = screen.bells();
    }
    bool whole = whole_ || !presented_ || before.window != window;
    whole_ = false;
    presented_ = true;
    return {frame_, whole || !(frame_ == before), whole, bells};
}

int Presenter::rows_in_view(const Screen& screen, WindowSize window)
{
    int window_rows = std::max(1, window.rows);
    if (screen.rows() <= window_rows)
        return screen.rows();
    // A 50-row screen in a 25-row window shows 24 rows, leaving one for the view row.
    return std::max(1, window_rows - 1);
}

void Presenter::show_screen(const Screen& screen, WindowSize window)
{
    int shown = rows_in_view(screen, window);
    view_.place(screen, shown);
    int top = view_.top();
    frame_.rows = shown;
    frame_.columns = Screen::columns;
    frame_.cells.reserve(static_cast<std::size_t>((shown + 1) * frame_.columns));
    for (int row = 0; row < shown; ++row)
        for (int column = 1; column <= Screen::columns; ++column)
            frame_.cells.push_back(screen.at(top + row, column));
    frame_.cursor_row = screen.cursor_row() - top;
    frame_.cursor_column = screen.cursor_column() - 1;
    frame_.cursor_in_view = frame_.cursor_row >= 0 && frame_.cursor_row < shown;
    frame_.cursor_visible = screen.cursor_visible() && frame_.cursor_in_view;
    frame_.parking_row = std::max(0, window.rows - 1);
    // A one-row window fails the second test: its only row shows the screen, with no view row.
    if (shown < screen.rows() && shown < window.rows)
        show_view_row(screen);
}

// "rows 27-50 of 50 ─ PgUp PgDn" in the window's last row, in black on the
// light grey of a PC's status line. Code page 437 has no em dash: its line
// glyph stands between the rows and the keys.
void Presenter::show_view_row(const Screen& screen)
{
    int top = view_.top();
    std::string text = " rows " + std::to_string(top) + "-" + std::to_string(top + frame_.rows - 1) + " of " +
                       std::to_string(screen.rows()) + " \xC4 PgUp PgDn ";
    std::size_t start = frame_.cells.size();
    frame_.cells.resize(start + Screen::columns, Cell{});
    for (std::size_t at = 0; at < text.size(); ++at)
        frame_.cells[start + at] = Cell{static_cast<std::uint8_t>(text[at]), 0, 7};
    frame_.rows += 1;
}

// Two lines in the middle of the window, on the blank window in the start-up colours.
void Presenter::show_width_message(WindowSize window)
{
    frame_.rows = std::max(0, window.rows);
    frame_.columns = std::max(0, window.columns);
    frame_.cells.assign(static_cast<std::size_t>(frame_.rows * frame_.columns), Cell{});
    char lines[2][80];
    std::snprintf(lines[0], sizeof lines[0], "Tarrowby needs a %s %d columns wide;", console_name_.c_str(),
                  Screen::columns);
    std::snprintf(lines[1], sizeof lines[1], "this one is %d. Please widen it.", window.columns);
    for (int i = 0; i < 2; ++i) {
        // In a window of 25 rows the lines land on rows 11 and 12, counted from 0; the loop below
        // cuts off whatever does not fit.
        int row = std::max(0, frame_.rows / 2 - 1 + i);
        int length = static_cast<int>(std::string_view(lines[i]).size());
        int column = std::max(0, (frame_.columns - length) / 2);
        for (int at = 0; at < length && column + at < frame_.columns && row < frame_.rows; ++at)
            frame_.cells[static_cast<std::size_t>(row * frame_.columns + column + at)].glyph =
                static_cast<std::uint8_t>(lines[i][at]);
    }
}

void Presenter::take_key(PcKey key, const Screen& screen, WindowSize window)
{
    bool page_key = key.is_extended() && (key.scan_code == key::scan::page_up || key.scan_code == key::scan::page_down);
    // When the whole screen fits, page keys fall through to the queue like other keys.
    if (page_key && window.rows < screen.rows()) {
        int shown = rows_in_view(screen, window);
        // Moves by a full view: with 24 rows shown, Page Up from top row 27 goes to 3, and again
        // to 1, where the view stops.
        view_.scroll_by(key.scan_code == key::scan::page_up ? -shown : shown, screen, shown);
        return;
    }
    keys_.push_back(key);
}

std::optional<PcKey> Presenter::next_key(WindowSize window)
{
    if (keys_.empty() || too_narrow(window))
        return std::nullopt;
    PcKey key = keys_.front();
    keys_.pop_front();
    return key;
}

}  // namespace tarrowby
