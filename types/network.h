// A design's network as its schematic draws it: each part between two named
// nodes, and each driver with the nodes of its terminals. The response, the
// netlist and every other analysis read this one description.
//
// Node "in" is the amplifier's + terminal and "0" its - terminal; every other
// node is named by the design. A part is a component of the design by the name
// its schematic prints; its first letter says what it is (C a capacitor in uF,
// L a coil in mH, R a resistor in ohms).
#pragma once

#include <complex>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace tarrowby {

inline constexpr const char* amplifier_plus = "in";
inline constexpr const char* amplifier_minus = "0";

// The band a driver is given: the three sections of a crossover, or the whole
// range for a driver that a compensation network is placed across.
enum class Pass { high, band, low, full };

// What a driver is to its design: the three of a crossover, or the one a
// compensation network is placed across.
enum class DriverRole { tweeter, midrange, woofer, driver };

// "tweeter", "midrange", "woofer", "driver": its name on the command line, in
// the curves and in the netlist; and back, nullopt for any other name.
constexpr const char* role_name(DriverRole role)
{
    switch (role) {
    case DriverRole::tweeter: return "tweeter";
    case DriverRole::midrange: return "midrange";
    case DriverRole::woofer: return "woofer";
    case DriverRole::driver: return "driver";
    }
    return "";
}
inline std::optional<DriverRole> role_named(std::string_view name)
{
    for (DriverRole role : {DriverRole::tweeter, DriverRole::midrange, DriverRole::woofer, DriverRole::driver})
        if (name == role_name(role))
            return role;
    return std::nullopt;
}

struct NetworkPart {
    const char* name;  // "C1", "L2", "R1"
    const char* a;
    const char* b;
};

// What stands for a driver when no measurement of it is given.
enum class DriverModel {
    nominal,     // a resistor of its nominal impedance, the entry named by `impedance`
    voice_coil,  // Re in series with Le: the entry Re and the derived Le_H (henries)
    resonance,   // Re in series with the single resonance of the entries Qes, Qms and Fs
    none,        // no model: without a measurement only the network itself is analysed
};

// What a driver's sound passes through beyond the voltage across it, as a
// gain at each frequency: a builder's change to one driver (a delay). The
// evaluator multiplies the driver's sound by every effect on it.
class SoundEffect {
public:
    virtual ~SoundEffect() = default;
    virtual std::complex<double> gain(double hz) const = 0;
};

struct DriverPlace {
    DriverRole role;
    Pass pass;
    const char* plus;  // the node of its + terminal as the schematic draws it
    const char* minus;
    DriverModel model;
    const char* impedance = nullptr;                               // for DriverModel::nominal
    std::vector<std::shared_ptr<const SoundEffect>> effects = {};  // on its sound, in the order applied
};

struct NetworkDescription {
    std::vector<NetworkPart> parts;
    std::vector<DriverPlace> drivers;
    // The quantities that are its crossover frequencies, lowest first: a
    // high-pass driver sits at the highest, a low-pass one at the lowest.
    std::vector<const char*> crossovers = {};
    // A line for the reader of a response that has a driver without a load
    // (no model and no measurement), or nullptr.
    const char* note = nullptr;
};

inline bool has_part(const NetworkDescription& network, std::string_view name)
{
    for (const NetworkPart& part : network.parts)
        if (name == part.name)
            return true;
    return false;
}

// The driver's terminal that the amplifier's + reaches through the network:
// "+" where its - terminal is on ground, "-" where its + terminal is (a
// driver wired reversed), nullptr for a driver with neither on ground (a
// netlist's).
inline const char* fed_terminal(const DriverPlace& driver)
{
    if (std::string_view(driver.minus) == amplifier_minus)
        return "+";
    if (std::string_view(driver.plus) == amplifier_minus)
        return "-";
    return nullptr;
}
// Whether the amplifier's + reaches that terminal ('+' or '-').
inline bool fed_at(const DriverPlace& driver, char terminal)
{
    const char* fed = fed_terminal(driver);
    return fed && fed[0] == terminal;
}

// The drivers of a crossover, each a resistor of the impedance typed for it.
inline DriverPlace tweeter_at(const char* plus, const char* minus)
{
    return {DriverRole::tweeter, Pass::high, plus, minus, DriverModel::nominal, "Z_h"};
}
inline DriverPlace midrange_at(const char* plus, const char* minus)
{
    return {DriverRole::midrange, Pass::band, plus, minus, DriverModel::nominal, "Z_m"};
}
inline DriverPlace woofer_at(const char* plus, const char* minus)
{
    return {DriverRole::woofer, Pass::low, plus, minus, DriverModel::nominal, "Z_l"};
}

}  // namespace tarrowby
