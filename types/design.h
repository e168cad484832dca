// What a design is, as a value: the entries it asks for, the step that turns
// them into component values, the schematic that shows them and its network.
// Each design's own file defines its value; the table (design/designs.h) lists
// them for the menu, the command line and the tests.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "types/network.h"

namespace tarrowby {

class Screen;

// One value the user types, in the order the entry screen asks for it.
struct Entry {
    const char* name;         // as the quantity tables name it: "f_c", "Z_h", "Le" ...
    const char* description;  // "woofer impedance", for messages
    const char* unit;         // "Hz", "ohms", "mH", or "" for a Q
    int field_length;         // cells of its entry field
    // What the entry screen prints before the marker of its answer row, in the
    // question colour: the question with the line ends around it.
    const char* prompt;
};

// The entry screen of a design: a heading in the title colour, then each
// entry's prompt and field, two blank rows between them, then the spinner.
struct EntryScreen {
    const char* heading;  // "" for none
    std::vector<Entry> entries;
    int blank_rows_before_spinner = 0;
};

struct Quantity {
    std::string name;
    float value;
    std::string unit;
    bool as_set = false;  // a part the builder set to a value: a series of preferred values keeps it
};

// What a design works with and what it works out, each stored as a float.
class DesignValues {
public:
    std::vector<Quantity> inputs;      // the entries, a zero as the 1e-6 it is computed with
    std::vector<Quantity> derived;     // quantities between entries and parts: f_hi, f_mid, Le_H
    std::vector<Quantity> components;  // every capacitor, coil and resistor the schematic prints

    void derive(const char* name, float value, const char* unit) { derived.push_back({name, value, unit}); }
    void part(const char* name, float value, const char* unit) { components.push_back({name, value, unit}); }
    // Any input, derived quantity or component by its name.
    float operator[](std::string_view name) const;
};

enum class Family { two_way, three_way, compensation };

struct Design {
    char key;          // the menu key, lower case: '1' to '8', 'i', 'r', 'n'
    const char* name;  // as the menu lists it: "first order Butterworth two-way"
    Family family;
    // What the entry screen asks, in order.
    const EntryScreen& entry_screen;
    // Adds the derived quantities and components to the inputs.
    void (*compute)(DesignValues& values);
    // Draws the schematic from row 1 of a fresh 80x50 screen and leaves the
    // cursor in column 1 of the row where the design-another question goes.
    void (*draw)(Screen& screen, const DesignValues& values);
    // Its parts between their nodes and where its drivers sit.
    const NetworkDescription* network;
    // The entries of the entry screen, as the command line and the analyses read them.
    const std::vector<Entry>& entries = entry_screen.entries;
    // What the schematic says beside its drawing, each note as one sentence or
    // two, for a picture to set in its own lines.
    std::vector<const char*> notes = {};
};

// The inputs from the entries, then whatever the design computes from them.
DesignValues compute_design(const Design& design, std::span<const float> entries);
// The number an entry field's text stands for: digits and at most one point,
// where "", "0" or "." read as zero, which becomes 1e-6.
float entry_value(std::string_view text);

}  // namespace tarrowby
