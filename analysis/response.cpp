/*
 * Computes a design's frequency response: the curves of its drivers and their sum, or of an
 * impedance, with the edges, peaks, deviations, losses and tolerance bands that summarise them.
 * design_response settles the driver files first, since they decide the measure and narrow the
 * frequencies. It then takes the crossover, compensated-driver or network-alone path, for the
 * exact values and, with a series, for the preferred ones. Each path appends to one Response, and
 * a last check refuses results that are not finite. An Evaluator is set to a frequency by at(), so
 * the helpers here call it before they read a voltage, sound or load.
 */
#include "analysis/response.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <optional>
#include <stdexcept>

#include "analysis/baffle.h"
#include "analysis/evaluator.h"
#include "types/printed.h"

namespace tarrowby {

// Golden-section search for the highest score between the grid neighbours of point i, on
// logarithmic frequency. It expects a single peak there; at either end of the grid the bracket is
// just the one interval that exists. A minimum is found by passing a negated score.
double refined_peak(const std::function<double(double)>& score, const std::vector<double>& hz, std::size_t i)
{
    double a = portable_log(hz[i == 0 ? 0 : i - 1]), b = portable_log(hz[std::min(i + 1, hz.size() - 1)]);
    const double golden = (std::sqrt(5.0) - 1) / 2;
    double c = b - golden * (b - a), d = a + golden * (b - a);
    double score_c = score(portable_exp(c)), score_d = score(portable_exp(d));
    // Each step keeps about 0.618 of the bracket and needs one new score, because the inner point
    // that survives lands where the other inner point of the smaller bracket belongs. After 60
    // steps about 3e-13 of the bracket is left.
    for (int step = 0; step < 60; ++step) {
        if (score_c >= score_d) {
            b = d, d = c, score_d = score_c;
            c = b - golden * (b - a), score_c = score(portable_exp(c));
        } else {
            a = c, c = d, score_c = score_d;
            d = a + golden * (b - a), score_d = score(portable_exp(d));
        }
    }
    double best = portable_exp((a + b) / 2);
    // The grid point itself wins where the search found nothing better (a peak at the end of the range).
    return score(best) > score(hz[i]) ? best : hz[i];
}

CurveRole curve_role(DriverRole role)
{
    switch (role) {
    case DriverRole::tweeter: return CurveRole::tweeter;
    case DriverRole::midrange: return CurveRole::midrange;
    case DriverRole::woofer: return CurveRole::woofer;
    case DriverRole::driver: return CurveRole::driver;
    }
    return CurveRole::driver;
}

namespace {
double degrees(complex v) { return portable_arg(v) * 180 / std::numbers::pi; }

// The magnitude is in ohms for an impedance and in decibels for any other measure; the phase is in
// degrees for both.
Curve curve_of(std::string name, CurveRole role, bool preferred, const std::vector<complex>& values, Measure measure)
{
    Curve curve{std::move(name), role, preferred, {}, {}};
    for (complex v : values) {
        curve.magnitude.push_back(measure == Measure::impedance ? portable_abs(v) : decibels(v));
        curve.phase_deg.push_back(degrees(v));
    }
    return curve;
}

// The first of equal values wins. An empty list gives 0, so callers need at least one value before
// they index with the result. The key turns the same search into one for the smallest, as
// impedance_extreme does with a sign of -1.
std::size_t index_of_largest(const std::vector<double>& values, const std::function<double(double)>& key)
{
    std::size_t best = 0;
    for (std::size_t i = 1; i < values.size(); ++i)
        if (key(values[i]) > key(values[best]))
            best = i;
    return best;
}

// The sum's largest deviation from its level between two frequencies.
SumSummary largest_deviation(const Curve& sum, Evaluator& evaluator, const std::vector<double>& hz, double level,
                             double from_hz = 0, double to_hz = 1e300)
{
    auto db_at = [&](double f) {
        evaluator.at(f);
        return decibels(evaluator.sum()) - level;
    };
    std::size_t worst = 0;
    // Below any absolute deviation, so the first frequency in the region is taken even where the
    // sum lies exactly on its level.
    double largest = -1;
    for (std::size_t i = 0; i < hz.size(); ++i)
        if (hz[i] >= from_hz && hz[i] <= to_hz && std::abs(sum.magnitude[i] - level) > largest) {
            largest = std::abs(sum.magnitude[i] - level);
            worst = i;
        }
    // The search runs on the absolute deviation, so a dip counts like a peak, while the summary
    // keeps the sign: a dip of 4 dB beats a rise of 3 dB and is returned as -4.
    double at = refined_peak([&](double f) { return std::abs(db_at(f)); }, hz, worst);
    return {sum.name, db_at(at), at, level};
}

// The impedance the amplifier sees at a frequency.
double load_ohms(Evaluator& evaluator, double hz)
{
    evaluator.at(hz);
    complex load = evaluator.load();
    // Checked at each evaluation, because comparisons with a NaN are false and a search for an
    // extreme would pass over it unnoticed.
    if (!std::isfinite(load.real()) || !std::isfinite(load.imag()))
        throw std::domain_error("the network's impedance is not finite for these values");
    return portable_abs(load);
}

ImpedanceSummary impedance_extreme(const Curve& curve, Evaluator& evaluator, const std::vector<double>& hz,
                                   bool smallest)
{
    // Both the grid pick and the refinement look for a largest score, so the sign turns the lowest
    // impedance into the highest score: 4 and 30 ohms score -4 and -30, and 4 wins. The ohms
    // returned are evaluated again without the sign.
    double sign = smallest ? -1 : 1;
    std::size_t i = index_of_largest(curve.magnitude, [sign](double ohms) { return sign * ohms; });
    double at = refined_peak([&](double f) { return sign * load_ohms(evaluator, f); }, hz, i);
    return {curve.name, load_ohms(evaluator, at), at};
}

// The crossover frequencies a driver of this pass sits at: a high-pass at the
// highest, a low-pass at the lowest, a band-pass at both, lowest first.
std::vector<double> crossovers_at(const Design& design, const DesignValues& values, Pass pass)
{
    const std::vector<const char*>& names = design.network->crossovers;
    std::vector<double> hz;
    if (names.empty() || pass == Pass::full)
        return hz;
    // With crossovers at 400 and 3000 Hz a low-pass gets {400}, a band-pass {400, 3000} and a
    // high-pass {3000}. With a single crossover a band-pass gets it once, since the second push
    // needs another name.
    if (pass != Pass::high)
        hz.push_back(values[names.front()]);
    if (pass != Pass::low && (pass == Pass::high || names.size() > 1))
        hz.push_back(values[names.back()]);
    return hz;
}

// The median of a curve over its pass band: above or below the crossover
// frequencies it sits at, or between them; for a driver of a network without
// crossover frequencies (a netlist), where it is within 10 dB of its highest
// level.
double pass_band_level(const std::vector<double>& hz, const std::vector<double>& db, Pass pass,
                       const std::vector<double>& crossovers)
{
    std::vector<double> band;
    if (crossovers.empty() && pass != Pass::full && !db.empty()) {
        // With a highest level of 92 dB the points from 82 dB up are kept, so the rolled-off part
        // of the curve does not pull the median down.
        double highest = *std::max_element(db.begin(), db.end());
        for (double level : db)
            if (level >= highest - 10)
                band.push_back(level);
        return percentile(band, 0.5);
    }
    for (std::size_t i = 0; i < hz.size(); ++i) {
        // A bound applies only to the passes that have it: a high-pass checks the lower one, a
        // low-pass the upper one, a band-pass both. Without crossovers a full-range curve keeps
        // every point.
        bool bounded = !crossovers.empty();
        bool above = !(bounded && (pass == Pass::high || pass == Pass::band)) || hz[i] >= crossovers.front();
        bool below = !(bounded && (pass == Pass::low || pass == Pass::band)) || hz[i] <= crossovers.back();
        if (above && below)
            band.push_back(db[i]);
    }
    // The band can hold no grid point, as for a high-pass at 3000 Hz when the files end the range
    // at 2500 Hz. The whole curve then gives the level.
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

void add_load(Response& response, std::string name, bool preferred, Evaluator& evaluator,
              const std::vector<complex>& load)
{
    Curve curve = curve_of(std::move(name), CurveRole::with_network, preferred, load, Measure::impedance);
    // Searched on lowest_load's own 96 points an octave and not on the curve's points, so the
    // figure does not depend on how closely the curve is sampled.
    LowestLoad lowest = lowest_load(evaluator, response.frequencies.front(), response.frequencies.back());
    response.lowest_loads.push_back({curve.name, lowest.ohms, lowest.hz});
    response.loads.push_back(std::move(curve));
}

// What the driver's baffle does at each frequency, beside its curve; its step, once.
void add_baffle(Response& response, Curve& curve, const DriverOnBaffle& baffle, const std::string& role, bool step)
{
    for (double hz : response.frequencies) {
        complex gain = baffle.gain(hz);
        curve.baffle_db.push_back(decibels(gain));
        curve.baffle_phase_deg.push_back(degrees(gain));
    }
    // add_crossover asks for the step only with the exact values, so a second pass with preferred
    // values does not list it twice.
    if (step)
        response.baffle_steps.push_back({role, baffle.step_db()});
}

// The level of a driver's voltage at a frequency, without its response file's
// sound: what coil resistance takes off it is the same in its sound.
double voltage_db(Evaluator& evaluator, std::size_t d, double hz)
{
    evaluator.at(hz);
    return decibels(evaluator.voltage(d));
}

// The level the coils' resistances take off each section (CoilLoss).
std::vector<CoilLoss> coil_losses(Evaluator& with, Evaluator& without, const std::vector<double>& hz)
{
    std::vector<CoilLoss> losses;
    // The two circuits differ only in the coils' resistances, so d means the same driver in both
    // evaluators. The grid comes from the one without resistance, which keeps the loss being
    // measured from moving the centre it is measured at.
    GridEvaluation grid = without.evaluate_grid(hz);
    for (std::size_t d = 0; d < without.drivers(); ++d) {
        auto db_at = [&](double f) { return voltage_db(without, d, f); };
        std::vector<double> db;
        for (complex v : grid.voltages[d])
            db.push_back(decibels(v));
        Edges edges = level_edges(hz, db, -3, without.network().drivers[d].pass, db_at);
        // A section that never rises above -3 dB has no edges to lie between, so its highest grid
        // point serves as the centre.
        double centre = hz[index_of_largest(db, [](double level) { return level; })];
        // The centre is the geometric mean of the edges, halfway on a logarithmic scale, with the
        // end of the range in place of a missing edge. A high-pass edge at 3000 Hz in a range up
        // to 20000 Hz gives sqrt(3000 x 20000), about 7746 Hz.
        if (edges.reached)
            centre = std::sqrt(edges.lower_hz.value_or(hz.front()) * edges.upper_hz.value_or(hz.back()));
        // With resistance minus without, so a loss comes out negative.
        losses.push_back({voltage_db(with, d, centre) - db_at(centre), centre});
    }
    return losses;
}

WidestBand widest_band(const Band& band, const std::vector<double>& hz, Measure measure)
{
    std::size_t widest = 0;
    // Ohms compare by ratio and decibels by difference, since a difference in decibels is already
    // a ratio. A band from 4 to 8 ohms has a ratio of 2 and is wider than one from 40 to 60 ohms
    // at 1.5.
    auto width = [&](std::size_t i) {
        return measure == Measure::impedance ? band.p95[i] / band.p5[i] : band.p95[i] - band.p5[i];
    };
    for (std::size_t i = 1; i < hz.size(); ++i)
        if (width(i) > width(widest))
            widest = i;
    return {band.name, band.p5[widest], band.p95[widest], hz[widest]};
}

// The bands of the network's curves, named after them; the widest is that of the last.
ToleranceBands tolerance_of(const DesignNetwork& network, const std::vector<double>& hz, const Tolerance& tolerance,
                            Measure measure, const std::vector<std::string>& names)
{
    ToleranceBands result{tolerance, tolerance_bands(network, hz, tolerance, measure), {}};
    // Names are matched to bands by position, so the caller must list them in the order of
    // tolerance_bands, and no more of them than there are bands. add_crossover lists the drivers
    // and then the sum, so the widest spot reported is the sum's.
    for (std::size_t i = 0; i < names.size(); ++i)
        result.bands[i].name = names[i];
    result.widest = widest_band(result.bands.back(), hz, measure);
    return result;
}

// Where the drivers' levels meet, over which the sum's deviation is taken
// (not at the ends, where a woofer rolls off as it should): for a network
// without crossover frequencies (a netlist), from the first to the last
// frequency where two drivers' levels are within 10 dB of each other, or the
// whole range where no two are; for a design, with response files, half the
// lowest crossover frequency to twice the highest, and the whole range
// without (the sum of ideal drivers is flat but for the network's own faults).
std::pair<double, double> crossover_region(const Design& design, const DesignValues& values,
                                           const std::vector<double>& hz,
                                           const std::vector<std::vector<double>>& driver_db, bool spl)
{
    const std::vector<const char*>& names = design.network->crossovers;
    // Crossovers at 400 and 3000 Hz give 200 to 6000 Hz with response files. 1e300 stands for no
    // upper limit.
    if (!names.empty())
        return spl ? std::pair{values[names.front()] / 2.0, values[names.back()] * 2.0} : std::pair{0.0, 1e300};
    // One pair within 10 dB is enough, so among three drivers a woofer meeting the midrange counts
    // as much as a midrange meeting the tweeter.
    auto meet = [&](std::size_t i) {
        for (std::size_t a = 0; a < driver_db.size(); ++a)
            for (std::size_t b = a + 1; b < driver_db.size(); ++b)
                if (std::abs(driver_db[a][i] - driver_db[b][i]) <= 10)
                    return true;
        return false;
    };
    std::optional<std::size_t> first, last;
    for (std::size_t i = 0; i < hz.size(); ++i)
        if (meet(i)) {
            // first keeps the earliest index and last moves on, so a gap between them where no two
            // drivers meet still belongs to the region.
            first = first.value_or(i);
            last = i;
        }
    if (!first)
        return {0.0, 1e300};
    return {hz[*first], hz[*last]};
}

// The network's curves and numbers; with a tolerance, its bands as well. Where
// the grid of this circuit with these values was solved already (`solved`, at
// the response's frequencies), its voltages are played by these files.
void add_crossover(Response& response, const Design& design, const DesignValues& values, const std::string& suffix,
                   const DriverFiles& files, const RealParts& real, bool with_bands,
                   std::optional<GridEvaluation> solved = std::nullopt)
{
    Evaluator evaluator(design_network(design, values, Including::everything, files, real.coil_resistance));
    const std::vector<double>& hz = response.frequencies;
    // A grid handed in must match hz point for point, since its values are paired with these
    // frequencies by index.
    GridEvaluation grid = solved ? evaluator.replayed_grid(hz, std::move(*solved)) : evaluator.evaluate_grid(hz);
    std::vector<CoilLoss> losses;
    // The reference is the same circuit without the coils' resistances. With none given, losses
    // stays empty and the sections carry no loss.
    if (!real.coil_resistance.none()) {
        Evaluator without(design_network(design, values, Including::everything, files));
        losses = coil_losses(evaluator, without, hz);
    }
    // design_response gives a suffix only with preferred values, so a suffix serves as their mark.
    bool preferred = !suffix.empty();
    bool spl = response.measure == Measure::sound_pressure;
    std::vector<std::string> names;
    std::vector<std::vector<double>> driver_db;
    for (std::size_t d = 0; d < evaluator.drivers(); ++d) {
        const DriverLoad& driver = evaluator.network().drivers[d];
        Curve curve = curve_of(role_name(driver.role) + suffix, curve_role(driver.role), preferred, grid.sounds[d],
                               response.measure);
        for (const std::shared_ptr<const SoundEffect>& effect : driver.effects)
            if (const auto* on_baffle = dynamic_cast<const DriverOnBaffle*>(effect.get()))
                add_baffle(response, curve, *on_baffle, role_name(driver.role), !preferred);
        // Sound is judged against the driver's own pass-band level, so a tweeter at 88 dB has its
        // -3 dB edge where it falls to 85 dB. A voltage is judged against a gain of 1, which is
        // the level 0.
        double level =
            spl ? pass_band_level(hz, curve.magnitude, driver.pass, crossovers_at(design, values, driver.pass)) : 0;
        // Has to subtract the same level as relative does: level_edges finds the grid step of an
        // edge in relative and then bisects within it by this function.
        auto db_at = [&](double f) {
            evaluator.at(f);
            return decibels(evaluator.sound(d)) - level;
        };
        std::vector<double> relative = minus(curve.magnitude, level);
        std::size_t peak = index_of_largest(relative, [](double db) { return db; });
        double peak_hz = refined_peak(db_at, hz, peak);
        response.sections.push_back({curve.name, driver.pass, level_edges(hz, relative, -3, driver.pass, db_at),
                                     level_edges(hz, relative, -6, driver.pass, db_at), db_at(peak_hz), peak_hz, level,
                                     driver.sound != nullptr,
                                     losses.empty() ? std::nullopt : std::optional<CoilLoss>(losses[d])});
        // The name and levels are copied here because the next step moves the curve away. The
        // order, drivers first and the sum last, is the one tolerance_of relies on.
        names.push_back(curve.name);
        driver_db.push_back(curve.magnitude);
        response.curves.push_back(std::move(curve));
    }
    Curve sum = curve_of("sum" + suffix, CurveRole::sum, preferred, grid.sum, response.measure);
    // For sound this is the median over the whole range, since Pass::full without crossovers sets
    // no bound.
    double level = spl ? pass_band_level(hz, sum.magnitude, Pass::full, {}) : 0;
    // Needs the levels of every driver, so the sum is summarised after the loop.
    auto [from_hz, to_hz] = crossover_region(design, values, hz, driver_db, spl);
    response.sums.push_back(largest_deviation(sum, evaluator, hz, level, from_hz, to_hz));
    names.push_back(sum.name);
    response.curves.push_back(std::move(sum));
    add_load(response, "amplifier load" + suffix, preferred, evaluator, grid.load);
    // response.tolerance has room for one set of bands, so design_response asks for them in just
    // one of its calls.
    if (with_bands && real.tolerance)
        response.tolerance = tolerance_of(evaluator.network(), hz, *real.tolerance, response.measure, names);
}

// Appends one impedance curve and its extreme: the highest point by default, the lowest where
// smallest is set, as for a notch.
void add_impedance(Response& response, std::string name, CurveRole role, bool preferred, Evaluator& evaluator,
                   bool smallest = false)
{
    Curve curve = curve_of(std::move(name), role, preferred, evaluator.evaluate_grid(response.frequencies).load,
                           Measure::impedance);
    response.impedances.push_back(impedance_extreme(curve, evaluator, response.frequencies, smallest));
    response.curves.push_back(std::move(curve));
}

// The impedance of the network's parts with the driver (or alone), with its band where asked.
void add_network_impedance(Response& response, const std::string& name, CurveRole role, bool preferred,
                           DesignNetwork network, const RealParts& real, bool with_bands, bool smallest)
{
    Evaluator evaluator(std::move(network));
    add_impedance(response, name, role, preferred, evaluator, smallest);
    if (with_bands && real.tolerance)
        response.tolerance =
            tolerance_of(evaluator.network(), response.frequencies, *real.tolerance, Measure::impedance, {name});
}

// The driver and the driver with its network across it.
void add_compensated_driver(Response& response, const Design& design, const DesignValues& exact,
                            const DesignValues* preferred, const std::string& suffix, const DriverFiles& files,
                            const RealParts& real)
{
    auto network = [&](const DesignValues& values) {
        return design_network(design, values, Including::everything, files, real.coil_resistance);
    };
    // The driver by itself is drawn once, from the exact values. It takes no coil resistance,
    // because the parts that would carry it are left out of this circuit.
    Evaluator driver(design_network(design, exact, Including::drivers_only, files));
    add_impedance(response, "driver", CurveRole::driver, false, driver);
    // Bands are made for one network: the preferred one where there is one, otherwise this one.
    add_network_impedance(response, "with network", CurveRole::with_network, false, network(exact), real, !preferred,
                          false);
    if (preferred)
        add_network_impedance(response, "with network" + suffix, CurveRole::with_network, true, network(*preferred),
                              real, true, false);
}

// A network whose driver has no model: the network alone, and its tuning.
void add_network_alone(Response& response, const Design& design, const DesignValues& exact,
                       const DesignValues* preferred, const std::string& suffix, const RealParts& real)
{
    auto alone = [&](const DesignValues& values) {
        return design_network(design, values, Including::parts_only, {}, real.coil_resistance);
    };
    // The last argument asks for the lowest impedance, found by search on this circuit. The tuning
    // stored below is calculated instead, from the exact coil and capacitor.
    add_network_impedance(response, "notch", CurveRole::notch, false, alone(exact), real, !preferred, true);
    if (preferred)
        add_network_impedance(response, "notch" + suffix, CurveRole::notch, true, alone(*preferred), real, true, true);
    response.notch_tuning_hz = series_resonance_hz(design, exact);
}

// Whether every driver is in the circuit: by its model or by its impedance file.
bool has_driver_loads(const Design& design, const DriverFiles& files)
{
    // One driver with neither is enough for false, and design_response then analyses the network
    // alone.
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
            // Each file can only narrow the range: files of 50 to 20000 Hz and 100 to 18000 Hz
            // leave 100 to 18000 Hz. The flat curve of with_flat_drivers spans 1 Hz to 1 MHz and
            // so takes nothing away.
            response.range_hz.first = std::max(response.range_hz.first, file->lowest_hz());
            response.range_hz.second = std::min(response.range_hz.second, file->highest_hz());
        }
    std::vector<double> within;
    for (double hz : response.frequencies)
        if (hz >= response.range_hz.first && hz <= response.range_hz.second)
            within.push_back(hz);
    // Catches files that do not overlap, where the lower bound ends up above the upper, and an
    // overlap too short to hold two analysis frequencies. Later steps read the first and last
    // frequency without asking whether they exist.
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
            bool typed = std::any_of(design.entries.begin(), design.entries.end(), [&](const Entry& entry) {
                return std::string_view(entry.name) == driver.impedance;
            });
            MeasuredImpedance measured{role_name(driver.role), values[driver.impedance], {}, {}};
            // An impedance that is not among the design's entries is recorded by its name in
            // netlist_element.
            if (!typed)
                measured.netlist_element = driver.impedance;
            // A crossover outside the file's range stays in the list without a value; the curve is
            // read only where it covers the frequency.
            for (double hz : crossovers_at(design, values, driver.pass))
                measured.at_crossovers.emplace_back(hz, impedance->second->covers(hz)
                                                            ? std::optional(portable_abs(impedance->second->at(hz)))
                                                            : std::nullopt);
            response.measured_impedances.push_back(std::move(measured));
        }
        for (const auto* kind : {&files.impedance, &files.sound}) {
            auto file = kind->find(driver.role);
            if (file != kind->end() && file->second->phase_derived())
                response.derived_phases.push_back({role_name(driver.role), file->second->kind()});
        }
        if (driver.pass == Pass::full && files.sound.contains(driver.role))
            response.sound_across_compensation = true;
    }
}

}

// The walk goes outward from the highest grid point, so each edge is the first crossing on its
// side of the peak, and a part farther out that rises above the level again is not counted. An
// edge stays empty when the curve holds above the level to the end of the grid. db must hold at
// least one value and match hz in length, and db_at must give levels on the same reference as db.
Edges level_edges(const std::vector<double>& hz, const std::vector<double>& db, double level, Pass pass,
                  const std::function<double(double)>& db_at)
{
    // The bisection takes logarithms of these frequencies; the negated test catches a NaN as well.
    for (double f : hz)
        if (!(f > 0 && std::isfinite(f)))
            throw std::invalid_argument("level edges lie on frequencies above 0 Hz only");
    std::size_t peak = static_cast<std::size_t>(std::max_element(db.begin(), db.end()) - db.begin());
    // A curve at or below the level throughout has no inside to start from. The false sets this
    // apart from a missing edge, which means that the range ended first.
    if (db[peak] <= level)
        return {std::nullopt, std::nullopt, false};
    // Between grid point above, inside the level, and grid point below, outside it.
    auto crossing = [&](std::size_t above, std::size_t below) {
        // At each halving inside stays above the level and outside at or below it, whichever of
        // them is the higher frequency. Between 1000 and 1100 Hz the first middle is about 1049
        // Hz, and the loop ends once the two are within about one part in 10^9.
        double inside = portable_log(hz[above]), outside = portable_log(hz[below]);
        while (std::abs(inside - outside) > 1e-9) {
            double middle = (inside + outside) / 2;
            (db_at(portable_exp(middle)) > level ? inside : outside) = middle;
        }
        return portable_exp((inside + outside) / 2);
    };
    Edges edges;
    // A low-pass has no lower edge to look for, and a high-pass no upper one.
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

namespace {
// A grid's evaluation at `within`, a run of its frequencies `hz`.
GridEvaluation points_of(const GridEvaluation& grid, const std::vector<double>& hz, const std::vector<double>& within)
{
    // Found by exact equality, which holds because within was copied out of the same frequencies.
    // within must not be empty and must be an unbroken run, as the slice goes by its length alone:
    // {40, 80} in {20, 40, 80, 160} takes indices 1 and 2.
    auto first = static_cast<std::ptrdiff_t>(std::find(hz.begin(), hz.end(), within.front()) - hz.begin());
    auto last = first + static_cast<std::ptrdiff_t>(within.size());
    auto slice = [&](const std::vector<complex>& values) {
        return std::vector<complex>(values.begin() + first, values.begin() + last);
    };
    GridEvaluation points{{}, {}, slice(grid.sum), slice(grid.load)};
    for (std::size_t d = 0; d < grid.voltages.size(); ++d) {
        points.voltages.push_back(slice(grid.voltages[d]));
        points.sounds.push_back(slice(grid.sounds[d]));
    }
    return points;
}

// With response files for some drivers of a crossover, each driver without
// one plays flat at the lowest of the others' levels in their pass bands (a
// gain of 1 would sit some 85 dB below them), and the note says so. The grid
// solved for the levels is kept in `solved`, at every analysis frequency:
// the drivers' files change no voltage.
DriverFiles with_flat_drivers(const Design& design, const DesignValues& values, const DriverFiles& files,
                              const RealParts& real, std::string& note, std::optional<GridEvaluation>& solved)
{
    // solved stays empty on this path, and add_crossover then evaluates the grid itself.
    if (files.sound.empty() || analyses_impedance(design) || files.sound.size() == design.network->drivers.size())
        return files;
    Evaluator evaluator(design_network(design, values, Including::everything, files, real.coil_resistance));
    std::vector<double> hz = response_frequencies();
    // Evaluated at all analysis frequencies, because the range is narrowed only after this
    // function has returned the files; points_of cuts the grid down afterwards.
    GridEvaluation& grid = solved.emplace(evaluator.evaluate_grid(hz));
    std::vector<double> levels;
    for (std::size_t d = 0; d < evaluator.drivers(); ++d) {
        const DriverLoad& driver = evaluator.network().drivers[d];
        if (!driver.sound)
            continue;
        std::vector<double> db;
        for (complex sound : grid.sounds[d])
            db.push_back(decibels(sound));
        levels.push_back(pass_band_level(hz, db, driver.pass, crossovers_at(design, values, driver.pass)));
    }
    // Taking the lowest keeps an added driver from standing above a measured one: levels of 91.2
    // and 88.5 dB make it play at 88.5.
    double level = *std::min_element(levels.begin(), levels.end());
    // Two points of equal level and zero phase make the flat curve, which all drivers without a
    // file share.
    auto flat = std::make_shared<const MeasuredCurve>(
        Measurement{"flat", Measure::sound_pressure, {1, 1e6}, {level, level}, {0, 0}, {}});
    DriverFiles played = files;
    for (const DriverPlace& driver : design.network->drivers)
        if (!played.sound.contains(driver.role)) {
            played.sound[driver.role] = flat;
            note += printed("%s%s: no response file; it plays flat at %.2f dB SPL, the lowest of the others'",
                            note.empty() ? "" : "\n", role_name(driver.role), level);
        }
    return played;
}
}

Response design_response(const Design& design, const DesignValues& values, std::optional<Series> series,
                         const DriverFiles& given_files, const RealParts& real, const DesignValues* chosen_preferred)
{
    std::string flat_note;
    std::optional<GridEvaluation> solved;
    // From here on files is the set that is played, flat curves included. The measure and the
    // frequency range below both follow from it, so it has to come first.
    DriverFiles files = with_flat_drivers(design, values, given_files, real, flat_note, solved);
    Measure measure = analyses_impedance(design) ? Measure::impedance
                      : files.sound.empty()      ? Measure::voltage
                                                 : Measure::sound_pressure;
    Response response;
    response.title = design.name;
    response.measure = measure;
    response.frequencies = response_frequencies();
    // Has to run before any curve is computed, since the curves are evaluated at
    // response.frequencies.
    narrow_to_files(response, files);
    describe_files(response, design, values, files);
    std::optional<DesignValues> preferred;
    std::string suffix;
    if (series) {
        // A choice handed in takes the place of the nearest values; without a series it is not
        // used.
        preferred = chosen_preferred ? *chosen_preferred : with_preferred_parts(values, *series);
        suffix = std::string(" (") + series_name(*series) + ")";
    }
    const DesignValues* preferred_values = preferred ? &*preferred : nullptr;
    if (!analyses_impedance(design)) {
        // The exact values can reuse the grid solved for the flat level, cut to the narrowed
        // frequencies. The preferred values are another circuit and get a grid of their own.
        add_crossover(response, design, values, "", files, real, !preferred,
                      solved ? std::optional(points_of(*solved, response_frequencies(), response.frequencies))
                             : std::nullopt);
        if (preferred)
            add_crossover(response, design, *preferred, suffix, files, real, true);
    } else if (has_driver_loads(design, files)) {
        add_compensated_driver(response, design, values, preferred_values, suffix, files, real);
    } else {
        add_network_alone(response, design, values, preferred_values, suffix, real);
        if (design.network->note)
            response.note = design.network->note;
    }
    if (!flat_note.empty())
        response.note = response.note.empty() ? flat_note : response.note + "\n" + flat_note;
    response.coil_resistances = coil_resistances(design, values, real.coil_resistance);
    // Comes after every curve and summary is in place, so that nothing is appended unchecked.
    refuse_what_is_not_finite(response);
    return response;
}

const char* measure_unit(Measure measure)
{
    switch (measure) {
    case Measure::voltage: return "dB";
    case Measure::sound_pressure: return "dB SPL";
    case Measure::impedance: return "ohms";
    }
    return "";
}

const char* measure_key(Measure measure)
{
    switch (measure) {
    case Measure::voltage: return "db";
    case Measure::sound_pressure: return "db_spl";
    case Measure::impedance: return "ohms";
    }
    return "";
}

std::vector<double> load_check_frequencies(double lowest_hz, double highest_hz)
{
    constexpr double per_octave = 96;
    double octaves = portable_log(highest_hz / lowest_hz) / std::numbers::ln2;
    // From 20 to 20000 Hz is about 9.966 octaves or 956.7 steps, rounded up to 957, and the upper
    // end makes 958 frequencies. Taking off 1e-9 keeps a whole octave, whose product may round to
    // just above 96, from gaining a step that would all but coincide with the upper end.
    auto steps = static_cast<std::size_t>(std::ceil(octaves * per_octave - 1e-9));
    std::vector<double> hz;
    for (std::size_t k = 0; k < steps; ++k)
        hz.push_back(lowest_hz * portable_exp(static_cast<double>(k) / per_octave * std::numbers::ln2));
    // Added as given, so the range ends exactly on it and not on a rounded power of two. With both
    // ends equal it is the only frequency.
    hz.push_back(highest_hz);
    return hz;
}

LowestLoad lowest_load(Evaluator& evaluator, double lowest_hz, double highest_hz)
{
    std::vector<double> hz = load_check_frequencies(lowest_hz, highest_hz);
    std::size_t lowest = 0;
    // Above any finite load, so the first one replaces it.
    double lowest_ohms = HUGE_VAL;
    for (std::size_t i = 0; i < hz.size(); ++i)
        if (double ohms = load_ohms(evaluator, hz[i]); ohms < lowest_ohms)
            lowest = i, lowest_ohms = ohms;
    // Negated because refined_peak looks for the highest score. The frequency it returns is
    // evaluated once more for its ohms, which leaves the evaluator set there.
    double at = refined_peak([&](double f) { return -load_ohms(evaluator, f); }, hz, lowest);
    return {load_ohms(evaluator, at), at};
}

}  // namespace tarrowby
