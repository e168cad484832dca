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
// Elements of the outline no longer than this, nor than a quarter of their
// distance from the source, and bins of path this wide: past them the
// response moves by less than 0.005 dB anywhere up to 20 kHz
// (tests/baffle_test.cpp). A bin's series in k, to the fifth power of its
// offsets of at most 1 mm, is then within a few parts in a million at 20 kHz.
constexpr double longest_element_m = 1e-3;
constexpr double nearness_share = 0.25;
constexpr double bin_m = 2e-3;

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
void EdgeDiffraction::add_elements(FrontPoint source, SpacePoint listener, double r_s, FrontPoint a, FrontPoint b,
                                   double from, double to, int depth)
{
    FrontPoint p{a.x + from * (b.x - a.x), a.y + from * (b.y - a.y)};
    FrontPoint q{a.x + to * (b.x - a.x), a.y + to * (b.y - a.y)};
    double length = distance(p, q);
    if (depth < 40 && length > nearness_share * distance_to_piece(source, p, q)) {
        double middle = (from + to) / 2;
        add_elements(source, listener, r_s, a, b, from, middle, depth + 1);
        add_elements(source, listener, r_s, a, b, middle, to, depth + 1);
        return;
    }
    double rho_p = distance(source, p), rho_q = distance(source, q);
    double ux = p.x - source.x, uy = p.y - source.y, vx = q.x - source.x, vy = q.y - source.y;
    double angle = portable_arg(complex(ux * vx + uy * vy, ux * vy - uy * vx));
    // The middle of the element by angle: the bisector at the source divides
    // it in the ratio of the distances to its ends.
    double t = rho_p / (rho_p + rho_q);
    FrontPoint m{p.x + t * (q.x - p.x), p.y + t * (q.y - p.y)};
    double d = distance(m, listener);
    double spread = (rho_q + distance(q, listener)) - (rho_p + distance(p, listener));
    add_element(angle / two_pi * r_s / d, distance(source, m) + d - r_s, spread);
}

void EdgeDiffraction::add_element(double weight, double path, double spread)
{
    // The bins' centres lie at whole multiples of their width: elements of
    // equal paths, as a mirror image has, fall into the same bin alike. No
    // path is negative (rho + d >= r_s).
    auto bin = static_cast<std::size_t>(std::floor(std::max(path, 0.0) / bin_m + 0.5));
    if (bin >= bins_.size())
        bins_.resize(bin + 1);
    Bin& into = bins_[bin];
    double offset = path - static_cast<double>(bin) * bin_m, power = weight;
    for (double& moment : into.moments) {
        moment += power;
        power *= offset;
    }
    into.spread += weight * spread * spread;
}

EdgeDiffraction::EdgeDiffraction(const std::vector<FrontPoint>& outline, FrontPoint source, SpacePoint listener)
{
    if (outline.size() < 3)
        throw std::invalid_argument("an outline has three corners at least");
    double r_s = distance(source, listener), subtended = 0;
    for (std::size_t c = 0; c < outline.size(); ++c) {
        FrontPoint a = outline[c], b = outline[(c + 1) % outline.size()];
        double side = distance(a, b);
        // A side on a line through the source subtends no angle there: the source's own point takes it (below).
        double across = (b.x - a.x) * (source.y - a.y) - (b.y - a.y) * (source.x - a.x);
        if (side == 0 || std::abs(across) <= 1e-12 * side * side)
            continue;
        double ux = a.x - source.x, uy = a.y - source.y, vx = b.x - source.x, vy = b.y - source.y;
        subtended += portable_arg(complex(ux * vx + uy * vy, ux * vy - uy * vx));
        auto pieces = static_cast<std::size_t>(std::ceil(side / longest_element_m));
        for (std::size_t i = 0; i < pieces; ++i)
            add_elements(source, listener, r_s, a, b, static_cast<double>(i) / static_cast<double>(pieces),
                         static_cast<double>(i + 1) / static_cast<double>(pieces), 0);
    }
    // The angle the outline subtends at the source is 2 pi within it; on its
    // edge, what the sides through the source would subtend as it came close
    // lies at the source's own point: rho = 0, d = r_s.
    own_point_ = 1 - subtended / two_pi;
    if (own_point_ < 1e-12)
        own_point_ = 0;
    double weights = own_point_;
    for (const Bin& bin : bins_)
        weights += bin.moments[0];
    at_zero_ = 1 - weights / 2;
}

complex EdgeDiffraction::at(double hz) const
{
    if (!(hz > 0))
        throw std::invalid_argument("diffraction is worked out above 0 Hz");
    double k = two_pi * hz / speed_of_sound;
    // Each bin: sum of w e^(-jk offset) (1 - (k spread)^2 / 24), its series in k.
    double k2 = k * k, k3 = k2 * k, k4 = k2 * k2, k5 = k4 * k;
    complex step = portable_polar(1, -k * bin_m), sum = 0;
    for (std::size_t b = bins_.size(); b-- > 0;) {
        const double* m = bins_[b].moments;
        complex bin(m[0] - k2 / 2 * m[2] + k4 / 24 * m[4] - k2 / 24 * bins_[b].spread,
                    -k * m[1] + k3 / 6 * m[3] - k5 / 120 * m[5]);
        sum = sum * step + bin;
    }
    complex edges = own_point_ + sum;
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
