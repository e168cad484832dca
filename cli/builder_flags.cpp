#include "cli/builder_flags.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>

#include "output/design_list.h"
#include "output/ladder.h"
#include "types/part_values.h"

namespace tarrowby {

namespace {
struct BuilderFlags {
    std::vector<std::string> set;  // "C1=4.7u", as given
    std::vector<std::string> pad;  // "tweeter=4"
    std::vector<std::string> invert;
    std::vector<std::string> delay;  // "tweeter=27.6mm"
};

std::string lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string got(const std::string& text) { return ", got \"" + text + "\""; }

// "design 3" or "the netlist".
std::string network_name(const Request& request)
{
    return request.netlist ? std::string("the netlist") : std::string("design ") + shown_key(*request.design);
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

std::optional<UsageError> check_role(const char* flag, const std::string& role, const NetworkDescription& network,
                                     const Request& request, std::vector<std::string>& seen)
{
    std::vector<std::string> roles = roles_of(network);
    if (std::find(roles.begin(), roles.end(), role) == roles.end())
        return UsageError{std::string(flag) + " ROLE for " + network_name(request) + " is " + listed(roles) +
                          got(role)};
    if (std::find(seen.begin(), seen.end(), role) != seen.end())
        return UsageError{std::string(flag) + " gives the " + role + " twice"};
    seen.push_back(role);
    return std::nullopt;
}

std::optional<UsageError> read_pads(const BuilderFlags& flags, const Request& request,
                                    const NetworkDescription& network, const DesignValues& values,
                                    BuilderChanges& changes)
{
    std::vector<std::string> seen;
    for (const std::string& given : flags.pad) {
        auto pair = pair_of(given);
        if (!pair)
            return UsageError{"--pad takes ROLE=DB, a driver and its decibels off" + got(given)};
        auto [role, text] = *pair;
        if (auto error = check_role("--pad", role, network, request, seen))
            return error;
        for (const std::string& name : {series_resistor(role), shunt_resistor(role)})
            for (const NetworkPart& part : network.parts)
                if (lower(part.name) == lower(name))
                    return UsageError{"--pad: " + network_name(request) + " has a part " + part.name +
                                      " already, the pad's own name"};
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

std::optional<UsageError> read_set(const BuilderFlags& flags, const Request& request, const DesignValues& values,
                                   BuilderChanges& changes)
{
    std::vector<std::string> names = part_names(values, changes);
    for (const std::string& given : flags.set) {
        auto pair = pair_of(given);
        if (!pair)
            return UsageError{"--set takes NAME=VALUE, a part and its value" + got(given)};
        auto [name, text] = *pair;
        if (std::find(names.begin(), names.end(), name) == names.end())
            return UsageError{"--set: " + name + " is not a part of " + network_name(request) + " (" +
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

std::optional<UsageError> read_polarity_and_delay(const BuilderFlags& flags, const Request& request,
                                                  const NetworkDescription& network, BuilderChanges& changes)
{
    std::vector<std::string> inverted, delayed;
    for (const std::string& role : flags.invert) {
        if (auto error = check_role("--invert", role, network, request, inverted))
            return error;
        changes.inverted.push_back(role);
    }
    for (const std::string& given : flags.delay) {
        auto pair = pair_of(given);
        if (!pair)
            return UsageError{"--delay takes ROLE=TIME (80.5us, 0.0805ms or 27.6mm)" + got(given)};
        auto [role, text] = *pair;
        if (auto error = check_role("--delay", role, network, request, delayed))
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

std::optional<UsageError> read_netlist_flag(const std::string& file, Request& request)
{
    if (request.svg_of_screen)
        return UsageError{"--netlist has no screen to picture: --svg draws it"};
    try {
        request.netlist = std::make_shared<const NetlistDesign>(read_netlist_file(file), file);
        request.design = &request.netlist->design;
        if (request.format == Format::svg)
            ladders(request.netlist->netlist.network.description);
    } catch (const NetlistError& refused) {
        return UsageError{refused.what(), true};
    } catch (const std::invalid_argument& shape) {
        // The drawing draws ladders of series and shunt branches.
        return UsageError{std::string("--svg: no ladder to draw: ") + shape.what()};
    }
    return std::nullopt;
}

std::optional<UsageError> read_builder_flags(const GivenFlags& given, Request& request)
{
    BuilderFlags flags{given.values("--set"), given.values("--pad"), given.values("--invert"), given.values("--delay")};
    if (flags.set.empty() && flags.pad.empty() && flags.invert.empty() && flags.delay.empty())
        return std::nullopt;
    request.changes = {};
    RequestNetwork unchanged(request);
    const NetworkDescription& network = unchanged.network();
    const DesignValues& values = unchanged.values();
    BuilderChanges changes;
    if (auto error = read_pads(flags, request, network, values, changes))
        return error;
    if (auto error = read_set(flags, request, values, changes))
        return error;
    if (auto error = read_polarity_and_delay(flags, request, network, changes))
        return error;
    request.changes = changes;
    return std::nullopt;
}

namespace {
DesignValues values_of(const Request& request)
{
    return request.netlist ? request.netlist->netlist.values : compute_design(*request.design, request.entries);
}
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
