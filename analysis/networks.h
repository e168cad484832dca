// A design's network (types/network.h) as a circuit to analyse, with the
// values its schematic prints from: capacitors in uF and coils in mH as
// stored, taken to farads and henries; every driver as its model.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "analysis/circuit.h"
#include "types/design.h"

namespace tarrowby {

// "high-pass", "band-pass", "low-pass", "full range".
const char* pass_name(Pass pass);

// A driver in the circuit: its voltage is V(plus) - V(minus), so a driver
// wired in reversed polarity has its plus terminal on ground.
struct DriverLoad {
    DriverRole role;
    Pass pass;
    int plus;
    int minus;
    std::shared_ptr<const MeasuredCurve> sound;               // its measured response, or none for an ideal driver
    std::vector<std::shared_ptr<const SoundEffect>> effects;  // the description's driver's, on its sound
};

// The measurements given for a design's drivers, by role.
struct DriverFiles {
    std::map<DriverRole, std::shared_ptr<const MeasuredCurve>> impedance;  // in ohms
    std::map<DriverRole, std::shared_ptr<const MeasuredCurve>> sound;      // as a gain
};

struct DesignNetwork {
    Network circuit;
    std::vector<DriverLoad> drivers;
    // The element each of the description's parts became, in the description's
    // order (empty when the parts are left out).
    std::vector<std::size_t> part_elements;
};

// One element of a driver's model, between nodes named as in the network's
// description; a model's inner node is named after the driver ("driver_coil").
// Its name says what it is by its first letter, as a part's does: "Rtweeter",
// "Re", "Le", "Res", "Lces", "Cmes".
struct ModelElement {
    std::string name;
    ElementKind kind;
    std::string a;
    std::string b;
    double value;  // ohms, henries or farads
};

// The DC resistance of a design's coils, each in series with its coil: by the
// coil's name, and for every coil not named, in proportion to its inductance.
struct CoilResistance {
    std::map<std::string, double> ohms;  // "L1" -> 0.45
    double ohms_per_mh = 0;

    bool none() const { return ohms.empty() && ohms_per_mh == 0; }
};

// Each coil of the design's network with its resistance, in the network's
// order; a coil of no resistance is left out.
std::vector<std::pair<std::string, double>> coil_resistances(const Design& design, const DesignValues& values,
                                                             const CoilResistance& resistance);
// The names of the coils of the design's network, in its order.
std::vector<std::string> coil_names(const Design& design);

// What of the design's network goes into the circuit.
enum class Including {
    everything,    // the parts and every driver's model
    drivers_only,  // the drivers' models alone, as the amplifier would drive them
    parts_only,    // the network alone across the amplifier
};

// The elements that stand for the driver (none for DriverModel::none). The models:
//   nominal:    a resistor of the entry that is its impedance;
//   voice_coil: Re in series with Le_H;
//   resonance:  Re in series with the motional impedance as a parallel circuit of
//                 Res  = Re Qms / Qes,
//                 Cmes = Qes / (2 pi Fs Re),
//                 Lces = Re / (2 pi Fs Qes) = 1 / ((2 pi Fs)^2 Cmes),
//               which resonates at Fs, where the impedance peaks at
//               Re + Res = Re (1 + Qms / Qes), with the Q of the parallel
//               circuit equal to Qms (the voice-coil inductance neglected).
std::vector<ModelElement> driver_model(const DriverPlace& driver, const DesignValues& values);

// The circuit of the design's network with these values: a driver with an
// impedance file is that measured impedance, any other its model, and a
// driver without a model is left out of the circuit. A coil with a
// resistance is split by a node of its own: the resistor from the coil's
// first node to it, the coil from there to its second node.
DesignNetwork design_network(const Design& design, const DesignValues& values,
                             Including including = Including::everything, const DriverFiles& files = {},
                             const CoilResistance& resistance = {});

// The value of each of the description's parts in farads, henries or ohms,
// in its order: the table Evaluator::set_part_values takes.
std::vector<double> part_values(const Design& design, const DesignValues& values);

// Whether the design's analysis is of impedance: a network placed across a
// driver over its whole range rather than a crossover dividing the range.
bool analyses_impedance(const Design& design);

// 1 / (2 pi sqrt(L C)) of the network's one coil and one capacitor.
double series_resonance_hz(const Design& design, const DesignValues& values);

}  // namespace tarrowby
