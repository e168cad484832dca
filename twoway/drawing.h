// What only the two-way schematics draw; the rest comes from the schematic kit.
#pragma once

namespace two_way {

// Row 1 in yellow: the crossover frequency after the given number of blanks.
void heading(int indent, float f_c);
// A section after the first goes on at the cursor in white on black.
void begin_section();

}
