/*
 * Holds the table of flag records for coil resistance and tolerance, and the readers those records
 * point to. A reader gets the values given for its flag, checks the text, and either writes the
 * result into the shared Request or returns a UsageError; an empty optional means success. The
 * coil reader needs request.design to be set, and the readers of trials and seed write into a
 * tolerance that must be there already, so the order of the records matters.
 */
#include "cli/part_flags.h"

#include <cerrno>
#include <cstdlib>

#include "output/design_list.h"

namespace tarrowby {

namespace {
// A coil's resistance beyond a gigaohm is no coil's, and the network's nodal
// analysis loses the rest of the network beside it.
constexpr double most_ohms = 1e9;

// A whole number of digits alone, within the range of std::uint64_t.
std::optional<std::uint64_t> whole_number_of(const std::string& text)
{
    // The empty text needs its own test, as it holds no wrong character either. Digits alone also
    // keep out the sign and leading blanks that strtoull accepts: it would turn "-1" into 2^64 -
    // 1.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    // strtoull tells of an overflow through errno and does not clear it on success, so an ERANGE
    // left by an earlier call would refuse a good number. 18446744073709551615 passes, one more is
    // refused.
    errno = 0;
    unsigned long long value = std::strtoull(text.c_str(), nullptr, 10);
    if (errno == ERANGE)
        return std::nullopt;
    return static_cast<std::uint64_t>(value);
}

// No coil has less than a milliohm, and a resistance far below it leaves the
// network's equations no better than their rounding; one beyond a gigaohm is
// no coil's, and the analysis loses the rest of the network beside it.
bool coil_ohms(const std::optional<double>& ohms)
{
    // The first test guards the dereferences after it. Zero is taken and the gap above it is not:
    // 0.0005 is refused, 0.001 passes. A NaN fails at the comparison with 0.
    return ohms && *ohms >= 0 && !(*ohms > 0 && *ohms < 1e-3) && *ohms <= most_ohms;
}

// Stops at the first wrong value, with the earlier ones already in the request, so the caller must
// drop the request on an error.
std::optional<UsageError> read_coil_resistances(const Flag&, const std::vector<std::string>& values, Request& request)
{
    std::vector<std::string> coils = coil_names(*request.design);
    for (const std::string& dcr : values) {
        // Splits at the first '=': "L1=0.3" gives "L1" and "0.3", "=0.3" is refused for want of a
        // name, and "L1=" goes on with an empty value to the number check.
        std::size_t equals = dcr.find('=');
        if (equals == std::string::npos || equals == 0)
            return UsageError{"--dcr: takes NAME=OHMS, a coil and its resistance" + got(dcr)};
        std::string value = dcr.substr(equals + 1);
        std::optional<std::string> name = name_among(coils, dcr.substr(0, equals));
        if (!name)
            return UsageError{"--dcr: " + shown(dcr.substr(0, equals)) + " is not a coil of " + network_name(request) +
                              (coils.empty() ? ", which has none" : " (" + listed(coils, " ", " ") + ")")};
        std::optional<double> ohms = flag_number(value);
        if (!coil_ohms(ohms))
            return UsageError{"--dcr: the resistance of " + *name + " is 0 or 0.001 to 1e9 ohms" + got(value)};
        // emplace keeps the resistance already there and reports false. The key is the name that
        // name_among returned, not the text typed, so two spellings of one coil count as the same
        // coil.
        if (!request.coil_resistance.ohms.emplace(*name, *ohms).second)
            return UsageError{"--dcr: " + *name + " is given twice"};
    }
    return std::nullopt;
}

std::optional<UsageError> read_ohms_per_mh(const Flag&, const std::vector<std::string>& values, Request& request)
{
    std::optional<double> ohms = flag_number(values.front());
    if (!coil_ohms(ohms))
        return UsageError{"--dcr-per-mh: takes 0 or 0.001 to 1e9 ohms" + got(values.front())};
    request.coil_resistance.ohms_per_mh = *ohms;
    return std::nullopt;
}

std::optional<UsageError> read_tolerance(const Flag&, const std::vector<std::string>& values, Request& request)
{
    std::optional<double> percent = flag_number(values.front());
    if (!percent || *percent < 0 || *percent >= 50)
        return UsageError{"--tolerance: takes a percentage from 0 to below 50" + got(values.front())};
    // Replaces the whole Tolerance, so trials or a seed stored earlier would be lost: this reader
    // has to run before theirs.
    request.tolerance = Tolerance{*percent + 0.0};  // -0 is 0
    return std::nullopt;
}

std::optional<UsageError> read_trials(const Flag&, const std::vector<std::string>& values, Request& request)
{
    std::optional<std::uint64_t> trials = whole_number_of(values.front());
    // The range is checked before the cast to int below, which therefore cannot overflow.
    if (!trials || *trials < 1 || *trials > 100000)
        return UsageError{"--trials: takes a whole number from 1 to 100000" + got(values.front())};
    request.tolerance->trials = static_cast<int>(*trials);
    return std::nullopt;
}

std::optional<UsageError> read_seed(const Flag&, const std::vector<std::string>& values, Request& request)
{
    std::optional<std::uint64_t> seed = whole_number_of(values.front());
    if (!seed)
        return UsageError{"--seed: takes 0 to 2^64 - 1" + got(values.front())};
    request.tolerance->seed = *seed;
    return std::nullopt;
}
}

std::vector<Flag> part_flags()
{
    // read_flags runs the readers of one reading time in the order of the records, so --tolerance
    // stands before --trials and --seed, which dereference what it stores. An empty usage makes
    // flag_groups hold the flag back until a later one brings the words: the two coil flags are
    // printed together with --tolerance.
    return {
        {.name = "--dcr",
         .value = "NAME=OHMS",
         .help = "give a coil its DC resistance (repeatable)",
         .goes_with = GoesWith::coils_shown,
         .repeatable = true,
         .read = read_coil_resistances,
         .page = {"Coil resistance, NAME=OHMS", "L1=0.3", true},
         .usage = ""},
        {.name = "--dcr-per-mh",
         .value = "OHMS",
         .help = "give every coil not named a resistance per mH",
         .goes_with = GoesWith::coils_shown,
         .read = read_ohms_per_mh,
         .page = {"Other coils, ohms per mH"},
         .usage = ""},
        {.name = "--tolerance",
         .value = "PERCENT",
         .help = "draw every part within +-PERCENT: bands of the response",
         .goes_with = GoesWith::the_response,
         .read = read_tolerance,
         .page = {"Tolerance bands, \xc2\xb1 %"},
         .usage = "with --response"},
        {.name = "--trials",
         .value = "N",
         .help = "the draws of the network for the bands (default 1000)",
         .goes_with = GoesWith::a_tolerance,
         .read = read_trials,
         .page = {"Trials", "1000"}},
        {.name = "--seed",
         .value = "S",
         .help = "the seed of the draws (default 1)",
         .goes_with = GoesWith::a_tolerance,
         .read = read_seed,
         .page = {"Seed", "1"}},
    };
}

}  // namespace tarrowby
