#include "cli/builder_flags.h"

#include <algorithm>
#include <cmath>

#include "changes/kinds.h"
#include "types/part_values.h"

namespace tarrowby {

namespace {
std::vector<std::string> roles_of(const NetworkDescription& network)
{
    std::vector<std::string> roles;
    for (const DriverPlace& driver : network.drivers)
        roles.emplace_back(role_name(driver.role));
    return roles;
}

// NAME=VALUE split at its first "=", or nullopt without a name or a value.
std::optional<std::pair<std::string, std::string>> pair_of(const std::string& given)
{
    std::size_t equals = given.find('=');
    if (equals == std::string::npos || equals == 0 || equals + 1 == given.size())
        return std::nullopt;
    return std::pair{given.substr(0, equals), given.substr(equals + 1)};
}

// A role of the request's network, not given to the flag before.
std::optional<UsageError> check_role(const Flag& flag, const std::string& role, const Request& request,
                                     std::vector<std::string>& seen)
{
    std::vector<std::string> roles = roles_of(*request.design->network);
    if (std::find(roles.begin(), roles.end(), role) == roles.end())
        return UsageError{std::string(flag.name) + " ROLE for " + network_name(request) + " is " + listed(roles) +
                          got(role)};
    if (std::find(seen.begin(), seen.end(), role) != seen.end())
        return UsageError{std::string(flag.name) + " gives the " + role + " twice"};
    seen.push_back(role);
    return std::nullopt;
}

// A pad takes from a hundredth of a decibel, less than any ear hears, to
// 40 dB, past which a driver is as good as off.
constexpr double least_pad_db = 0.01, most_pad_db = 40;

std::optional<UsageError> read_pads(const Flag& flag, const std::vector<std::string>& values, Request& request)
{
    std::vector<std::string> seen;
    for (const std::string& given : values) {
        auto pair = pair_of(given);
        if (!pair)
            return UsageError{"--pad takes ROLE=DB, a driver and its decibels off" + got(given)};
        auto [role, text] = *pair;
        if (auto error = check_role(flag, role, request, seen))
            return error;
        std::optional<float> ohms = nominal_ohms(*request.design->network, request.values, role);
        if (!ohms)
            return UsageError{"--pad: the " + role + " has no nominal impedance to pad"};
        std::optional<double> db = flag_number(text);
        if (!db || !(*db >= least_pad_db && *db <= most_pad_db))
            return UsageError{"--pad: the " + role + "'s DB is a number from 0.01 to 40" + got(text)};
        request.changes.add(std::make_shared<const Pad>(Pad::l_pad(role, *ohms, static_cast<float>(*db))));
    }
    return std::nullopt;
}

std::optional<UsageError> read_set(const Flag&, const std::vector<std::string>& values, Request& request)
{
    std::vector<std::string> names = part_names(request);
    for (const std::string& given : values) {
        auto pair = pair_of(given);
        if (!pair)
            return UsageError{"--set takes NAME=VALUE, a part and its value" + got(given)};
        auto [typed, text] = *pair;
        std::optional<std::string> name = name_among(names, typed);
        if (!name)
            return UsageError{"--set: " + shown(typed) + " is not a part of " + network_name(request) + " (" +
                              listed(names, " ", " ") + ")"};
        for (const auto& set : request.changes.of_kind<SetValue>())
            if (set->name == *name)
                return UsageError{"--set: " + *name + " is given twice"};
        auto value = typed_value(text, *part_kind(*name));
        if (const std::string* fault = std::get_if<std::string>(&value))
            return UsageError{"--set: " + *name + " " + *fault + got(text)};
        float stored = static_cast<float>(std::get<double>(value));
        if (!std::isfinite(stored) || stored <= 0)
            return UsageError{"--set: " + *name + " is out of range" + got(text)};
        request.changes.add(std::make_shared<const SetValue>(*name, stored));
    }
    return std::nullopt;
}

std::optional<UsageError> read_inverted(const Flag& flag, const std::vector<std::string>& values, Request& request)
{
    std::vector<std::string> seen;
    for (const std::string& role : values) {
        if (auto error = check_role(flag, role, request, seen))
            return error;
        request.changes.add(std::make_shared<const Inversion>(role));
    }
    return std::nullopt;
}

std::optional<UsageError> read_delays(const Flag& flag, const std::vector<std::string>& values, Request& request)
{
    std::vector<std::string> seen;
    for (const std::string& given : values) {
        auto pair = pair_of(given);
        if (!pair)
            return UsageError{"--delay takes ROLE=TIME (80.5us, 0.0805ms or 27.6mm)" + got(given)};
        auto [role, text] = *pair;
        if (auto error = check_role(flag, role, request, seen))
            return error;
        std::optional<double> seconds = delay_seconds(text);
        if (!seconds)
            return UsageError{"--delay: TIME is 80.5us, 0.0805ms or 27.6mm" + got(text)};
        if (std::abs(*seconds) > 1)
            return UsageError{"--delay: the " + role + "'s TIME is within 1 s either way" + got(text)};
        request.changes.add(std::make_shared<const Delay>(role, *seconds));
    }
    return std::nullopt;
}

std::optional<UsageError> read_netlist(const Flag&, const std::vector<std::string>& values, Request& request)
{
    const std::string& file = values.front();
    try {
        request.netlist = std::make_shared<const NetlistDesign>(read_netlist_file(file), file);
        request.design = &request.netlist->design;
        request.values = request.netlist->netlist.values;
    } catch (const NetlistError& refused) {
        return UsageError{refused.what(), true};
    }
    return std::nullopt;
}

}

std::optional<double> delay_seconds(std::string_view text)
{
    struct Unit {
        std::string_view suffix;
        double seconds;
    };
    static const Unit units[] = {
        {"us", 1e-6}, {"\xc2\xb5s", 1e-6}, {"\xce\xbcs", 1e-6}, {"ms", 1e-3}, {"mm", 1e-3 / speed_of_sound}};
    for (const Unit& unit : units)
        if (text.size() > unit.suffix.size() && text.ends_with(unit.suffix)) {
            std::optional<double> number = flag_number(text.substr(0, text.size() - unit.suffix.size()));
            return number ? std::optional<double>(*number * unit.seconds) : std::nullopt;
        }
    return std::nullopt;
}

std::vector<std::string> part_names(const Request& request)
{
    std::vector<std::string> names;
    for (const Quantity& component : request.values.components)
        names.push_back(component.name);
    for (const std::shared_ptr<const BuilderChange>& change : request.changes.all())
        for (const std::string& name : change->parts_added())
            names.push_back(name);
    return names;
}

namespace {
const EntryScreen no_entries{"", {}};
}

std::vector<Flag> builder_flags()
{
    return {
        {.name = "--set",
         .value = "NAME=VALUE",
         .help = "use VALUE for the part NAME (repeatable)",
         .goes_with = GoesWith::a_design,
         .repeatable = true,
         .read = read_set,
         .reading = Reading::with_every_part,  // a pad's resistors may be set
         .page = {"Own values, NAME=VALUE", "C1=4.7u", true},
         .usage = ""},
        {.name = "--pad",
         .value = "ROLE=DB",
         .help = "an L-pad that takes DB off ROLE's level",
         .goes_with = GoesWith::a_design,
         .repeatable = true,
         .read = read_pads,
         .page = {"L-pads, ROLE=DB", "tweeter=3", true},
         .usage = ""},
        {.name = "--invert",
         .value = "ROLE",
         .help = "wire ROLE's driver the other way round",
         .goes_with = GoesWith::a_design,
         .repeatable = true,
         .read = read_inverted,
         .page = {"Inverted drivers, ROLE", "woofer", true},
         .usage = ""},
        {.name = "--delay",
         .value = "ROLE=TIME",
         .help = "delay ROLE's sound by TIME (us, ms, or mm)",
         .goes_with = GoesWith::a_design,
         .repeatable = true,
         .read = read_delays,
         .page = {"Delays, ROLE=TIME (us, ms or mm)", "tweeter=27.6mm", true},
         .usage = ": the parts on hand, L-pads, polarity and acoustic offsets"},
        {.name = "--netlist",
         .value = "FILE",
         .help = "the network in FILE (- for input) for DESIGN",
         .goes_with = GoesWith::analysed_network,
         .read = read_netlist,
         .reading = Reading::before_the_design},
    };
}

NetlistDesign::NetlistDesign(Netlist read, std::string file)
    : file(std::move(file)),
      netlist(std::move(read)), design{'\0',    netlist.title.c_str(),       Family::two_way, no_entries, nullptr,
                                       nullptr, &netlist.network.description}
{}

}  // namespace tarrowby
