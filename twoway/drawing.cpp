#include "twoway/drawing.h"

#include "schematic/schematic.h"
#include "shell/console.h"

namespace two_way {

void heading(int indent, float f_c)
{
    con_set_bg(colour::black);
    con_set_fg(colour::heading);
    spaces(indent);
    con_print("CROSSOVER at %.0f Hz\r\n", f_c);
}

void begin_section()
{
    con_set_bg(colour::black);
    con_set_fg(colour::label);
}

void spaces(int count) { con_print("%*s", count, ""); }
void end_row() { con_print("\r\n"); }

void input_terminal(const char* sign)
{
    con_set_fg(colour::label);
    con_print("%s", sign);
}

void driver_terminal(const char* sign)
{
    con_set_fg(colour::wire);
    con_print("  %s", sign);
}

void rail()
{
    con_set_fg(colour::wire);
    put_vbar();
}

void joint_down()
{
    con_set_fg(colour::wire);
    put_tee_down();
}

void joint_up()
{
    con_set_fg(colour::wire);
    put_tee_up();
}

void top_corner()
{
    con_set_fg(colour::wire);
    put_corner_down_left();
}

void bottom_corner()
{
    con_set_fg(colour::wire);
    put_corner_up_left();
}

void capacitor_plates()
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

void component_value(const char* conversion, float value, const char* unit)
{
    con_set_fg(colour::label);
    con_print(conversion, value);
    con_set_fg(colour::unit);
    con_print("%s", unit);
}

void note(const char* text)
{
    con_set_fg(colour::label);
    con_print("%s", text);
}

}
