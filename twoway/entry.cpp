/*
 * Describes the form for the two-way designs, which read the entries by the field names f_c, Z_h
 * and Z_l.
 */
#include "twoway/two_way.h"

namespace tarrowby {

const EntryScreen two_way_entry_screen = {
    "",
    {
        {"f_c", "crossover frequency", "Hz", 6, "\r\n ENTER THE CROSSOVER FREQ. (Hz) \r\n"},
        {"Z_h", "tweeter impedance", "ohms", 3, "\r\n WHAT IS THE IMPEDANCE OF YOUR HIGH FREQUENCY DRIVER ? (ohms)\n"},
        {"Z_l", "woofer impedance", "ohms", 3, "\r\n OF YOUR LOW FREQUENCY DRIVER ? (ohms) \n "},
    },
};

}  // namespace tarrowby
