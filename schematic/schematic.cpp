#include "schematic/schematic.h"

#include "shell/console.h"

void draw_wire(short count)
{
    con_set_fg(colour::wire);
    for (short i = 0; i < count; ++i)
        con_print("%c", glyph::horizontal);
}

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
