// The compensation circuits across one driver, for the table of designs: the
// impedance leveling circuit (menu key I) and the notch from the driver's Q's
// (R) or from its rated impedance (N).
#pragma once

#include "types/design.h"

namespace tarrowby {

extern const Design leveling_circuit_design;
extern const Design notch_with_q_design;
extern const Design notch_without_q_design;

}  // namespace tarrowby
