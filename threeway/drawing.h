// The pieces the three-way schematics print, each in its legend colour, at the
// cursor. Nothing here ends a row except end_row and heading.
#pragma once

namespace three_way {

void end_row();
void spaces(int count);
// Row 1: "CROSSOVER at <f_lo> and <f_hi> Hz" in yellow, and the row end.
void heading(float f_lo, float f_hi);
// The amplifier's terminals in column 1.
void input_plus();
void input_minus();
// A component value in white and its unit word in yellow behind one blank.
void value(const char* format, float number, const char* unit);
void series_cap_plates();  // ││ above or below a series capacitor
void wire_bar();           // │ of a branch or rail
void series_coil();        // OOOO
void coil_turn();          // O of a shunt coil
// A rail │ with its driver terminal sign two blanks to the right.
void rail_sign(char sign);
// "<name>(<impedance> ohms)" in white, for example "TWEETER  (6.0 ohms)".
void driver_label(const char* name, const char* format, float impedance);
void note(const char* text);
}
