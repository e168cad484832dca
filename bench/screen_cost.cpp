/*
 * Walks a screen row by row and adds up the bytes for cursor addresses, colours and glyphs of its
 * visible cells. The colours last sent, the pen, pass from one row to the next, so colour is
 * charged only where it changes, while the cursor address is charged afresh for each row that
 * shows something. The count of black blanks is a separate walk over the same cells, and both
 * walks rest on is_visible.
 */
#include "bench/screen_cost.h"

#include <optional>

#include "console/cp437.h"

namespace tarrowby {

namespace {

int utf8_length(char32_t character)
{
    if (character < 0x80)
        return 1;
    if (character < 0x800)
        return 2;
    return character < 0x10000 ? 3 : 4;
}

int decimal_digits(int number)
{
    int digits = 1;
    while (number >= 10) {
        number /= 10;
        ++digits;
    }
    return digits;
}

// ESC [ row ; column H, leaving out what the terminal assumes (1).
int cursor_address_length(int row, int column)
{
    // Row 1, column 1 is the 3 bytes ESC [ H; row 12, column 1 takes 3 + 2 = 5; row 12, column 40
    // takes 4 + 2 + 2 = 8, the semicolon included.
    if (column == 1)
        return row == 1 ? 3 : 3 + decimal_digits(row);
    return 4 + decimal_digits(row) + decimal_digits(column);
}

struct Colours {
    int fg;
    int bg;
    bool operator==(const Colours&) const = default;
};

// ESC [ 3x m (9x for a bright foreground), ESC [ 4x m, or both as ESC [ 9x;4x m:
// only the half that differs from the colours already set is sent.
int colour_change_length(const std::optional<Colours>& current, Colours wanted)
{
    // An empty pen counts as different in both halves, so the first visible cell of a screen costs
    // 8.
    bool fg_changes = !current || current->fg != wanted.fg;
    bool bg_changes = !current || current->bg != wanted.bg;
    if (fg_changes && bg_changes)
        return 8;
    return fg_changes || bg_changes ? 5 : 0;
}

void add_row(const Screen& screen, int row, std::optional<Colours>& pen, ScreenCost& cost)
{
    bool row_has_visible_cells = false;
    for (int column = 1; column <= Screen::columns; ++column) {
        const Cell& cell = screen.at(row, column);
        // A gap inside a row is not charged, neither as blanks nor as a cursor move, and it leaves
        // the pen as it was.
        if (!is_visible(cell))
            continue;
        if (!row_has_visible_cells)
            cost.move_bytes += cursor_address_length(row, column);
        row_has_visible_cells = true;
        Colours colours{cell.fg, cell.bg};
        cost.colour_bytes += colour_change_length(pen, colours);
        pen = colours;
        cost.glyph_bytes += utf8_length(cp437_to_unicode(cell.glyph));
        ++cost.visible_cells;
    }
}

}  // namespace

bool is_visible(const Cell& cell)
{
    char32_t character = cp437_to_unicode(cell.glyph);
    bool blank = character == U' ' || character == U'\u00A0';
    return !blank || cell.bg != 0;
}

ScreenCost lower_bound_of(const Screen& screen)
{
    ScreenCost cost;
    std::optional<Colours> pen;  // unknown until the first change
    for (int row = 1; row <= screen.rows(); ++row)
        add_row(screen, row, pen, cost);
    return cost;
}

long black_blanks_to_overwrite(const Screen& screen, const std::optional<Screen>& before)
{
    long blanks = 0;
    for (int row = 1; row <= screen.rows(); ++row)
        for (int column = 1; column <= Screen::columns; ++column) {
            // The row test comes before at(), so the earlier screen is not asked for a row it
            // lacks; black blanks in such rows are counted.
            bool shown_before = before && row <= before->rows() && !is_visible(before->at(row, column));
            if (!is_visible(screen.at(row, column)) && !shown_before)
                ++blanks;
        }
    return blanks;
}

}  // namespace tarrowby
