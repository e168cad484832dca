#include "types/portable_maths.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numbers>
#include <utility>

namespace tarrowby {

namespace {
// The integer nearest to x, ties to even, as std::nearbyint in the default rounding mode, without its call
// where |x| < 2^51: adding and taking away 1.5 x 2^52 leaves no bit below the units.
double nearest_integer(double x)
{
    const double shift = 0x1.8p52;
    return std::fabs(x) < 0x1p51 ? (x + shift) - shift : std::nearbyint(x);
}

// A double's bits and back (std::bit_cast, which the page's library lacks).
std::uint64_t bits_of(double x)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

double double_of(std::uint64_t bits)
{
    double x = 0;
    std::memcpy(&x, &bits, sizeof x);
    return x;
}

// 2^e for -1022 <= e <= 1023, from its bits.
double power_of_two(int e) { return double_of(static_cast<std::uint64_t>(1023 + e) << 52); }

// std::frexp for a positive finite x, from the bits where x is a normal number: exact either way.
double mantissa_of(double x, int& e)
{
    std::uint64_t bits = bits_of(x);
    int biased = static_cast<int>(bits >> 52 & 0x7ff);
    if (biased == 0)
        return std::frexp(x, &e);
    e = biased - 1022;
    return double_of((bits & ~(std::uint64_t{0x7ff} << 52)) | (std::uint64_t{1022} << 52));
}

// x = m 2^e with m in [sqrt(1/2), sqrt(2)); returns ln m and sets e.
double log_of_mantissa(double x, int& e)
{
    double m = mantissa_of(x, e);
    if (m < std::numbers::sqrt2 / 2) {
        m *= 2;
        --e;
    }
    // ln m = 2 atanh(s) = 2 (s + s^3/3 + s^5/5 + ...) with s = (m - 1) / (m + 1), |s| < 0.172: eleven
    // terms reach below half a unit in the last place.
    double s = (m - 1) / (m + 1), s2 = s * s;
    double series = 1.0 / 21;
    for (int k = 9; k >= 0; --k)
        series = series * s2 + 1.0 / (2 * k + 1);
    return 2 * s * series;
}

bool is_special(double x) { return std::isnan(x) || std::isinf(x); }

// sin r and cos r for |r| <= pi / 4 by their Taylor series, to r^23 and r^22.
double sin_kernel(double r)
{
    double r2 = r * r, series = 0;
    for (int n = 23; n >= 3; n -= 2)
        series = -(1 + series) * r2 / (n * (n - 1));
    return r + r * series;
}

double cos_kernel(double r)
{
    double r2 = r * r, series = 0;
    for (int n = 22; n >= 2; n -= 2)
        series = -(1 + series) * r2 / (n * (n - 1));
    return 1 + series;
}

// x = k pi / 2 + r, |r| <= pi / 4 (a little more where |x| is beyond 2^20 pi / 2); returns k mod 4.
// pi / 2 in three parts of 33 bits, so that k times each is exact for |k| < 2^20.
int quadrant(double x, double& r)
{
    const double part1 = 1.5707963267341256, part2 = 6.077100506303966e-11, part3 = 2.0222662487959506e-21;
    double k = nearest_integer(x * (2 / std::numbers::pi));
    r = ((x - k * part1) - k * part2) - k * part3;
    if (std::fabs(k) < 0x1p30)
        return (static_cast<int>(k) % 4 + 4) % 4;
    return static_cast<int>(std::fmod(k, 4.0) + 4) % 4;
}

// The sine and cosine of the quadrant's reduced argument.
double sin_in_quadrant(int quadrant, double r)
{
    switch (quadrant) {
    case 0: return sin_kernel(r);
    case 1: return cos_kernel(r);
    case 2: return -sin_kernel(r);
    default: return -cos_kernel(r);
    }
}

double cos_in_quadrant(int quadrant, double r)
{
    switch (quadrant) {
    case 0: return cos_kernel(r);
    case 1: return -sin_kernel(r);
    case 2: return -cos_kernel(r);
    default: return sin_kernel(r);
    }
}
}

double portable_abs(std::complex<double> v)
{
    double a = std::fabs(v.real()), b = std::fabs(v.imag());
    if (a < b)
        std::swap(a, b);
    if (a > 1e-150 && a < 1e150)
        return std::sqrt(a * a + b * b);  // neither square overflows, nor matters where it underflows
    if (a == 0 || std::isinf(a))
        return a;
    double ratio = b / a;
    return a * std::sqrt(1 + ratio * ratio);
}

double portable_arg(std::complex<double> v)
{
    double y = v.imag(), x = v.real();
    double a = std::fabs(y), b = std::fabs(x);
    if (is_special(a) || is_special(b) || (a == 0 && b == 0))
        return std::arg(v);  // the cases C's atan2 fixes exactly
    // atan t for t = min / max in [0, 1]; above tan(pi/12), atan t = pi/6 + atan((t sqrt3 - 1) / (t + sqrt3)),
    // leaving |u| <= tan(pi/12) for atan u = u - u^3/3 + u^5/5 - ..., fifteen terms.
    double t = std::min(a, b) / std::max(a, b), offset = 0;
    if (t > 0.2679491924311227) {
        t = (t * std::numbers::sqrt3 - 1) / (t + std::numbers::sqrt3);
        offset = std::numbers::pi / 6;
    }
    double t2 = t * t, series = 1.0 / 29;
    for (int k = 13; k >= 0; --k)
        series = (k % 2 == 0 ? 1.0 : -1.0) / (2 * k + 1) + series * t2;
    double angle = offset + t * series;
    if (a > b)
        angle = std::numbers::pi / 2 - angle;
    if (x < 0)
        angle = std::numbers::pi - angle;
    return std::signbit(y) ? -angle : angle;
}

double portable_log(double x)
{
    if (!(x > 0) || std::isinf(x))
        return std::log(x);  // -inf, NaN or inf, the same everywhere
    int e = 0;
    double ln_m = log_of_mantissa(x, e);
    // ln 2 as a sum of two doubles, the first of 40 bits, so that e times it is exact.
    const double ln2_high = 0.6931471805592082, ln2_low = 7.371002565167799e-13;
    return e * ln2_high + (ln_m + e * ln2_low);
}

double portable_log10(double x)
{
    if (!(x > 0) || std::isinf(x))
        return std::log10(x);
    int e = 0;
    double ln_m = log_of_mantissa(x, e);
    const double log10_2_high = 0.301029995663157, log10_2_low = 8.241712586023572e-13;
    return e * log10_2_high + (ln_m * std::numbers::log10e + e * log10_2_low);
}

double portable_log1p(double x)
{
    // log(u) (x / (u - 1)) with u = 1 + x corrects the rounding of u to first order.
    double u = 1 + x;
    if (u == 1 || !(u > 0) || std::isinf(u))
        return u == 1 ? x : std::log1p(x);
    return portable_log(u) * (x / (u - 1));
}

double portable_exp(double x)
{
    if (std::isnan(x))
        return x;
    if (x > 709.8)
        return std::numeric_limits<double>::infinity();
    if (x < -745.2)
        return 0;
    // x = k ln2 + r, |r| <= ln2 / 2, with ln 2 in two parts, the first of 40 bits (k has at most 11).
    const double ln2_high = 0.6931471805592082, ln2_low = 7.371002565167799e-13;
    double k = nearest_integer(x / std::numbers::ln2);
    double r = (x - k * ln2_high) - k * ln2_low;
    double series = 1;
    for (int n = 16; n >= 1; --n)
        series = 1 + series * r / n;
    // In two steps, so that 2^k is a double even where exp x is subnormal or near the largest. Each product
    // with a power of two is the exact value rounded once, as std::ldexp gives it.
    int half = static_cast<int>(k) / 2;
    return series * power_of_two(half) * power_of_two(static_cast<int>(k) - half);
}

double portable_expm1(double x)
{
    if (std::fabs(x) >= std::numbers::ln2 || std::isnan(x))
        return portable_exp(x) - 1;  // no cancellation worth a digit
    double series = 1;
    for (int n = 18; n >= 2; --n)
        series = 1 + series * x / n;
    return x * series;
}

double portable_sin(double x)
{
    if (is_special(x) || x == 0)
        return std::sin(x);  // NaN, or a zero with its sign
    if (std::fabs(x) <= std::numbers::pi / 4)
        return sin_kernel(x);
    double r = 0;
    int q = quadrant(x, r);
    return sin_in_quadrant(q, r);
}

double portable_cos(double x)
{
    if (is_special(x))
        return std::cos(x);
    double r = 0;
    int q = quadrant(x, r);
    return cos_in_quadrant(q, r);
}

// portable_cos and portable_sin of one reduction of the phase.
std::complex<double> portable_polar(double magnitude, double phase)
{
    if (is_special(phase) || phase == 0 || std::fabs(phase) <= std::numbers::pi / 4)
        return {magnitude * portable_cos(phase), magnitude * portable_sin(phase)};
    double r = 0;
    int q = quadrant(phase, r);
    return {magnitude * cos_in_quadrant(q, r), magnitude * sin_in_quadrant(q, r)};
}

}  // namespace tarrowby
