// The arithmetic the three-way designs share. Every value is worked out in
// long double from single-precision operands and double constants, and stored
// as a float before anything else uses it: the printed digits depend on that.
#pragma once

namespace tarrowby {

namespace three_way {

// f_hi = 10 x f_lo.
float upper_cutoff(float f_lo);
// f_mid = the square root of f_lo x f_hi, taken in double precision.
float midrange_centre(float f_lo, float f_hi);

// k / (z x f) / 1e-6: a capacitor in uF.
float capacitor_uf(double k, float z, float f);
// z x k / f / 0.001: an inductor in mH.
float inductor_mh(float z, double k, float f);
}

}  // namespace tarrowby
