// A driver's sound as it leaves the flat front of its box, heard by a
// listener: first-order edge diffraction of the front's outline, and the
// driver's own path to the listener.
//
// The driver is a point source on the front. Its sound in half space (an
// infinite front) reaches every element i of the outline, which re-radiates
// -1/2 of it, weighted by the angle dphi_i the element subtends at the source
// and by spherical spreading to the listener. Against the same source in half
// space at the same point:
//
//     H(f) = 1 - 1/2 sum_i (dphi_i / 2 pi) (r_s / d_i) e^(-jk (rho_i + d_i - r_s)),
//
// rho_i from the source to the element, d_i from the element to the
// listener, r_s from the source to the listener, k = 2 pi f / c with c =
// 343 m/s. At low frequencies every term is in phase and H tends to
// 1 - 1/2 (r_s / d): -6 dB for a listener far away (the baffle step); at high
// frequencies the terms average out and H ripples about 1. The method is
// J. Vanderkooy's, "A simple theory of cabinet edge diffraction", J. Audio
// Eng. Soc. 39(12), 1991. What it leaves out: the box's depth and its sides,
// a cone's beaming above ka ~ 1 (the source is a point) and rounded edges.
#pragma once

#include <complex>
#include <map>
#include <memory>
#include <vector>

#include "changes/changes.h"
#include "types/network.h"

namespace tarrowby {

using complex = std::complex<double>;

// On the front: metres from its lower left corner as one faces it, x to the right, y up.
struct FrontPoint {
    double x;
    double y;
};

// In front of it: z metres out along the front's normal.
struct SpacePoint {
    double x;
    double y;
    double z;
};

// The listener: `distance` metres from the reference point, at a horizontal
// angle positive to the right as one faces the front, and a vertical one
// positive upward (degrees, each within +-90).
struct Listener {
    double distance_m = 2;
    double horizontal_deg = 0;
    double vertical_deg = 0;
};

// Where the listener is.
SpacePoint listener_position(FrontPoint reference, const Listener& listener);

// The diffraction H(f) of a closed outline (a polygon, its corners in
// counter-clockwise order) for a point source on or within it, heard at a
// point in front. Built once for a source, a listener and an outline: the
// outline is cut into elements of a millimetre at most (shorter near the
// source), each element's angle, distances and weight worked out there, and
// the elements gathered by their path rho + d - r_s into bins 2 mm wide, each
// bin holding the moments of its elements' paths about its centre. Asked at
// a frequency, it sums the bins (each a short series in k) along the path by
// Horner's rule: a few thousand multiplications and two sines and cosines,
// without allocating, however long the outline.
class EdgeDiffraction {
public:
    EdgeDiffraction(const std::vector<FrontPoint>& outline, FrontPoint source, SpacePoint listener);

    complex at(double hz) const;
    // Its limit at 0 Hz: 1 - 1/2 sum_i (dphi_i / 2 pi) (r_s / d_i), real.
    double at_zero_hz() const { return at_zero_; }

    // The moments of a bin's elements: sum of weight x offset^p for p = 0 to
    // 5, the offset of each element's path from the bin's centre; and the sum
    // of weight x spread^2, the spread of rho + d along each element, for the
    // element's own length (sin(x) / x = 1 - x^2 / 6 ...).
    struct Bin {
        double moments[6] = {0, 0, 0, 0, 0, 0};
        double spread = 0;
    };

private:
    void add_elements(FrontPoint source, SpacePoint listener, double r_s, FrontPoint a, FrontPoint b, double from,
                      double to, int depth);
    void add_element(double weight, double path, double spread);

    std::vector<Bin> bins_;  // one each 2 mm of path, the first's centre at 0
    double own_point_ = 0;   // the weight of the outline through the source itself
    double at_zero_ = 1;
};

// A driver on a rectangular front of width x height metres, heard by the
// listener: its diffraction times its path against the reference point's,
// r_ref / r_s in level and (r_s - r_ref) / c in delay. Worked out once at the
// analysis frequencies (response_frequencies) and kept; any other frequency
// is worked out when asked.
class DriverOnBaffle : public SoundEffect {
public:
    DriverOnBaffle(double width_m, double height_m, FrontPoint driver, FrontPoint reference, const Listener& listener);

    // What the baffle does to the driver's sound at a frequency: a gain to multiply it by.
    complex gain(double hz) const override;
    // The diffraction alone, H(f).
    complex diffraction(double hz) const { return edges_.at(hz); }
    // What the front takes off the driver's level at low frequencies against
    // half space: -20 log10 H(0), in dB.
    double step_db() const;
    double path_m() const { return path_m_; }  // r_s - r_ref

private:
    complex worked_out(double hz) const;

    EdgeDiffraction edges_;
    double level_;   // r_ref / r_s
    double path_m_;  // r_s - r_ref
    std::vector<double> hz_;
    std::vector<complex> gains_;  // at hz_
};

// A driver's centre on the front, metres from its lower left corner.
struct BafflePlace {
    std::string role;
    double x_m;
    double y_m;
};

// The builder's change that puts the drivers on the front of their box: a
// front width x height metres, each driver's place on it and the listener,
// the reference point the centre of the tweeter (or of the highest-frequency
// driver placed). Each driver's sound on the front is worked out once, when
// the change is made, and every network it is applied to plays it: a
// SoundEffect on each driver (its response file, if any, is its half-space
// response).
class BaffleMount : public BuilderChange {
public:
    // Throws std::invalid_argument for a role that is no driver's.
    BaffleMount(double width_m, double height_m, std::vector<BafflePlace> places, Listener listener);

    void apply(ChangedNetwork& changed) const override;
    std::string note(const NetworkDescription& network, const DesignValues& values) const override;
    const char* json_list() const override { return "baffle"; }
    nlohmann::ordered_json json() const override;

    double width_m() const { return width_m_; }
    // The driver of that role on the front, or nullptr.
    const DriverOnBaffle* driver(const std::string& role) const;
    const std::string& reference_role() const { return reference_; }

private:
    double width_m_;
    double height_m_;
    std::vector<BafflePlace> places_;
    Listener listener_;
    std::string reference_;
    std::map<std::string, std::shared_ptr<const DriverOnBaffle>> on_baffle_;
};

// Baffle step compensation: a coil Lb in parallel with a resistor Rb, in
// series at the input of a driver's section, for a driver of typed impedance
// Z: Rb = Z (10^(db/20) - 1), the shelf's depth, and
// Lb = Rb sqrt(Z / (Z + Rb)) / (2 pi f3), f3 = 115 / W for a front W metres
// wide, the shelf's centre at the step's usual centre. Parts named Rb_ROLE
// and Lb_ROLE; the section's ends on the amplifier's + move to the node
// ROLE_bsc.
class StepCompensation : public BuilderChange {
public:
    StepCompensation(std::string role, float db, float ohms, float mh)
        : role(std::move(role)), db(db), ohms(ohms), mh(mh)
    {}
    // The compensation for a driver of `ohms` on a front `width_m` wide.
    static StepCompensation shelf(const std::string& role, float ohms, float db, double width_m);

    // Throws std::invalid_argument for a section that feeds another driver too.
    void apply(ChangedNetwork& changed) const override;
    std::vector<std::string> parts_added() const override;
    std::string note(const NetworkDescription& network, const DesignValues& values) const override;
    const char* json_list() const override { return "baffle_step_compensations"; }
    nlohmann::ordered_json json() const override;

    std::string role;
    float db;
    float ohms;  // Rb, as worked out, before any --set of it
    float mh;    // Lb
};
std::string compensation_resistor(const std::string& role);  // "Rb_woofer"
std::string compensation_coil(const std::string& role);      // "Lb_woofer"

// The rectangle's corners, counter-clockwise from the lower left.
std::vector<FrontPoint> rectangle(double width_m, double height_m);

}  // namespace tarrowby
