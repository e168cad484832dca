// What only the three-way schematics draw; the rest comes from the schematic kit.
#pragma once

namespace three_way {
// Row 1: "CROSSOVER at <f_lo> and <f_hi> Hz" in yellow, and the row end.
void heading(float f_lo, float f_hi);
}
