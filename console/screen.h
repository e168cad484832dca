// The screen model: an 80-column text screen of code-page-437 cells with a
// cursor and current colours. Everything the program shows is written here
// first; a terminal only ever displays a copy of it.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tarrowby {

struct Cell {
    std::uint8_t glyph = ' ';
    std::uint8_t fg = 7;
    std::uint8_t bg = 0;
    bool operator==(const Cell&) const = default;
};

class Screen {
public:
    static constexpr int columns = 80;
    static constexpr int max_rows = 50;
    using Row = std::array<Cell, columns>;

    // Blanks the screen in the given colours, homes the cursor, shows it, and
    // forgets the rows scrolled off.
    void reset(int rows, int fg, int bg);
    void clear();
    void write(std::string_view bytes);
    void set_fg(int colour) { fg_ = static_cast<std::uint8_t>(colour & 15); }
    void set_bg(int colour) { bg_ = static_cast<std::uint8_t>(colour & 7); }
    void show_cursor(bool visible) { cursor_visible_ = visible; }
    // Sets one cell directly, as when taking a copy of another screen.
    void put(int row, int column, Cell cell) { cells_[(row - 1) * columns + (column - 1)] = cell; }
    void move_cursor(int row, int column)
    {
        row_ = row - 1;
        column_ = column - 1;
    }

    int rows() const { return rows_; }
    // Rows and columns count from 1, as in the fixtures.
    const Cell& at(int row, int column) const { return cells_[(row - 1) * columns + (column - 1)]; }
    int cursor_row() const { return row_ + 1; }
    int cursor_column() const { return column_ + 1; }
    bool cursor_visible() const { return cursor_visible_; }
    int fg() const { return fg_; }
    int bg() const { return bg_; }
    // How many times the bell has sounded since the program started.
    long bells() const { return bells_; }
    // The rows that scrolling has pushed off the top since the last reset,
    // the earliest first: what a long schematic printed above row 1.
    const std::vector<Row>& scrolled_off() const { return scrolled_off_; }

    // What is on the screen now; the rows scrolled off do not count.
    bool operator==(const Screen& other) const;

private:
    void put_byte(std::uint8_t byte);
    void line_feed();
    void scroll_up();

    std::array<Cell, columns * max_rows> cells_{};
    int rows_ = 25;
    int row_ = 0;
    int column_ = 0;
    std::uint8_t fg_ = 7;
    std::uint8_t bg_ = 0;
    bool cursor_visible_ = true;
    long bells_ = 0;
    std::vector<Row> scrolled_off_;
};

}  // namespace tarrowby
