#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "analysis/baffle.h"

namespace tarrowby {
namespace {

constexpr double c = 343;
constexpr double pi = std::numbers::pi;

double db(std::complex<double> v) { return 20 * std::log10(std::abs(v)); }

// 1/6 octave from 20 Hz to 20 kHz.
std::vector<double> sixth_octaves()
{
    std::vector<double> hz;
    for (double f = 20; f < 20001; f *= std::pow(2.0, 1 / 6.0))
        hz.push_back(f);
    return hz;
}

// The test's own sum over the outline of a rectangle: elements of `step`
// metres, each at its middle, weighted by the angle it subtends at the
// source; for a source on a side, what that side would subtend as the source
// came close (the angle the others leave of 2 pi) at the source itself.
std::complex<double> brute_force(double w, double h, FrontPoint s, SpacePoint l, double hz, double step = 1e-4)
{
    const double corners[4][2] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    double rs = std::sqrt((l.x - s.x) * (l.x - s.x) + (l.y - s.y) * (l.y - s.y) + l.z * l.z);
    double k = 2 * pi * hz / c;
    std::complex<double> sum = 0;
    double subtended = 0;
    for (int side = 0; side < 4; ++side) {
        double ax = corners[side][0], ay = corners[side][1];
        double bx = corners[(side + 1) % 4][0], by = corners[(side + 1) % 4][1];
        int n = static_cast<int>(std::ceil(std::hypot(bx - ax, by - ay) / step));
        for (int i = 0; i < n; ++i) {
            double px = ax + (bx - ax) * i / n, py = ay + (by - ay) * i / n;
            double qx = ax + (bx - ax) * (i + 1) / n, qy = ay + (by - ay) * (i + 1) / n;
            double angle = std::atan2((px - s.x) * (qy - s.y) - (py - s.y) * (qx - s.x),
                                      (px - s.x) * (qx - s.x) + (py - s.y) * (qy - s.y));
            double mx = (px + qx) / 2, my = (py + qy) / 2;
            double rho = std::hypot(mx - s.x, my - s.y);
            double d = std::sqrt((l.x - mx) * (l.x - mx) + (l.y - my) * (l.y - my) + l.z * l.z);
            sum += angle / (2 * pi) * rs / d * std::polar(1.0, -k * (rho + d - rs));
            subtended += angle;
        }
    }
    return 1.0 - (sum + (2 * pi - subtended) / (2 * pi)) / 2.0;
}

// A source at the centre of a circle of radius R (a polygon of 4096 corners),
// the listener r out on the axis: H = 1 - 1/2 (r / D) e^(-jk (R + D - r)),
// D = sqrt(r^2 + R^2).
TEST(BaffleTest, CircularOutlineFollowsItsClosedForm)
{
    const double radius = 0.3;
    std::vector<FrontPoint> circle;
    for (int i = 0; i < 4096; ++i)
        circle.push_back({radius * std::cos(2 * pi * i / 4096), radius * std::sin(2 * pi * i / 4096)});
    for (double r : {1.0, 2.0, 10.0}) {
        EdgeDiffraction edges(circle, {0, 0}, {0, 0, r});
        double big_d = std::sqrt(r * r + radius * radius);
        EXPECT_NEAR(edges.at_zero_hz(), 1 - r / big_d / 2, 1e-6);
        for (double hz : sixth_octaves()) {
            double k = 2 * pi * hz / c;
            std::complex<double> expected = 1.0 - r / big_d / 2 * std::polar(1.0, -k * (radius + big_d - r));
            std::complex<double> got = edges.at(hz);
            EXPECT_NEAR(db(got), db(expected), 0.002) << r << " m, " << hz << " Hz";
            EXPECT_NEAR(std::arg(got / expected) * 180 / pi, 0, 0.02) << r << " m, " << hz << " Hz";
        }
    }
}

// The outline cut finely enough that a far finer sum of the test's own moves
// no level by 0.005 dB, on the axis and off it, a driver near an edge and on it.
TEST(BaffleTest, OutlineIsCutFinelyEnoughUpTo20kHz)
{
    struct Case {
        double w, h;
        FrontPoint driver;
        Listener listener;
    };
    const Case cases[] = {
        {0.40, 0.64, {0.20, 0.44}, {2, 0, 0}},    {0.40, 0.64, {0.20, 0.44}, {10, 0, 0}},
        {0.25, 1.00, {0.05, 0.90}, {2, 30, 10}},  {0.40, 0.64, {0.01, 0.30}, {1, 0, 0}},
        {0.20, 0.30, {0.10, 0.15}, {3, -45, 20}}, {0.30, 0.40, {0.00, 0.20}, {2, 0, 0}},
    };
    for (const Case& test : cases) {
        SpacePoint heard = listener_position(test.driver, test.listener);
        EdgeDiffraction edges(rectangle(test.w, test.h), test.driver, heard);
        for (double hz : sixth_octaves())
            EXPECT_NEAR(db(edges.at(hz)), db(brute_force(test.w, test.h, test.driver, heard, hz)), 0.005)
                << test.w << " x " << test.h << " at " << hz << " Hz";
    }
}

TEST(BaffleTest, ListenerIsAtItsAnglesFromTheReference)
{
    SpacePoint ahead = listener_position({0.1, 0.2}, {2, 0, 0});
    EXPECT_DOUBLE_EQ(ahead.x, 0.1);
    EXPECT_DOUBLE_EQ(ahead.y, 0.2);
    EXPECT_DOUBLE_EQ(ahead.z, 2);
    SpacePoint aside = listener_position({0, 0}, {2, 30, 0});
    EXPECT_NEAR(aside.x, 1, 1e-15);
    EXPECT_NEAR(aside.z, std::sqrt(3.0), 1e-15);
    SpacePoint above = listener_position({0, 0}, {2, 0, 30});
    EXPECT_NEAR(above.y, 1, 1e-15);
    EXPECT_NEAR(above.z, std::sqrt(3.0), 1e-15);
}

// A front whose step lies above 10 kHz: the listener far off hears half of
// the source below 300 Hz, -6.02 dB.
TEST(BaffleTest, TinyFrontHalvesTheSoundBelowItsStep)
{
    EdgeDiffraction edges(rectangle(0.01, 0.01), {0.005, 0.005}, {0.005, 0.005, 10});
    for (double hz = 20; hz <= 300; hz *= 1.2)
        EXPECT_NEAR(db(edges.at(hz)), 20 * std::log10(0.5), 0.01) << hz << " Hz";
}

// A front whose step lies far below 20 Hz gives back half space above 100 Hz.
TEST(BaffleTest, HugeFrontIsHalfSpace)
{
    EdgeDiffraction edges(rectangle(60, 50), {25, 22}, {25, 22, 2});
    for (double hz : sixth_octaves())
        if (hz >= 100) {
            EXPECT_NEAR(db(edges.at(hz)), 0, 0.2) << hz << " Hz";
            EXPECT_NEAR(std::arg(edges.at(hz)) * 180 / pi, 0, 2.5) << hz << " Hz";
        }
}

// Drivers at mirrored places, the listener on the mirror's axis: the same
// sound, in level and in phase.
TEST(BaffleTest, MirroredDriversSoundAlike)
{
    for (SpacePoint heard : {SpacePoint{0.2, 0.3, 2}, SpacePoint{0.2, 1.5, 1}, SpacePoint{0.2, -0.4, 3}}) {
        EdgeDiffraction left(rectangle(0.4, 0.64), {0.12, 0.5}, heard);
        EdgeDiffraction right(rectangle(0.4, 0.64), {0.28, 0.5}, heard);
        for (double hz : sixth_octaves()) {
            EXPECT_NEAR(db(left.at(hz)), db(right.at(hz)), 1e-9) << hz << " Hz";
            EXPECT_NEAR(std::arg(left.at(hz) / right.at(hz)), 0, 1e-9) << hz << " Hz";
        }
    }
}

// A driver's gain: its diffraction, r_ref / r_s and the delay (r_s - r_ref) / c,
// on the grid it keeps and off it alike.
TEST(BaffleTest, DriverGainIsItsDiffractionAndItsPath)
{
    FrontPoint tweeter{0.2, 0.5}, woofer{0.2, 0.2};
    Listener listener{2, 15, -10};
    DriverOnBaffle on_baffle(0.4, 0.64, woofer, tweeter, listener);
    SpacePoint heard = listener_position(tweeter, listener);
    double r_s = std::sqrt((heard.x - woofer.x) * (heard.x - woofer.x) + (heard.y - woofer.y) * (heard.y - woofer.y) +
                           heard.z * heard.z);
    EXPECT_NEAR(on_baffle.path_m(), r_s - 2, 1e-12);
    for (double hz : {20.0, 20 * std::pow(2.0, 100 / 24.0), 1234.5, 20000.0}) {
        std::complex<double> expected =
            brute_force(0.4, 0.64, woofer, heard, hz) * (2 / r_s) * std::polar(1.0, -2 * pi * hz * (r_s - 2) / c);
        EXPECT_NEAR(db(on_baffle.gain(hz)), db(expected), 0.005) << hz << " Hz";
        EXPECT_NEAR(std::arg(on_baffle.gain(hz) / expected) * 180 / pi, 0, 0.1) << hz << " Hz";
    }
    // At 2 m the front takes 20 log10 (1 - 1/2 r_s / d) off at low frequencies, some 5.9 dB.
    EXPECT_NEAR(on_baffle.step_db(), -db(brute_force(0.4, 0.64, woofer, heard, 0.01)), 1e-3);
}

}  // namespace
}  // namespace tarrowby
