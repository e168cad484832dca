// What every schematic shares: its colours, its line glyphs (code page 437),
// the drawing primitives that print component symbols at the cursor and the
// pieces the designs draw their rows from.
#pragma once

namespace colour {
inline constexpr int black = 0;
inline constexpr int resistor = 7;     // light grey
inline constexpr int wire = 8;         // dark grey: wires, rails, joints, box frame, driver signs
inline constexpr int capacitor = 10;   // light green
inline constexpr int coil = 12;        // light red
inline constexpr int heading = 14;     // yellow, also the unit words
inline constexpr int unit = 14;
inline constexpr int label = 15;       // white: values, labels, notes, input terminals
}

namespace glyph {
inline constexpr int horizontal = 196;        // ─
inline constexpr int vertical = 179;          // │
inline constexpr int tee_down = 194;          // ┬
inline constexpr int tee_up = 193;            // ┴
inline constexpr int corner_down_left = 191;  // ┐
inline constexpr int corner_up_left = 217;    // ┘
inline constexpr int corner_down_right = 218; // ┌
inline constexpr int corner_up_right = 192;   // └
inline constexpr int tee_left = 180;          // ┤
inline constexpr int tee_right = 195;         // ├
inline constexpr int resistor = 178;          // ▓
inline constexpr int coil_turn = 'O';
}

// Set their colour first and leave it set.
void draw_wire(short count);      // count times ─, dark grey
void draw_cap_plate_top();        // ──┴──, light green
void draw_cap_plate_bottom();     // ──┬──, light green
void draw_series_cap();           // ┤├, light green

// Print in the colour already set.
void put_vbar();                  // │
void put_tee_down();              // ┬
void put_tee_up();                // ┴
void put_corner_down_left();      // ┐
void put_corner_up_left();        // ┘

// The pieces every schematic is drawn from. Each sets the colour the legend
// gives it before it prints; spaces prints its blanks in the colour already
// set. Only end_row ends a row.
void spaces(int count);
void end_row();
void input_terminal(char sign);      // the amplifier's + or - in column 1, white
void wire_bar();                     // one │ of a branch or a rail, dark grey
void rail_with_sign(char sign);      // a driver rail │ and its terminal sign two blanks right, dark grey
void series_cap_plates();            // ││ above or below a series capacitor, light green
void coil_turn();                    // one O of a shunt coil, light red
void series_coil();                  // OOOO, light red
// A value in white through the given conversion, then its unit word in
// yellow, printed as given (with its leading blank).
void value_with_unit(const char* format, float value, const char* unit);
// "<name>(<impedance> ohms)" in white, for example "TWEETER  (6.0 ohms)".
void driver_label(const char* name, const char* format, float impedance);
void note(const char* text);         // labels and notes, white
