/*
 * Carries out each kind of change on a network that is being changed: a part's value replaced, two
 * resistors put before a driver, a driver's terminals swapped, or a phase shift added to its
 * sound. Each apply finds its part or driver by name and throws std::invalid_argument where there
 * is none. The notes are worked out afterwards from the changed network and values, so a later
 * change to a pad's resistor shows in the pad's note.
 */
#include "changes/kinds.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <utility>

#include "types/portable_maths.h"
#include "types/printed.h"

namespace tarrowby {

// Only values already listed can be set, so a pad's resistor can be set only after the pad has
// been applied and has added it. Names are compared exactly here, case included.
void SetValue::apply(ChangedNetwork& changed) const
{
    for (Quantity& component : changed.values.components)
        if (component.name == name) {
            component.value = value;
            component.as_set = true;
            return;
        }
    throw std::invalid_argument("the network has no part " + name);
}

std::string series_resistor(const std::string& role) { return "Rs_" + role; }
std::string shunt_resistor(const std::string& role) { return "Rp_" + role; }

Pad Pad::l_pad(const std::string& role, float ohms, float db)
{
    // 10^(-db/20) by the portable exponential, so that every platform has the same resistors.
    long double k = portable_exp(-static_cast<double>(db) / 20.0 * std::numbers::ln10);
    // For 8 ohms and 6 dB, k is about 0.501, the series resistor 3.99 ohms and the shunt 8.04. The
    // shunt across the driver makes 4.01 ohms, and with the series resistor the network still sees
    // 8. A db of 0 would make k 1 and divide by zero.
    long double z = ohms;
    float series = static_cast<float>(z * (1.0 - k));
    float shunt = static_cast<float>(z * k / (1.0 - k));
    return {role, db, series, shunt};
}

namespace {
bool same_name(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // tolower is undefined for a negative char, which a byte past ASCII can be, hence
               // the casts.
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

// "ROLE_pad", or with _2, _3 ... after it where the network has that node.
std::string pad_node(const NetworkDescription& network, const std::string& role)
{
    std::string node = role + "_pad";
    for (int n = 2; has_node(network, node); ++n)
        node = role + "_pad_" + std::to_string(n);
    return node;
}
}

void Pad::apply(ChangedNetwork& changed) const
{
    DriverPlace& driver = driver_of(changed.network.description, role);
    // Both names are checked before the first part is added, so a refused pad leaves the network
    // as it was.
    for (const std::string& name : parts_added())
        for (const NetworkPart& part : changed.network.description.parts)
            if (same_name(part.name, name))
                throw std::invalid_argument("the network has a part " + std::string(part.name) + " already");
    // The description holds plain char pointers, so the names made here are kept by the network
    // that uses them.
    const char* padded = changed.network.keep(pad_node(changed.network.description, role));
    const char* series = changed.network.keep(series_resistor(role));
    const char* shunt = changed.network.keep(shunt_resistor(role));
    // The series resistor goes to the terminal the network feeds, not the
    // one on ground: the minus terminal of a driver drawn reversed.
    const char*& fed = std::string_view(driver.plus) == amplifier_minus ? driver.minus : driver.plus;
    // The addresses are compared, not the node names, to tell which terminal `fed` refers to. A
    // tweeter from node n1 to ground gets Rs_tweeter from n1 to tweeter_pad and Rp_tweeter from
    // tweeter_pad to ground.
    const char* other = &fed == &driver.plus ? driver.minus : driver.plus;
    changed.network.description.parts.push_back({series, fed, padded});
    changed.network.description.parts.push_back({shunt, padded, other});
    // `fed` is a reference to the driver's own terminal: moved any earlier, it would give the
    // series resistor the pad's node at both ends.
    fed = padded;
    changed.values.part(series, series_ohms, "ohms");
    changed.values.part(shunt, shunt_ohms, "ohms");
}

std::vector<std::string> Pad::parts_added() const { return {series_resistor(role), shunt_resistor(role)}; }

// A pad's level is as given, or to two decimals where a fit found it.
std::string Pad::note(const NetworkDescription&, const DesignValues& values) const
{
    // The resistors are read from the values, not from series_ohms and shunt_ohms, so one set by
    // the builder shows as set. A fitted 3.14159 dB shows as 3.14, and %g leaves a whole 3 as 3.
    return printed(
        " L-pad on the %s, %s dB: %s %s ohms, %s %s ohms", role.c_str(),
        printed("%g", std::round(static_cast<double>(db) * 100) / 100).c_str(), series_resistor(role).c_str(),
        printed("%.2f", static_cast<double>(values[series_resistor(role)])).c_str(), shunt_resistor(role).c_str(),
        printed("%.2f", static_cast<double>(values[shunt_resistor(role)])).c_str());
}

nlohmann::ordered_json Pad::json() const
{
    return {{"role", role},
            {"db", static_cast<double>(db)},
            {"series_ohms", static_cast<double>(series_ohms)},
            {"shunt_ohms", static_cast<double>(shunt_ohms)}};
}

void Inversion::apply(ChangedNetwork& changed) const
{
    DriverPlace& driver = driver_of(changed.network.description, role);
    std::swap(driver.plus, driver.minus);
}

std::string Inversion::note(const NetworkDescription& network, const DesignValues&) const
{
    std::string text = " The " + role + " is wired in inverted polarity:\n  ";
    const DriverPlace* driver = nullptr;
    for (const DriverPlace& place : network.drivers)
        if (role == role_name(place.role))
            driver = &place;
    // The network given is the changed one, its terminals already swapped: the terminal fed now is
    // the one named, and the opposite sign is the one fed before.
    const char* fed = driver ? fed_terminal(*driver) : nullptr;
    if (!fed)
        return text + "its + terminal at node " + shown(driver ? driver->plus : "") + ", its - at node " +
               shown(driver ? driver->minus : "");
    return text + "the amplifier's + reaches its " + fed + " terminal (its " + (fed[0] == '+' ? "-" : "+") +
           " without --invert)";
}

namespace {
// A delay turns the sound's phase by -360 degrees x f x t.
class DelayedSound : public SoundEffect {
public:
    explicit DelayedSound(double seconds) : seconds_(seconds) {}
    std::complex<double> gain(double hz) const override
    {
        // The magnitude stays 1, so only the phase moves: 80.5 us at 1000 Hz turns it by about -29
        // degrees, and negative seconds turn it forward.
        return portable_polar(1.0, -2 * std::numbers::pi * hz * seconds_);
    }

private:
    double seconds_;
};
}

void Delay::apply(ChangedNetwork& changed) const
{
    driver_of(changed.network.description, role).effects.push_back(std::make_shared<DelayedSound>(seconds));
}

std::string Delay::note(const NetworkDescription&, const DesignValues&) const
{
    // The text spells out 343 m/s, so it has to be changed together with speed_of_sound.
    return printed(" The %s's sound comes %.1f us %s (%.1f mm %s, at 343 m/s)", role.c_str(), std::abs(seconds) * 1e6,
                   seconds < 0 ? "earlier" : "later", std::abs(seconds) * speed_of_sound * 1e3,
                   seconds < 0 ? "ahead" : "behind");
}

nlohmann::ordered_json Delay::json() const { return {{"role", role}, {"seconds", seconds}}; }

std::optional<float> nominal_ohms(const NetworkDescription& network, const DesignValues& values,
                                  const std::string& role)
{
    // A driver of another model, or one that names no impedance, gives nullopt, as does a role the
    // network lacks.
    for (const DriverPlace& driver : network.drivers)
        if (role == role_name(driver.role) && driver.model == DriverModel::nominal && driver.impedance)
            return values[driver.impedance];
    return std::nullopt;
}

}  // namespace tarrowby
