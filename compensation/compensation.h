// Driver compensation: the impedance leveling branch and the R-L-C notch that
// smooths the resonance peak, each placed across the driver terminals.
#pragma once

#include "design/design.h"
#include "design/network.h"

// Menu key I: C1 and R1 from Le and Re.
void enter_leveling_values(float& le, float& re);
void compute_leveling_circuit(DesignValues& values);
void draw_leveling_circuit(const DesignValues& values);
// R1 and C1 in series across the driver, a voice coil of Re and Le.
extern const NetworkDescription leveling_circuit_network;

// Menu keys R and N: C1, L1 and R1 from Re, Qes, Qms and Fs, or from Fs and
// the rated impedance; both draw the same notch.
void enter_notch_with_q(float& re, float& qes, float& qms, float& fs);
void compute_notch_with_q(DesignValues& values);
void enter_notch_without_q(float& fs, float& z_rated);
void compute_notch_without_q(DesignValues& values);
void draw_notch_filter(const DesignValues& values);
// R1, L1 and C1 in series across the driver: with Q's the driver's resonance
// is known, without them the notch stands alone.
extern const NetworkDescription notch_with_q_network;
extern const NetworkDescription notch_without_q_network;
