// Preferred values: the E6, E12 and E24 series a builder can buy.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "types/design.h"

namespace tarrowby {

enum class Series { e6, e12, e24 };

// "E6", "E12", "E24", and back; nullopt for any other name.
const char* series_name(Series series);
std::optional<Series> series_named(std::string_view name);

// A preferred value as its series' table gives it, a decimal number:
// mantissa x 10^exponent, the mantissa one of the table's two-digit numbers
// (E12: 10, 12, 15 ... 82).
struct PreferredNumber {
    int mantissa;
    int exponent;

    // The double nearest to the decimal number.
    double value() const;
};

// The series value nearest to a positive value on a logarithmic scale, in
// any decade. A value within one part per million of the geometric mean of
// two neighbouring series values counts as exactly between them and goes to
// the larger.
PreferredNumber nearest_preferred(double value, Series series);
double preferred_value(double value, Series series);
// The series value `steps` places above (or, negative, below) a series value:
// 8.2 one step up in E12 is 10, 1.0 one step down 0.82.
PreferredNumber preferred_step(PreferredNumber number, Series series, int steps);

struct PreferredPart {
    std::string name;  // "C1"
    float exact;
    PreferredNumber preferred;
    double deviation_percent;  // (preferred / exact - 1) x 100
    std::string unit;
    bool as_set = false;  // kept as the builder set it: its preferred value is itself
};

// Every capacitor, coil and resistor of the design with its preferred value.
std::vector<PreferredPart> preferred_parts(const DesignValues& values, Series series);
// The same design values with each component replaced by its preferred value.
DesignValues with_preferred_parts(const DesignValues& values, Series series);
// The preferred values a network is built with: by part, the series number
// chosen for it (the nearest, or the one a fit's search chose). A part
// without one keeps its own value: set to a part on hand, or held by a fit.
struct PreferredChoice {
    Series series;
    std::map<std::string, PreferredNumber> numbers;
    DesignValues values;  // the network's values with those numbers in place
};
// Every part but those set on hand at its nearest preferred value.
PreferredChoice nearest_choice(const DesignValues& values, Series series);

// A preferred value as printed: its two significant digits, exactly, without
// exponent ("5.6", "0.47", "1500", "68000000000000000").
std::string preferred_text(PreferredNumber number);
// The list printed under a schematic: one line a part,
// "   C1         5.31 uF   ->  5.6    uF    +5.5 %".
std::string preferred_parts_text(const std::vector<PreferredPart>& parts, Series series);

}  // namespace tarrowby
