#include "cli/fit_flags.h"

#include <CLI/CLI.hpp>
#include <cmath>
#include <cstdlib>

#include "cli/outputs.h"

namespace tarrowby {

namespace {
std::string got(const std::string& text) { return ", got \"" + text + "\""; }

// A number of dB as written: digits, a point, a sign or an exponent, and nothing after it.
std::optional<double> decibels_of(const std::string& text)
{
    if (text.empty() || text.find_first_not_of("0123456789.+-eE") != std::string::npos)
        return std::nullopt;
    char* end = nullptr;
    double value = std::strtod(text.c_str(), &end);
    if (*end != '\0' || !std::isfinite(value))
        return std::nullopt;
    return value;
}

bool has_part(const Design& design, const std::string& name)
{
    for (const NetworkPart& part : design.network->parts)
        if (name == part.name)
            return true;
    return false;
}
}

void add_fit_flags(CLI::App& app, FitFlags& flags)
{
    app.add_flag("--fit", flags.fit, "fit the parts to the drivers' files (--zma, --frd)");
    app.add_option("--hold", flags.hold, "with --fit: keep these parts as the design has them")
        ->type_name("NAME,...")
        ->delimiter(',')
        ->allow_extra_args(false);
    app.add_option("--level", flags.level, "with --fit: the target level in dB SPL (default: the lowest driver's)")
        ->type_name("DB");
}

std::optional<UsageError> read_fit_flags(const FitFlags& flags, Options& options)
{
    if (!flags.fit) {
        if (!flags.hold.empty())
            return UsageError{"--hold goes with --fit"};
        if (!flags.level.empty())
            return UsageError{"--level goes with --fit"};
        return std::nullopt;
    }
    const Design& design = *options.design;
    if (analyses_impedance(design))
        return UsageError{std::string("--fit fits the parts of a crossover (1 to 8), not of design ") +
                          shown_key(design)};
    if (options.driver_files.empty())
        return UsageError{"--fit needs a driver file to fit to: --zma ROLE=FILE or --frd ROLE=FILE"};
    FitAsked fit;
    for (const std::string& name : flags.hold) {
        if (name.empty())
            return UsageError{"--hold: takes part names separated by commas" + got(name)};
        if (!has_part(design, name))
            return UsageError{std::string("--hold: design ") + shown_key(design) + " has no part " + name};
        fit.hold.push_back(name);
    }
    if (!flags.level.empty()) {
        fit.level_db = decibels_of(flags.level);
        if (!fit.level_db)
            return UsageError{"--level: takes a number of dB SPL" + got(flags.level)};
    }
    options.fit = fit;
    return std::nullopt;
}

}  // namespace tarrowby
