#include "analysis/response.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <stdexcept>

#include "drivers/formats.h"
#include "types/printed.h"

namespace tarrowby {

namespace {
Role driver_role(const std::string& name)
{
    if (name == "tweeter")
        return Role::tweeter;
    return name == "midrange" ? Role::midrange : Role::woofer;
}

double degrees(complex v) { return portable_arg(v) * 180 / std::numbers::pi; }

Curve curve_of(std::string name, Role role, bool preferred, const std::vector<complex>& values, Scale scale)
{
    Curve curve{std::move(name), role, preferred, {}, {}};
    for (complex v : values) {
        curve.magnitude.push_back(scale == Scale::decibels ? decibels(v) : portable_abs(v));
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

// A driver's curve: the voltage across it, times its response file's sound where it has one.
complex driver_level(const DriverLoad& driver, const std::vector<complex>& v, double hz)
{
    complex level = v[driver.plus] - v[driver.minus];
    return driver.sound ? level * driver.sound->at(hz) : level;
}

complex sum_at(const DesignNetwork& network, double hz)
{
    std::vector<complex> v = node_voltages(network.circuit, hz);
    complex sum = 0;
    for (const DriverLoad& driver : network.drivers)
        sum += driver_level(driver, v, hz);
    return sum;
}

SumSummary largest_deviation(const Curve& sum, const DesignNetwork& network, const std::vector<double>& hz,
                             double level)
{
    std::size_t worst = index_of_largest(sum.magnitude, [level](double db) { return std::abs(db - level); });
    double at = refined_peak([&](double f) { return std::abs(decibels(sum_at(network, f)) - level); }, hz, worst);
    return {sum.name, decibels(sum_at(network, at)) - level, at, level};
}

ImpedanceSummary impedance_extreme(const Curve& curve, const Network& network, const std::vector<double>& hz,
                                   bool smallest)
{
    double sign = smallest ? -1 : 1;
    std::size_t i = index_of_largest(curve.magnitude, [sign](double ohms) { return sign * ohms; });
    double at = refined_peak([&](double f) { return sign * portable_abs(input_impedance(network, f)); }, hz, i);
    return {curve.name, portable_abs(input_impedance(network, at)), at};
}

// The crossover frequencies a driver of this pass sits at: a high-pass at the
// highest, a low-pass at the lowest, a band-pass at both, lowest first.
std::vector<double> crossovers_at(const Design& design, const DesignValues& values, Pass pass)
{
    const std::vector<const char*>& names = design.network->crossovers;
    std::vector<double> hz;
    if (names.empty() || pass == Pass::full)
        return hz;
    if (pass != Pass::high)
        hz.push_back(values[names.front()]);
    if (pass != Pass::low && (pass == Pass::high || names.size() > 1))
        hz.push_back(values[names.back()]);
    return hz;
}

// The median of a curve over its pass band: above or below the crossover
// frequencies it sits at, or between them.
double pass_band_level(const std::vector<double>& hz, const std::vector<double>& db, Pass pass,
                       const std::vector<double>& crossovers)
{
    std::vector<double> band;
    for (std::size_t i = 0; i < hz.size(); ++i) {
        bool bounded = !crossovers.empty();
        bool above = !(bounded && (pass == Pass::high || pass == Pass::band)) || hz[i] >= crossovers.front();
        bool below = !(bounded && (pass == Pass::low || pass == Pass::band)) || hz[i] <= crossovers.back();
        if (above && below)
            band.push_back(db[i]);
    }
    if (band.empty())
        band = db;
    return percentile(band, 0.5);
}

std::vector<double> minus(const std::vector<double>& values, double level)
{
    std::vector<double> shifted;
    for (double v : values)
        shifted.push_back(v - level);
    return shifted;
}

void add_load(Response& response, std::string name, bool preferred, const Network& network,
              const std::vector<complex>& load)
{
    Curve curve = curve_of(std::move(name), Role::with_network, preferred, load, Scale::ohms);
    response.lowest_loads.push_back(impedance_extreme(curve, network, response.frequencies, true));
    response.loads.push_back(std::move(curve));
}

// Each driver's level and then their sum at every frequency, and the
// amplifier's load.
struct CrossoverLevels {
    std::vector<std::vector<complex>> levels;
    std::vector<complex> load;
};

CrossoverLevels crossover_levels(const DesignNetwork& network, const std::vector<double>& hz)
{
    std::size_t drivers = network.drivers.size();
    CrossoverLevels result{std::vector<std::vector<complex>>(drivers + 1), {}};
    NodalSolver solver(network.circuit);
    for (double f : hz) {
        solver.set_frequency(f);
        const std::vector<complex>& v = solver.solve();  // the sections and their sum at once
        complex sum = 0;
        for (std::size_t d = 0; d < drivers; ++d) {
            complex level = driver_level(network.drivers[d], v, f);
            result.levels[d].push_back(level);
            sum += level;
        }
        result.levels[drivers].push_back(sum);
        result.load.push_back(1.0 / solver.source_current());
    }
    return result;
}

// The voltage across a driver, without its response file's sound: what coil
// resistance takes off it is the same in its sound.
complex driver_voltage(const DesignNetwork& network, const DriverLoad& driver, double hz)
{
    std::vector<complex> v = node_voltages(network.circuit, hz);
    return v[static_cast<std::size_t>(driver.plus)] - v[static_cast<std::size_t>(driver.minus)];
}

// The level the coils' resistances take off each section (CoilLoss).
std::vector<CoilLoss> coil_losses(const DesignNetwork& with, const DesignNetwork& without,
                                  const std::vector<double>& hz)
{
    std::vector<CoilLoss> losses;
    for (std::size_t d = 0; d < without.drivers.size(); ++d) {
        const DriverLoad& driver = without.drivers[d];
        auto db_at = [&](double f) { return decibels(driver_voltage(without, driver, f)); };
        std::vector<double> db;
        for (double f : hz)
            db.push_back(db_at(f));
        Edges edges = level_edges(hz, db, -3, driver.pass, db_at);
        double centre = hz[index_of_largest(db, [](double level) { return level; })];
        if (edges.reached)
            centre = std::sqrt(edges.lower_hz.value_or(hz.front()) * edges.upper_hz.value_or(hz.back()));
        losses.push_back({decibels(driver_voltage(with, with.drivers[d], centre)) - db_at(centre), centre});
    }
    return losses;
}

WidestBand widest_band(const Band& band, const std::vector<double>& hz, Scale scale)
{
    std::size_t widest = 0;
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
    ToleranceBands result{tolerance, tolerance_bands(network, hz, tolerance, measure), {}};
    for (std::size_t i = 0; i < names.size(); ++i)
        result.bands[i].name = names[i];
    result.widest = widest_band(result.bands.back(), hz, scale);
    return result;
}

// The network's curves and numbers; with a tolerance, its bands as well.
void add_crossover(Response& response, const Design& design, const DesignValues& values, const std::string& suffix,
                   const DriverFiles& files, const RealParts& real, bool with_bands)
{
    DesignNetwork network = design_network(design, values, Including::everything, files, real.coil_resistance);
    std::size_t drivers = network.drivers.size();
    CrossoverLevels crossover = crossover_levels(network, response.frequencies);
    const std::vector<std::vector<complex>>& levels = crossover.levels;
    std::vector<CoilLoss> losses;
    if (!real.coil_resistance.none())
        losses =
            coil_losses(network, design_network(design, values, Including::everything, files), response.frequencies);
    bool preferred = !suffix.empty();
    bool spl = response.scale == Scale::sound_pressure;
    std::vector<std::string> names;
    for (std::size_t d = 0; d < drivers; ++d) {
        const DriverLoad& driver = network.drivers[d];
        Curve curve = curve_of(driver.name + suffix, driver_role(driver.name), preferred, levels[d], Scale::decibels);
        double level = spl ? pass_band_level(response.frequencies, curve.magnitude, driver.pass,
                                             crossovers_at(design, values, driver.pass))
                           : 0;
        auto db_at = [&](double hz) {
            std::vector<complex> v = node_voltages(network.circuit, hz);
            return decibels(driver_level(driver, v, hz)) - level;
        };
        const std::vector<double>& hz = response.frequencies;
        std::vector<double> relative = minus(curve.magnitude, level);
        std::size_t peak = index_of_largest(relative, [](double db) { return db; });
        double peak_hz = refined_peak(db_at, hz, peak);
        response.sections.push_back({curve.name, driver.pass, level_edges(hz, relative, -3, driver.pass, db_at),
                                     level_edges(hz, relative, -6, driver.pass, db_at), db_at(peak_hz), peak_hz, level,
                                     driver.sound != nullptr,
                                     losses.empty() ? std::nullopt : std::optional<CoilLoss>(losses[d])});
        names.push_back(curve.name);
        response.curves.push_back(std::move(curve));
    }
    Curve sum = curve_of("sum" + suffix, Role::sum, preferred, levels[drivers], Scale::decibels);
    double level = spl ? pass_band_level(response.frequencies, sum.magnitude, Pass::full, {}) : 0;
    response.sums.push_back(largest_deviation(sum, network, response.frequencies, level));
    names.push_back(sum.name);
    response.curves.push_back(std::move(sum));
    add_load(response, "amplifier load" + suffix, preferred, network.circuit, crossover.load);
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
        z.push_back(1.0 / solver.source_current());
    }
    return z;
}

void add_impedance(Response& response, std::string name, Role role, bool preferred, const Network& network,
                   bool smallest = false)
{
    Curve curve = curve_of(std::move(name), role, preferred, impedances(network, response.frequencies), Scale::ohms);
    response.impedances.push_back(impedance_extreme(curve, network, response.frequencies, smallest));
    response.curves.push_back(std::move(curve));
}

// The impedance of the network's parts with the driver (or alone), with its band where asked.
void add_network_impedance(Response& response, const std::string& name, Role role, bool preferred,
                           const DesignNetwork& network, const RealParts& real, bool with_bands, bool smallest)
{
    add_impedance(response, name, role, preferred, network.circuit, smallest);
    if (with_bands && real.tolerance)
        response.tolerance =
            tolerance_of(network, response.frequencies, *real.tolerance, Measure::impedance, {name}, Scale::ohms);
}

// The driver and the driver with its network across it.
void add_compensated_driver(Response& response, const Design& design, const DesignValues& exact,
                            const DesignValues* preferred, const std::string& suffix, const DriverFiles& files,
                            const RealParts& real)
{
    auto network = [&](const DesignValues& values) {
        return design_network(design, values, Including::everything, files, real.coil_resistance);
    };
    add_impedance(response, "driver", Role::driver, false,
                  design_network(design, exact, Including::drivers_only, files).circuit);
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
        return design_network(design, values, Including::parts_only, {}, real.coil_resistance);
    };
    add_network_impedance(response, "notch", Role::notch, false, alone(exact), real, !preferred, true);
    if (preferred)
        add_network_impedance(response, "notch" + suffix, Role::notch, true, alone(*preferred), real, true, true);
    response.notch_tuning_hz = series_resonance_hz(design, exact);
}

// Whether every driver is in the circuit: by its model or by its impedance file.
bool has_driver_loads(const Design& design, const DriverFiles& files)
{
    for (const DriverPlace& driver : design.network->drivers)
        if (driver.model == DriverModel::none && !files.impedance.contains(driver.role))
            return false;
    return true;
}

// Where every file has data, within 20 Hz to 20 kHz, and the analysis frequencies there.
void narrow_to_files(Response& response, const DriverFiles& files)
{
    for (const auto* kind : {&files.impedance, &files.sound})
        for (const auto& [role, file] : *kind) {
            response.files = true;
            response.range_hz.first = std::max(response.range_hz.first, file->lowest_hz());
            response.range_hz.second = std::min(response.range_hz.second, file->highest_hz());
        }
    std::vector<double> within;
    for (double hz : response.frequencies)
        if (hz >= response.range_hz.first && hz <= response.range_hz.second)
            within.push_back(hz);
    if (within.size() < 2)
        throw MeasurementError("the files given have no range in common within 20 Hz to 20 kHz");
    response.frequencies = within;
}

// What the files changed, for the summary.
void describe_files(Response& response, const Design& design, const DesignValues& values, const DriverFiles& files)
{
    for (const DriverPlace& driver : design.network->drivers) {
        auto impedance = files.impedance.find(driver.role);
        if (impedance != files.impedance.end() && driver.impedance) {
            MeasuredImpedance measured{driver.role, values[driver.impedance], {}};
            for (double hz : crossovers_at(design, values, driver.pass))
                measured.at_crossovers.emplace_back(hz, impedance->second->covers(hz)
                                                            ? std::optional(portable_abs(impedance->second->at(hz)))
                                                            : std::nullopt);
            response.measured_impedances.push_back(std::move(measured));
        }
        for (const auto* kind : {&files.impedance, &files.sound}) {
            auto file = kind->find(driver.role);
            if (file != kind->end() && file->second->phase_derived())
                response.derived_phases.push_back({driver.role, file->second->kind()});
        }
        if (driver.pass == Pass::full && files.sound.contains(driver.role))
            response.sound_across_compensation = true;
    }
}

std::string hz_text(double hz)
{
    if (hz >= 1000)
        return printed(hz >= 9995 ? "%.1f kHz" : "%.2f kHz", hz / 1000);
    return printed(hz >= 99.95 ? "%.0f Hz" : "%.1f Hz", hz);
}

// An end of the range, as the axis labels it where files do not narrow it.
std::string range_end_text(double hz) { return hz == 20 ? "20 Hz" : hz == 20000 ? "20 kHz" : hz_text(hz); }

std::string edge_text(const Edges& edges, Pass pass, std::pair<double, double> range)
{
    auto side = [](const std::optional<double>& hz, const std::string& beyond) { return hz ? hz_text(*hz) : beyond; };
    std::string below = "< " + range_end_text(range.first), above = "> " + range_end_text(range.second);
    if (!edges.reached)
        return pass == Pass::high ? above : pass == Pass::low ? below : "not reached";
    std::string lower = side(edges.lower_hz, below);
    std::string upper = side(edges.upper_hz, above);
    if (pass == Pass::high)
        return lower;
    if (pass == Pass::low)
        return upper;
    return lower + " - " + upper;
}

std::string widest_band_text(const ToleranceBands& tolerance, Scale scale)
{
    const WidestBand& w = tolerance.widest;
    std::string band = scale == Scale::decibels ? printed("\u00b1%.2f dB", (w.p95 - w.p5) / 2)
                                                : ohms_number(w.p5, 2) + " - " + ohms_number(w.p95, 2) + " ohms";
    return printed("%s: %s at %s with %s %% parts", w.name.c_str(), band.c_str(), hz_text(w.at_hz).c_str(),
                   shortest_number(tolerance.tolerance.percent).c_str());
}
}

Edges level_edges(const std::vector<double>& hz, const std::vector<double>& db, double level, Pass pass,
                  const std::function<double(double)>& db_at)
{
    for (double f : hz)
        if (!(f > 0 && std::isfinite(f)))
            throw std::invalid_argument("level edges lie on frequencies above 0 Hz only");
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

namespace {
bool all_finite(const std::vector<double>& values)
{
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

// No writer prints an infinity or a NaN: a response that holds one is refused.
void refuse_what_is_not_finite(const Response& response)
{
    bool finite = true;
    for (const std::vector<Curve>* curves : {&response.curves, &response.loads})
        for (const Curve& curve : *curves)
            finite = finite && all_finite(curve.magnitude) && all_finite(curve.phase_deg);
    if (response.tolerance)
        for (const Band& band : response.tolerance->bands)
            finite = finite && all_finite(band.p5) && all_finite(band.p95);
    for (const SectionSummary& s : response.sections)
        finite = finite && std::isfinite(s.peak_db) && std::isfinite(s.level_db);
    for (const SumSummary& s : response.sums)
        finite = finite && std::isfinite(s.deviation_db) && std::isfinite(s.level_db);
    for (const std::vector<ImpedanceSummary>* list : {&response.impedances, &response.lowest_loads})
        for (const ImpedanceSummary& s : *list)
            finite = finite && std::isfinite(s.ohms);
    if (!finite)
        throw std::domain_error("the network's response is not finite for these values");
}
}

Response design_response(const Design& design, const DesignValues& values, std::optional<Series> series,
                         const DriverFiles& files, const RealParts& real)
{
    Scale scale = analyses_impedance(design) ? Scale::ohms
                  : files.sound.empty()      ? Scale::decibels
                                             : Scale::sound_pressure;
    Response response;
    response.title = design.name;
    response.scale = scale;
    response.frequencies = response_frequencies();
    narrow_to_files(response, files);
    describe_files(response, design, values, files);
    std::optional<DesignValues> preferred;
    std::string suffix;
    if (series) {
        preferred = with_preferred_parts(values, *series);
        suffix = std::string(" (") + series_name(*series) + ")";
    }
    const DesignValues* preferred_values = preferred ? &*preferred : nullptr;
    if (!analyses_impedance(design)) {
        add_crossover(response, design, values, "", files, real, !preferred);
        if (preferred)
            add_crossover(response, design, *preferred, suffix, files, real, true);
    } else if (has_driver_loads(design, files)) {
        add_compensated_driver(response, design, values, preferred_values, suffix, files, real);
    } else {
        add_network_alone(response, design, values, preferred_values, suffix, real);
        if (design.network->note)
            response.note = design.network->note;
    }
    response.coil_resistances = coil_resistances(design, values, real.coil_resistance);
    refuse_what_is_not_finite(response);
    return response;
}

const char* scale_unit(Scale scale)
{
    switch (scale) {
    case Scale::decibels: return "dB";
    case Scale::sound_pressure: return "dB SPL";
    case Scale::ohms: return "ohms";
    }
    return "";
}

const char* scale_key(Scale scale)
{
    switch (scale) {
    case Scale::decibels: return "db";
    case Scale::sound_pressure: return "db_spl";
    case Scale::ohms: return "ohms";
    }
    return "";
}

std::string summary_text(const Response& response)
{
    std::string text;
    if (response.files)
        text += printed("range: %s - %s, where every file has data\n", range_end_text(response.range_hz.first).c_str(),
                        range_end_text(response.range_hz.second).c_str());
    if (!response.sections.empty())
        text += printed("%-16s %-20s %-20s %s\n", "", "-3 dB", "-6 dB", "peak");
    for (const SectionSummary& s : response.sections) {
        std::string peak = signed_number(s.peak_db, 2) + " dB at " + hz_text(s.peak_hz);
        text += printed(
            "%-16s %-20s %-20s %s", s.name.c_str(), edge_text(s.minus_3db, s.pass, response.range_hz).c_str(),
            edge_text(s.minus_6db, s.pass, response.range_hz).c_str(), s.pass == Pass::band ? peak.c_str() : "");
        text.erase(text.find_last_not_of(' ') + 1);
        text += "\n";
    }
    for (const SumSummary& s : response.sums)
        text += s.name + ": " + signed_number(s.deviation_db, 2) + " dB at " + hz_text(s.at_hz) + "\n";
    if (response.scale == Scale::sound_pressure) {
        text += "levels, the median over each pass band, from which the dB above are taken:\n";
        for (const SectionSummary& s : response.sections)
            text += printed("  %s %.2f dB%s\n", s.name.c_str(), s.level_db, s.measured_sound ? " SPL" : "");
        for (const SumSummary& s : response.sums)
            text += printed("  %s %.2f dB SPL\n", s.name.c_str(), s.level_db);
    }
    for (const SectionSummary& s : response.sections)
        if (s.coil_loss)
            text += s.name + ": " + signed_number(s.coil_loss->db, 2) + " dB at " + hz_text(s.coil_loss->at_hz) +
                    " from coil resistance\n";
    bool notch = response.notch_tuning_hz.has_value();
    for (const ImpedanceSummary& s : response.impedances)
        text += printed("%s: %s %s ohms at %s\n", s.name.c_str(), notch ? "lowest" : "peak",
                        ohms_number(s.ohms, 2).c_str(), hz_text(s.at_hz).c_str());
    for (const ImpedanceSummary& s : response.lowest_loads)
        text += printed("%s: lowest %s ohms at %s\n", s.name.c_str(), ohms_number(s.ohms, 2).c_str(),
                        hz_text(s.at_hz).c_str());
    for (const MeasuredImpedance& m : response.measured_impedances) {
        text += printed("%s: %.1f ohms typed", m.role.c_str(), m.typed_ohms);
        const char* measured = ", %s ohms measured at %s";
        for (const auto& [hz, ohms] : m.at_crossovers) {
            if (ohms)
                text += printed(measured, ohms_number(*ohms, 1).c_str(), hz_text(hz).c_str());
            else
                text += printed(", not measured at %s", hz_text(hz).c_str());
            measured = ", %s ohms at %s";
        }
        text += "\n";
    }
    for (const DerivedPhase& d : response.derived_phases)
        text += printed("%s: its .%s file has no phase; the minimum phase of its %s is used\n", d.role.c_str(),
                        format_of(d.kind).name, quantity_of(d.kind).magnitude);
    if (response.sound_across_compensation)
        text += "driver: the network across it leaves its voltage, and so its sound, as measured\n";
    if (notch)
        text += printed("notch tuned to %s\n", hz_text(*response.notch_tuning_hz).c_str());
    if (response.tolerance)
        text += widest_band_text(*response.tolerance, response.scale) + "\n";
    if (!response.note.empty())
        text += response.note + "\n";
    return text;
}

}  // namespace tarrowby
