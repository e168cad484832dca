#include "cli/builder_flags.h"

#include <algorithm>
#include <cmath>

#include "types/part_values.h"

namespace tarrowby {

namespace {
std::string listed(const std::vector<std::string>& names, const char* last = " or ", const char* between = ", ")
{
    std::string list;
    for (std::size_t i = 0; i < names.size(); ++i)
        list += (i == 0 ? "" : i + 1 == names.size() ? last : between) + names[i];
    return list;
}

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
    RequestNetwork network(request);
    std::vector<std::string> seen;
    for (const std::string& given : values) {
        auto pair = pair_of(given);
        if (!pair)
            return UsageError{"--pad takes ROLE=DB, a driver and its decibels off" + got(given)};
        auto [role, text] = *pair;
        if (auto error = check_role(flag, role, request, seen))
            return error;
        std::optional<float> ohms = nominal_ohms(network.network(), network.values(), role);
        if (!ohms)
            return UsageError{"--pad: the " + role + " has no nominal impedance to pad"};
        std::optional<double> db = flag_number(text);
        if (!db || !(*db >= least_pad_db && *db <= most_pad_db))
            return UsageError{"--pad: the " + role + "'s DB is a number from 0.01 to 40" + got(text)};
        request.changes.pads.push_back(l_pad(role, *ohms, static_cast<float>(*db)));
    }
    return std::nullopt;
}

// The parts of the request's network, a pad's resistors among them.
std::vector<std::string> part_names(const Request& request)
{
    RequestNetwork network(request);
    std::vector<std::string> names;
    for (const Quantity& component : network.values().components)
        names.push_back(component.name);
    return names;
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
        for (const SetValue& set : request.changes.set)
            if (set.name == *name)
                return UsageError{"--set: " + *name + " is given twice"};
        auto value = typed_value(text, *part_kind(*name));
        if (const std::string* fault = std::get_if<std::string>(&value))
            return UsageError{"--set: " + *name + " " + *fault + got(text)};
        float stored = static_cast<float>(std::get<double>(value));
        if (!std::isfinite(stored) || stored <= 0)
            return UsageError{"--set: " + *name + " is out of range" + got(text)};
        request.changes.set.push_back({*name, stored});
    }
    return std::nullopt;
}

std::optional<UsageError> read_inverted(const Flag& flag, const std::vector<std::string>& values, Request& request)
{
    std::vector<std::string> seen;
    for (const std::string& role : values) {
        if (auto error = check_role(flag, role, request, seen))
            return error;
        request.changes.inverted.push_back(role);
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
        request.changes.delays.push_back({role, *seconds});
    }
    return std::nullopt;
}

std::optional<UsageError> read_netlist(const Flag&, const std::vector<std::string>& values, Request& request)
{
    const std::string& file = values.front();
    try {
        request.netlist = std::make_shared<const NetlistDesign>(read_netlist_file(file), file);
        request.design = &request.netlist->design;
    } catch (const NetlistError& refused) {
        return UsageError{refused.what(), true};
    }
    return std::nullopt;
}

DesignValues values_of(const Request& request)
{
    return request.netlist ? request.netlist->netlist.values : compute_design(*request.design, request.entries);
}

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

RequestNetwork::RequestNetwork(const Request& request)
    : ChangedDesign(*request.design, values_of(request), request.changes)
{}

}  // namespace tarrowby
