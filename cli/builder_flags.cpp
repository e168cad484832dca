#include "cli/builder_flags.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>

#include "analysis/networks.h"
#include "output/design_list.h"
#include "types/part_values.h"
#include "types/printed.h"

namespace tarrowby {

namespace {
struct BuilderFlags {
    std::vector<std::string> set;  // "C1=4.7u", as given
    std::vector<std::string> pad;  // "tweeter=4"
    std::vector<std::string> invert;
    std::vector<std::string> delay;  // "tweeter=27.6mm"
    std::string baffle;              // "0.40x0.64"
    std::vector<std::string> at;     // "woofer=0.2,0.2"
    std::string listen;              // "2,30,-10"
    std::vector<std::string> bsc;    // "woofer=5.9"
};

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

// The names of the parts once the pads and compensations are in: the design's and each one's two parts.
std::vector<std::string> part_names(const DesignValues& values, const BuilderChanges& changes)
{
    std::vector<std::string> names;
    for (const Quantity& component : values.components)
        names.push_back(component.name);
    for (const Pad& pad : changes.pads) {
        names.push_back(series_resistor(pad.role));
        names.push_back(shunt_resistor(pad.role));
    }
    for (const StepCompensation& compensation : changes.compensations) {
        names.push_back(compensation_resistor(compensation.role));
        names.push_back(compensation_coil(compensation.role));
    }
    return names;
}

// A number as a whole text ("0.4", "-10", "2e-1"), or nullopt.
std::optional<double> number_of(const std::string& text)
{
    if (text.empty() || text.find_first_not_of("0123456789.+-eE") != std::string::npos)
        return std::nullopt;
    char* end = nullptr;
    double value = std::strtod(text.c_str(), &end);
    if (*end != '\0' || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// `count` numbers apart by `separator`, in metres, or in millimetres with "mm" at the end; nullopt for any
// other text.
std::optional<std::vector<double>> lengths_of(std::string text, char separator, std::size_t count)
{
    double unit = 1;
    if (text.size() > 2 && text.ends_with("mm")) {
        text.resize(text.size() - 2);
        unit = 1e-3;
    }
    std::vector<double> lengths;
    for (std::size_t from = 0;;) {
        std::size_t to = text.find(separator, from);
        std::optional<double> number = number_of(text.substr(from, to == std::string::npos ? to : to - from));
        if (!number)
            return std::nullopt;
        lengths.push_back(*number * unit);
        if (to == std::string::npos)
            break;
        from = to + 1;
    }
    if (lengths.size() != count)
        return std::nullopt;
    return lengths;
}

// A front no wider or higher than this: its outline is cut into elements of
// 2 mm for 20 kHz.
constexpr double largest_front_m = 20;

std::string metres(double value) { return printed("%g", value); }

std::optional<UsageError> read_listener(const std::string& text, Baffle& baffle)
{
    if (text.empty())
        return std::nullopt;
    std::vector<double> values;
    for (std::size_t count = 1; count <= 3 && values.empty(); ++count)
        if (auto read = lengths_of(text, ',', count); read && !text.ends_with("mm"))
            values = *read;
    if (values.empty())
        return UsageError{"--listen takes R[,H_DEG[,V_DEG]] (2,30,-10)" + got(text)};
    if (!(values[0] > 0 && values[0] <= 1000))
        return UsageError{"--listen: R is metres above 0 up to 1000" + got(text)};
    values.resize(3, 0.0);
    if (!(std::abs(values[1]) < 90 && std::abs(values[2]) < 90))
        return UsageError{"--listen: each angle lies between -90 and 90 degrees" + got(text)};
    baffle.listen_m = values[0];
    baffle.horizontal_deg = values[1];
    baffle.vertical_deg = values[2];
    return std::nullopt;
}

std::optional<UsageError> read_places(const BuilderFlags& flags, const Request& request,
                                      const NetworkDescription& network, Baffle& baffle)
{
    std::vector<std::string> seen;
    for (const std::string& given : flags.at) {
        auto pair = pair_of(given);
        if (!pair)
            return UsageError{"--at takes ROLE=X,Y, a driver's centre on the front" + got(given)};
        auto [role, text] = *pair;
        if (auto error = check_role("--at", role, network, request, seen))
            return error;
        auto place = lengths_of(text, ',', 2);
        if (!place)
            return UsageError{"--at: the " + role + "'s X,Y is two numbers, in m or with mm" + got(text)};
        double x = (*place)[0], y = (*place)[1];
        if (!(x >= 0 && x <= baffle.width_m && y >= 0 && y <= baffle.height_m))
            return UsageError{"--at: the " + role + " is off the " + metres(baffle.width_m) + " x " +
                              metres(baffle.height_m) + " m front" + got(text)};
        baffle.drivers.push_back({role, x, y});
    }
    for (const std::string& role : roles_of(network))
        if (std::find(seen.begin(), seen.end(), role) == seen.end())
            return UsageError{"--baffle: the " + role + " needs its place, --at " + role + "=X,Y"};
    return std::nullopt;
}

// The front, every driver's place on it and the listener.
std::optional<UsageError> read_baffle(const BuilderFlags& flags, const Request& request,
                                      const NetworkDescription& network, BuilderChanges& changes)
{
    if (flags.baffle.empty())
        return std::nullopt;
    if (analyses_impedance(*request.design))
        return UsageError{"--baffle goes with a crossover, whose drivers' sound is analysed"};
    auto size = lengths_of(flags.baffle, flags.baffle.find('X') != std::string::npos ? 'X' : 'x', 2);
    if (!size)
        return UsageError{"--baffle takes WxH, in m or with mm (0.4x0.64)" + got(flags.baffle)};
    double width = (*size)[0], height = (*size)[1];
    if (!(width > 0 && height > 0))
        return UsageError{"--baffle: the front's width and height are above 0" + got(flags.baffle)};
    if (width > largest_front_m || height > largest_front_m)
        return UsageError{"--baffle: the front is at most 20 m a side" + got(flags.baffle)};
    Baffle baffle{width, height, {}};
    if (auto error = read_places(flags, request, network, baffle))
        return error;
    if (auto error = read_listener(flags.listen, baffle))
        return error;
    changes.baffle = baffle;
    return std::nullopt;
}

std::optional<UsageError> read_compensations(const BuilderFlags& flags, const Request& request,
                                             const NetworkDescription& network, const DesignValues& values,
                                             BuilderChanges& changes)
{
    std::vector<std::string> seen;
    for (const std::string& given : flags.bsc) {
        auto pair = pair_of(given);
        if (!pair)
            return UsageError{"--bsc takes ROLE=DB, a driver and the shelf's depth" + got(given)};
        auto [role, text] = *pair;
        if (auto error = check_role("--bsc", role, network, request, seen))
            return error;
        std::optional<float> ohms = nominal_ohms(network, values, role);
        if (!ohms)
            return UsageError{"--bsc: the " + role + " has no nominal impedance to work from"};
        std::optional<double> db = number_of(text);
        if (!db || !(*db > 0 && *db <= 20))
            return UsageError{"--bsc: the " + role + "'s DB is a number above 0 up to 20" + got(text)};
        changes.compensations.push_back(
            step_compensation(role, *ohms, static_cast<float>(*db), changes.baffle->width_m));
        try {
            changed_network(network, values, changes);
        } catch (const std::invalid_argument& refused) {
            return UsageError{std::string("--bsc: ") + refused.what()};
        }
    }
    return std::nullopt;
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
    if (request.subject != Subject::response && request.format != Format::spice && request.format != Format::json)
        return UsageError{"--netlist goes with --response, --json or --spice"};
    try {
        request.netlist = std::make_shared<const NetlistDesign>(read_netlist_file(file), file);
        request.design = &request.netlist->design;
    } catch (const NetlistError& refused) {
        return UsageError{refused.what(), true};
    }
    return std::nullopt;
}

std::optional<UsageError> read_builder_flags(const GivenFlags& given, Request& request)
{
    BuilderFlags flags{given.values("--set"),   given.values("--pad"),   given.values("--invert"),
                       given.values("--delay"), given.value("--baffle"), given.values("--at"),
                       given.value("--listen"), given.values("--bsc")};
    if (flags.set.empty() && flags.pad.empty() && flags.invert.empty() && flags.delay.empty() && flags.baffle.empty())
        return std::nullopt;
    request.changes = {};
    RequestNetwork unchanged(request);
    const NetworkDescription& network = unchanged.network();
    const DesignValues& values = unchanged.values();
    BuilderChanges changes;
    if (auto error = read_pads(flags, request, network, values, changes))
        return error;
    if (auto error = read_baffle(flags, request, network, changes))
        return error;
    if (auto error = read_compensations(flags, request, network, values, changes))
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
