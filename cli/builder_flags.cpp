/*
 * Turns the texts given to the builder's flags into changes on the request, and describes those
 * flags for the command line, its help and the page. Each reader checks its texts one by one and
 * returns the first fault as a UsageError, or nullopt once all are taken. The readers depend on
 * each other's results: --netlist replaces the design the others check against, --set needs the
 * resistors --pad adds, --baffle takes the places and listener left by --at and --listen, and
 * --bsc takes its width from the mounted baffle.
 */
#include "cli/builder_flags.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "analysis/baffle.h"
#include "analysis/networks.h"
#include "changes/kinds.h"
#include "output/ladder.h"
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
    // "C1=4.7u" gives C1 and 4.7u, while "C1=" and "=4.7u" give nullopt. A second "=" stays in the
    // value.
    std::size_t equals = given.find('=');
    if (equals == std::string::npos || equals == 0 || equals + 1 == given.size())
        return std::nullopt;
    return std::pair{given.substr(0, equals), given.substr(equals + 1)};
}

// A role of the request's network, not given to the flag before.
std::optional<UsageError> check_role(const Flag& flag, const std::string& role, const Request& request,
                                     std::vector<std::string>& seen)
{
    // `seen` belongs to one reader's run, so a role may be given to both --pad and --delay but
    // only once to each. It is noted only after both checks have passed.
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
        // Pad::apply throws on a part of the same name; looking for it here gives the user a
        // message that names the flag before anything is applied.
        for (const std::string& name : {series_resistor(role), shunt_resistor(role)})
            for (const NetworkPart& part : request.design->network->parts)
                if (name_among({part.name}, name))
                    return UsageError{"--pad: " + network_name(request) + " has a part " + part.name +
                                      " already, the pad's own name"};
        // request.values are the values before the builder's changes, so the pad is worked out
        // from the impedance the design or netlist gives.
        std::optional<float> ohms = nominal_ohms(*request.design->network, request.values, role);
        if (!ohms)
            return UsageError{"--pad: the " + role + " has no nominal impedance to pad"};
        std::optional<double> db = flag_number(text);
        // Written as a negated range so that a NaN, which fails every comparison, is refused too.
        // The lower limit also keeps l_pad's 1 - k away from zero: 0.01 dB on 8 ohms already needs
        // a shunt of about 6.9 kilohms.
        if (!db || !(*db >= least_pad_db && *db <= most_pad_db))
            return UsageError{"--pad: the " + role + "'s DB is a number from 0.01 to 40" + got(text)};
        request.changes.add(std::make_shared<const Pad>(Pad::l_pad(role, *ohms, static_cast<float>(*db))));
    }
    return std::nullopt;
}

std::optional<UsageError> read_set(const Flag&, const std::vector<std::string>& values, Request& request)
{
    // Taken once for all the values, since setting a part adds none. A pad's resistors are among
    // the names only if --pad has been read by now.
    std::vector<std::string> names = part_names(request);
    for (const std::string& given : values) {
        auto pair = pair_of(given);
        if (!pair)
            return UsageError{"--set takes NAME=VALUE, a part and its value" + got(given)};
        auto [typed, text] = *pair;
        // SetValue::apply compares names exactly, so the change is made with the name found here
        // and not with the text as typed.
        std::optional<std::string> name = name_among(names, typed);
        if (!name)
            return UsageError{"--set: " + shown(typed) + " is not a part of " + network_name(request) + " (" +
                              listed(names, " ", " ") + ")"};
        // Both changes would be applied in turn and the later would win without a word, so a
        // repeated part is refused.
        for (const auto& set : request.changes.of_kind<SetValue>())
            if (set->name == *name)
                return UsageError{"--set: " + *name + " is given twice"};
        auto value = typed_value(text, *part_kind(*name));
        // typed_value gives either the number or the words for what is wrong with it, which follow
        // the part's name in the message.
        if (const std::string* fault = std::get_if<std::string>(&value))
            return UsageError{"--set: " + *name + " " + *fault + got(text)};
        float stored = static_cast<float>(std::get<double>(value));
        // Checked after the narrowing to float, because a tiny double such as 1e-50 is above zero
        // until it is stored as a float, where it becomes 0.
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
        // Inverting one driver twice would swap its terminals back again, which check_role rules
        // out by refusing a repeated role.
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
        // A bare number is refused, since without its unit it could be a time or a distance.
        std::optional<double> seconds = delay_seconds(text);
        if (!seconds)
            return UsageError{"--delay: TIME is 80.5us, 0.0805ms or 27.6mm" + got(text)};
        // A negative time is allowed and brings the sound forward, so the limit is on its size; 1
        // s is 343 m of air.
        if (std::abs(*seconds) > 1)
            return UsageError{"--delay: the " + role + "'s TIME is within 1 s either way" + got(text)};
        request.changes.add(std::make_shared<const Delay>(role, *seconds));
    }
    return std::nullopt;
}

// `count` numbers apart by `separator` (or by blanks, as the page's lists
// join them), in metres, or in millimetres with "mm" at the end; nullopt for
// any other text.
std::optional<std::vector<double>> lengths_of(std::string text, char separator, std::size_t count)
{
    // One "mm" at the end counts for every number before it: "400x640mm" split at x gives 0.4 and
    // 0.64, while "0.4x0.64" is taken as metres.
    double unit = 1;
    if (text.size() > 2 && text.ends_with("mm")) {
        text.resize(text.size() - 2);
        unit = 1e-3;
    }
    std::replace(text.begin(), text.end(), ' ', separator);
    std::vector<double> lengths;
    for (std::size_t from = 0;;) {
        std::size_t to = text.find(separator, from);
        // For the last piece there is no separator left, and npos as the length takes the rest of
        // the text.
        std::optional<double> number = flag_number(text.substr(from, to == std::string::npos ? to : to - from));
        if (!number)
            return std::nullopt;
        lengths.push_back(*number * unit);
        if (to == std::string::npos)
            break;
        from = to + 1;
    }
    // The count is checked only at the end, so too few and too many numbers are refused alike.
    if (lengths.size() != count)
        return std::nullopt;
    return lengths;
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
        // places and given grow together, so given[d] is the text that places[d] came from;
        // read_baffle relies on this for its message. Whether the place lies on the front is left
        // to that reader, which knows the size.
        request.baffle_layout.places.push_back({role, (*place)[0], (*place)[1]});
        request.baffle_layout.given.push_back(text);
    }
    return std::nullopt;
}

std::optional<UsageError> read_listener(const Flag&, const std::vector<std::string>& values, Request& request)
{
    const std::string& text = values.front();
    std::vector<double> read;
    // lengths_of wants an exact count, so one, two and three numbers are tried in turn: "2,30"
    // fails as one and is read as two. Text in mm is refused because the unit would scale the
    // angles as well as the distance.
    for (std::size_t count = 1; count <= 3 && read.empty() && !text.ends_with("mm"); ++count)
        read = lengths_of(text, ',', count).value_or(std::vector<double>{});
    if (read.empty())
        return UsageError{"--listen takes R[,H_DEG[,V_DEG]] (2,30,-10)" + got(text)};
    if (!(read[0] > 0 && read[0] <= 1000))
        return UsageError{"--listen: R is metres above 0 up to 1000" + got(text)};
    // Angles left out become 0, so "2" is a listener 2 m straight ahead.
    read.resize(3, 0.0);
    // Exactly 90 degrees is refused as well, which keeps the listener in front of the baffle's
    // plane and not in it.
    if (!(std::abs(read[1]) < 90 && std::abs(read[2]) < 90))
        return UsageError{"--listen: each angle lies between -90 and 90 degrees" + got(text)};
    request.baffle_layout.listener = {read[0], read[1], read[2]};
    return std::nullopt;
}

// A front no wider or higher than this: its outline is cut into elements of
// a millimetre, some 80,000 of them at most.
constexpr double largest_front_m = 20;

// %g prints 0.4 as it was typed, where std::to_string would give 0.400000.
std::string metres(double value) { return printed("%g", value); }

// The front's size, and every driver placed on it by --at.
std::optional<UsageError> read_baffle(const Flag&, const std::vector<std::string>& values, Request& request)
{
    const std::string& text = values.front();
    if (analyses_impedance(*request.design))
        return UsageError{"--baffle goes with a crossover, whose drivers' sound is analysed"};
    // A capital X anywhere in the text makes it the separator, so "0.4X0.64" reads the same as
    // "0.4x0.64".
    auto size = lengths_of(text, text.find('X') != std::string::npos ? 'X' : 'x', 2);
    if (!size)
        return UsageError{"--baffle takes WxH, in m or with mm (0.4x0.64)" + got(text)};
    double width = (*size)[0], height = (*size)[1];
    // The negated form also catches NaN, which the test against the largest front below would let
    // through.
    if (!(width > 0 && height > 0))
        return UsageError{"--baffle: the front's width and height are above 0" + got(text)};
    if (width > largest_front_m || height > largest_front_m)
        return UsageError{"--baffle: the front is at most 20 m a side" + got(text)};
    const BaffleLayout& layout = request.baffle_layout;
    for (std::size_t d = 0; d < layout.places.size(); ++d) {
        const BafflePlace& place = layout.places[d];
        // Places are measured from the lower left corner and the edges count as on the front: on
        // one 0.4 m wide, x may be 0 or 0.4.
        if (!(place.x_m >= 0 && place.x_m <= width && place.y_m >= 0 && place.y_m <= height))
            return UsageError{"--at: the " + place.role + " is off the " + metres(width) + " x " + metres(height) +
                              " m front" + got(layout.given[d])};
    }
    // The loop above checks the places given; this one finds the drivers that have none.
    for (const std::string& role : roles_of(*request.design->network))
        if (std::none_of(layout.places.begin(), layout.places.end(),
                         [&](const BafflePlace& place) { return place.role == role; }))
            return UsageError{"--baffle: the " + role + " needs its place, --at " + role + "=X,Y"};
    // The mount is made from the places and the listener as they stand now, so an --at or --listen
    // read later would have no effect on it.
    request.changes.add(std::make_shared<const BaffleMount>(width, height, layout.places, layout.listener));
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
        std::optional<float> ohms = nominal_ohms(*request.design->network, request.values, role);
        if (!ohms)
            return UsageError{"--bsc: the " + role + " has no nominal impedance to work from"};
        std::optional<double> db = flag_number(text);
        if (!db || !(*db >= least_shelf_db && *db <= most_shelf_db))
            return UsageError{"--bsc: the " + role + "'s DB is a number from 0.01 to 20" + got(text)};
        // front() needs a BaffleMount among the changes. --bsc goes only with a baffle and stands
        // after --baffle in the table, and both have to stay so.
        double width = request.changes.of_kind<BaffleMount>().front()->width_m();
        request.changes.add(std::make_shared<const StepCompensation>(
            StepCompensation::shelf(role, *ohms, static_cast<float>(*db), width)));
        // A trial run: all changes so far, this one included, are applied to a copy that is
        // dropped at once. A network that cannot take the compensation is thus refused here as a
        // usage error and not later, when the answer is worked out.
        try {
            ChangedDesign compensated(*request.design, request.values, request.changes);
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
        // The request shares ownership of the netlist's design because request.design, set below,
        // is a plain pointer into it.
        request.netlist = std::make_shared<const NetlistDesign>(read_netlist_file(file), file);
        // Notices go to standard error, so that standard output holds nothing but the answer.
        for (const std::string& notice : request.netlist->netlist.notices)
            std::fprintf(stderr, "tarrowby: %s\n", notice.c_str());
        // Design, title and values are replaced together, so the flags read afterwards check roles
        // and part names against the netlist.
        request.design = &request.netlist->design;
        request.title = request.netlist->title;
        request.values = request.netlist->netlist.values;
        // Called only for what it throws, its result being dropped: a network with no ladder shape
        // is refused before any drawing starts. Other subjects and formats do not need the shape
        // and skip the test.
        if (request.format == Format::svg && request.subject == Subject::schematic)
            ladders(request.netlist->netlist.network.description);
    } catch (const NetlistError& refused) {
        return UsageError{refused.what(), true};
    } catch (const std::invalid_argument& shape) {
        // The drawing draws ladders of series and shunt branches.
        return UsageError{std::string("--svg: no ladder to draw: ") + shape.what()};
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
    // A distance becomes the time sound takes to cover it: 27.6mm is 27.6 x 1e-3 / 343, or about
    // 80.5 us.
    static const Unit units[] = {
        {"us", 1e-6}, {"\xc2\xb5s", 1e-6}, {"\xce\xbcs", 1e-6}, {"ms", 1e-3}, {"mm", 1e-3 / speed_of_sound}};
    // The text has to be longer than the unit, so "ms" alone gives nullopt. No suffix here ends
    // another, so their order does not matter.
    for (const Unit& unit : units)
        if (text.size() > unit.suffix.size() && text.ends_with(unit.suffix)) {
            std::optional<double> number = flag_number(text.substr(0, text.size() - unit.suffix.size()));
            return number ? std::optional<double>(*number * unit.seconds) : std::nullopt;
        }
    return std::nullopt;
}

std::vector<std::string> part_names(const Request& request)
{
    // The design's own parts come first, then those the changes add, in the order of the changes.
    // The changes leave request.values alone, so a pad's resistors can be learnt only from
    // parts_added.
    std::vector<std::string> names;
    for (const Quantity& component : request.values.components)
        names.push_back(component.name);
    for (const std::shared_ptr<const BuilderChange>& change : request.changes.all())
        for (const std::string& name : change->parts_added())
            names.push_back(name);
    return names;
}

namespace {
// The empty entry screen NetlistDesign gives its design; at namespace scope it outlasts the
// request that holds the design.
const EntryScreen no_entries{"", {}};
}

std::vector<Flag> builder_flags()
{
    // The order of the entries matters to the baffle flags: --at and --listen, then --baffle, then
    // --bsc. --set comes first here yet needs the parts --pad adds, which is why it carries a
    // reading stage of its own.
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

// The design points at the title and the network inside this same object, so it must not outlive
// it, and a copied design would still point here. file and netlist have to be declared before
// design and title, which read them. this->file is the member: the parameter of that name has been
// moved from by then.
NetlistDesign::NetlistDesign(Netlist read, std::string file)
    : file(std::move(file)),
      netlist(std::move(read)), design{'\0',    netlist.title.c_str(),       Family::two_way, no_entries, nullptr,
                                       nullptr, &netlist.network.description},
      title(netlist_title(this->file, netlist.title))
{}

}  // namespace tarrowby
