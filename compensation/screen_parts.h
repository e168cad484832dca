// What the compensation screens share: the shape of their entry screens, and
// the crossover box, wires and driver rail that frame each branch drawn
// across the driver.
#pragma once

#include <initializer_list>
#include <string_view>

struct Question {
    const char* prompt;
    int field_length;
    float& answer;
};

// Clears the screen, prints the heading and asks the questions in turn. Leaves
// the cursor after the last answer, where the spinner can follow.
void ask_questions(const char* heading, std::initializer_list<Question> questions);

// The plus terminal, the top of the box and the top wire to the rail; and the
// bottom wire, the bottom of the box and the minus terminal. A network's
// branch stands between them, in column 34, the driver rail in column 52.
extern const std::string_view network_top;
extern const std::string_view network_bottom;
