// The flags of a fit of the parts to the drivers: --fit, --hold NAME,... and
// --level=DB. Read as text by CLI11 and checked here, where the design and
// the driver files are known.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/options.h"

namespace CLI {
class App;
}

namespace tarrowby {

struct FitFlags {
    bool fit = false;
    std::vector<std::string> hold;  // part names, as given
    std::string level;
};

// Adds --fit, --hold and --level, read into `flags`.
void add_fit_flags(CLI::App& app, FitFlags& flags);

// Checks the flags against the options' design and driver files and sets
// their fit; the usage error where one is wrong: --fit without a driver file
// or for a design that is not a crossover, a held name the design does not
// have, a level that is not a number, --hold or --level without --fit.
std::optional<UsageError> read_fit_flags(const FitFlags& flags, Options& options);

}  // namespace tarrowby
