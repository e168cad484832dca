// The flags for real parts: coil resistances and a tolerance. Read as text
// by CLI11 and checked here, where the design is known, so that every
// message names the flag and what it got.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/options.h"

namespace CLI {
class App;
}

namespace tarrowby {

struct PartFlags {
    std::vector<std::string> dcr;  // "L1=0.45", as given
    std::string dcr_per_mh;
    std::string tolerance;
    std::string trials;
    std::string seed;
};

// Adds --dcr, --dcr-per-mh, --tolerance, --trials and --seed, read into `flags`.
void add_part_flags(CLI::App& app, PartFlags& flags);

// Checks the flags against the design and the subject of the options and
// sets their coil resistance and tolerance; the usage error where one is wrong.
std::optional<UsageError> read_part_flags(const PartFlags& flags, Options& options);

}  // namespace tarrowby
