// Schematic rows written as they appear on screen, in the format of the test
// fixtures: a line "|" and the row's glyphs (UTF-8), then a line ":" with one
// colour letter per glyph, left out for a row of blanks:
//
//   |+   {L1:%.2f} mH
//   :W   WWWWWWWWW YY
//   |────OOOO──────┐
//   :DDDDRRRRDDDDDDD
//
// A value stands in the glyph line as {name:conversion} and takes the colour of
// the letter under its "{". It is printed at its full length and pushes the
// rest of its row to the right, on to the next row past column 80, exactly as
// any printed text would. Colour letters: D wires, G capacitors, R coils,
// L resistors, W values and labels, Y headings and unit words, and a blank
// under every blank.
#pragma once

#include <initializer_list>
#include <string_view>
#include <vector>

#include "console/screen.h"
#include "types/design.h"

namespace tarrowby {

// A section drawn for a design whose values have other names than the
// section's own: {L1} shows the value named L2, say.
struct Rename {
    const char* in_rows;
    const char* in_values;
};

// Prints the rows at the cursor, each ended by "\r\n".
void draw_rows(Screen& screen, std::string_view rows, const DesignValues& values,
               const std::vector<Rename>& renames = {});
int count_rows(std::string_view rows);

// One piece of a schematic: blank rows, then rows.
struct Piece {
    int blank_rows_before;
    std::string_view rows;
    std::vector<Rename> renames = {};
};

// Draws the pieces top to bottom on the cleared schematic screen, then blank
// rows until the cursor stands on the given row, where the question goes.
void draw_schematic(Screen& screen, const DesignValues& values, std::initializer_list<Piece> pieces,
                    int question_row = 49);

}  // namespace tarrowby
