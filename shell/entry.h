// The pieces every entry screen is made of: the prompt marker that opens an
// answer line, blank lines, the numeric entry field and the processing spinner.
#pragma once

void prompt_marker();
void blank_lines(int count);
// Reads a number of digits and at most one point into a field of the given
// number of cells; an entry that reads as 0 comes back as 1e-6.
float read_value(int field_length);
void show_processing();
