#include "twoway/two_way.h"

#include "console/console.h"
#include "shell/colours.h"
#include "shell/entry.h"

void enter_two_way(float& f_c, float& z_h, float& z_l)
{
    con_clear();
    con_set_fg(shell_colour::question);
    con_print("\r\n ENTER THE CROSSOVER FREQ. (Hz) \r\n");
    prompt_marker();
    f_c = read_value(6);
    blank_lines(2);
    con_set_fg(shell_colour::question);
    con_print("\r\n WHAT IS THE IMPEDANCE OF YOUR HIGH FREQUENCY DRIVER ? (ohms)\n");
    prompt_marker();
    z_h = read_value(3);
    blank_lines(2);
    con_set_fg(shell_colour::question);
    con_print("\r\n OF YOUR LOW FREQUENCY DRIVER ? (ohms) \n ");
    prompt_marker();
    z_l = read_value(3);
    show_processing();
    con_clear();
}
