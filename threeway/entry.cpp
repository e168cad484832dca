/*
 * Describes the form that collects the lower cutoff and three driver impedances for the three-way
 * designs.
 */
#include "threeway/three_way.h"

namespace tarrowby {

// The compute functions read the entries by these field names, so a renamed field must be renamed
// there too.
const EntryScreen three_way_entry_screen = {
    "",
    {
        {"f_lo", "lower cutoff frequency", "Hz", 4,
         "The upper and lower crossover points will have a 3.4 octave spread.\r\n"
         "In other words: (LOWER cutoff * 10  = UPPER cutoff) \r\n"
         "\n ENTER LOWER BANDPASS CUTOFF FREQ. (Hz) \r\n"},
        {"Z_h", "tweeter impedance", "ohms", 3,
         "\r\n WHAT IS THE IMPEDANCE OF YOUR HIGH FREQUENCY DRIVER ? (ohms)\r\n"},
        {"Z_m", "midrange impedance", "ohms", 3, "\r\n WHAT IS THE IMPEDANCE OF YOUR MIDRANGE DRIVER ? (ohms)\r\n"},
        {"Z_l", "woofer impedance", "ohms", 3, "\r\n WHAT IS THE IMPEDANCE OF YOUR LOW FREQUENCY DRIVER ? (ohms)\r\n"},
    },
};

}  // namespace tarrowby
