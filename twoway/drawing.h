// The pieces the two-way schematics are drawn from. Each piece sets the
// colour the legend gives it before it prints, and none ends a row unless
// its name says so.
#pragma once

namespace two_way {

// Component values are worked out in long double and stored as float; a
// formula constant is the double nearest its decimal, widened.
using wide = long double;
inline float stored(wide value) { return static_cast<float>(value); }

// Row 1 in yellow: the crossover frequency after the given number of blanks.
void heading(int indent, float f_c);
// A section after the first goes on at the cursor in white on black.
void begin_section();

void spaces(int count);
void end_row();

void input_terminal(const char* sign);     // white + or - in column 1
void driver_terminal(const char* sign);    // the sign after a driver rail, dark grey
void rail();                               // one │ of a branch or driver rail
void joint_down();                         // ┬
void joint_up();                           // ┴
void top_corner();                         // ┐
void bottom_corner();                      // ┘
void capacitor_plates();                   // ││ above or below a series capacitor
void coil_turn();                          // one O of a shunt coil
void series_coil();                        // OOOO

// A value in white through the given conversion, then its unit word in yellow.
void component_value(const char* conversion, float value, const char* unit);
// Text in white: labels and notes.
void note(const char* text);

}
