/*
 * Captures a schematic by drawing it on a private screen and copying its cells into rows, which
 * are then written as lines of text. Plain text can be turned into the same kind of rows, so both
 * go through one writer.
 */
#include "output/schematic_text.h"

#include <algorithm>

#include "console/console.h"
#include "console/cp437.h"
#include "console/sgr.h"

namespace tarrowby {

namespace {
// A space on a coloured background shows, so it is not blank and is not trimmed.
bool is_blank(const Cell& cell) { return cell.glyph == ' ' && cell.bg == 0; }

bool row_is_blank(const Screen::Row& row) { return std::all_of(row.begin(), row.end(), is_blank); }

std::string row_as_text(const Screen::Row& row, bool colours)
{
    // base() of the reverse search points just past the last visible cell; a blank row gives an
    // empty range.
    auto end = std::find_if(row.rbegin(), row.rend(), [](const Cell& cell) { return !is_blank(cell); }).base();
    std::string text;
    // No colour is -1, so the first cell written sets both colours, even if it is a space.
    int fg = -1, bg = -1;
    for (auto cell = row.begin(); cell != end; ++cell) {
        if (colours) {
            // A blank shows only its background.
            bool new_fg = cell->glyph != ' ' ? cell->fg != fg : fg < 0;
            bool new_bg = cell->bg != bg;
            std::vector<int> parameters;
            if (new_fg)
                parameters.push_back(sgr::foreground(fg = cell->fg));
            if (new_bg)
                parameters.push_back(sgr::background(bg = cell->bg));
            if (!parameters.empty())
                text += sgr::sequence(parameters);
        }
        text += utf8_glyph(cell->glyph);
    }
    // A row that wrote no cell has set no colour and needs no reset.
    if (colours && fg >= 0)
        text += sgr::sequence({sgr::reset});
    return text;
}
}

std::vector<Screen::Row> schematic_rows(const Design& design, const DesignValues& values)
{
    Screen screen;
    con_text_mode(screen, text_mode_80x50);
    design.draw(screen, values);
    std::vector<Screen::Row> rows = screen.scrolled_off();
    for (int row = 1; row <= screen.rows(); ++row) {
        Screen::Row& copy = rows.emplace_back();
        for (int column = 1; column <= Screen::columns; ++column)
            copy[static_cast<std::size_t>(column - 1)] = screen.at(row, column);
    }
    // Blank rows between drawn ones stay; only those at the end go.
    while (!rows.empty() && row_is_blank(rows.back()))
        rows.pop_back();
    return rows;
}

std::string rows_as_text(const std::vector<Screen::Row>& rows, bool colours)
{
    std::string text;
    for (const Screen::Row& row : rows)
        text += row_as_text(row, colours) + "\n";
    return text;
}

std::vector<Screen::Row> text_rows(const std::string& text)
{
    std::vector<Screen::Row> rows;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = std::min(text.find('\n', at), text.size());
        Screen::Row& row = rows.emplace_back();
        // Characters beyond the row's width are dropped, not wrapped.
        for (std::size_t i = at; i < end && i - at < row.size(); ++i)
            row[i - at].glyph = static_cast<std::uint8_t>(text[i]);
        // A final newline adds no empty row, while an empty line in the middle does.
        at = end + 1;
    }
    return rows;
}

}  // namespace tarrowby
