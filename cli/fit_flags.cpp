#include "cli/fit_flags.h"

#include <algorithm>
#include <cctype>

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

std::optional<UsageError> read_target(const Flag&, const std::vector<std::string>& values, Request& request)
{
    std::string name = values.front();
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    request.fit->alignment = alignment_named(name);  // the record's choices let no other name through
    return std::nullopt;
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
std::optional<UsageError> read_range(const std::string& value, Request& request)
{
    const std::string usage = "--range: takes ROLE=LO-HI in Hz, 1 to 1M";
    const Design& design = *request.design;
    std::size_t equals = value.find('=');
    if (equals == std::string::npos)
        return UsageError{usage + got(value)};
    std::string role = value.substr(0, equals), ends = value.substr(equals + 1);
    std::optional<DriverRole> named = role_named(role);
    bool has_driver = named && std::any_of(design.network->drivers.begin(), design.network->drivers.end(),
                                           [&](const DriverPlace& driver) { return driver.role == *named; });
    if (!has_driver)
        return UsageError{std::string("--range: design ") + shown_key(design) + " has no driver " + shown(role)};
    // The dash between the ends, after the first character: a low end is never negative.
    std::size_t dash = ends.find('-', 1);
    if (dash == std::string::npos)
        return UsageError{usage + got(value)};
    std::optional<double> low = hertz_of(ends.substr(0, dash)), high = hertz_of(ends.substr(dash + 1));
    if (!low || !high || *low < 1 || *high > 1e6)
        return UsageError{usage + got(value)};
    if (*low >= *high)
        return UsageError{"--range: LO must be below HI" + got(value)};
    request.fit->ranges[role] = {*low, *high};
    return std::nullopt;
}

std::optional<UsageError> read_ranges(const Flag&, const std::vector<std::string>& values, Request& request)
{
    for (const std::string& value : values)
        if (auto error = read_range(value, request))
            return error;
    return std::nullopt;
}

std::optional<UsageError> read_min_load(const Flag&, const std::vector<std::string>& values, Request& request)
{
    request.fit->min_load_ohms = flag_number(values.front());
    if (!request.fit->min_load_ohms || *request.fit->min_load_ohms <= 0)
        return UsageError{"--min-load: takes a positive number of ohms" + got(values.front())};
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
         .usage = ""},
        {.name = "--target",
         .value = "ALIGNMENT",
         .help = "with --fit: the target bw1, lr2, bw3 or lr4",
         .goes_with = GoesWith::a_fit,
         .read = read_target,
         .reading = Reading::with_every_part,
         .choices = {"bw1", "lr2", "bw3", "lr4"},
         .either_case = true,
         .page = {"Fit's target alignment", "the design's"},
         .usage = ""},
        {.name = "--range",
         .value = "ROLE=LO-HI",
         .help = "with --fit: where ROLE's driver is counted, in Hz",
         .goes_with = GoesWith::a_fit,
         .repeatable = true,
         .read = read_ranges,
         .reading = Reading::with_every_part,
         .page = {"Where the fit counts a driver, ROLE=LO-HI", "tweeter=1.5k-18k", true},
         .usage = ""},
        {.name = "--min-load",
         .value = "OHMS",
         .help = "with --fit: the lowest load the amplifier may see",
         .goes_with = GoesWith::a_fit,
         .read = read_min_load,
         .reading = Reading::with_every_part,
         .page = {"Fit's lowest load, ohms", "80 % of the lowest"},
         .usage = "fits a crossover's parts to the drivers' files, for every output"},
    };
}

}  // namespace tarrowby
