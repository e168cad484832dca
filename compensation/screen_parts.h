// What the compensation screens share: the shape of their entry screens, and
// the crossover box, wires and driver rail that frame each branch drawn
// across the driver.
//
// The branch stands in column 34 and the rail in column 52. A row between the
// wires is printed in three pieces: the box (columns 1-23), the branch piece
// and what lies right of it (the rail, its gap, the DRIVER label or a value).
#pragma once

#include <initializer_list>

struct Question {
    const char* prompt;
    int field_length;
    float& answer;
};

// Clears the screen, prints the heading and asks the questions in turn. Leaves
// the cursor after the last answer, where the spinner can follow.
void ask_questions(const char* heading, std::initializer_list<Question> questions);

// Clears the schematic screen, prints the heading on row 1 and the blank rows
// down to the input terminal.
void begin_schematic(const char* heading, int blank_rows);
// The plus terminal, the top of the box and the top wire to the rail.
void draw_top_of_network();
// The bottom wire, the bottom of the box and the minus terminal.
void draw_bottom_of_network();

void box_side();
void box_label();

void branch_wire();
void branch_cap_plate_top();
void branch_cap_plate_bottom();
void branch_coil();
void branch_resistor();

// Row ends, right of a branch piece.
void rail_after_branch();
void rail_after_cap_plate();
void rail_here();
void rail_gap();
void driver_in_rail_gap();
// The resistor's value, unit word and the rail.
void resistor_value(float r1);
