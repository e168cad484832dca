// How every design works out a component value: the formula in long double
// from float entries, its constants doubles widened (wide{0.159}) or floats
// where the formula has them (wide{2.0f}), and the result stored as a float
// before anything uses it. The printed digits depend on that.
#pragma once

namespace tarrowby {

using wide = long double;
inline float stored(wide value) { return static_cast<float>(value); }

}  // namespace tarrowby
