#include "cli/fit_flags.h"

#include <algorithm>
#include <cctype>

#include "cli/builder_flags.h"
#include "cli/part_flags.h"
#include "output/design_list.h"
#include "types/printed.h"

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

// A frequency as written for --range: hertz, or kilohertz with a k ("1.5k").
std::optional<double> hertz_of(std::string text)
{
    double scale = 1;
    if (!text.empty() && (text.back() == 'k' || text.back() == 'K'))
        text.pop_back(), scale = 1000;
    std::optional<double> hz = flag_number(text);
    if (!hz)
        return std::nullopt;
    return *hz * scale;
}

// --range ROLE=LO-HI: a driver of the design, and LO below HI within 1 Hz to 1 MHz.
std::optional<UsageError> read_range(const std::string& value, const Design& design, FitAsked& fit)
{
    const std::string usage = "--range: takes ROLE=LO-HI in Hz, 1 to 1M";
    std::size_t equals = value.find('=');
    if (equals == std::string::npos)
        return UsageError{usage + got_value(value)};
    std::string role = value.substr(0, equals), ends = value.substr(equals + 1);
    std::optional<DriverRole> named = role_named(role);
    bool has_driver = named && std::any_of(design.network->drivers.begin(), design.network->drivers.end(),
                                           [&](const DriverPlace& driver) { return driver.role == *named; });
    if (!has_driver)
        return UsageError{std::string("--range: design ") + shown_key(design) + " has no driver " + shown(role)};
    // The dash between the ends: not the sign of an exponent ("1e-3" is no frequency here anyway).
    std::size_t dash = ends.find('-', 1);
    if (dash == std::string::npos)
        return UsageError{usage + got_value(value)};
    std::optional<double> low = hertz_of(ends.substr(0, dash)), high = hertz_of(ends.substr(dash + 1));
    if (!low || !high || *low < 1 || *high > 1e6)
        return UsageError{usage + got_value(value)};
    if (*low >= *high)
        return UsageError{"--range: LO must be below HI" + got_value(value)};
    fit.ranges[role] = {*low, *high};
    return std::nullopt;
}

// --target, --range and --min-load.
std::optional<UsageError> read_target_flags(const GivenFlags& given, const Design& design, FitAsked& fit)
{
    if (given.given("--target")) {
        std::string name = given.value("--target");
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        fit.alignment = alignment_named(name);
        if (!fit.alignment)
            return UsageError{"--target: takes bw1, lr2, bw3 or lr4" + got_value(given.value("--target"))};
    }
    for (const std::string& value : given.values("--range"))
        if (auto error = read_range(value, design, fit))
            return error;
    if (given.given("--min-load")) {
        fit.min_load_ohms = flag_number(given.value("--min-load"));
        if (!fit.min_load_ohms || *fit.min_load_ohms <= 0)
            return UsageError{"--min-load: takes a positive number of ohms" + got_value(given.value("--min-load"))};
    }
    return std::nullopt;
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
        fit.level_db = flag_number(given.value("--level"));
        if (!fit.level_db)
            return UsageError{"--level: takes a number of dB SPL" + got_value(given.value("--level"))};
    }
    if (auto error = read_target_flags(given, design, fit))
        return error;
    request.fit = fit;
    return std::nullopt;
}

}  // namespace tarrowby
