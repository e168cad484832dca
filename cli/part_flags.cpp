#include "cli/part_flags.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "output/design_list.h"
#include "types/printed.h"

namespace tarrowby {

// A number as written: digits, a point, a sign or an exponent, and nothing after it.
std::optional<double> flag_number(const std::string& text)
{
    if (text.empty() || text.find_first_not_of("0123456789.+-eE") != std::string::npos)
        return std::nullopt;
    char* end = nullptr;
    double value = std::strtod(text.c_str(), &end);
    if (*end != '\0' || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::string got_value(const std::string& text) { return ", got \"" + shown(text) + "\""; }

namespace {
// A coil's resistance beyond a gigaohm is no coil's, and the network's nodal
// analysis loses the rest of the network beside it.
constexpr double most_ohms = 1e9;

// A whole number of digits alone, within the range of std::uint64_t.
std::optional<std::uint64_t> whole_number_of(const std::string& text)
{
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    errno = 0;
    unsigned long long value = std::strtoull(text.c_str(), nullptr, 10);
    if (errno == ERANGE)
        return std::nullopt;
    return static_cast<std::uint64_t>(value);
}

std::string listed(const std::vector<std::string>& names)
{
    std::string list;
    for (const std::string& name : names)
        list += (list.empty() ? "" : " ") + name;
    return list;
}

std::optional<UsageError> read_coil_resistance(const GivenFlags& given, Request& request)
{
    std::vector<std::string> coils = coil_names(*request.design);
    std::string design =
        request.netlist ? std::string("the netlist") : std::string("design ") + shown_key(*request.design);
    for (const std::string& dcr : given.values("--dcr")) {
        std::size_t equals = dcr.find('=');
        if (equals == std::string::npos || equals == 0)
            return UsageError{"--dcr: takes NAME=OHMS, a coil and its resistance" + got_value(dcr)};
        std::string name = dcr.substr(0, equals), value = dcr.substr(equals + 1);
        if (std::find(coils.begin(), coils.end(), name) == coils.end())
            return UsageError{"--dcr: " + name + " is not a coil of " + design +
                              (coils.empty() ? ", which has none" : " (" + listed(coils) + ")")};
        std::optional<double> ohms = flag_number(value);
        // No coil has less than a milliohm, and a resistance far below it leaves the network's equations
        // no better than their rounding; one beyond a gigaohm is no coil's, and the analysis loses the rest
        // of the network beside it.
        if (!ohms || *ohms < 0 || (*ohms > 0 && *ohms < 1e-3) || *ohms > most_ohms)
            return UsageError{"--dcr: the resistance of " + name + " is 0 or 0.001 to 1e9 ohms" + got_value(value)};
        if (!request.coil_resistance.ohms.emplace(name, *ohms).second)
            return UsageError{"--dcr: " + name + " is given twice"};
    }
    if (given.given("--dcr-per-mh")) {
        std::optional<double> ohms = flag_number(given.value("--dcr-per-mh"));
        if (!ohms || *ohms < 0 || (*ohms > 0 && *ohms < 1e-3) || *ohms > most_ohms)
            return UsageError{"--dcr-per-mh: takes 0 or 0.001 to 1e9 ohms" + got_value(given.value("--dcr-per-mh"))};
        request.coil_resistance.ohms_per_mh = *ohms;
    }
    return std::nullopt;
}

std::optional<UsageError> read_tolerance(const GivenFlags& given, Request& request)
{
    std::optional<double> percent = flag_number(given.value("--tolerance"));
    if (!percent || *percent < 0 || *percent >= 50)
        return UsageError{"--tolerance: takes a percentage from 0 to below 50" + got_value(given.value("--tolerance"))};
    Tolerance tolerance{*percent + 0.0};  // -0 is 0
    if (given.given("--trials")) {
        std::optional<std::uint64_t> trials = whole_number_of(given.value("--trials"));
        if (!trials || *trials < 1 || *trials > 100000)
            return UsageError{"--trials: takes a whole number from 1 to 100000" + got_value(given.value("--trials"))};
        tolerance.trials = static_cast<int>(*trials);
    }
    if (given.given("--seed")) {
        std::optional<std::uint64_t> seed = whole_number_of(given.value("--seed"));
        if (!seed)
            return UsageError{"--seed: takes 0 to 2^64 - 1" + got_value(given.value("--seed"))};
        tolerance.seed = *seed;
    }
    request.tolerance = tolerance;
    return std::nullopt;
}
}

std::optional<UsageError> read_part_flags(const GivenFlags& given, Request& request)
{
    if (given.given("--dcr") || given.given("--dcr-per-mh"))
        if (auto error = read_coil_resistance(given, request))
            return error;
    if (given.given("--tolerance"))
        return read_tolerance(given, request);
    return std::nullopt;
}

}  // namespace tarrowby
