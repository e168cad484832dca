#include "threeway/drawing.h"

#include "schematic/schematic.h"
#include "shell/console.h"

namespace three_way {

void end_row() { con_print("\r\n"); }

void spaces(int count)
{
    for (int i = 0; i < count; ++i)
        con_print(" ");
}

void heading(float f_lo, float f_hi)
{
    con_set_fg(colour::heading);
    spaces(48);
    con_print("CROSSOVER at %.0f and %.0f Hz\r\n", f_lo, f_hi);
}

void input_plus()
{
    con_set_fg(colour::label);
    con_print("+");
}

void input_minus()
{
    con_set_fg(colour::label);
    con_print("-");
}

void value(const char* format, float number, const char* unit)
{
    con_set_fg(colour::label);
    con_print(format, number);
    con_set_fg(colour::unit);
    con_print(" %s", unit);
}

void series_cap_plates()
{
    con_set_fg(colour::capacitor);
    put_vbar();
    put_vbar();
}

void wire_bar()
{
    con_set_fg(colour::wire);
    put_vbar();
}

void series_coil()
{
    con_set_fg(colour::coil);
    con_print("%c%c%c%c", glyph::coil_turn, glyph::coil_turn, glyph::coil_turn, glyph::coil_turn);
}

void coil_turn()
{
    con_set_fg(colour::coil);
    con_print("%c", glyph::coil_turn);
}

void rail_sign(char sign)
{
    con_set_fg(colour::wire);
    put_vbar();
    con_print("  %c", sign);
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
}
