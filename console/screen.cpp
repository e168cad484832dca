/*
 * Interprets written bytes as a PC console does: bell, backspace, line feed and carriage return
 * act, and other bytes become cells in the current colours. A line feed keeps the column, and on
 * the last row it scrolls, saving the top row first.
 */
#include "console/screen.h"

#include <algorithm>

namespace tarrowby {

void Screen::reset(int rows, int fg, int bg)
{
    rows_ = std::clamp(rows, 1, max_rows);
    set_fg(fg);
    set_bg(bg);
    cursor_visible_ = true;
    scrolled_off_.clear();
    clear();
}

bool Screen::operator==(const Screen& other) const
{
    return cells_ == other.cells_ && rows_ == other.rows_ && row_ == other.row_ && column_ == other.column_ &&
           fg_ == other.fg_ && bg_ == other.bg_ && cursor_visible_ == other.cursor_visible_ && bells_ == other.bells_;
}

void Screen::clear()
{
    // Blanks all 50 rows, even those beyond rows_, because operator== compares the whole array.
    std::fill(cells_.begin(), cells_.end(), Cell{' ', fg_, bg_});
    row_ = 0;
    column_ = 0;
}

void Screen::write(std::string_view bytes)
{
    for (char byte : bytes)
        put_byte(static_cast<std::uint8_t>(byte));
}

void Screen::put_byte(std::uint8_t byte)
{
    switch (byte) {
    case 7: ++bells_; return;
    case 8:
        if (column_ > 0)
            --column_;
        return;
    case 10: line_feed(); return;
    case 13: column_ = 0; return;
    default:
        cells_[row_ * columns + column_] = Cell{byte, fg_, bg_};
        // Wraps as soon as column 80 is filled, so a full row followed by "\r\n" leaves an empty
        // row.
        if (++column_ == columns) {
            column_ = 0;
            line_feed();
        }
    }
}

void Screen::line_feed()
{
    if (row_ + 1 < rows_)
        ++row_;
    else
        scroll_up();
}

void Screen::scroll_up()
{
    auto first_row = cells_.begin();
    auto last_row = cells_.begin() + (rows_ - 1) * columns;
    Row& gone = scrolled_off_.emplace_back();
    std::copy(first_row, first_row + columns, gone.begin());
    std::copy(first_row + columns, last_row + columns, first_row);
    std::fill(last_row, last_row + columns, Cell{' ', fg_, bg_});
}

}  // namespace tarrowby
