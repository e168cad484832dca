#include "analysis/baffle.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include "analysis/circuit.h"
#include "changes/kinds.h"
#include "types/portable_maths.h"
#include "types/printed.h"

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

namespace {
// The roles in order of frequency, highest first: the first placed is the reference.
std::string reference_of(const std::vector<BafflePlace>& places)
{
    for (DriverRole role : {DriverRole::tweeter, DriverRole::midrange, DriverRole::woofer, DriverRole::driver})
        for (const BafflePlace& place : places)
            if (place.role == role_name(role))
                return place.role;
    return "";
}

// Where the listener is: "2 m from the tweeter on its axis", "... at 30 degrees right and 10 degrees down".
std::string listener_text(const Listener& listener, const std::string& reference)
{
    std::string text = printed("%g m from the %s", listener.distance_m, reference.c_str());
    if (listener.horizontal_deg == 0 && listener.vertical_deg == 0)
        return text + " on its axis";
    auto angle = [](double degrees, const char* plus, const char* minus) {
        return printed("%g degrees %s", std::abs(degrees), degrees < 0 ? minus : plus);
    };
    return text + " at " + angle(listener.horizontal_deg, "right", "left") + " and " +
           angle(listener.vertical_deg, "up", "down");
}
}

BaffleMount::BaffleMount(double width_m, double height_m, std::vector<BafflePlace> places, Listener listener)
    : width_m_(width_m), height_m_(height_m), places_(std::move(places)), listener_(listener),
      reference_(reference_of(places_))
{
    FrontPoint reference{};
    for (const BafflePlace& place : places_) {
        if (!role_named(place.role))
            throw std::invalid_argument("no driver is a " + place.role);
        if (place.role == reference_)
            reference = {place.x_m, place.y_m};
    }
    for (const BafflePlace& place : places_)
        on_baffle_[place.role] = std::make_shared<const DriverOnBaffle>(
            width_m, height_m, FrontPoint{place.x_m, place.y_m}, reference, listener);
}

void BaffleMount::apply(ChangedNetwork& changed) const
{
    for (const auto& [role, on_baffle] : on_baffle_)
        driver_of(changed.network.description, role).effects.push_back(on_baffle);
}

const DriverOnBaffle* BaffleMount::driver(const std::string& role) const
{
    auto found = on_baffle_.find(role);
    return found == on_baffle_.end() ? nullptr : found->second.get();
}

std::string BaffleMount::note(const NetworkDescription&, const DesignValues&) const
{
    std::string text = printed(" On a baffle of %g x %g m\n Heard %s", width_m_, height_m_,
                               listener_text(listener_, reference_).c_str());
    for (const BafflePlace& place : places_)
        text += printed("\n The %s's centre is %g m from the baffle's left and %g m up", place.role.c_str(), place.x_m,
                        place.y_m);
    return text;
}

nlohmann::ordered_json BaffleMount::json() const
{
    nlohmann::ordered_json places = nlohmann::ordered_json::array();
    for (const BafflePlace& place : places_)
        places.push_back({{"role", place.role}, {"x_m", place.x_m}, {"y_m", place.y_m}});
    return {{"width_m", width_m_},
            {"height_m", height_m_},
            {"drivers", places},
            {"listener",
             {{"distance_m", listener_.distance_m},
              {"horizontal_deg", listener_.horizontal_deg},
              {"vertical_deg", listener_.vertical_deg},
              {"from", reference_}}}};
}

std::string compensation_resistor(const std::string& role) { return "Rb_" + role; }
std::string compensation_coil(const std::string& role) { return "Lb_" + role; }

StepCompensation StepCompensation::shelf(const std::string& role, float ohms, float db, double width_m)
{
    long double z = ohms;
    long double rb = z * (std::pow(10.0L, static_cast<long double>(db) / 20.0) - 1.0);
    long double f3 = 115.0 / static_cast<long double>(width_m);
    long double lb = rb * std::sqrt(z / (z + rb)) / (2.0 * std::numbers::pi * f3);
    return {role, db, static_cast<float>(rb), static_cast<float>(lb * 1e3)};
}

namespace {
// The driver's section: every part joined to its terminals through nodes
// other than the amplifier's two, by its place in the network's parts.
std::vector<std::size_t> section_of(const NetworkDescription& network, const DriverPlace& driver)
{
    std::vector<std::string> reached;
    auto reach = [&](std::string_view node) {
        if (node != amplifier_plus && node != amplifier_minus &&
            std::find(reached.begin(), reached.end(), node) == reached.end())
            reached.emplace_back(node);
    };
    auto is_reached = [&](const char* node) {
        return std::find(reached.begin(), reached.end(), node) != reached.end();
    };
    reach(driver.plus);
    reach(driver.minus);
    std::vector<std::size_t> section;
    for (bool grew = true; grew;) {
        grew = false;
        for (std::size_t p = 0; p < network.parts.size(); ++p) {
            const NetworkPart& part = network.parts[p];
            if ((is_reached(part.a) || is_reached(part.b)) &&
                std::find(section.begin(), section.end(), p) == section.end()) {
                section.push_back(p);
                reach(part.a);
                reach(part.b);
                grew = true;
            }
        }
    }
    for (const DriverPlace& other : network.drivers)
        if (&other != &driver && (is_reached(other.plus) || is_reached(other.minus)))
            throw std::invalid_argument(std::string("the ") + role_name(driver.role) + "'s section feeds the " +
                                        role_name(other.role) + " too");
    return section;
}
}

void StepCompensation::apply(ChangedNetwork& changed) const
{
    NetworkDescription& network = changed.network.description;
    DriverPlace& driver = driver_of(network, role);
    const char* fed = changed.network.keep(role + "_bsc");
    for (std::size_t p : section_of(network, driver)) {
        NetworkPart& part = network.parts[p];
        for (const char** end : {&part.a, &part.b})
            if (std::string_view(*end) == amplifier_plus)
                *end = fed;
    }
    // A driver straight across the amplifier is fed through the compensation itself.
    for (const char** end : {&driver.plus, &driver.minus})
        if (std::string_view(*end) == amplifier_plus)
            *end = fed;
    const char* resistor = changed.network.keep(compensation_resistor(role));
    const char* coil = changed.network.keep(compensation_coil(role));
    network.parts.push_back({resistor, amplifier_plus, fed});
    network.parts.push_back({coil, amplifier_plus, fed});
    changed.values.part(resistor, ohms, "ohms");
    changed.values.part(coil, mh, "mH");
}

std::vector<std::string> StepCompensation::parts_added() const
{
    return {compensation_resistor(role), compensation_coil(role)};
}

std::string StepCompensation::note(const NetworkDescription&, const DesignValues& values) const
{
    return printed(
        " Baffle step shelf, %s, %s dB: %s %s ohms, %s %s mH", role.c_str(),
        printed("%g", std::round(static_cast<double>(db) * 100) / 100).c_str(), compensation_resistor(role).c_str(),
        printed("%.2f", static_cast<double>(values[compensation_resistor(role)])).c_str(),
        compensation_coil(role).c_str(), printed("%.2f", static_cast<double>(values[compensation_coil(role)])).c_str());
}

nlohmann::ordered_json StepCompensation::json() const
{
    return {{"role", role},
            {"db", static_cast<double>(db)},
            {"ohms", static_cast<double>(ohms)},
            {"mh", static_cast<double>(mh)}};
}

double DriverOnBaffle::step_db() const { return -20 * portable_log10(edges_.at_zero_hz()); }

}  // namespace tarrowby
