/*
 * Holds the portable logarithms, exponentials, sine, cosine, magnitude and argument to within a
 * few units in the last place of the C library. A table pairs each one-argument function with a
 * long double reference and a range; random arguments go through both, and the worst distance is
 * judged once per row. Sine and cosine have references with a reduction of their own, tested again
 * where that reduction matters most. Zeros, infinities, NaN and subnormals are compared exactly
 * instead, since a distance says little there.
 */
#include "types/portable_maths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace tarrowby {
namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double smallest = std::numeric_limits<double>::denorm_min();

// How many units in the last place of the reference (rounded to double) the value is away from it.
double ulps_apart(double value, long double reference)
{
    // The reference is rounded first, so a correctly rounded result counts as 0 although it
    // differs from the long double. Equal infinities leave here too; further down they would give
    // inf - inf, a NaN.
    double rounded = static_cast<double>(reference);
    if (value == rounded)
        return 0;
    // The gap is measured away from zero, which at a power of two is the wider one: 2^-52 for 1.0,
    // where the gap below is 2^-53. For a reference of 0 it is the smallest subnormal, so nothing
    // is divided by zero.
    double ulp = std::nextafter(std::fabs(rounded), inf) - std::fabs(rounded);
    // The distance is taken from the unrounded reference, so it may be a fraction.
    return static_cast<double>(std::fabs(static_cast<long double>(value) - reference) / ulp);
}

// sin and cos in long double, the argument reduced here in long double by parts of pi / 2 whose products
// with a whole number below 2^21 are exact: mingw-w64's sinl and cosl (the x87's fsin) reduce by a pi
// of 66 bits and miss near multiples of pi / 2 by far more than the functions under test.
long double reduced(long double x, int& quadrant)
{
    const long double part1 = static_cast<long double>(1.5707963267341256),
                      part2 = static_cast<long double>(6.077100506303966e-11),
                      part3 = 2.02226624879595073239968462009e-21L;
    // The nearest whole number leaves a remainder of about pi / 4 at most. The table's largest
    // argument, 1.6e6, gives a k near 1.02 million, below the 2^21 (2,097,152) that the parts
    // allow.
    long double k = std::nearbyint(x / (part1 + part2));
    // fmod keeps the sign of k, so 4 is added before the last remainder: k = -1 gives 3, and k =
    // -4 gives 4, then 0. Taking fmod before the cast keeps the value within an int.
    quadrant = static_cast<int>(std::fmod(k, 4.0L) + 4) % 4;
    // The largest part goes first: it cancels most of x, and the smaller parts then correct a
    // small remainder. Adding the parts up beforehand would round the last ones away.
    return ((x - k * part1) - k * part2) - k * part3;
}

long double reference_sin(long double x)
{
    int quadrant = 0;
    long double r = reduced(x, quadrant);
    // For x = 2, k is 1 and r is 0.4292, so quadrant 1 gives cos(0.4292) = 0.9093, which is
    // sin(2).
    return quadrant == 0 ? std::sin(r) : quadrant == 1 ? std::cos(r) : quadrant == 2 ? -std::sin(r) : -std::cos(r);
}

long double reference_cos(long double x)
{
    int quadrant = 0;
    long double r = reduced(x, quadrant);
    return quadrant == 0 ? std::cos(r) : quadrant == 1 ? -std::sin(r) : quadrant == 2 ? -std::cos(r) : std::sin(r);
}

struct Function {
    std::string name;
    std::function<double(double)> portable;
    std::function<long double(long double)> reference;  // the C library's in long double, a separate method
    // A log-uniform row needs a low above zero, as the logarithm of both bounds is taken.
    double low, high;                                   // the random arguments: uniform, or log-uniform
    bool log_uniform;
};

const std::vector<Function>& functions()
{
    // The lambdas choose the long double overloads by their argument's type. The bounds of exp
    // stay just inside its finite, nonzero results: it overflows a little above 709.78, and at
    // -745 still gives the smallest subnormal.
    static const std::vector<Function> table = {
        {"log", portable_log, [](long double x) { return std::log(x); }, 1e-320, 1e308, true},
        {"log10", portable_log10, [](long double x) { return std::log10(x); }, 1e-320, 1e308, true},
        {"log1p", portable_log1p, [](long double x) { return std::log1p(x); }, 1e-300, 1e300, true},
        {"log1p near -1", portable_log1p, [](long double x) { return std::log1p(x); }, -0.9999999, 0.5, false},
        {"exp", portable_exp, [](long double x) { return std::exp(x); }, -745, 709.7, false},
        {"exp small", portable_exp, [](long double x) { return std::exp(x); }, 1e-300, 1, true},
        {"expm1", portable_expm1, [](long double x) { return std::expm1(x); }, -40, 709, false},
        {"expm1 small", portable_expm1, [](long double x) { return std::expm1(x); }, 1e-300, 0.7, true},
        {"sin", portable_sin, reference_sin, -1.6e6, 1.6e6, false},
        {"sin small", portable_sin, reference_sin, 1e-300, 1, true},
        {"cos", portable_cos, reference_cos, -1.6e6, 1.6e6, false},
        {"cos small", portable_cos, reference_cos, 1e-300, 1, true},
    };
    return table;
}

TEST(PortableMaths, IsWithinFourUlpsOfTheLibraryOverWideRandomRanges)
{
    std::mt19937_64 random(20261225);
    for (const Function& f : functions()) {
        // For a log-uniform row the bounds are logarithms and exp turns each draw back into an
        // argument, so every power of ten gets an equal share. Uniform draws from 1e-300 to 1
        // would hardly ever be small.
        std::uniform_real_distribution<double> uniform(f.log_uniform ? std::log(f.low) : f.low,
                                                       f.log_uniform ? std::log(f.high) : f.high);
        double worst = 0, worst_at = 0;
        for (int i = 0; i < 200000; ++i) {
            double x = f.log_uniform ? std::exp(uniform(random)) : uniform(random);
            double apart = ulps_apart(f.portable(x), f.reference(x));
            if (apart > worst)
                worst = apart, worst_at = x;
        }
        EXPECT_LE(worst, 4) << f.name << " at " << worst_at;
    }
}

TEST(PortableMaths, ReadsNearMultiplesOfHalfPiAndAtTheTwiddlesAngles)
{
    // Where sine or cosine is near zero its relative error shows the reduction's.
    for (int k = -4000; k <= 4000; ++k) {
        // The product is a rounded multiple of pi / 2, so the result is tiny but seldom zero: for
        // k = 1 the cosine is about 6.1e-17.
        double x = k * 1.5707963267948966;
        EXPECT_LE(ulps_apart(portable_sin(x), reference_sin(x)), 4) << x;
        EXPECT_LE(ulps_apart(portable_cos(x), reference_cos(x)), 4) << x;
    }
    for (int k = 0; k < 4096; ++k) {
        // The angles run from 0 to just short of pi in steps of 2 pi / 8192, with a limit of 2
        // instead of 4.
        double x = 2 * 3.141592653589793 * k / 8192;
        EXPECT_LE(ulps_apart(portable_sin(x), reference_sin(x)), 2) << x;
        EXPECT_LE(ulps_apart(portable_cos(x), reference_cos(x)), 2) << x;
    }
}

TEST(PortableMaths, GivesTheLibrarysValuesAtTheEdges)
{
    struct Case {
        const char* call;
        double value, expected;
    };
    // Squaring 3e300 would overflow and squaring a subnormal would give 0, so the magnitude cases
    // fail for a plain root of the sum of squares.
    const Case cases[] = {
        {"log 0", portable_log(0), -inf},
        {"log -0", portable_log(-0.0), -inf},
        {"log 1", portable_log(1), 0},
        {"log inf", portable_log(inf), inf},
        {"log smallest subnormal", portable_log(smallest), -744.4400719213812},
        {"log largest", portable_log(std::numeric_limits<double>::max()), 709.782712893384},
        {"log10 1000", portable_log10(1000), 3},
        {"log1p 0", portable_log1p(0), 0},
        {"log1p -1", portable_log1p(-1), -inf},
        {"log1p tiny", portable_log1p(1e-300), 1e-300},
        {"exp 0", portable_exp(0), 1},
        {"exp -inf", portable_exp(-inf), 0},
        {"exp inf", portable_exp(inf), inf},
        {"exp 709.79 overflows", portable_exp(709.79), inf},
        {"exp -746 underflows", portable_exp(-746), 0},
        {"exp -745 is the smallest subnormal", portable_exp(-745), smallest},
        {"expm1 0", portable_expm1(0), 0},
        {"expm1 tiny", portable_expm1(1e-300), 1e-300},
        {"expm1 -inf", portable_expm1(-inf), -1},
        {"expm1 inf", portable_expm1(inf), inf},
        {"sin 0", portable_sin(0), 0},
        {"sin tiny subnormal", portable_sin(smallest), smallest},
        {"cos 0", portable_cos(0), 1},
        {"abs 3 4i", portable_abs({3, 4}), 5},
        {"abs of huge", portable_abs({3e300, 4e300}), 5e300},
        {"abs of subnormals", portable_abs({3 * smallest, 4 * smallest}), 5 * smallest},
        {"abs inf nan", portable_abs({inf, nan}), inf},
        {"arg -1", portable_arg({-1, 0}), 3.141592653589793},
        {"arg -1 -0i", portable_arg({-1, -0.0}), -3.141592653589793},
        {"arg i", portable_arg({0, 1}), 1.5707963267948966},
        {"arg 0", portable_arg({0, 0}), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.value, c.expected) << c.call;
    // The table's comparison takes -0.0 and 0.0 as equal, so the sign of a zero needs its own
    // check, as does NaN, which equals nothing.
    EXPECT_TRUE(std::signbit(portable_sin(-0.0)));
    EXPECT_TRUE(std::signbit(portable_log1p(-0.0)));
    for (double x : {-1.0, nan})
        EXPECT_TRUE(std::isnan(portable_log(x))) << x;
    for (auto f : {portable_exp, portable_expm1, portable_sin, portable_cos, portable_log1p})
        EXPECT_TRUE(std::isnan(f(nan)));
    EXPECT_TRUE(std::isnan(portable_sin(inf)));
    EXPECT_TRUE(std::isnan(portable_cos(-inf)));
    EXPECT_TRUE(std::isnan(portable_abs({nan, 1})));
    EXPECT_TRUE(std::isnan(portable_arg({nan, 1})));
}

TEST(PortableMaths, ArgIsWithinFourUlpsOfTheLibraryInEveryQuadrant)
{
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> exponent(-300, 300), sign(-1, 1);
    double worst = 0;
    for (int i = 0; i < 200000; ++i) {
        double x = std::copysign(std::pow(10.0, exponent(random)), sign(random));
        // Odd draws spread y from 1e-300 to 1e300, even ones only from 1e-3 to 1e3; the second
        // distribution serves for its sign alone.
        double y = std::copysign(std::pow(10.0, exponent(random) / (i % 2 ? 1 : 100)), sign(random));
        worst = std::max(worst, ulps_apart(portable_arg({x, y}), std::atan2(y, x)));
        worst = std::max(worst, ulps_apart(portable_abs({x, y}), std::hypot(x, y)));
    }
    EXPECT_LE(worst, 4);
}

}  // namespace
}  // namespace tarrowby
