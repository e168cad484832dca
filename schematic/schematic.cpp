/*
 * Prints the small pieces a schematic row is built from, left to right at the cursor: wires,
 * capacitor plates, coils, signs and labels. The put_ helpers, spaces and end_row print in the
 * colour the last call left; the others set their own and leave it set. None of them positions the
 * cursor, so a caller works row by row, padding with spaces and closing with end_row.
 */
#include "schematic/schematic.h"

#include "console/console.h"

void draw_wire(short count)
{
    con_set_fg(colour::wire);
    for (short i = 0; i < count; ++i)
        con_print("%c", glyph::horizontal);
}

// The joint is the third of five cells, so the bottom plate has to start in the same column, a row
// lower, to line up.
void draw_cap_plate_top()
{
    con_set_fg(colour::capacitor);
    con_print("%c%c%c%c%c", glyph::horizontal, glyph::horizontal, glyph::tee_up,
              glyph::horizontal, glyph::horizontal);
}

void draw_cap_plate_bottom()
{
    con_set_fg(colour::capacitor);
    con_print("%c%c%c%c%c", glyph::horizontal, glyph::horizontal, glyph::tee_down,
              glyph::horizontal, glyph::horizontal);
}

void draw_series_cap()
{
    con_set_fg(colour::capacitor);
    con_print("%c%c", glyph::tee_left, glyph::tee_right);
}

void put_vbar() { con_print("%c", glyph::vertical); }
void put_tee_down() { con_print("%c", glyph::tee_down); }
void put_tee_up() { con_print("%c", glyph::tee_up); }
void put_corner_down_left() { con_print("%c", glyph::corner_down_left); }
void put_corner_up_left() { con_print("%c", glyph::corner_up_left); }

void spaces(int count) { con_print("%*s", count, ""); }
void end_row() { con_print("\r\n"); }

void input_terminal(char sign)
{
    con_set_fg(colour::label);
    con_print("%c", sign);
}

void wire_bar()
{
    con_set_fg(colour::wire);
    put_vbar();
}

// The sign takes the wire colour that wire_bar left set, where input_terminal prints its sign in
// the label colour.
void rail_with_sign(char sign)
{
    wire_bar();
    con_print("  %c", sign);
}

void series_cap_plates()
{
    con_set_fg(colour::capacitor);
    put_vbar();
    put_vbar();
}

void coil_turn()
{
    con_set_fg(colour::coil);
    con_print("%c", glyph::coil_turn);
}

void series_coil()
{
    con_set_fg(colour::coil);
    con_print("%c%c%c%c", glyph::coil_turn, glyph::coil_turn, glyph::coil_turn, glyph::coil_turn);
}

// The format takes one floating-point conversion and the unit brings its own leading blank:
// "%.2f", 3.3 and " mH" give 3.30 mH in two colours.
void value_with_unit(const char* format, float value, const char* unit)
{
    con_set_fg(colour::label);
    con_print(format, value);
    con_set_fg(colour::unit);
    con_print("%s", unit);
}

void driver_label(const char* name, const char* format, float impedance)
{
    con_set_fg(colour::label);
    con_print("%s(", name);
    con_print(format, impedance);
    con_print(" ohms)");
}

void note(const char* text)
{
    con_set_fg(colour::label);
    con_print("%s", text);
}
