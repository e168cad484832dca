// What a builder changes in a network beyond the formulas: parts set to the
// values on hand, an L-pad before a driver, a driver wired the other way
// round, a driver's sound delayed. Plain data, read alike by the analysis,
// the writers and every drawing of the network.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "types/design.h"
#include "types/owned_network.h"

namespace tarrowby {

struct SetValue {
    std::string name;  // "C1", "Rs_tweeter"
    float value;       // in the part's stored unit (uF, mH, ohms)
};

// A series resistor Rs from the network to the driver and a shunt resistor
// Rp across the driver, which together take `db` off its level at its
// nominal impedance Z: with k = 10^(-db/20), Rs = Z (1 - k) and
// Rp = Z k / (1 - k). They are parts of the network named Rs_ROLE and Rp_ROLE.
struct Pad {
    std::string role;
    float db;
    float series_ohms;  // as worked out, before any --set of its resistor
    float shunt_ohms;
};

struct Delay {
    std::string role;
    double seconds;  // negative: the driver's sound comes earlier
};

// The front of the drivers' box: width x height metres, each driver's centre
// from its lower left corner as one faces it, and where the listener is.
struct BafflePlace {
    std::string role;
    double x_m;
    double y_m;
};

struct Baffle {
    double width_m;
    double height_m;
    std::vector<BafflePlace> drivers;            // every driver of the network, once
    double listen_m = 2;                         // from the tweeter's centre (or the highest-frequency driver's)
    double horizontal_deg = 0;                   // positive to the right as one faces the front
    double vertical_deg = 0;                     // positive upward
    std::vector<std::string> given_places = {};  // each place as the command line gave it
};

// Baffle step compensation: a coil Lb in parallel with a resistor Rb, in
// series at the input of a driver's section, for a driver of typed impedance
// Z: Rb = Z (10^(db/20) - 1), the shelf's depth, and
// Lb = Rb sqrt(Z / (Z + Rb)) / (2 pi f3), f3 = 115 / W for a front W metres
// wide, the shelf's centre at the step's usual centre. Parts named Rb_ROLE
// and Lb_ROLE.
struct StepCompensation {
    std::string role;
    float db;
    float ohms;  // Rb, as worked out, before any --set of it
    float mh;    // Lb
};

struct BuilderChanges {
    std::vector<SetValue> set;
    std::vector<Pad> pads;
    std::vector<std::string> inverted;  // roles wired + to - and - to +
    std::vector<Delay> delays;
    std::optional<Baffle> baffle = std::nullopt;
    std::vector<StepCompensation> compensations = {};

    bool none() const
    {
        return set.empty() && pads.empty() && inverted.empty() && delays.empty() && !baffle && compensations.empty();
    }
};

// The compensation for a driver of `ohms` on a front `width_m` wide, `db` above 0.
StepCompensation step_compensation(const std::string& role, float ohms, float db, double width_m);
std::string compensation_resistor(const std::string& role);  // "Rb_woofer"
std::string compensation_coil(const std::string& role);      // "Lb_woofer"

// The pad's resistors for a driver of `ohms` and `db` from 0 (exclusive) to 40.
Pad l_pad(const std::string& role, float ohms, float db);
std::string series_resistor(const std::string& role);  // "Rs_tweeter"
std::string shunt_resistor(const std::string& role);   // "Rp_tweeter"

// A delay as given: a time ("80.5us", "80.5µs", "0.0805ms") or the distance
// of the driver's acoustic centre behind the others ("27.6mm", at 343 m/s);
// negative brings the driver forward. nullopt for any other text.
std::optional<double> delay_seconds(std::string_view text);
inline constexpr double speed_of_sound = 343;  // m/s

// The nominal impedance of a driver of the network, as its values give it,
// or nullopt for a driver without one.
std::optional<float> nominal_ohms(const NetworkDescription& network, const DesignValues& values,
                                  const std::string& role);

// A network with the builder's changes and the values that go with it.
struct ChangedNetwork {
    OwnedNetwork network;
    DesignValues values;
};

// The network with each pad between the driver and the network (the driver's
// terminal that the network feeds, + unless + is on ground, moved to the node
// ROLE_pad), each step compensation between the amplifier and the driver's
// section (the section's ends on the amplifier's + moved to the node
// ROLE_bsc), each inverted driver's terminals
// swapped, and each set value in place of the part's own; the delays are for
// the analysis of the sound. Throws std::invalid_argument for a role or a
// part the network does not have, or a compensated section that feeds
// another driver too.
ChangedNetwork changed_network(const NetworkDescription& network, const DesignValues& values,
                               const BuilderChanges& changes);

// A design with the builder's changes in its network, as the analysis and the
// writers take a design: the design's own but for its network and values.
class ChangedDesign {
public:
    ChangedDesign(const Design& design, const DesignValues& values, const BuilderChanges& changes);
    // The design points into the network held here.
    ChangedDesign(const ChangedDesign&) = delete;
    ChangedDesign& operator=(const ChangedDesign&) = delete;

    const Design& design() const { return design_; }
    const DesignValues& values() const { return changed_.values; }
    const NetworkDescription& network() const { return changed_.network.description; }

private:
    ChangedNetwork changed_;
    Design design_;
};

}  // namespace tarrowby
