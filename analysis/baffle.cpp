#include "analysis/baffle.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include "analysis/circuit.h"
#include "types/builder_changes.h"
#include "types/portable_maths.h"

namespace tarrowby {

namespace {
constexpr double two_pi = 2 * std::numbers::pi;
// The highest frequency the outline is cut finely enough for.
constexpr double highest_hz = 20000;
// Elements no longer than a wavelength over this: the measured point past
// which the response moves by less than 0.005 dB anywhere up to 20 kHz
// (tests/baffle_test.cpp).
constexpr double elements_per_wavelength = 8;

constexpr double longest_element_m = 0.01;
constexpr double nearness_share = 0.25;

double length_needed(double hz) { return std::min(longest_element_m, speed_of_sound / hz / elements_per_wavelength); }

double distance(FrontPoint a, SpacePoint b)
{
    double dx = b.x - a.x, dy = b.y - a.y;
    return std::sqrt(dx * dx + dy * dy + b.z * b.z);
}

double distance(FrontPoint a, FrontPoint b)
{
    double dx = b.x - a.x, dy = b.y - a.y;
    return std::sqrt(dx * dx + dy * dy);
}

// sin(x) / x; by its series where x is small, as it is for every element fine enough.
double sinc(double x)
{
    if (std::abs(x) > 0.5)
        return portable_sin(x) / x;
    double x2 = x * x;
    return 1 - x2 / 6 * (1 - x2 / 20 * (1 - x2 / 42 * (1 - x2 / 72)));
}

// From a point to the nearest point of the piece p-q.
double distance_to_piece(FrontPoint source, FrontPoint p, FrontPoint q)
{
    double ex = q.x - p.x, ey = q.y - p.y;
    double t = std::clamp(((source.x - p.x) * ex + (source.y - p.y) * ey) / (ex * ex + ey * ey), 0.0, 1.0);
    return distance(source, FrontPoint{p.x + t * ex, p.y + t * ey});
}

double radians(double degrees) { return degrees * std::numbers::pi / 180; }
}

SpacePoint listener_position(FrontPoint reference, const Listener& listener)
{
    double h = radians(listener.horizontal_deg), v = radians(listener.vertical_deg), r = listener.distance_m;
    return {reference.x + r * portable_sin(h) * portable_cos(v), reference.y + r * portable_sin(v),
            r * portable_cos(h) * portable_cos(v)};
}

std::vector<FrontPoint> rectangle(double width_m, double height_m)
{
    return {{0, 0}, {width_m, 0}, {width_m, height_m}, {0, height_m}};
}

// The piece of side a-b from t = from to t = to as elements: halved while it
// is longer than a share of its distance from the source, so that the
// elements near the source are as short as its nearness needs.
void EdgeDiffraction::add_elements(Cutting& cutting, FrontPoint source, SpacePoint listener, double r_s, FrontPoint a,
                                   FrontPoint b, double from, double to, int depth) const
{
    FrontPoint p{a.x + from * (b.x - a.x), a.y + from * (b.y - a.y)};
    FrontPoint q{a.x + to * (b.x - a.x), a.y + to * (b.y - a.y)};
    double length = distance(p, q);
    if (depth < 40 && length > nearness_share * distance_to_piece(source, p, q)) {
        double middle = (from + to) / 2;
        add_elements(cutting, source, listener, r_s, a, b, from, middle, depth + 1);
        add_elements(cutting, source, listener, r_s, a, b, middle, to, depth + 1);
        return;
    }
    cutting.longest_m = std::max(cutting.longest_m, length);
    double rho_p = distance(source, p), rho_q = distance(source, q);
    double ux = p.x - source.x, uy = p.y - source.y, vx = q.x - source.x, vy = q.y - source.y;
    double angle = portable_arg(complex(ux * vx + uy * vy, ux * vy - uy * vx));
    // The middle of the element by angle: the bisector at the source divides
    // it in the ratio of the distances to its ends.
    double t = rho_p / (rho_p + rho_q);
    FrontPoint m{p.x + t * (q.x - p.x), p.y + t * (q.y - p.y)};
    double d = distance(m, listener);
    double spread = (rho_q + distance(q, listener)) - (rho_p + distance(p, listener));
    cutting.elements.push_back({angle / two_pi * r_s / d, distance(source, m) + d - r_s, spread});
}

EdgeDiffraction::Cutting EdgeDiffraction::cut(const std::vector<FrontPoint>& outline, FrontPoint source,
                                              SpacePoint listener, double length) const
{
    Cutting cutting{0, {}};
    double r_s = distance(source, listener);
    for (std::size_t c = 0; c < outline.size(); ++c) {
        FrontPoint a = outline[c], b = outline[(c + 1) % outline.size()];
        double side = distance(a, b);
        // A side on a line through the source subtends no angle there: the source's own point takes it (below).
        double across = (b.x - a.x) * (source.y - a.y) - (b.y - a.y) * (source.x - a.x);
        if (side == 0 || std::abs(across) <= 1e-12 * side * side)
            continue;
        auto pieces = static_cast<std::size_t>(std::ceil(side / length));
        for (std::size_t i = 0; i < pieces; ++i) {
            double from = static_cast<double>(i) / static_cast<double>(pieces);
            double to = static_cast<double>(i + 1) / static_cast<double>(pieces);
            add_elements(cutting, source, listener, r_s, a, b, from, to, 0);
        }
    }
    return cutting;
}

EdgeDiffraction::EdgeDiffraction(const std::vector<FrontPoint>& outline, FrontPoint source, SpacePoint listener)
{
    if (outline.size() < 3)
        throw std::invalid_argument("an outline has three corners at least");
    double longest_side = 0;
    for (std::size_t c = 0; c < outline.size(); ++c)
        longest_side = std::max(longest_side, distance(outline[c], outline[(c + 1) % outline.size()]));
    // Four elements on the longest side at first, then each cutting twice as fine as the one before.
    for (double length = longest_side / 4;; length /= 2) {
        cuttings_.push_back(cut(outline, source, listener, length));
        if (cuttings_.back().longest_m <= length_needed(highest_hz))
            break;
    }
    double weights = 0;
    for (const Element& element : cuttings_.back().elements)
        weights += element.weight;
    // The angle the outline subtends at the source, 2 pi within it; on its
    // edge, what the sides through the source would subtend as it came close
    // lies at the source's own point: rho = 0, d = r_s.
    double subtended = 0;
    for (std::size_t c = 0; c < outline.size(); ++c) {
        FrontPoint p = outline[c], q = outline[(c + 1) % outline.size()];
        double ux = p.x - source.x, uy = p.y - source.y, vx = q.x - source.x, vy = q.y - source.y;
        double across = (q.x - p.x) * (source.y - p.y) - (q.y - p.y) * (source.x - p.x);
        double side = distance(p, q);
        if (side == 0 || std::abs(across) <= 1e-12 * side * side)
            continue;
        subtended += portable_arg(complex(ux * vx + uy * vy, ux * vy - uy * vx));
    }
    own_point_ = std::max(0.0, 1 - subtended / two_pi);
    if (own_point_ < 1e-12)
        own_point_ = 0;
    at_zero_ = 1 - (weights + own_point_) / 2;
}

complex EdgeDiffraction::at(double hz) const
{
    if (!(hz > 0))
        throw std::invalid_argument("diffraction is worked out above 0 Hz");
    double needed = length_needed(hz);
    const Cutting* cutting = &cuttings_.back();
    for (const Cutting& coarser : cuttings_)
        if (coarser.longest_m <= needed) {
            cutting = &coarser;
            break;
        }
    double k = two_pi * hz / speed_of_sound;
    complex edges = own_point_;
    for (const Element& element : cutting->elements)
        edges += element.weight * sinc(k * element.spread / 2) * portable_polar(1, -k * element.path);
    return 1.0 - edges / 2.0;
}

DriverOnBaffle::DriverOnBaffle(double width_m, double height_m, FrontPoint driver, FrontPoint reference,
                               const Listener& listener)
    : edges_(rectangle(width_m, height_m), driver, listener_position(reference, listener))
{
    SpacePoint heard = listener_position(reference, listener);
    double r_ref = distance(reference, heard), r_s = distance(driver, heard);
    level_ = r_ref / r_s;
    path_m_ = r_s - r_ref;
    hz_ = response_frequencies();
    for (double hz : hz_)
        gains_.push_back(worked_out(hz));
}

complex DriverOnBaffle::worked_out(double hz) const
{
    double k = two_pi * hz / speed_of_sound;
    return edges_.at(hz) * portable_polar(level_, -k * path_m_);
}

complex DriverOnBaffle::gain(double hz) const
{
    auto found = std::lower_bound(hz_.begin(), hz_.end(), hz);
    if (found != hz_.end() && *found == hz)
        return gains_[static_cast<std::size_t>(found - hz_.begin())];
    return worked_out(hz);
}

std::string reference_role(const Baffle& baffle)
{
    // The roles in order of frequency, highest first.
    for (DriverRole role : {DriverRole::tweeter, DriverRole::midrange, DriverRole::woofer, DriverRole::driver})
        for (const BafflePlace& place : baffle.drivers)
            if (place.role == role_name(role))
                return place.role;
    return "";
}

std::map<DriverRole, std::shared_ptr<const DriverOnBaffle>> drivers_on_baffle(const Baffle& baffle)
{
    std::map<DriverRole, FrontPoint> places;
    for (const BafflePlace& place : baffle.drivers) {
        std::optional<DriverRole> role = role_named(place.role);
        if (!role)
            throw std::invalid_argument("no driver is a " + place.role);
        places[*role] = {place.x_m, place.y_m};
    }
    std::map<DriverRole, std::shared_ptr<const DriverOnBaffle>> on_baffle;
    if (places.empty())
        return on_baffle;
    FrontPoint reference = places.at(*role_named(reference_role(baffle)));
    Listener listener{baffle.listen_m, baffle.horizontal_deg, baffle.vertical_deg};
    for (const auto& [role, place] : places)
        on_baffle[role] =
            std::make_shared<const DriverOnBaffle>(baffle.width_m, baffle.height_m, place, reference, listener);
    return on_baffle;
}

double DriverOnBaffle::step_db() const { return -20 * portable_log10(edges_.at_zero_hz()); }

}  // namespace tarrowby
