/*
 * Derives the upper and middle frequencies from the lower one, and sizes capacitors and coils from
 * a constant, an impedance and a frequency.
 */
#include "threeway/values.h"

#include <cmath>

#include "types/stored.h"

namespace tarrowby {

namespace three_way {

float upper_cutoff(float f_lo) { return stored(wide{10.0f} * f_lo); }

// For 500 and 5000 the root of 2,500,000 gives 1581.1.
float midrange_centre(float f_lo, float f_hi)
{
    double product = static_cast<double>(f_lo) * f_hi;  // exact: two floats fit in a double
    return static_cast<float>(std::sqrt(product));
}

float capacitor_uf(double k, float z, float f) { return stored(wide{k} / (wide{z} * f) / wide{1e-6}); }

float inductor_mh(float z, double k, float f) { return stored(wide{z} * wide{k} / f / wide{0.001}); }
}

}  // namespace tarrowby
