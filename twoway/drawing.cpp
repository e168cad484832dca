/*
 * Prints the two-way heading and sets the console colours for further sections, without restoring
 * the previous colours.
 */
#include "twoway/drawing.h"

#include "schematic/schematic.h"
#include "console/console.h"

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

}
