// The flags for real parts: coil resistances and a tolerance. Read as text
// by CLI11 and checked here, where the design is known, so that every
// message names the flag and what it got.
#pragma once

#include <optional>
#include <string>

#include "cli/flags.h"
#include "cli/request.h"

namespace tarrowby {

// A flag's number as written: digits, a point, a sign or an exponent, and
// nothing after it; nullopt for anything else or a number that is not finite.
std::optional<double> flag_number(const std::string& text);
// ", got \"TEXT\"", the text shown safely, for the end of a flag's message.
std::string got_value(const std::string& text);

// Reads --dcr, --dcr-per-mh, --tolerance, --trials and --seed into the
// request's coil resistance and tolerance, for its design; the usage error
// where a value is wrong.
std::optional<UsageError> read_part_flags(const GivenFlags& given, Request& request);

}  // namespace tarrowby
