#include "types/builder_changes.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <utility>

namespace tarrowby {

namespace {
DriverPlace& driver_of(NetworkDescription& network, const std::string& role)
{
    for (DriverPlace& driver : network.drivers)
        if (role == role_name(driver.role))
            return driver;
    throw std::invalid_argument("the network has no " + role);
}

bool same_name(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

bool has_node(const NetworkDescription& network, std::string_view node)
{
    for (const NetworkPart& part : network.parts)
        if (same_name(part.a, node) || same_name(part.b, node))
            return true;
    for (const DriverPlace& driver : network.drivers)
        if (same_name(driver.plus, node) || same_name(driver.minus, node))
            return true;
    return false;
}

// "ROLE_pad", or with _2, _3 ... after it where the network (a netlist of
// the builder's own) has a node of that name already, compared as SPICE
// compares names, without case.
std::string pad_node(const NetworkDescription& network, const std::string& role)
{
    std::string node = role + "_pad";
    for (int n = 2; has_node(network, node); ++n)
        node = role + "_pad_" + std::to_string(n);
    return node;
}

void add_pad(ChangedNetwork& changed, const Pad& pad)
{
    DriverPlace& driver = driver_of(changed.network.description, pad.role);
    for (const std::string& name : {series_resistor(pad.role), shunt_resistor(pad.role)})
        for (const NetworkPart& part : changed.network.description.parts)
            if (same_name(part.name, name))
                throw std::invalid_argument("the network has a part " + std::string(part.name) + " already");
    const char* padded = changed.network.keep(pad_node(changed.network.description, pad.role));
    const char* series = changed.network.keep(series_resistor(pad.role));
    const char* shunt = changed.network.keep(shunt_resistor(pad.role));
    // The series resistor goes to the terminal the network feeds, not the
    // one on ground: the minus terminal of a driver drawn reversed.
    const char*& fed = std::string_view(driver.plus) == amplifier_minus ? driver.minus : driver.plus;
    const char* other = &fed == &driver.plus ? driver.minus : driver.plus;
    changed.network.description.parts.push_back({series, fed, padded});
    changed.network.description.parts.push_back({shunt, padded, other});
    fed = padded;
    changed.values.part(series, pad.series_ohms, "ohms");
    changed.values.part(shunt, pad.shunt_ohms, "ohms");
}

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
std::string shunt_resistor(const std::string& role) { return "Rp_" + role; }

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
    static const Unit units[] = {
        {"us", 1e-6}, {"\xc2\xb5s", 1e-6}, {"\xce\xbcs", 1e-6}, {"ms", 1e-3}, {"mm", 1e-3 / speed_of_sound}};
    for (const Unit& unit : units) {
        if (text.size() <= unit.suffix.size() || !text.ends_with(unit.suffix))
            continue;
        std::string number(text.substr(0, text.size() - unit.suffix.size()));
        if (number.find_first_not_of("0123456789.+-eE") != std::string::npos)
            return std::nullopt;
        char* end = nullptr;
        double value = std::strtod(number.c_str(), &end);
        if (*end != '\0' || !std::isfinite(value))
            return std::nullopt;
        return value * unit.seconds;
    }
    return std::nullopt;
}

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
    for (const std::string& role : changes.inverted) {
        DriverPlace& driver = driver_of(changed.network.description, role);
        std::swap(driver.plus, driver.minus);
    }
    for (const Delay& delay : changes.delays)
        driver_of(changed.network.description, delay.role).delay_seconds = delay.seconds;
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

ChangedDesign::ChangedDesign(const Design& design, const DesignValues& values, const BuilderChanges& changes)
    : changed_(changed_network(*design.network, values, changes)),
      design_(with_network(design, changed_.network.description))
{}

}  // namespace tarrowby
