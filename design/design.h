// Every design the program offers, as a value: the entries it asks for, the
// step that turns them into component values, and the schematic that shows
// them. The menu, the command line and the tests all read the one table.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "design/network.h"

// One value the user types, in the order the entry screen asks for it.
struct Entry {
    const char* name;         // as the quantity tables name it: "f_c", "Z_h", "Le" ...
    const char* description;  // "woofer impedance", for messages
    const char* unit;         // "Hz", "ohms", "mH", or "" for a Q
    int field_length;         // cells of its entry field
};

struct Quantity {
    std::string name;
    float value;
    std::string unit;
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
    std::vector<Entry> entries;
    // The interactive entry screen: asks for every entry in order and ends
    // after the spinner.
    void (*enter)(std::span<float> entries);
    // Adds the derived quantities and components to the inputs.
    void (*compute)(DesignValues& values);
    // Draws the schematic from row 1 of a fresh 80x50 screen and leaves the
    // cursor in column 1 of the row where the design-another question goes.
    void (*draw)(const DesignValues& values);
    // Its parts between their nodes and where its drivers sit.
    const NetworkDescription* network;
};

// In menu order.
const std::vector<Design>& designs();
// The design of a menu key in either case, or nullptr.
const Design* find_design(int key);
// The inputs from the entries, then whatever the design computes from them.
DesignValues compute_design(const Design& design, std::span<const float> entries);
// The number an entry field's text stands for: digits and at most one point,
// where "", "0" or "." read as zero, which becomes 1e-6.
float entry_value(std::string_view text);
