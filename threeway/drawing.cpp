/*
 * Supplies the opening rows of the three-way schematics, filled in from f_lo and f_hi.
 */
#include "threeway/drawing.h"

namespace tarrowby {

namespace three_way {

const std::string_view heading = R"(
|                                                CROSSOVER at {f_lo:%.0f} and {f_hi:%.0f} Hz
:                                                YYYYYYYYY YY YYYYYYYYYYY YYY YYYYYYYYYYY YY
)";
}

}  // namespace tarrowby
