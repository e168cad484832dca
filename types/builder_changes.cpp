/*
 * Applies a builder's changes to a copy of a network and its values, leaving the originals alone.
 * Pads and step compensation add parts and move existing ends to new nodes; inversion, delays and
 * set values alter what is already there. Each new part goes into both the network and the values
 * under one name, which is how a later set value finds it. ChangedDesign wraps the result so that
 * it can be used like any other design.
 */
#include "types/builder_changes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <stdexcept>
#include <utility>

namespace tarrowby {

namespace {
// Returns a reference into the network, so callers edit the driver in place. An unknown role
// throws.
DriverPlace& driver_of(NetworkDescription& network, const std::string& role)
{
    for (DriverPlace& driver : network.drivers)
        if (role == role_name(driver.role))
            return driver;
    throw std::invalid_argument("the network has no " + role);
}

void add_pad(ChangedNetwork& changed, const Pad& pad)
{
    DriverPlace& driver = driver_of(changed.network.description, pad.role);
    // Parts and drivers hold bare const char* names, so each string built here is handed to keep;
    // a pointer into the temporary would dangle.
    const char* padded = changed.network.keep(pad.role + "_pad");
    const char* series = changed.network.keep(series_resistor(pad.role));
    const char* shunt = changed.network.keep(shunt_resistor(pad.role));
    // The series resistor goes to the terminal the network feeds, not the
    // one on ground: the minus terminal of a driver drawn reversed.
    const char*& fed = std::string_view(driver.plus) == amplifier_minus ? driver.minus : driver.plus;
    const char* other = &fed == &driver.plus ? driver.minus : driver.plus;
    // Both parts are added before fed moves, because Rs needs the old node. For a tweeter with
    // plus on 0 and minus on t1, Rs_tweeter joins t1 to tweeter_pad, Rp_tweeter joins tweeter_pad
    // to 0, and minus moves to tweeter_pad.
    changed.network.description.parts.push_back({series, fed, padded});
    changed.network.description.parts.push_back({shunt, padded, other});
    fed = padded;
    changed.values.part(series, pad.series_ohms, "ohms");
    changed.values.part(shunt, pad.shunt_ohms, "ohms");
}

// The driver's section: every part joined to its terminals through nodes
// other than the amplifier's two, by its place in the network's parts.
std::vector<std::size_t> section_of(const NetworkDescription& network, const DriverPlace& driver)
{
    // The amplifier's nodes are kept out of this list, since every branch meets there and the
    // search would otherwise spread into the other drivers' sections.
    std::vector<std::string> reached;
    auto reach = [&](std::string_view node) {
        if (node != amplifier_plus && node != amplifier_minus &&
            std::find(reached.begin(), reached.end(), node) == reached.end())
            reached.emplace_back(node);
    };
    reach(driver.plus);
    reach(driver.minus);
    std::vector<std::size_t> section;
    // Passes repeat until one adds nothing, because a part may be listed before the one that links
    // it to the driver. For the fourth-order two-way woofer on w2, the first pass finds L4 and C4
    // and reaches w1, the second finds L3 and C3, and the third ends the search.
    for (bool grew = true; grew;) {
        grew = false;
        for (std::size_t p = 0; p < network.parts.size(); ++p) {
            const NetworkPart& part = network.parts[p];
            bool joined = std::find(reached.begin(), reached.end(), part.a) != reached.end() ||
                          std::find(reached.begin(), reached.end(), part.b) != reached.end();
            if (joined && std::find(section.begin(), section.end(), p) == section.end()) {
                section.push_back(p);
                reach(part.a);
                reach(part.b);
                grew = true;
            }
        }
    }
    // A shared section cannot be compensated for one driver alone, so it is refused.
    for (const DriverPlace& other : network.drivers)
        if (&other != &driver && (std::find(reached.begin(), reached.end(), other.plus) != reached.end() ||
                                  std::find(reached.begin(), reached.end(), other.minus) != reached.end()))
            throw std::invalid_argument(std::string("the ") + role_name(driver.role) + "'s section feeds the " +
                                        role_name(other.role) + " too");
    return section;
}

void add_compensation(ChangedNetwork& changed, const StepCompensation& compensation)
{
    NetworkDescription& network = changed.network.description;
    DriverPlace& driver = driver_of(network, compensation.role);
    const char* fed = changed.network.keep(compensation.role + "_bsc");
    // Only this section's ends leave the amplifier's plus; other branches stay on it. The woofer
    // coil from in then starts at woofer_bsc, and the resistor and coil added below bridge in and
    // woofer_bsc in parallel.
    for (std::size_t p : section_of(network, driver)) {
        NetworkPart& part = network.parts[p];
        for (const char** end : {&part.a, &part.b})
            if (std::string_view(*end) == amplifier_plus)
                *end = fed;
    }
    // A driver straight across the amplifier is fed through the compensation itself.
    for (const char** end : {&driver.plus, &driver.minus})
        if (std::string_view(*end) == amplifier_plus)
            *end = fed;
    const char* resistor = changed.network.keep(compensation_resistor(compensation.role));
    const char* coil = changed.network.keep(compensation_coil(compensation.role));
    network.parts.push_back({resistor, amplifier_plus, fed});
    network.parts.push_back({coil, amplifier_plus, fed});
    changed.values.part(resistor, compensation.ohms, "ohms");
    changed.values.part(coil, compensation.mh, "mH");
}

// Looks among the computed components, so a pad's or a compensation's part can be set too once it
// has been added. The flag records that the value was given, not calculated.
void set_value(DesignValues& values, const SetValue& set)
{
    for (Quantity& component : values.components)
        if (component.name == set.name) {
            component.value = set.value;
            component.as_set = true;
            return;
        }
    throw std::invalid_argument("the network has no part " + set.name);
}
}

std::string series_resistor(const std::string& role) { return "Rs_" + role; }
std::string compensation_resistor(const std::string& role) { return "Rb_" + role; }
std::string compensation_coil(const std::string& role) { return "Lb_" + role; }

// For 8 ohms, 3 dB and a 0.23 m front, Rb is 8 x (1.4125 - 1) = 3.30 ohms, f3 is 500 Hz and Lb is
// 0.884 mH. Lb uses the unrounded Rb, and the width is a divisor, so it must not be zero.
StepCompensation step_compensation(const std::string& role, float ohms, float db, double width_m)
{
    long double z = ohms;
    long double rb = z * (std::pow(10.0L, static_cast<long double>(db) / 20.0) - 1.0);
    long double f3 = 115.0 / static_cast<long double>(width_m);
    long double lb = rb * std::sqrt(z / (z + rb)) / (2.0 * std::numbers::pi * f3);
    return {role, db, static_cast<float>(rb), static_cast<float>(lb * 1e3)};
}
std::string shunt_resistor(const std::string& role) { return "Rp_" + role; }

// For 8 ohms and 6 dB, k is 0.501, Rs 3.99 ohms and Rp 8.04 ohms; Rp across the driver plus Rs
// comes back to 8 ohms. At 0 dB, 1 - k would be zero and the shunt a division by zero.
Pad l_pad(const std::string& role, float ohms, float db)
{
    long double k = std::pow(10.0L, -static_cast<long double>(db) / 20.0);
    long double z = ohms;
    float series = static_cast<float>(z * (1.0 - k));
    float shunt = static_cast<float>(z * k / (1.0 - k));
    return {role, db, series, shunt};
}

std::optional<double> delay_seconds(std::string_view text)
{
    struct Unit {
        std::string_view suffix;
        double seconds;
    };
    // The micro sign and the Greek mu are different characters that look alike, so both are
    // accepted. A millimetre counts as 1e-3 / 343 s, so 27.6mm is about 80.5 microseconds.
    static const Unit units[] = {
        {"us", 1e-6}, {"\xc2\xb5s", 1e-6}, {"\xce\xbcs", 1e-6}, {"ms", 1e-3}, {"mm", 1e-3 / speed_of_sound}};
    for (const Unit& unit : units) {
        if (text.size() <= unit.suffix.size() || !text.ends_with(unit.suffix))
            continue;
        std::string number(text.substr(0, text.size() - unit.suffix.size()));
        // strtod would also take leading blanks, hexadecimal, inf and nan; this check turns them
        // away first.
        if (number.find_first_not_of("0123456789.+-eE") != std::string::npos)
            return std::nullopt;
        char* end = nullptr;
        double value = std::strtod(number.c_str(), &end);
        // Leftover text such as the e in "1e" fails here, as does a lone "-", where nothing is
        // converted. A number too large for a double becomes infinite and is refused as well.
        if (*end != '\0' || !std::isfinite(value))
            return std::nullopt;
        return value * unit.seconds;
    }
    return std::nullopt;
}

// Unlike driver_of, an unknown role gives nullopt, not an exception, as does a driver whose model
// is not nominal.
std::optional<float> nominal_ohms(const NetworkDescription& network, const DesignValues& values,
                                  const std::string& role)
{
    for (const DriverPlace& driver : network.drivers)
        if (role == role_name(driver.role) && driver.model == DriverModel::nominal && driver.impedance)
            return values[driver.impedance];
    return std::nullopt;
}

ChangedNetwork changed_network(const NetworkDescription& network, const DesignValues& values,
                               const BuilderChanges& changes)
{
    ChangedNetwork changed{OwnedNetwork(network), values};
    for (const Pad& pad : changes.pads)
        add_pad(changed, pad);
    for (const StepCompensation& compensation : changes.compensations)
        add_compensation(changed, compensation);
    for (const std::string& role : changes.inverted) {
        DriverPlace& driver = driver_of(changed.network.description, role);
        std::swap(driver.plus, driver.minus);
    }
    for (const Delay& delay : changes.delays)
        driver_of(changed.network.description, delay.role).delay_seconds = delay.seconds;
    // Set values come last so that they can name resistors and coils added above and replace their
    // calculated values.
    for (const SetValue& set : changes.set)
        set_value(changed.values, set);
    return changed;
}

namespace {
Design with_network(const Design& design, const NetworkDescription& network)
{
    Design changed = design;
    changed.network = &network;
    return changed;
}
}

// changed_ is declared before design_ and so is built first; design_ then takes the address of the
// network inside it. Reordering the members would break that. The design passed in must have a
// network, since its pointer is followed here.
ChangedDesign::ChangedDesign(const Design& design, const DesignValues& values, const BuilderChanges& changes)
    : changed_(changed_network(*design.network, values, changes)),
      design_(with_network(design, changed_.network.description))
{}

}  // namespace tarrowby
