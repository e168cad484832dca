// What every schematic shares: its colours, its line glyphs (code page 437)
// and the drawing primitives that print component symbols at the cursor.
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
