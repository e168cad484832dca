// Driver compensation: the impedance leveling branch and the R-L-C notch that
// smooths the resonance peak, each placed across the driver terminals.
#pragma once

// Each design returns the answer of ask_design_another.
int design_leveling_circuit();
void enter_leveling_values(float& le, float& re);
void draw_leveling_circuit(float c1, float r1);

int design_notch_with_q();
void enter_notch_with_q(float& re, float& qes, float& qms, float& fs);
int design_notch_without_q();
void enter_notch_without_q(float& fs, float& z_rated);
void draw_notch_filter(const float& c1, const float& l1, const float& r1);
