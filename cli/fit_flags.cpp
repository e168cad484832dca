#include "cli/fit_flags.h"

#include <algorithm>

#include "cli/builder_flags.h"
#include "output/design_list.h"

namespace tarrowby {

namespace {
// The names of every --hold, split at the commas.
std::vector<std::string> held_names(const std::vector<std::string>& values)
{
    std::vector<std::string> names;
    for (const std::string& value : values)
        for (std::size_t at = 0; at <= value.size();) {
            std::size_t comma = std::min(value.find(',', at), value.size());
            names.push_back(value.substr(at, comma - at));
            at = comma + 1;
        }
    return names;
}

std::optional<UsageError> read_fit(const Flag&, const std::vector<std::string>&, Request& request)
{
    if (request.netlist)
        return UsageError{"--fit fits a design's parts, not a netlist's"};
    const Design& design = *request.design;
    if (analyses_impedance(design))
        return UsageError{std::string("--fit fits the parts of a crossover (1 to 8), not of design ") +
                          shown_key(design)};
    if (request.driver_files.empty())
        return UsageError{"--fit needs a driver file to fit to: --zma ROLE=FILE or --frd ROLE=FILE"};
    request.fit = FitAsked{};
    return std::nullopt;
}

std::optional<UsageError> read_held(const Flag&, const std::vector<std::string>& values, Request& request)
{
    // Held parts are of the network with the builder's pads.
    std::vector<std::string> names = part_names(request);
    for (const std::string& typed : held_names(values)) {
        if (typed.empty())
            return UsageError{"--hold: takes part names separated by commas, got an empty name"};
        std::optional<std::string> name = name_among(names, typed);
        if (!name)
            return UsageError{std::string("--hold: design ") + shown_key(*request.design) + " has no part " +
                              shown(typed)};
        request.fit->hold.push_back(*name);
    }
    return std::nullopt;
}

std::optional<UsageError> read_level(const Flag&, const std::vector<std::string>& values, Request& request)
{
    request.fit->level_db = flag_number(values.front());
    if (!request.fit->level_db)
        return UsageError{"--level: takes a number of dB SPL" + got(values.front())};
    return std::nullopt;
}
}

std::vector<Flag> fit_flags()
{
    // Read once every part is in: a pad's resistors may be held.
    return {
        {.name = "--fit",
         .value = nullptr,
         .help = "fit a crossover's parts to the --zma and --frd files",
         .goes_with = GoesWith::a_design,
         .read = read_fit,
         .reading = Reading::with_every_part,
         .page = {"Fit the parts to the driver files"},
         .usage = ""},
        {.name = "--hold",
         .value = "NAME,...",
         .help = "with --fit: keep these parts as the design has them",
         .goes_with = GoesWith::a_fit,
         .repeatable = true,
         .read = read_held,
         .reading = Reading::with_every_part,
         .page = {"Parts the fit keeps, NAME,...", "C1,L1"},
         .usage = ""},
        {.name = "--level",
         .value = "DB",
         .help = "with --fit: the target level in dB SPL",
         .goes_with = GoesWith::a_fit,
         .read = read_level,
         .reading = Reading::with_every_part,
         .page = {"Fit's target level, dB SPL", "lowest driver's"},
         .usage = "fits a crossover's parts to the drivers' files, for every output"},
    };
}

}  // namespace tarrowby
