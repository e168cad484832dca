// Each design's network as a circuit, with the values its schematic prints
// from: capacitors in uF and coils in mH as stored, taken to farads and
// henries; every driver a resistor of its nominal impedance.
#pragma once

#include <string>
#include <vector>

#include "design/design.h"
#include "response/circuit.h"

enum class Pass { high, band, low };

// "high-pass", "band-pass", "low-pass".
const char* pass_name(Pass pass);

// A driver of a crossover: its voltage is V(plus) - V(minus), so a driver
// wired in reversed polarity has its plus terminal on ground.
struct DriverLoad {
    std::string name;  // "tweeter", "midrange", "woofer"
    Pass pass;
    int plus;
    int minus;
};

struct CrossoverNetwork {
    Network circuit;
    std::vector<DriverLoad> drivers;
};

// The crossover of menu keys 1 to 8, every section from the input terminals
// to its driver in the order and the polarity its schematic draws. Throws
// std::invalid_argument for a design that is not a crossover.
CrossoverNetwork crossover_network(const Design& design, const DesignValues& values);

// Menu key I: the driver as Re in series with Le, across the amplifier;
// with_branch adds the R1-C1 branch across its terminals.
Network leveling_network(const DesignValues& values, bool with_branch);

// Menu key R: the driver from Re, Qes, Qms and Fs, Re in series with the
// motional impedance as a parallel circuit of
//   Res  = Re Qms / Qes,
//   Cmes = Qes / (2 pi Fs Re),
//   Lces = Re / (2 pi Fs Qes) = 1 / ((2 pi Fs)^2 Cmes),
// which resonates at Fs, where the impedance peaks at Re + Res =
// Re (1 + Qms / Qes), with the Q of the parallel circuit equal to Qms. The
// voice-coil inductance is neglected. with_notch adds R1, L1 and C1 in series
// across the terminals.
Network notch_driver_network(const DesignValues& values, bool with_notch);

// Menu keys R and N: R1, L1 and C1 in series across the amplifier, alone.
Network notch_network(const DesignValues& values);
// 1 / (2 pi sqrt(L1 C1)) of the notch's stored values.
double notch_tuning_hz(const DesignValues& values);
