#include "threeway/drawing.h"

#include "schematic/schematic.h"
#include "console/console.h"

namespace three_way {

void heading(float f_lo, float f_hi)
{
    con_set_fg(colour::heading);
    spaces(48);
    con_print("CROSSOVER at %.0f and %.0f Hz\r\n", f_lo, f_hi);
}
}
