/*
 * Checks --fit with its --hold and --level, and stores the result in the request only when all of
 * it passes; without --fit it returns at once and leaves the request alone. The netlist, the
 * driver files and the builder's changes must be in the request already, since the checks look at
 * all three.
 */
#include "cli/fit_flags.h"

#include <algorithm>

#include "cli/builder_flags.h"
#include "cli/part_flags.h"
#include "output/design_list.h"

namespace tarrowby {

namespace {

// The names of every --hold, split at the commas.
std::vector<std::string> held_names(const std::vector<std::string>& values)
{
    std::vector<std::string> names;
    for (const std::string& value : values)
        for (std::size_t at = 0; at <= value.size();) {
            // min turns "not found" into the end of the text. "C1," gives C1 and then an empty
            // name, because the loop still runs with at equal to the size; the caller refuses the
            // empty name.
            std::size_t comma = std::min(value.find(',', at), value.size());
            names.push_back(value.substr(at, comma - at));
            at = comma + 1;
        }
    return names;
}
}

std::optional<UsageError> read_fit_flags(const GivenFlags& given, Request& request)
{
    if (!given.given("--fit"))
        return std::nullopt;
    if (request.netlist)
        return UsageError{"--fit fits a design's parts, not a netlist's"};
    const Design& design = *request.design;
    if (analyses_impedance(design))
        return UsageError{std::string("--fit fits the parts of a crossover (1 to 8), not of design ") +
                          shown_key(design)};
    if (request.driver_files.empty())
        return UsageError{"--fit needs a driver file to fit to: --zma ROLE=FILE or --frd ROLE=FILE"};
    FitAsked fit;
    // Held parts are of the network with the builder's pads.
    RequestNetwork network(request);
    for (const std::string& name : held_names(given.values("--hold"))) {
        if (name.empty())
            return UsageError{"--hold: takes part names separated by commas, got an empty name"};
        if (!has_part(network.network(), name))
            return UsageError{std::string("--hold: design ") + shown_key(design) + " has no part " + name};
        fit.hold.push_back(name);
    }
    if (given.given("--level")) {
        // Empty after this line means the text was no number. Without --level it also stays empty,
        // and the fit is asked for with no level given.
        fit.level_db = flag_number(given.value("--level"));
        if (!fit.level_db)
            return UsageError{"--level: takes a number of dB SPL" + got_value(given.value("--level"))};
    }
    request.fit = fit;
    return std::nullopt;
}

}  // namespace tarrowby
