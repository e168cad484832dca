// Elementary functions from + - * /, sqrt, frexp and ldexp alone, which IEEE
// 754 gives to the last bit on every platform. The C libraries' hypot, atan2,
// log, exp, sin and cos differ in it (glibc against musl's and mingw-w64's),
// and the same files, entries and seed are to print the same digits
// everywhere. Each is within a few units in the last place of the exact
// value; NaN, infinities and zeros give what C's functions give.
#pragma once

#include <complex>

namespace tarrowby {

double portable_abs(std::complex<double> v);
double portable_arg(std::complex<double> v);
double portable_log(double x);
double portable_log10(double x);
double portable_log1p(double x);
double portable_exp(double x);
double portable_expm1(double x);
// Accurate for |x| up to 2^20 pi / 2, deterministic beyond.
double portable_sin(double x);
double portable_cos(double x);
// magnitude (cos phase, sin phase), as std::polar.
std::complex<double> portable_polar(double magnitude, double phase);

}  // namespace tarrowby
