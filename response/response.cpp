#include "response/response.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

#include "response/printed.h"

namespace {
Role driver_role(const std::string& name)
{
    if (name == "tweeter")
        return Role::tweeter;
    return name == "midrange" ? Role::midrange : Role::woofer;
}

double decibels(complex v) { return 20 * std::log10(std::max(std::abs(v), 1e-20)); }
double degrees(complex v) { return std::arg(v) * 180 / std::numbers::pi; }

Curve curve_of(std::string name, Role role, bool preferred, const std::vector<complex>& values, Scale scale)
{
    Curve curve{std::move(name), role, preferred, {}, {}};
    for (complex v : values) {
        curve.magnitude.push_back(scale == Scale::decibels ? decibels(v) : std::abs(v));
        curve.phase_deg.push_back(degrees(v));
    }
    return curve;
}

// The frequency between the grid neighbours of point i where score(f) is
// largest: a golden-section search on log f, the score taken to have a single
// peak there.
double refined_peak(const std::function<double(double)>& score, const std::vector<double>& hz, std::size_t i)
{
    double a = std::log(hz[i == 0 ? 0 : i - 1]), b = std::log(hz[std::min(i + 1, hz.size() - 1)]);
    const double golden = (std::sqrt(5.0) - 1) / 2;
    double c = b - golden * (b - a), d = a + golden * (b - a);
    double score_c = score(std::exp(c)), score_d = score(std::exp(d));
    for (int step = 0; step < 60; ++step) {
        if (score_c >= score_d) {
            b = d, d = c, score_d = score_c;
            c = b - golden * (b - a), score_c = score(std::exp(c));
        } else {
            a = c, c = d, score_c = score_d;
            d = a + golden * (b - a), score_d = score(std::exp(d));
        }
    }
    double best = std::exp((a + b) / 2);
    // The grid point itself wins where the search found nothing better (a peak at the end of the range).
    return score(best) > score(hz[i]) ? best : hz[i];
}

std::size_t index_of_largest(const std::vector<double>& values, const std::function<double(double)>& key)
{
    std::size_t best = 0;
    for (std::size_t i = 1; i < values.size(); ++i)
        if (key(values[i]) > key(values[best]))
            best = i;
    return best;
}

complex sum_at(const DesignNetwork& network, double hz)
{
    std::vector<complex> v = node_voltages(network.circuit, hz);
    complex sum = 0;
    for (const DriverLoad& driver : network.drivers)
        sum += v[driver.plus] - v[driver.minus];
    return sum;
}

SumSummary largest_deviation(const Curve& sum, const DesignNetwork& network, const std::vector<double>& hz)
{
    std::size_t worst = index_of_largest(sum.magnitude, [](double db) { return std::abs(db); });
    double at = refined_peak([&](double f) { return std::abs(decibels(sum_at(network, f))); }, hz, worst);
    return {sum.name, decibels(sum_at(network, at)), at};
}

ImpedanceSummary impedance_extreme(const Curve& curve, const Network& network, const std::vector<double>& hz,
                                   bool smallest)
{
    double sign = smallest ? -1 : 1;
    std::size_t i = index_of_largest(curve.magnitude, [sign](double ohms) { return sign * ohms; });
    double at = refined_peak([&](double f) { return sign * std::abs(input_impedance(network, f)); }, hz, i);
    return {curve.name, std::abs(input_impedance(network, at)), at};
}

void add_crossover(Response& response, const Design& design, const DesignValues& values, const std::string& suffix)
{
    DesignNetwork network = design_network(design, values);
    std::size_t drivers = network.drivers.size();
    std::vector<std::vector<complex>> levels(drivers + 1);
    for (double hz : response.frequencies) {
        std::vector<complex> v = node_voltages(network.circuit, hz);  // the sections and their sum at once
        complex sum = 0;
        for (std::size_t d = 0; d < drivers; ++d) {
            complex level = v[network.drivers[d].plus] - v[network.drivers[d].minus];
            levels[d].push_back(level);
            sum += level;
        }
        levels[drivers].push_back(sum);
    }
    bool preferred = !suffix.empty();
    for (std::size_t d = 0; d < drivers; ++d) {
        const DriverLoad& driver = network.drivers[d];
        Curve curve = curve_of(driver.name + suffix, driver_role(driver.name), preferred, levels[d], Scale::decibels);
        auto db_at = [&](double hz) {
            std::vector<complex> v = node_voltages(network.circuit, hz);
            return decibels(v[driver.plus] - v[driver.minus]);
        };
        const std::vector<double>& hz = response.frequencies;
        std::size_t peak = index_of_largest(curve.magnitude, [](double db) { return db; });
        double peak_hz = refined_peak(db_at, hz, peak);
        response.sections.push_back({curve.name, driver.pass, level_edges(hz, curve.magnitude, -3, driver.pass, db_at),
                                     level_edges(hz, curve.magnitude, -6, driver.pass, db_at), db_at(peak_hz),
                                     peak_hz});
        response.curves.push_back(std::move(curve));
    }
    Curve sum = curve_of("sum" + suffix, Role::sum, preferred, levels[drivers], Scale::decibels);
    response.sums.push_back(largest_deviation(sum, network, response.frequencies));
    response.curves.push_back(std::move(sum));
}

std::vector<complex> impedances(const Network& network, const std::vector<double>& frequencies)
{
    std::vector<complex> z;
    for (double hz : frequencies)
        z.push_back(input_impedance(network, hz));
    return z;
}

void add_impedance(Response& response, std::string name, Role role, bool preferred, const Network& network,
                   bool smallest = false)
{
    Curve curve = curve_of(std::move(name), role, preferred, impedances(network, response.frequencies), Scale::ohms);
    response.impedances.push_back(impedance_extreme(curve, network, response.frequencies, smallest));
    response.curves.push_back(std::move(curve));
}

// The driver and the driver with its network across it.
void add_compensated_driver(Response& response, const Design& design, const DesignValues& exact,
                            const DesignValues* preferred, const std::string& suffix)
{
    auto circuit = [&design](const DesignValues& values, Including including) {
        return design_network(design, values, including).circuit;
    };
    add_impedance(response, "driver", Role::driver, false, circuit(exact, Including::drivers_only));
    add_impedance(response, "with network", Role::with_network, false, circuit(exact, Including::everything));
    if (preferred)
        add_impedance(response, "with network" + suffix, Role::with_network, true,
                      circuit(*preferred, Including::everything));
}

// A network whose driver has no model: the network alone, and its tuning.
void add_network_alone(Response& response, const Design& design, const DesignValues& exact,
                       const DesignValues* preferred, const std::string& suffix)
{
    auto alone = [&design](const DesignValues& values) {
        return design_network(design, values, Including::parts_only).circuit;
    };
    add_impedance(response, "notch", Role::notch, false, alone(exact), true);
    if (preferred)
        add_impedance(response, "notch" + suffix, Role::notch, true, alone(*preferred), true);
    response.notch_tuning_hz = series_resonance_hz(design, exact);
}

bool has_driver_model(const Design& design)
{
    for (const DriverPlace& driver : design.network->drivers)
        if (driver.model == DriverModel::none)
            return false;
    return true;
}

std::string hz_text(double hz)
{
    if (hz >= 1000)
        return printed(hz >= 9995 ? "%.1f kHz" : "%.2f kHz", hz / 1000);
    return printed(hz >= 99.95 ? "%.0f Hz" : "%.1f Hz", hz);
}

std::string edge_text(const Edges& edges, Pass pass)
{
    auto side = [](const std::optional<double>& hz, const char* beyond) { return hz ? hz_text(*hz) : beyond; };
    if (!edges.reached)
        return pass == Pass::high ? "> 20 kHz" : pass == Pass::low ? "< 20 Hz" : "not reached";
    std::string lower = side(edges.lower_hz, "< 20 Hz");
    std::string upper = side(edges.upper_hz, "> 20 kHz");
    if (pass == Pass::high)
        return lower;
    if (pass == Pass::low)
        return upper;
    return lower + " - " + upper;
}
}

Edges level_edges(const std::vector<double>& hz, const std::vector<double>& db, double level, Pass pass,
                  const std::function<double(double)>& db_at)
{
    std::size_t peak = static_cast<std::size_t>(std::max_element(db.begin(), db.end()) - db.begin());
    if (db[peak] <= level)
        return {std::nullopt, std::nullopt, false};
    // Between grid point above, inside the level, and grid point below, outside it.
    auto crossing = [&](std::size_t above, std::size_t below) {
        double inside = std::log(hz[above]), outside = std::log(hz[below]);
        while (std::abs(inside - outside) > 1e-9) {
            double middle = (inside + outside) / 2;
            (db_at(std::exp(middle)) > level ? inside : outside) = middle;
        }
        return std::exp((inside + outside) / 2);
    };
    Edges edges;
    if (pass != Pass::low)
        for (std::size_t i = peak; i-- > 0;)
            if (db[i] <= level) {
                edges.lower_hz = crossing(i + 1, i);
                break;
            }
    if (pass != Pass::high)
        for (std::size_t i = peak + 1; i < db.size(); ++i)
            if (db[i] <= level) {
                edges.upper_hz = crossing(i - 1, i);
                break;
            }
    return edges;
}

Response design_response(const Design& design, const DesignValues& values, std::optional<Series> series)
{
    Response response{design.name,
                      analyses_impedance(design) ? Scale::ohms : Scale::decibels,
                      response_frequencies(),
                      {},
                      {},
                      {},
                      {},
                      std::nullopt,
                      ""};
    std::optional<DesignValues> preferred;
    std::string suffix;
    if (series) {
        preferred = with_preferred_parts(values, *series);
        suffix = std::string(" (") + series_name(*series) + ")";
    }
    const DesignValues* preferred_values = preferred ? &*preferred : nullptr;
    if (!analyses_impedance(design)) {
        add_crossover(response, design, values, "");
        if (preferred)
            add_crossover(response, design, *preferred, suffix);
    } else if (has_driver_model(design)) {
        add_compensated_driver(response, design, values, preferred_values, suffix);
    } else {
        add_network_alone(response, design, values, preferred_values, suffix);
    }
    if (design.network->note)
        response.note = design.network->note;
    return response;
}

std::string summary_text(const Response& response)
{
    std::string text;
    if (!response.sections.empty())
        text += printed("%-16s %-20s %-20s %s\n", "", "-3 dB", "-6 dB", "peak");
    for (const SectionSummary& s : response.sections) {
        std::string peak = signed_number(s.peak_db, 2) + " dB at " + hz_text(s.peak_hz);
        text += printed("%-16s %-20s %-20s %s", s.name.c_str(), edge_text(s.minus_3db, s.pass).c_str(),
                        edge_text(s.minus_6db, s.pass).c_str(), s.pass == Pass::band ? peak.c_str() : "");
        text.erase(text.find_last_not_of(' ') + 1);
        text += "\n";
    }
    for (const SumSummary& s : response.sums)
        text += s.name + ": " + signed_number(s.deviation_db, 2) + " dB at " + hz_text(s.at_hz) + "\n";
    bool notch = response.notch_tuning_hz.has_value();
    for (const ImpedanceSummary& s : response.impedances)
        text += printed("%s: %s %.2f ohms at %s\n", s.name.c_str(), notch ? "lowest" : "peak", s.ohms,
                        hz_text(s.at_hz).c_str());
    if (notch)
        text += printed("notch tuned to %s\n", hz_text(*response.notch_tuning_hz).c_str());
    if (!response.note.empty())
        text += response.note + "\n";
    return text;
}
