#include "cli/builder_flags.h"

#include <algorithm>
#include <cmath>

#include "analysis/networks.h"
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

// `count` numbers apart by `separator` (or by blanks, as the page's lists
// join them), in metres, or in millimetres with "mm" at the end; nullopt for
// any other text.
std::optional<std::vector<double>> lengths_of(std::string text, char separator, std::size_t count)
{
    double unit = 1;
    if (text.size() > 2 && text.ends_with("mm")) {
        text.resize(text.size() - 2);
        unit = 1e-3;
    }
    std::replace(text.begin(), text.end(), ' ', separator);
    std::vector<double> lengths;
    for (std::size_t from = 0;;) {
        std::size_t to = text.find(separator, from);
        std::optional<double> number = flag_number(text.substr(from, to == std::string::npos ? to : to - from));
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

// The baffle the request's flags fill in: --at and --listen before --baffle gives its size.
Baffle& baffle_of(Request& request)
{
    if (!request.changes.baffle)
        request.changes.baffle = Baffle{0, 0, {}};
    return *request.changes.baffle;
}

std::optional<UsageError> read_places(const Flag& flag, const std::vector<std::string>& values, Request& request)
{
    std::vector<std::string> seen;
    for (const std::string& given : values) {
        auto pair = pair_of(given);
        if (!pair)
            return UsageError{"--at takes ROLE=X,Y, a driver's centre on the front" + got(given)};
        auto [role, text] = *pair;
        if (auto error = check_role(flag, role, request, seen))
            return error;
        auto place = lengths_of(text, ',', 2);
        if (!place)
            return UsageError{"--at: the " + role + "'s X,Y is two numbers, in m or with mm" + got(text)};
        baffle_of(request).drivers.push_back({role, (*place)[0], (*place)[1]});
        // What was given, for the message of a place off the front.
        request.changes.baffle->given_places.push_back(text);
    }
    return std::nullopt;
}

std::optional<UsageError> read_listener(const Flag&, const std::vector<std::string>& values, Request& request)
{
    const std::string& text = values.front();
    std::vector<double> read;
    for (std::size_t count = 1; count <= 3 && read.empty() && !text.ends_with("mm"); ++count)
        read = lengths_of(text, ',', count).value_or(std::vector<double>{});
    if (read.empty())
        return UsageError{"--listen takes R[,H_DEG[,V_DEG]] (2,30,-10)" + got(text)};
    if (!(read[0] > 0 && read[0] <= 1000))
        return UsageError{"--listen: R is metres above 0 up to 1000" + got(text)};
    read.resize(3, 0.0);
    if (!(std::abs(read[1]) < 90 && std::abs(read[2]) < 90))
        return UsageError{"--listen: each angle lies between -90 and 90 degrees" + got(text)};
    Baffle& baffle = baffle_of(request);
    baffle.listen_m = read[0];
    baffle.horizontal_deg = read[1];
    baffle.vertical_deg = read[2];
    return std::nullopt;
}

// A front no wider or higher than this: its outline is cut into elements of
// a millimetre, some 80,000 of them at most.
constexpr double largest_front_m = 20;

std::string metres(double value) { return printed("%g", value); }

// The front's size, and every driver placed on it by --at.
std::optional<UsageError> read_baffle(const Flag&, const std::vector<std::string>& values, Request& request)
{
    const std::string& text = values.front();
    if (analyses_impedance(*request.design))
        return UsageError{"--baffle goes with a crossover, whose drivers' sound is analysed"};
    auto size = lengths_of(text, text.find('X') != std::string::npos ? 'X' : 'x', 2);
    if (!size)
        return UsageError{"--baffle takes WxH, in m or with mm (0.4x0.64)" + got(text)};
    double width = (*size)[0], height = (*size)[1];
    if (!(width > 0 && height > 0))
        return UsageError{"--baffle: the front's width and height are above 0" + got(text)};
    if (width > largest_front_m || height > largest_front_m)
        return UsageError{"--baffle: the front is at most 20 m a side" + got(text)};
    Baffle& baffle = baffle_of(request);
    baffle.width_m = width;
    baffle.height_m = height;
    for (std::size_t d = 0; d < baffle.drivers.size(); ++d) {
        const BafflePlace& place = baffle.drivers[d];
        if (!(place.x_m >= 0 && place.x_m <= width && place.y_m >= 0 && place.y_m <= height))
            return UsageError{"--at: the " + place.role + " is off the " + metres(width) + " x " + metres(height) +
                              " m front" + got(baffle.given_places[d])};
    }
    for (const std::string& role : roles_of(*request.design->network))
        if (std::none_of(baffle.drivers.begin(), baffle.drivers.end(),
                         [&](const BafflePlace& place) { return place.role == role; }))
            return UsageError{"--baffle: the " + role + " needs its place, --at " + role + "=X,Y"};
    return std::nullopt;
}

// A step compensation's shelf takes from 0.01 dB to 20 dB, past which it would be a front of no box.
constexpr double least_shelf_db = 0.01, most_shelf_db = 20;

std::optional<UsageError> read_compensations(const Flag& flag, const std::vector<std::string>& values, Request& request)
{
    std::vector<std::string> seen;
    for (const std::string& given : values) {
        auto pair = pair_of(given);
        if (!pair)
            return UsageError{"--bsc takes ROLE=DB, a driver and the shelf's depth" + got(given)};
        auto [role, text] = *pair;
        if (auto error = check_role(flag, role, request, seen))
            return error;
        RequestNetwork network(request);
        std::optional<float> ohms = nominal_ohms(network.network(), network.values(), role);
        if (!ohms)
            return UsageError{"--bsc: the " + role + " has no nominal impedance to work from"};
        std::optional<double> db = flag_number(text);
        if (!db || !(*db >= least_shelf_db && *db <= most_shelf_db))
            return UsageError{"--bsc: the " + role + "'s DB is a number from 0.01 to 20" + got(text)};
        request.changes.compensations.push_back(
            step_compensation(role, *ohms, static_cast<float>(*db), request.changes.baffle->width_m));
        try {
            RequestNetwork compensated(request);
        } catch (const std::invalid_argument& refused) {
            return UsageError{std::string("--bsc: ") + refused.what()};
        }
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
        // Read before --baffle, which checks each place against the front's size.
        {.name = "--at",
         .value = "ROLE=X,Y",
         .help = "ROLE's centre on the front, from its lower left",
         .goes_with = GoesWith::a_baffle,
         .repeatable = true,
         .read = read_places,
         .page = {"Drivers on the baffle, ROLE=X,Y (m or mm)", "woofer=0.2,0.25", true},
         .usage = ""},
        {.name = "--listen",
         .value = "R[,H,V]",
         .help = "the listener R m out, H deg right, V deg up (2,0,0)",
         .goes_with = GoesWith::a_baffle,
         .read = read_listener,
         .page = {"Listener, R[,H_DEG[,V_DEG]]", "2,0,0"},
         .usage = ""},
        {.name = "--baffle",
         .value = "WxH",
         .help = "the drivers on a front W x H metres (or 400x640mm)",
         .goes_with = GoesWith::a_design,
         .read = read_baffle,
         .page = {"Baffle, WxH (m or mm)", "0.40x0.64"},
         .usage = ""},
        {.name = "--bsc",
         .value = "ROLE=DB",
         .help = "baffle step compensation of DB before ROLE's section",
         .goes_with = GoesWith::a_baffle,
         .repeatable = true,
         .read = read_compensations,
         .page = {"Baffle step compensation, ROLE=DB", "woofer=5", true},
         .usage = ": the drivers on the front of their box"},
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
