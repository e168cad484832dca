#include "shell/entry.h"
#include "console/console.h"
#include "shell/colours.h"
#include "threeway/three_way.h"

void enter_three_way(float& f_lo, float& z_h, float& z_m, float& z_l)
{
    con_clear();
    con_set_fg(shell_colour::question);
    con_print("The upper and lower crossover points will have a 3.4 octave spread.\r\n");
    con_print("In other words: (LOWER cutoff * 10  = UPPER cutoff) \r\n");
    con_print("\n ENTER LOWER BANDPASS CUTOFF FREQ. (Hz) \r\n");
    prompt_marker();
    f_lo = read_value(4);
    blank_lines(2);
    con_set_fg(shell_colour::question);
    con_print("\r\n WHAT IS THE IMPEDANCE OF YOUR HIGH FREQUENCY DRIVER ? (ohms)\r\n");
    prompt_marker();
    z_h = read_value(3);
    // read_value leaves white on black, so the last two questions set no colour.
    blank_lines(2);
    con_print("\r\n WHAT IS THE IMPEDANCE OF YOUR MIDRANGE DRIVER ? (ohms)\r\n");
    prompt_marker();
    z_m = read_value(3);
    blank_lines(2);
    con_print("\r\n WHAT IS THE IMPEDANCE OF YOUR LOW FREQUENCY DRIVER ? (ohms)\r\n");
    prompt_marker();
    z_l = read_value(3);
    show_processing();
    con_clear();
}
