/*
 * Analyses a design's network over the frequency grid and condenses the curves into the figures of
 * the text summary. The design takes one of three paths: a crossover yields driver levels and
 * their sum, a driver with a model yields its impedance with and without the network, and a driver
 * without one yields the impedance of the parts alone. Each path appends to a shared Response,
 * exact values first and preferred values after them, so the order of calls is the order of the
 * output. Grid points only locate a peak or an edge; its final figure comes from solving the
 * network again between them.
 */
#include "response/response.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

#include "response/printed.h"

namespace {
// Names other than the two tested, including unfamiliar ones, count as a woofer.
Role driver_role(const std::string& name)
{
    if (name == "tweeter")
        return Role::tweeter;
    return name == "midrange" ? Role::midrange : Role::woofer;
}

// std::arg gives the principal angle, so a phase curve jumps by 360 degrees where it passes 180
// instead of running on.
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
    // At either end of the grid the missing neighbour is replaced by the point itself, which
    // leaves a one-sided bracket and keeps the index in range.
    double a = std::log(hz[i == 0 ? 0 : i - 1]), b = std::log(hz[std::min(i + 1, hz.size() - 1)]);
    const double golden = (std::sqrt(5.0) - 1) / 2;
    double c = b - golden * (b - a), d = a + golden * (b - a);
    double score_c = score(std::exp(c)), score_d = score(std::exp(d));
    // Each step keeps 0.618 of the interval, so 60 steps shrink it to about 3e-13 of its first
    // width in log f.
    for (int step = 0; step < 60; ++step) {
        if (score_c >= score_d) {
            // The golden ratio puts the surviving inner point exactly where the narrower interval
            // needs one, so its score is carried over and each step costs one new network
            // solution. The order matters: d must take the old c before c is recomputed.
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
    // Equal keys keep the earliest index, which is the lowest frequency. An empty vector also
    // gives 0, so callers that index with the result need at least one value.
    std::size_t best = 0;
    for (std::size_t i = 1; i < values.size(); ++i)
        if (key(values[i]) > key(values[best]))
            best = i;
    return best;
}

complex sum_at(const DesignNetwork& network, double hz)
{
    std::vector<complex> v = node_voltages(network.circuit, hz);
    // The voltages are added as complex numbers, so drivers in opposite phase cancel. Adding their
    // levels in dB would lose that.
    complex sum = 0;
    for (const DriverLoad& driver : network.drivers)
        sum += v[driver.plus] - v[driver.minus];
    return sum;
}

SumSummary largest_deviation(const Curve& sum, const DesignNetwork& network, const std::vector<double>& hz)
{
    // The search runs on the absolute level, so a dip of -3.2 dB outranks a rise of +1.5 dB. The
    // sign comes back when the level is evaluated again at the frequency found.
    std::size_t worst = index_of_largest(sum.magnitude, [](double db) { return std::abs(db); });
    double at = refined_peak([&](double f) { return std::abs(decibels(sum_at(network, f))); }, hz, worst);
    return {sum.name, decibels(sum_at(network, at)), at};
}

ImpedanceSummary impedance_extreme(const Curve& curve, const Network& network, const std::vector<double>& hz,
                                   bool smallest)
{
    // Negating the ohms turns the search for a minimum into one for a maximum, so both cases share
    // the same two helpers. The figure returned is computed without the sign.
    double sign = smallest ? -1 : 1;
    std::size_t i = index_of_largest(curve.magnitude, [sign](double ohms) { return sign * ohms; });
    double at = refined_peak([&](double f) { return sign * std::abs(input_impedance(network, f)); }, hz, i);
    return {curve.name, std::abs(input_impedance(network, at)), at};
}

// Each driver's level and then their sum, at every frequency.
std::vector<std::vector<complex>> crossover_levels(const DesignNetwork& network, const std::vector<double>& hz)
{
    std::size_t drivers = network.drivers.size();
    // Indexed by driver first and by frequency second, with one extra entry at the end for the
    // sum.
    std::vector<std::vector<complex>> levels(drivers + 1);
    // One solver serves the whole grid; the frequency has to be set before each solve.
    NodalSolver solver(network.circuit);
    for (double f : hz) {
        solver.set_frequency(f);
        const std::vector<complex>& v = solver.solve();  // the sections and their sum at once
        complex sum = 0;
        for (std::size_t d = 0; d < drivers; ++d) {
            complex level = v[static_cast<std::size_t>(network.drivers[d].plus)] -
                            v[static_cast<std::size_t>(network.drivers[d].minus)];
            levels[d].push_back(level);
            sum += level;
        }
        levels[drivers].push_back(sum);
    }
    return levels;
}

complex driver_level(const DesignNetwork& network, const DriverLoad& driver, double hz)
{
    std::vector<complex> v = node_voltages(network.circuit, hz);
    return v[static_cast<std::size_t>(driver.plus)] - v[static_cast<std::size_t>(driver.minus)];
}

// The level the coils' resistances take off each section (CoilLoss).
std::vector<CoilLoss> coil_losses(const DesignNetwork& with, const DesignNetwork& without,
                                  const std::vector<double>& hz)
{
    // The band is located on the network without coil resistances, so the frequency of comparison
    // does not itself move with the loss being measured.
    std::vector<std::vector<complex>> ideal = crossover_levels(without, hz);
    std::vector<CoilLoss> losses;
    for (std::size_t d = 0; d < without.drivers.size(); ++d) {
        std::vector<double> db;
        for (complex v : ideal[d])
            db.push_back(decibels(v));
        const DriverLoad& driver = without.drivers[d];
        auto db_at = [&](double f) { return decibels(driver_level(without, driver, f)); };
        Edges edges = level_edges(hz, db, -3, driver.pass, db_at);
        // The grid peak is the fallback for a section that never rises above -3 dB and so has no
        // band to take the centre of.
        double centre = hz[index_of_largest(db, [](double level) { return level; })];
        // An open side takes the end of the grid. A high-pass with its edge at 2 kHz on a grid
        // ending at 20 kHz is compared at sqrt(2000 * 20000), about 6.3 kHz.
        if (edges.reached)
            centre = std::sqrt(edges.lower_hz.value_or(hz.front()) * edges.upper_hz.value_or(hz.back()));
        // Both levels are taken at the same frequency, and d must mean the same driver in both
        // networks, so the two have to list their drivers in the same order.
        losses.push_back({decibels(driver_level(with, with.drivers[d], centre)) - db_at(centre), centre});
    }
    return losses;
}

WidestBand widest_band(const Band& band, const std::vector<double>& hz, Scale scale)
{
    std::size_t widest = 0;
    // Ohms are compared by ratio: a band from 2 to 3 ohms (1.5) counts as wider than one from 20
    // to 24 (1.2), although the latter spans more ohms. Decibels are already logarithmic, so their
    // difference does the same job.
    auto width = [&](std::size_t i) {
        return scale == Scale::decibels ? band.p95[i] - band.p5[i] : band.p95[i] / band.p5[i];
    };
    for (std::size_t i = 1; i < hz.size(); ++i)
        if (width(i) > width(widest))
            widest = i;
    return {band.name, band.p5[widest], band.p95[widest], hz[widest]};
}

// The bands of the network's curves, named after them; the widest is that of the last.
ToleranceBands tolerance_of(const DesignNetwork& network, const std::vector<double>& hz, const Tolerance& tolerance,
                            Measure measure, const std::vector<std::string>& names, Scale scale)
{
    // Names are attached by position, so they must come in the order of the bands and there must
    // not be more names than bands.
    ToleranceBands result{tolerance, tolerance_bands(network, hz, tolerance, measure), {}};
    for (std::size_t i = 0; i < names.size(); ++i)
        result.bands[i].name = names[i];
    result.widest = widest_band(result.bands.back(), hz, scale);
    return result;
}

// The network's curves and numbers; with a tolerance, its bands as well.
void add_crossover(Response& response, const Design& design, const DesignValues& values, const std::string& suffix,
                   const RealParts& real, bool with_bands)
{
    DesignNetwork network = design_network(design, values, Including::everything, real.coil_resistance);
    std::size_t drivers = network.drivers.size();
    std::vector<std::vector<complex>> levels = crossover_levels(network, response.frequencies);
    std::vector<CoilLoss> losses;
    // With no coil resistance there is nothing to compare, so the second network is not built. The
    // empty vector then leaves each section's coil_loss unset.
    if (!real.coil_resistance.none())
        losses = coil_losses(network, design_network(design, values), response.frequencies);
    // The suffix doubles as the flag: it is empty for the exact values and reads like " (E12)" for
    // the preferred ones.
    bool preferred = !suffix.empty();
    std::vector<std::string> names;
    for (std::size_t d = 0; d < drivers; ++d) {
        const DriverLoad& driver = network.drivers[d];
        Curve curve = curve_of(driver.name + suffix, driver_role(driver.name), preferred, levels[d], Scale::decibels);
        // Solves the whole network anew for each frequency asked, which lets the edge and peak
        // searches look between grid points.
        auto db_at = [&](double hz) {
            std::vector<complex> v = node_voltages(network.circuit, hz);
            return decibels(v[driver.plus] - v[driver.minus]);
        };
        const std::vector<double>& hz = response.frequencies;
        std::size_t peak = index_of_largest(curve.magnitude, [](double db) { return db; });
        double peak_hz = refined_peak(db_at, hz, peak);
        // The curve's name and magnitudes are read here, before the curve is moved into the
        // response below.
        response.sections.push_back({curve.name, driver.pass, level_edges(hz, curve.magnitude, -3, driver.pass, db_at),
                                     level_edges(hz, curve.magnitude, -6, driver.pass, db_at), db_at(peak_hz), peak_hz,
                                     losses.empty() ? std::nullopt : std::optional<CoilLoss>(losses[d])});
        names.push_back(curve.name);
        response.curves.push_back(std::move(curve));
    }
    Curve sum = curve_of("sum" + suffix, Role::sum, preferred, levels[drivers], Scale::decibels);
    response.sums.push_back(largest_deviation(sum, network, response.frequencies));
    // The sum's name goes last because tolerance_of takes the widest band from the last curve.
    names.push_back(sum.name);
    response.curves.push_back(std::move(sum));
    // The response holds a single set of bands, so the caller asks for them in just one of its
    // calls, the last.
    if (with_bands && real.tolerance)
        response.tolerance =
            tolerance_of(network, response.frequencies, *real.tolerance, Measure::levels, names, Scale::decibels);
}

std::vector<complex> impedances(const Network& network, const std::vector<double>& frequencies)
{
    std::vector<complex> z;
    NodalSolver solver(network);
    for (double hz : frequencies) {
        solver.set_frequency(hz);
        solver.solve();
        // The reciprocal is an impedance because the source is taken as 1 V: a current of 0.125 A
        // reads as 8 ohms. The current is read after solve, as it belongs to the frequency just
        // solved.
        z.push_back(1.0 / solver.source_current());
    }
    return z;
}

void add_impedance(Response& response, std::string name, Role role, bool preferred, const Network& network,
                   bool smallest = false)
{
    Curve curve = curve_of(std::move(name), role, preferred, impedances(network, response.frequencies), Scale::ohms);
    // Must precede the move of the curve, whose name and magnitudes it reads.
    response.impedances.push_back(impedance_extreme(curve, network, response.frequencies, smallest));
    response.curves.push_back(std::move(curve));
}

// The impedance of the network's parts with the driver (or alone), with its band where asked.
void add_network_impedance(Response& response, const std::string& name, Role role, bool preferred,
                           const DesignNetwork& network, const RealParts& real, bool with_bands, bool smallest)
{
    // The name is passed as a copy, since it is needed again to label the band.
    add_impedance(response, name, role, preferred, network.circuit, smallest);
    if (with_bands && real.tolerance)
        response.tolerance =
            tolerance_of(network, response.frequencies, *real.tolerance, Measure::impedance, {name}, Scale::ohms);
}

// The driver and the driver with its network across it.
void add_compensated_driver(Response& response, const Design& design, const DesignValues& exact,
                            const DesignValues* preferred, const std::string& suffix, const RealParts& real)
{
    // Builds a new network for each set of values, with the coil resistances included both times.
    auto network = [&](const DesignValues& values) {
        return design_network(design, values, Including::everything, real.coil_resistance);
    };
    // Added once, without a preferred counterpart, because this network leaves out the parts that
    // a series would change.
    add_impedance(response, "driver", Role::driver, false,
                  design_network(design, exact, Including::drivers_only).circuit);
    // Bands go with the exact values only when there are no preferred ones; otherwise the call
    // below supplies them.
    add_network_impedance(response, "with network", Role::with_network, false, network(exact), real, !preferred, false);
    if (preferred)
        add_network_impedance(response, "with network" + suffix, Role::with_network, true, network(*preferred), real,
                              true, false);
}

// A network whose driver has no model: the network alone, and its tuning.
void add_network_alone(Response& response, const Design& design, const DesignValues& exact,
                       const DesignValues* preferred, const std::string& suffix, const RealParts& real)
{
    auto alone = [&](const DesignValues& values) {
        return design_network(design, values, Including::parts_only, real.coil_resistance);
    };
    // The last argument asks for the smallest impedance, the figure of interest for a notch,
    // instead of the peak.
    add_network_impedance(response, "notch", Role::notch, false, alone(exact), real, !preferred, true);
    if (preferred)
        add_network_impedance(response, "notch" + suffix, Role::notch, true, alone(*preferred), real, true, true);
    // Tuned from the exact values even when a series is chosen. Its presence also tells
    // summary_text that the impedances are those of a notch.
    response.notch_tuning_hz = series_resonance_hz(design, exact);
}

bool has_driver_model(const Design& design)
{
    // One driver without a model is enough to send the design down the network-alone path.
    for (const DriverPlace& driver : design.network->drivers)
        if (driver.model == DriverModel::none)
            return false;
    return true;
}

std::string hz_text(double hz)
{
    // The limits sit where rounding would add a digit, which keeps three significant figures: 9990
    // gives "9.99 kHz" and 9996 gives "10.0 kHz", while 99.9 gives "99.9 Hz" and 99.96 gives "100
    // Hz".
    if (hz >= 1000)
        return printed(hz >= 9995 ? "%.1f kHz" : "%.2f kHz", hz / 1000);
    return printed(hz >= 99.95 ? "%.0f Hz" : "%.1f Hz", hz);
}

std::string edge_text(const Edges& edges, Pass pass)
{
    auto side = [](const std::optional<double>& hz, const char* beyond) { return hz ? hz_text(*hz) : beyond; };
    // The same missing edge reads differently by case. A high-pass that never reaches the level
    // has its edge above the range, "> 20 kHz"; one still above the level at the bottom of the
    // range has it below, "< 20 Hz".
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

std::string widest_band_text(const ToleranceBands& tolerance, Scale scale)
{
    const WidestBand& w = tolerance.widest;
    // In dB the band is given as half its width: percentiles of -0.4 and +0.6 print as ±0.50 dB,
    // without showing that the middle lies at +0.1. Ohms keep both ends.
    std::string band = scale == Scale::decibels ? printed("\u00b1%.2f dB", (w.p95 - w.p5) / 2)
                                                : printed("%.2f - %.2f ohms", w.p5, w.p95);
    return printed("%s: %s at %s with %g %% parts", w.name.c_str(), band.c_str(), hz_text(w.at_hz).c_str(),
                   tolerance.tolerance.percent);
}
}

Edges level_edges(const std::vector<double>& hz, const std::vector<double>& db, double level, Pass pass,
                  const std::function<double(double)>& db_at)
{
    // Takes the first of equal maxima and then reads it, so db must hold at least one level.
    std::size_t peak = static_cast<std::size_t>(std::max_element(db.begin(), db.end()) - db.begin());
    // A peak exactly at the level counts as not reached, matching the <= tests below, which treat
    // such a point as outside.
    if (db[peak] <= level)
        return {std::nullopt, std::nullopt, false};
    // Between grid point above, inside the level, and grid point below, outside it.
    auto crossing = [&](std::size_t above, std::size_t below) {
        double inside = std::log(hz[above]), outside = std::log(hz[below]);
        // Throughout, inside stays above the level and outside at or below it. The two may lie in
        // either order on the axis, so one loop serves both edges.
        while (std::abs(inside - outside) > 1e-9) {
            double middle = (inside + outside) / 2;
            (db_at(std::exp(middle)) > level ? inside : outside) = middle;
        }
        return std::exp((inside + outside) / 2);
    };
    Edges edges;
    // Walking outward from the peak finds the crossing nearest to it, and a second crossing
    // further out is ignored. The point one step nearer the peak is known to be above the level,
    // which gives crossing its bracket. The test i-- > 0 lets the unsigned index reach 0 without
    // wrapping.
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
    // An edge not found stays empty while reached stays true, meaning the level holds to that end
    // of the grid.
    return edges;
}

Response design_response(const Design& design, const DesignValues& values, std::optional<Series> series,
                         const RealParts& real)
{
    // Initialised by position, so a field added to or moved in Response has to be matched here.
    Response response{design.name,
                      analyses_impedance(design) ? Scale::ohms : Scale::decibels,
                      response_frequencies(),
                      {},
                      {},
                      {},
                      {},
                      std::nullopt,
                      "",
                      {},
                      std::nullopt};
    std::optional<DesignValues> preferred;
    std::string suffix;
    if (series) {
        preferred = with_preferred_parts(values, *series);
        suffix = std::string(" (") + series_name(*series) + ")";
    }
    // Null means that no series was asked for. It points into the local optional above, so it must
    // not be kept beyond this call.
    const DesignValues* preferred_values = preferred ? &*preferred : nullptr;
    if (!analyses_impedance(design)) {
        // The exact values get the bands only if no second call follows.
        add_crossover(response, design, values, "", real, !preferred);
        if (preferred)
            add_crossover(response, design, *preferred, suffix, real, true);
    } else if (has_driver_model(design)) {
        add_compensated_driver(response, design, values, preferred_values, suffix, real);
    } else {
        add_network_alone(response, design, values, preferred_values, suffix, real);
    }
    response.coil_resistances = coil_resistances(design, values, real.coil_resistance);
    // The note may be null, and a std::string cannot be assigned from a null pointer.
    if (design.network->note)
        response.note = design.network->note;
    return response;
}

std::string summary_text(const Response& response)
{
    std::string text;
    // Impedance designs have no sections, so they get no table heading.
    if (!response.sections.empty())
        text += printed("%-16s %-20s %-20s %s\n", "", "-3 dB", "-6 dB", "peak");
    for (const SectionSummary& s : response.sections) {
        std::string peak = signed_number(s.peak_db, 2) + " dB at " + hz_text(s.peak_hz);
        text += printed("%-16s %-20s %-20s %s", s.name.c_str(), edge_text(s.minus_3db, s.pass).c_str(),
                        edge_text(s.minus_6db, s.pass).c_str(), s.pass == Pass::band ? peak.c_str() : "");
        // Only a band-pass shows its peak, so other rows end in column padding, which is trimmed
        // here before the line break.
        text.erase(text.find_last_not_of(' ') + 1);
        text += "\n";
    }
    for (const SumSummary& s : response.sums)
        text += s.name + ": " + signed_number(s.deviation_db, 2) + " dB at " + hz_text(s.at_hz) + "\n";
    // A second pass over the sections, so the coil losses follow the sums instead of interrupting
    // the table.
    for (const SectionSummary& s : response.sections)
        if (s.coil_loss)
            text += s.name + ": " + signed_number(s.coil_loss->db, 2) + " dB at " + hz_text(s.coil_loss->at_hz) +
                    " from coil resistance\n";
    bool notch = response.notch_tuning_hz.has_value();
    // The same list holds minima for a notch and maxima otherwise; this word is what tells the
    // reader which.
    for (const ImpedanceSummary& s : response.impedances)
        text += printed("%s: %s %.2f ohms at %s\n", s.name.c_str(), notch ? "lowest" : "peak", s.ohms,
                        hz_text(s.at_hz).c_str());
    if (notch)
        text += printed("notch tuned to %s\n", hz_text(*response.notch_tuning_hz).c_str());
    if (response.tolerance)
        text += widest_band_text(*response.tolerance, response.scale) + "\n";
    if (!response.note.empty())
        text += response.note + "\n";
    return text;
}
