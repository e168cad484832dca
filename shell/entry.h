// The entry screen of every design, and the pieces it is made of: the prompt
// marker that opens an answer line, the numeric entry field and the
// processing spinner.
#pragma once

#include <span>

#include "console/screen.h"
#include "types/design.h"

namespace tarrowby {

// Clears the screen and asks for each entry in turn, into values (one for each
// entry); after the spinner the screen is cleared again.
void ask_entries(Screen& screen, const EntryScreen& questions, std::span<float> values);

void prompt_marker(Screen& screen);
// Reads a number of digits and at most one point into a field of the given
// number of cells; an entry that reads as 0 comes back as 1e-6.
float read_value(Screen& screen, int field_length);
void show_processing(Screen& screen);

}  // namespace tarrowby
