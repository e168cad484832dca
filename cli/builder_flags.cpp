#include "cli/builder_flags.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>

#include "cli/outputs.h"
#include "types/part_values.h"

namespace tarrowby {

namespace {
std::string got(const std::string& text) { return ", got \"" + text + "\""; }

// "design 3" or "the netlist".
std::string network_name(const Options& options)
{
    return options.netlist ? std::string("the netlist") : std::string("design ") + shown_key(*options.design);
}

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
        roles.emplace_back(driver.role);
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

std::optional<UsageError> check_role(const char* flag, const std::string& role, const NetworkDescription& network,
                                     const Options& options, std::vector<std::string>& seen)
{
    std::vector<std::string> roles = roles_of(network);
    if (std::find(roles.begin(), roles.end(), role) == roles.end())
        return UsageError{std::string(flag) + " ROLE for " + network_name(options) + " is " + listed(roles) +
                          got(role)};
    if (std::find(seen.begin(), seen.end(), role) != seen.end())
        return UsageError{std::string(flag) + " gives the " + role + " twice"};
    seen.push_back(role);
    return std::nullopt;
}

std::optional<UsageError> read_pads(const BuilderFlags& flags, const Options& options,
                                    const NetworkDescription& network, const DesignValues& values,
                                    BuilderChanges& changes)
{
    std::vector<std::string> seen;
    for (const std::string& given : flags.pad) {
        auto pair = pair_of(given);
        if (!pair)
            return UsageError{"--pad takes ROLE=DB, a driver and its decibels off" + got(given)};
        auto [role, text] = *pair;
        if (auto error = check_role("--pad", role, network, options, seen))
            return error;
        std::optional<float> ohms = nominal_ohms(network, values, role);
        if (!ohms)
            return UsageError{"--pad: the " + role + " has no nominal impedance to pad"};
        char* end = nullptr;
        double db = std::strtod(text.c_str(), &end);
        bool number = text.find_first_not_of("0123456789.+-eE") == std::string::npos && *end == '\0';
        if (!number || !(db > 0 && db <= 40))
            return UsageError{"--pad: the " + role + "'s DB is a number above 0 up to 40" + got(text)};
        changes.pads.push_back(l_pad(role, *ohms, static_cast<float>(db)));
    }
    return std::nullopt;
}

// The names of the parts once the pads are in: the design's and each pad's two resistors.
std::vector<std::string> part_names(const DesignValues& values, const BuilderChanges& changes)
{
    std::vector<std::string> names;
    for (const Quantity& component : values.components)
        names.push_back(component.name);
    for (const Pad& pad : changes.pads) {
        names.push_back(series_resistor(pad.role));
        names.push_back(shunt_resistor(pad.role));
    }
    return names;
}

std::optional<UsageError> read_set(const BuilderFlags& flags, const Options& options, const DesignValues& values,
                                   BuilderChanges& changes)
{
    std::vector<std::string> names = part_names(values, changes);
    for (const std::string& given : flags.set) {
        auto pair = pair_of(given);
        if (!pair)
            return UsageError{"--set takes NAME=VALUE, a part and its value" + got(given)};
        auto [name, text] = *pair;
        if (std::find(names.begin(), names.end(), name) == names.end())
            return UsageError{"--set: " + name + " is not a part of " + network_name(options) + " (" +
                              listed(names, " ", " ") + ")"};
        for (const SetValue& set : changes.set)
            if (set.name == name)
                return UsageError{"--set: " + name + " is given twice"};
        auto value = typed_value(text, *part_kind(name));
        if (const std::string* fault = std::get_if<std::string>(&value))
            return UsageError{"--set: " + name + " " + *fault + got(text)};
        float stored = static_cast<float>(std::get<double>(value));
        if (!std::isfinite(stored) || stored <= 0)
            return UsageError{"--set: " + name + " is out of range" + got(text)};
        changes.set.push_back({name, stored});
    }
    return std::nullopt;
}

std::optional<UsageError> read_polarity_and_delay(const BuilderFlags& flags, const Options& options,
                                                  const NetworkDescription& network, BuilderChanges& changes)
{
    std::vector<std::string> inverted, delayed;
    for (const std::string& role : flags.invert) {
        if (auto error = check_role("--invert", role, network, options, inverted))
            return error;
        changes.inverted.push_back(role);
    }
    for (const std::string& given : flags.delay) {
        auto pair = pair_of(given);
        if (!pair)
            return UsageError{"--delay takes ROLE=TIME (80.5us, 0.0805ms or 27.6mm)" + got(given)};
        auto [role, text] = *pair;
        if (auto error = check_role("--delay", role, network, options, delayed))
            return error;
        std::optional<double> seconds = delay_seconds(text);
        if (!seconds)
            return UsageError{"--delay: TIME is 80.5us, 0.0805ms or 27.6mm" + got(text)};
        if (std::abs(*seconds) > 1)
            return UsageError{"--delay: the " + role + "'s TIME is within 1 s either way" + got(text)};
        changes.delays.push_back({role, *seconds});
    }
    return std::nullopt;
}

}

const EntryScreen no_entries{"", {}};

void add_builder_flags(CLI::App& app, BuilderFlags& flags)
{
    app.add_option("--set", flags.set, "use VALUE for the part NAME (repeatable)")
        ->allow_extra_args(false)
        ->type_name("NAME=VALUE");
    app.add_option("--pad", flags.pad, "an L-pad that takes DB off ROLE's level")
        ->allow_extra_args(false)
        ->type_name("ROLE=DB");
    app.add_option("--invert", flags.invert, "wire ROLE's driver the other way round")
        ->allow_extra_args(false)
        ->type_name("ROLE");
    app.add_option("--delay", flags.delay, "delay ROLE's sound by TIME (us, ms, or mm)")
        ->allow_extra_args(false)
        ->type_name("ROLE=TIME");
    app.add_option("--netlist", flags.netlist, "the network in FILE (- for input) for DESIGN")->type_name("FILE");
}

std::optional<UsageError> read_netlist_flag(const BuilderFlags& flags, Options& options)
{
    if (options.subject != Subject::response && options.format != Format::spice && options.format != Format::json)
        return UsageError{"--netlist goes with --response, --json or --spice"};
    try {
        options.netlist = std::make_shared<const NetlistDesign>(read_netlist_file(flags.netlist), flags.netlist);
        options.design = &options.netlist->design;
    } catch (const NetlistError& refused) {
        return UsageError{refused.what(), true};
    }
    return std::nullopt;
}

std::optional<UsageError> read_builder_flags(const BuilderFlags& flags, Options& options)
{
    if (!flags.changes_anything())
        return std::nullopt;
    options.changes = {};
    OptionsNetwork unchanged(options);
    const NetworkDescription& network = unchanged.network();
    const DesignValues& values = unchanged.values();
    BuilderChanges changes;
    if (auto error = read_pads(flags, options, network, values, changes))
        return error;
    if (auto error = read_set(flags, options, values, changes))
        return error;
    if (auto error = read_polarity_and_delay(flags, options, network, changes))
        return error;
    options.changes = changes;
    return std::nullopt;
}

namespace {
ChangedNetwork network_of(const Options& options)
{
    DesignValues values =
        options.netlist ? options.netlist->netlist.values : compute_design(*options.design, options.entries);
    return changed_network(*options.design->network, values, options.changes);
}

Design with_network(const Design& design, const NetworkDescription& network)
{
    Design changed = design;
    changed.network = &network;
    return changed;
}
}

NetlistDesign::NetlistDesign(Netlist read, std::string file)
    : file(std::move(file)),
      netlist(std::move(read)), design{'\0',    netlist.title.c_str(),       Family::two_way, no_entries, nullptr,
                                       nullptr, &netlist.network.description}
{}

OptionsNetwork::OptionsNetwork(const Options& options)
    : changed_(network_of(options)), design_(with_network(*options.design, changed_.network.description))
{}

}  // namespace tarrowby
