// The builder's changes, each a type that applies itself (changes.h).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "changes/changes.h"

namespace tarrowby {

// A part at the value on hand in place of the one the formulas give.
class SetValue : public BuilderChange {
public:
    SetValue(std::string name, float value) : name(std::move(name)), value(value) {}
    void apply(ChangedNetwork& changed) const override;
    // The part is marked "as set".
    std::string note(const NetworkDescription&, const DesignValues&) const override { return {}; }

    std::string name;  // "C1", "Rs_tweeter"
    float value;       // in the part's stored unit (uF, mH, ohms)
};

// A series resistor Rs from the network to the driver and a shunt resistor
// Rp across the driver, which together take `db` off its level at its
// nominal impedance Z: with k = 10^(-db/20), Rs = Z (1 - k) and
// Rp = Z k / (1 - k). They are parts of the network named Rs_ROLE and Rp_ROLE.
class Pad : public BuilderChange {
public:
    Pad(std::string role, float db, float series_ohms, float shunt_ohms)
        : role(std::move(role)), db(db), series_ohms(series_ohms), shunt_ohms(shunt_ohms)
    {}
    // The pad's resistors for a driver of `ohms` and `db` from 0 (exclusive) to 40.
    static Pad l_pad(const std::string& role, float ohms, float db);

    // The series resistor goes to the terminal the network feeds (+ unless +
    // is on ground), which moves to the node ROLE_pad (ROLE_pad_2 ... where
    // the network, a netlist of the builder's own, has a node of that name,
    // compared without case as SPICE compares names). Throws
    // std::invalid_argument where the network has a part of a resistor's name.
    void apply(ChangedNetwork& changed) const override;
    std::vector<std::string> parts_added() const override;
    std::string note(const NetworkDescription& network, const DesignValues& values) const override;
    const char* json_list() const override { return "pads"; }
    nlohmann::ordered_json json() const override;

    std::string role;
    float db;
    float series_ohms;  // as worked out, before any --set of its resistor
    float shunt_ohms;
};
std::string series_resistor(const std::string& role);  // "Rs_tweeter"
std::string shunt_resistor(const std::string& role);   // "Rp_tweeter"

// A driver wired + to - and - to +: its terminals swapped. Its note says
// which terminal the amplifier's + now reaches, and which it reached before.
class Inversion : public BuilderChange {
public:
    explicit Inversion(std::string role) : role(std::move(role)) {}
    void apply(ChangedNetwork& changed) const override;
    std::string note(const NetworkDescription& network, const DesignValues& values) const override;
    const char* json_list() const override { return "inverted"; }
    nlohmann::ordered_json json() const override { return role; }

    std::string role;
};

// A driver's sound later (earlier, negative) than its voltage says: a
// SoundEffect on the driver that turns its phase by -360 degrees x f x t.
class Delay : public BuilderChange {
public:
    Delay(std::string role, double seconds) : role(std::move(role)), seconds(seconds) {}
    void apply(ChangedNetwork& changed) const override;
    std::string note(const NetworkDescription& network, const DesignValues& values) const override;
    const char* json_list() const override { return "delays"; }
    nlohmann::ordered_json json() const override;

    std::string role;
    double seconds;
};

inline constexpr double speed_of_sound = 343;  // m/s

// The nominal impedance of a driver of the network, as its values give it,
// or nullopt for a driver without one.
std::optional<float> nominal_ohms(const NetworkDescription& network, const DesignValues& values,
                                  const std::string& role);

}  // namespace tarrowby
