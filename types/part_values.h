// The values of parts as builders write them: SPICE's numbers with their scale
// factors, and the spellings a part's value may take on the command line.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace tarrowby {

// What a network part is, by the first letter of its name (C, L, R; either case).
enum class PartKind { capacitor, coil, resistor };
std::optional<PartKind> part_kind(std::string_view name);
// The unit a part's value is stored and printed in: "uF", "mH", "ohms".
const char* stored_unit(PartKind kind);
// The powers of ten from the SI unit to the stored one: -6, -3, 0.
int stored_exponent(PartKind kind);

// What is wrong with a part's value in its stored unit, beyond 1e-15 to 1e15
// of its SI unit (farads, henries, ohms), where no crossover's part is:
// "is outside 1e-15 to 1e15 F", or nullopt for a value within.
std::optional<std::string> value_out_of_bounds(double stored, PartKind kind);

// A SPICE number for a part, in its stored unit: a decimal number (with an
// exponent or not), an optional scale factor (f p n u µ m k meg, in any case,
// "m" being milli as SPICE has it), then an optional unit of the part's kind
// (F, H, ohm, ohms, Ω in any case). nullopt for anything else, "4k7"
// included, which SPICE programs do not agree on.
std::optional<double> spice_value(std::string_view text, PartKind kind);

// A value given on the command line for a part, in its stored unit, or what
// is wrong with it (a phrase to follow the part's name). A number alone is in
// the stored unit (uF, mH, ohms); with an SI prefix (p n u µ m k) and an
// optional unit of the part's kind it is in that unit ("6.8u", "6.8 uF",
// "1800u", "1.8mH"); the prefix or a resistor's R may stand for the point
// ("2R2", "4k7", "4u7"). The value is a positive finite number within the
// bounds of value_out_of_bounds.
std::variant<double, std::string> typed_value(std::string_view text, PartKind kind);

}  // namespace tarrowby
