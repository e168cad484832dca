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

// The cutoffs a netlist's target takes: one for a tweeter and a woofer, two
// with a midrange between them; none for any other drivers.
std::optional<std::size_t> cutoffs_wanted(const NetworkDescription& network)
{
    std::vector<DriverRole> roles;
    for (const DriverPlace& driver : network.drivers)
        roles.push_back(driver.role);
    std::sort(roles.begin(), roles.end());
    if (roles == std::vector{DriverRole::tweeter, DriverRole::woofer})
        return 1;
    if (roles == std::vector{DriverRole::tweeter, DriverRole::midrange, DriverRole::woofer})
        return 2;
    return std::nullopt;
}

// "ALIGNMENT:F" or "ALIGNMENT:F_LO:F_HI", as a netlist's drivers take it.
std::string target_form(std::size_t cutoffs) { return cutoffs == 1 ? "ALIGNMENT:F" : "ALIGNMENT:F_LO:F_HI"; }

// A design's parts are fitted at its own cutoffs, a netlist's at its --target's (read before --fit).
std::optional<UsageError> read_fit(const Flag&, const std::vector<std::string>&, Request& request)
{
    const Design& design = *request.design;
    if (analyses_impedance(design))
        return UsageError{std::string("--fit fits the parts of a crossover (1 to 8), not of design ") +
                          shown_key(design)};
    if (request.driver_files.empty())
        return UsageError{"--fit needs a driver file to fit to: --zma ROLE=FILE or --frd ROLE=FILE"};
    if (!request.fit)
        request.fit = FitAsked{};
    if (request.netlist) {
        std::optional<std::size_t> cutoffs = cutoffs_wanted(*design.network);
        if (!cutoffs)
            return UsageError{"--fit takes a netlist of Rtweeter and Rwoofer (and Rmidrange)"};
        if (request.fit->cutoffs_hz.empty())
            return UsageError{"--fit: the netlist needs its target, --target=" + target_form(*cutoffs)};
    }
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
            return UsageError{"--hold: " + network_name(request) + " has no part " + shown(typed)};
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

// The words of a text between its colons.
std::vector<std::string> split_at_colons(const std::string& text)
{
    std::vector<std::string> words;
    for (std::size_t at = 0; at <= text.size();) {
        std::size_t colon = std::min(text.find(':', at), text.size());
        words.push_back(text.substr(at, colon - at));
        at = colon + 1;
    }
    return words;
}

// --target=ALIGNMENT for a design, at its own cutoffs; ALIGNMENT:F for a
// netlist of a tweeter and a woofer, ALIGNMENT:F_LO:F_HI for one with a
// midrange too, each F in Hz (k allowed) within 1 Hz to 1 MHz. Read before
// --fit, which checks that a netlist has it.
std::optional<UsageError> read_target(const Flag&, const std::vector<std::string>& values, Request& request)
{
    const std::string& given = values.front();
    std::vector<std::string> words = split_at_colons(given);
    std::string name = words.front();
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    if (!request.fit)
        request.fit = FitAsked{};
    request.fit->alignment = alignment_named(name);  // the record's choices let no other name through
    std::size_t frequencies = words.size() - 1;
    if (!request.netlist) {
        if (frequencies == 0)
            return std::nullopt;
        return UsageError{"--target: " + network_name(request) + " takes ALIGNMENT alone" + got(given)};
    }
    std::optional<std::size_t> wanted = cutoffs_wanted(*request.design->network);
    if (!wanted)  // --fit says which drivers a netlist's fit takes
        return std::nullopt;
    if (frequencies != *wanted)
        return UsageError{std::string("--target: a ") + (*wanted == 1 ? "two" : "three") + "-way takes " +
                          target_form(*wanted) + got(given)};
    std::vector<double> cutoffs;
    for (std::size_t w = 1; w < words.size(); ++w) {
        std::optional<double> hz = hertz_of(words[w]);
        if (!hz || !(*hz >= 1 && *hz <= 1e6))
            return UsageError{"--target: each F is in Hz, 1 to 1M" + got(given)};
        cutoffs.push_back(*hz);
    }
    if (cutoffs.size() == 2 && cutoffs[0] >= cutoffs[1])
        return UsageError{"--target: F_LO must be below F_HI" + got(given)};
    request.fit->cutoffs_hz = cutoffs;
    return std::nullopt;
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
        return UsageError{"--range: " + network_name(request) + " has no driver " + shown(role)};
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
    // Read once every part is in: a pad's resistors may be held. The target
    // is read before, for --fit to check that a netlist has one.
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
         .value = "ALIGNMENT[:F...]",
         .help = "with --fit: bw1, lr2, bw3 or lr4; a netlist's at :F",
         .goes_with = GoesWith::a_fit,
         .read = read_target,
         .reading = Reading::with_the_design,
         .choices = {"bw1", "lr2", "bw3", "lr4"},
         .either_case = true,
         .choice_leads = true,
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
         .usage = "fits a crossover's or a netlist's parts to the drivers' files, for every output"},
    };
}

}  // namespace tarrowby
