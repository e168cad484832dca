/*
 * Draws schematics held as text, in which a glyph line is paired with a line of colour letters.
 * The text is first split into rows, then each row is walked cell by cell, setting the colour and
 * printing either one glyph or a formatted design value. Mistakes in the text are treated as
 * programming errors and throw std::logic_error. Whole schematics are stacked from such pieces and
 * padded so that the question lands on a fixed row.
 */
#include "schematic/rows.h"

#include <stdexcept>
#include <string>

#include "console/console.h"
#include "console/cp437.h"
#include "schematic/schematic.h"

namespace tarrowby {

namespace {
// Both views point into the caller's text, which must outlive the row.
struct Row {
    std::string_view glyphs;
    std::string_view colours;
};

std::vector<Row> parse_rows(std::string_view text)
{
    std::vector<Row> rows;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        // Empty lines are skipped, so a raw string may begin with a line break. A blank row on
        // screen needs a line with "|".
        if (line.empty())
            continue;
        if (line[0] == '|')
            rows.push_back({line.substr(1), {}});
        else if (line[0] == ':' && !rows.empty() && rows.back().colours.empty())
            rows.back().colours = line.substr(1);
        else
            throw std::logic_error("schematic row neither '|' nor ':': " + std::string(line));
    }
    return rows;
}

int colour_of_letter(char letter)
{
    switch (letter) {
    case 'D': return colour::wire;
    case 'G': return colour::capacitor;
    case 'R': return colour::coil;
    case 'L': return colour::resistor;
    case 'W': return colour::label;
    case 'Y': return colour::heading;
    }
    // A blank lands here too, so a value without a colour letter under its "{" throws.
    throw std::logic_error(std::string("no schematic colour letter '") + letter + "'");
}

float value_named(std::string_view name, const DesignValues& values, const std::vector<Rename>& renames)
{
    // The first match wins, and a name with no rename is looked up unchanged.
    for (const Rename& rename : renames)
        if (name == rename.in_rows)
            return values[rename.in_values];
    return values[name];
}

// Prints "{name:conversion}" from the start of text; gives its length in the row.
std::size_t print_value(Screen& screen, std::string_view text, const DesignValues& values,
                        const std::vector<Rename>& renames)
{
    std::size_t colon = text.find(':');
    std::size_t close = text.find('}');
    if (colon == std::string_view::npos || close == std::string_view::npos || colon > close)
        throw std::logic_error("schematic value not {name:conversion}: " + std::string(text));
    std::string conversion(text.substr(colon + 1, close - colon - 1));
    // The text becomes a printf format fed exactly one floating-point value, so only digits and
    // dots may stand between "%" and the final "f". Another conversion would not match the
    // argument.
    if (conversion.size() < 2 || conversion.front() != '%' || conversion.back() != 'f' ||
        conversion.find_first_not_of("0123456789.", 1) != conversion.size() - 1)
        throw std::logic_error("schematic value conversion not %[width][.precision]f: " + conversion);
    con_print(screen, conversion.c_str(), value_named(text.substr(1, colon - 1), values, renames));
    // For "{L1:%.2f} mH" the colon is at 3 and the brace at 8, so the name is "L1", the conversion
    // "%.2f" and the length 9.
    return close + 1;
}

void draw_row(Screen& screen, const Row& row, const DesignValues& values, const std::vector<Rename>& renames)
{
    const std::string glyphs(row.glyphs);
    std::size_t at = 0;
    // Counted apart from at because a UTF-8 glyph such as "─" takes three bytes but only one
    // colour letter.
    std::size_t cell = 0;
    while (at < glyphs.size()) {
        char letter = cell < row.colours.size() ? row.colours[cell] : ' ';
        if (glyphs[at] == '{') {
            con_set_fg(screen, colour_of_letter(letter));
            // Both counters advance by the placeholder's length in the source, not by that of the
            // printed number, so the letters after it still line up when a value prints shorter or
            // longer.
            std::size_t length = print_value(screen, std::string_view(glyphs).substr(at), values, renames);
            at += length;
            cell += length;
            continue;
        }
        std::size_t next = at;
        char32_t character = next_utf8(glyphs, next);
        int glyph = unicode_to_cp437(character);
        if (glyph < 0)
            throw std::logic_error("schematic glyph outside code page 437 in: " + glyphs);
        // Blank must meet blank, which exposes a colour line shifted by a cell. Letters past the
        // end of the line read as blanks, so a row without colours may hold only blanks.
        if ((glyph == ' ') != (letter == ' '))
            throw std::logic_error("schematic colour letters do not match the glyphs of: " + glyphs);
        if (glyph != ' ')
            con_set_fg(screen, colour_of_letter(letter));
        con_print(screen, "%c", glyph);
        at = next;
        ++cell;
    }
    con_print(screen, "\r\n");
}
}

void draw_rows(Screen& screen, std::string_view rows, const DesignValues& values, const std::vector<Rename>& renames)
{
    // The whole text is parsed before anything is printed, so a bad line marker throws with the
    // screen untouched; a bad glyph or letter throws partway through drawing.
    for (const Row& row : parse_rows(rows))
        draw_row(screen, row, values, renames);
}

int count_rows(std::string_view rows) { return static_cast<int>(parse_rows(rows).size()); }

void draw_schematic(Screen& screen, const DesignValues& values, std::initializer_list<Piece> pieces, int question_row)
{
    con_set_bg(screen, colour::black);
    int rows = 0;
    for (const Piece& piece : pieces) {
        blank_lines(screen, piece.blank_rows_before);
        draw_rows(screen, piece.rows, values, piece.renames);
        rows += piece.blank_rows_before + count_rows(piece.rows);
    }
    // Counting from row 1, 40 rows leave the cursor on row 41, and 49 - 1 - 40 = 8 blank lines
    // bring it to row 49.
    blank_lines(screen, question_row - 1 - rows);
}

}  // namespace tarrowby
