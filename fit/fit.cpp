#include "fit/fit.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <stdexcept>

#include "analysis/response.h"
#include "analysis/tolerance.h"
#include "drivers/measurement.h"
#include "fit/least_squares.h"
#include "fit/played.h"
#include "types/part_values.h"
#include "types/portable_maths.h"

namespace tarrowby {

namespace {
// Pads take at most this off a driver's level.
constexpr double largest_pad_db = 40;
// A driver louder than the target level by more than this gets a pad.
constexpr double pad_threshold_db = 1;
// A loudspeaker's impedance may fall to this share of its rated impedance, and no lower.
constexpr double rated_share = 0.8;

void check_request(const FitRequest& request)
{
    if (!request.design || analyses_impedance(*request.design))
        throw std::invalid_argument("parts are fitted to the drivers of a crossover only");
    if (request.files.impedance.empty() && request.files.sound.empty())
        throw std::invalid_argument("parts are fitted to at least one driver file");
}

bool has_pad(const BuilderChanges& changes, const std::string& role)
{
    auto pads = changes.of_kind<Pad>();
    return std::any_of(pads.begin(), pads.end(), [&](const auto& pad) { return pad->role == role; });
}

bool is_set(const BuilderChanges& changes, const std::string& name)
{
    auto set = changes.of_kind<SetValue>();
    return std::any_of(set.begin(), set.end(), [&](const auto& value) { return value->name == name; });
}

// The analysis frequencies within the range where every file has data.
std::pair<double, double> common_range(const DriverFiles& files)
{
    std::pair<double, double> range = {20, 20000};
    for (const auto* kind : {&files.impedance, &files.sound})
        for (const auto& [role, file] : *kind) {
            range.first = std::max(range.first, file->lowest_hz());
            range.second = std::min(range.second, file->highest_hz());
        }
    return range;
}

std::vector<double> grid_within(std::pair<double, double> range)
{
    std::vector<double> grid;
    for (double hz : response_frequencies())
        if (hz >= range.first && hz <= range.second)
            grid.push_back(hz);
    if (grid.size() < 2)
        throw MeasurementError("the files given have no range in common within 20 Hz to 20 kHz");
    return grid;
}

// The voltage across each driver of the network at each frequency: [driver][point].
std::vector<std::vector<complex>> driver_voltages(DesignNetwork network, const std::vector<double>& grid)
{
    return Evaluator(std::move(network)).evaluate_grid(grid).voltages;
}

// The grid points where a transfer is within 3 dB of its largest value.
std::vector<bool> pass_band(const std::vector<complex>& transfer)
{
    double largest = -HUGE_VAL;
    for (complex h : transfer)
        largest = std::max(largest, decibels(h));
    std::vector<bool> band;
    for (complex h : transfer)
        band.push_back(decibels(h) >= largest - 3);
    return band;
}

// The median of a response file's level over a driver's pass band, at the
// points of the whole analysis grid where the file has data, whether or not
// the other files reach there (a tweeter's impedance sweep may start above a
// woofer's pass band).
double level_over_pass_band(const MeasuredCurve& file, const std::string& role, const std::vector<double>& grid,
                            const std::vector<bool>& band)
{
    std::vector<double> within;
    for (std::size_t i = 0; i < grid.size(); ++i)
        if (band[i] && file.covers(grid[i]))
            within.push_back(decibels(file.at(grid[i])));
    if (within.empty())
        throw MeasurementError("the " + role + "'s response file has no data in its pass band");
    return percentile(within, 0.5);
}

// Each driver's level: the median of its response file over its pass band
// (found on the whole analysis grid), and for a driver without one the median
// of the others' (0 dB with none).
std::vector<double> driver_levels(const DesignNetwork& textbook, const DriverFiles& files)
{
    std::vector<double> grid = response_frequencies();
    std::vector<std::vector<complex>> transfers = driver_voltages(textbook, grid);
    std::size_t drivers = textbook.drivers.size();
    std::vector<double> levels(drivers, std::nan("")), measured;
    for (std::size_t d = 0; d < drivers; ++d) {
        auto file = files.sound.find(textbook.drivers[d].role);
        if (file == files.sound.end())
            continue;
        levels[d] =
            level_over_pass_band(*file->second, role_name(textbook.drivers[d].role), grid, pass_band(transfers[d]));
        measured.push_back(levels[d]);
    }
    double flat_db = measured.empty() ? 0 : percentile(measured, 0.5);
    for (double& level : levels)
        if (std::isnan(level))
            level = flat_db;
    return levels;
}

// A driver without a response file, while another has one, plays flat at its level.
void give_flat_sounds(DesignNetwork& network, const std::vector<double>& levels, const DriverFiles& files)
{
    if (files.sound.empty())
        return;
    for (std::size_t d = 0; d < network.drivers.size(); ++d)
        if (!network.drivers[d].sound)
            network.drivers[d].sound = std::make_shared<const MeasuredCurve>(
                Measurement{"flat", Measure::sound_pressure, {1, 1e6}, {levels[d], levels[d]}, {0, 0}, {}});
}

FitTargets targets_of(const DesignNetwork& textbook, const std::vector<std::vector<complex>>& transfers,
                      std::vector<double> grid, std::pair<double, double> range, std::vector<double> levels,
                      std::optional<double> level_db)
{
    FitTargets targets;
    targets.range_hz = range;
    targets.level_db = level_db ? *level_db : *std::min_element(levels.begin(), levels.end());
    targets.driver_levels_db = std::move(levels);
    double gain = portable_exp(targets.level_db / 20 * std::numbers::ln10);
    for (std::size_t d = 0; d < transfers.size(); ++d) {
        targets.roles.push_back(role_name(textbook.drivers[d].role));
        targets.driver_db.emplace_back();
        targets.counted.emplace_back();
        for (complex h : transfers[d]) {
            targets.driver_db[d].push_back(targets.level_db + decibels(h));
            targets.counted[d].push_back(decibels(h) >= -24);
        }
    }
    for (std::size_t i = 0; i < grid.size(); ++i) {
        complex sum = 0;
        for (const std::vector<complex>& h : transfers)
            sum += h[i];
        targets.sum_db.push_back(decibels(gain * sum));
    }
    targets.frequencies = std::move(grid);
    return targets;
}

// The fit's problem: the network with its pads, the parts it may change and
// what each is called.
struct Problem {
    FitTargets targets;
    BuilderChanges changes;                 // the builder's, with the fit's own pads
    DesignNetwork network;                  // of the design with those changes
    DesignValues start;                     // its values
    std::vector<FittedPart> parts;          // every part of the network: the design's, then the pads'
    std::vector<std::size_t> fitted_parts;  // the parts fitted, by their place in `parts`
    std::vector<FittedPad> pads;
    DesignNetwork as_built;  // the network with the builder's changes alone
    double load_floor_ohms = 0;
};

// The targets, from the design's network as its entries give it, on resistors
// of the typed impedances, with the drivers wired as the builder has them.
FitTargets textbook_targets(const FitRequest& request, std::pair<double, double> range)
{
    const Design& design = *request.design;
    std::vector<double> grid = grid_within(range);
    std::vector<float> entries;
    for (const Quantity& input : request.values.inputs)
        entries.push_back(input.value);
    ChangedDesign wired(design, compute_design(design, entries), request.changes.only<Inversion>());
    DesignNetwork textbook = design_network(wired.design(), wired.values());
    std::vector<std::vector<complex>> transfers = driver_voltages(textbook, grid);
    std::vector<double> levels = driver_levels(textbook, request.files);
    return targets_of(textbook, transfers, grid, range, levels, request.level_db);
}

// The builder's changes with a pad of the fit's own for each driver louder
// than the target level by more than the threshold and not padded already.
BuilderChanges with_own_pads(const FitRequest& request, const FitTargets& targets)
{
    BuilderChanges changes = request.changes;
    for (std::size_t d = 0; d < targets.roles.size() && request.pads; ++d) {
        const std::string& role = targets.roles[d];
        double over = targets.driver_levels_db[d] - targets.level_db;
        std::optional<float> ohms = nominal_ohms(*request.design->network, request.values, role);
        if (over > pad_threshold_db && ohms && !has_pad(changes, role))
            changes.add_beside(std::make_shared<const Pad>(
                Pad::l_pad(role, *ohms, static_cast<float>(std::min(over, largest_pad_db)))));
    }
    return changes;
}

// The network of the design with these changes, as the fit analyses it.
DesignNetwork fitted_network(const FitRequest& request, const ChangedDesign& changed, const FitTargets& targets)
{
    DesignNetwork network = design_network(changed.design(), changed.values(), Including::everything, request.files,
                                           request.coil_resistance);
    give_flat_sounds(network, targets.driver_levels_db, request.files);
    return network;
}

// FitOutcome::load_floor_ohms, for the network as the builder has it.
double load_floor(const FitRequest& request, const DesignNetwork& as_built, const std::vector<double>& grid)
{
    double typed = HUGE_VAL, lowest = HUGE_VAL;
    for (const DriverPlace& driver : request.design->network->drivers)
        if (std::optional<float> ohms = nominal_ohms(*request.design->network, request.values, role_name(driver.role)))
            typed = std::min(typed, static_cast<double>(*ohms));
    for (complex z : Evaluator(as_built).evaluate_grid(grid).load)
        lowest = std::min(lowest, portable_abs(z));
    return rated_share * std::min(typed, lowest);
}

Problem problem_of(const FitRequest& request)
{
    std::pair<double, double> range = common_range(request.files);
    Problem problem{textbook_targets(request, range), {}, {}, {}, {}, {}, {}, {}};
    problem.changes = with_own_pads(request, problem.targets);
    ChangedDesign as_built(*request.design, request.values, request.changes);
    ChangedDesign padded(*request.design, request.values, problem.changes);
    for (const std::string& name : request.fixed)
        if (!has_part(as_built.network(), name))
            throw std::invalid_argument("the network has no part " + name);
    problem.as_built = fitted_network(request, as_built, problem.targets);
    problem.load_floor_ohms = load_floor(request, problem.as_built, problem.targets.frequencies);
    problem.network = fitted_network(request, padded, problem.targets);
    problem.start = padded.values();
    for (const NetworkPart& part : padded.network().parts) {
        std::string name = part.name;
        bool fixed = is_set(request.changes, name) ||
                     std::find(request.fixed.begin(), request.fixed.end(), name) != request.fixed.end();
        double value = problem.start[name];
        std::string unit = stored_unit(*part_kind(name));
        if (!fixed)
            problem.fitted_parts.push_back(problem.parts.size());
        problem.parts.push_back({name, unit, value, value, fixed, std::nullopt});
    }
    for (const auto& pad : problem.changes.of_kind<Pad>())
        problem.pads.push_back(
            {pad->role, pad->db, problem.start[series_resistor(pad->role)], problem.start[shunt_resistor(pad->role)]});
    return problem;
}

// The design's values with each fitted part at its start times its factor.
DesignValues values_with(const DesignValues& start, const Problem& problem, const std::vector<double>& factors)
{
    DesignValues values = start;
    for (std::size_t j = 0; j < factors.size(); ++j) {
        const FittedPart& part = problem.parts[problem.fitted_parts[j]];
        for (Quantity& component : values.components)
            if (component.name == part.name)
                component.value = static_cast<float>(part.start * factors[j]);
    }
    return values;
}

bool is_fixed(const Problem& problem, const std::string& name)
{
    return std::any_of(problem.parts.begin(), problem.parts.end(),
                       [&](const FittedPart& part) { return part.name == name && part.fixed; });
}

// The changes with each pad at its fitted resistors, and at the level they
// take off at the driver's nominal impedance; a resistor kept stays as it was.
BuilderChanges fitted_changes(const FitRequest& request, const Problem& problem)
{
    std::vector<std::shared_ptr<const Pad>> pads = problem.changes.of_kind<Pad>();
    for (std::size_t k = 0; k < pads.size(); ++k) {
        Pad pad = *pads[k];
        const FittedPad& fitted = problem.pads[k];  // problem.pads follows the changes' pads
        bool series_kept = is_fixed(problem, series_resistor(pad.role));
        bool shunt_kept = is_fixed(problem, shunt_resistor(pad.role));
        if (series_kept && shunt_kept)
            continue;
        double z = *nominal_ohms(*request.design->network, request.values, pad.role);
        double across = z * fitted.shunt_ohms / (z + fitted.shunt_ohms);
        pad.db = static_cast<float>(-20 * portable_log10(across / (across + fitted.series_ohms)));
        if (!series_kept)
            pad.series_ohms = static_cast<float>(fitted.series_ohms);
        if (!shunt_kept)
            pad.shunt_ohms = static_cast<float>(fitted.shunt_ohms);
        pads[k] = std::make_shared<const Pad>(pad);
    }
    return problem.changes.with_replaced(pads);
}

// The factor of each fitted element that takes its start to a preferred value.
std::vector<double> preferred_factors(const Problem& problem, const std::vector<PreferredNumber>& numbers)
{
    std::vector<double> factors;
    for (std::size_t j = 0; j < numbers.size(); ++j)
        factors.push_back(numbers[j].value() / problem.parts[problem.fitted_parts[j]].start);
    return factors;
}

// Every fitted part at a series value, chosen for the lowest error: from the
// nearest values, each part in turn moves a step up or down the series while
// that lowers the error.
std::vector<PreferredNumber> preferred_search(const Problem& problem, FitError& error,
                                              const std::vector<double>& fitted, Series series, double& best)
{
    std::vector<PreferredNumber> numbers;
    for (std::size_t j = 0; j < fitted.size(); ++j)
        numbers.push_back(nearest_preferred(problem.parts[problem.fitted_parts[j]].start * fitted[j], series));
    best = error.rms(preferred_factors(problem, numbers));
    // How far a factor lies outside 1/10 to 10, on a log scale: a step may not go further out.
    auto outside = [](double factor) { return std::max(0.0, std::abs(portable_log10(factor)) - 1); };
    for (bool improved = true; improved;) {
        improved = false;
        for (std::size_t j = 0; j < numbers.size(); ++j)
            for (int step : {-1, 1}) {
                std::vector<PreferredNumber> trial = numbers;
                trial[j] = preferred_step(numbers[j], series, step);
                double start = problem.parts[problem.fitted_parts[j]].start;
                if (outside(trial[j].value() / start) > outside(numbers[j].value() / start))
                    continue;
                double e = error.rms(preferred_factors(problem, trial));
                if (e < best - 1e-12) {
                    best = e, numbers = trial, improved = true;
                }
            }
    }
    return numbers;
}

// The lowest impedance the amplifier sees through the network with the
// fitted parts at these factors: the grid's lowest point, refined between its
// neighbours (a resonance of the parts can be sharper than the grid).
LowestLoad lowest_load(const DesignNetwork& network, const std::vector<std::size_t>& fitted_parts,
                       const std::vector<double>& grid, const std::vector<double>& factors)
{
    PlayedSounds played(network, fitted_parts, grid);
    std::vector<complex> sounds(played.drivers());
    auto ohms_at = [&](double hz) {
        played.at_frequency(hz);
        played.solve(factors, sounds);
        return portable_abs(played.load());
    };
    std::size_t lowest = 0;
    std::vector<double> ohms;
    for (std::size_t i = 0; i < grid.size(); ++i) {
        ohms.push_back(ohms_at(grid[i]));
        if (ohms[i] < ohms[lowest])
            lowest = i;
    }
    double hz = refined_peak([&](double f) { return -ohms_at(f); }, grid, lowest);
    return {ohms_at(hz), hz};
}

// The driver whose section a part belongs to: the driver reached from the
// part's nodes without passing the amplifier's terminals; nullptr for none.
const DriverPlace* section_of(const NetworkDescription& network, const NetworkPart& part)
{
    auto terminal = [](const std::string& node) { return node == amplifier_plus || node == amplifier_minus; };
    std::vector<std::string> reached;
    for (const char* node : {part.a, part.b})
        if (!terminal(node))
            reached.emplace_back(node);
    for (std::size_t i = 0; i < reached.size(); ++i)
        for (const NetworkPart& other : network.parts)
            for (auto [from, to] : {std::pair{other.a, other.b}, std::pair{other.b, other.a}})
                if (reached[i] == from && !terminal(to) &&
                    std::find(reached.begin(), reached.end(), to) == reached.end())
                    reached.emplace_back(to);
    for (const DriverPlace& driver : network.drivers)
        if (std::find(reached.begin(), reached.end(), driver.plus) != reached.end())
            return &driver;
    return nullptr;
}

// A second start where impedance files are given: each section's parts
// scaled to its driver's measured impedance at its crossovers (the geometric
// mean over them), capacitors down and coils and resistors up by the ratio
// of measured to typed.
std::optional<std::vector<double>> impedance_scaled_start(const FitRequest& request, const Problem& problem)
{
    const Design& design = *request.design;
    std::vector<double> factors(problem.fitted_parts.size(), 1.0);
    bool any = false;
    for (std::size_t j = 0; j < problem.fitted_parts.size(); ++j) {
        std::size_t k = problem.fitted_parts[j];
        if (k >= design.network->parts.size())
            continue;
        const NetworkPart& part = design.network->parts[k];
        const DriverPlace* driver = section_of(*design.network, part);
        if (!driver || !driver->impedance || !request.files.impedance.contains(driver->role))
            continue;
        const MeasuredCurve& file = *request.files.impedance.at(driver->role);
        // A high-pass sits at the highest crossover, a low-pass at the lowest, a band-pass at both.
        const std::vector<const char*>& crossovers = design.network->crossovers;
        std::vector<const char*> at;
        if (driver->pass != Pass::high)
            at.push_back(crossovers.front());
        if (driver->pass != Pass::low)
            at.push_back(crossovers.back());
        double log_ratio = 0;
        for (const char* crossover : at)
            log_ratio +=
                portable_log(portable_abs(file.at(request.values[crossover])) / request.values[driver->impedance]);
        double scale = std::clamp(portable_exp(log_ratio / static_cast<double>(at.size())), 0.2, 5.0);
        factors[j] = part.name[0] == 'C' ? 1 / scale : scale;
        any = true;
    }
    if (!any)
        return std::nullopt;
    return factors;
}
}

FitOutcome fit_parts(const FitRequest& request)
{
    check_request(request);
    Problem problem = problem_of(request);
    PlayedSounds played(problem.network, problem.fitted_parts, problem.targets.frequencies);
    FitError error(played, problem.targets);

    // The error before is that of the network as the builder has it, without the pads the fit adds.
    PlayedSounds as_designed(problem.as_built, {}, problem.targets.frequencies);
    double before = FitError(as_designed, problem.targets).rms({});
    std::vector<double> start(problem.fitted_parts.size(), 1.0);
    std::vector<double> best = start;
    double best_error = error.rms(start);
    auto try_from = [&](const std::vector<double>& from) {
        std::vector<double> fitted = least_squares_fit(error, from);
        double e = error.rms(fitted);
        if (e < best_error)
            best = fitted, best_error = e;
    };
    try_from(start);
    if (auto scaled = impedance_scaled_start(request, problem))
        try_from(*scaled);

    FitOutcome outcome;
    std::optional<std::vector<PreferredNumber>> numbers;
    if (request.series) {
        double preferred_error = 0;
        numbers = preferred_search(problem, error, best, *request.series, preferred_error);
        // Series values that beat the continuous fit show it a better valley: fit again from there.
        if (preferred_error < best_error) {
            std::vector<double> from = preferred_factors(problem, *numbers);
            for (double& f : from)
                f = std::clamp(f, 0.1, 10.0);
            try_from(from);
        }
        outcome.preferred_db = preferred_error;
    }
    for (std::size_t j = 0; j < best.size(); ++j) {
        FittedPart& part = problem.parts[problem.fitted_parts[j]];
        part.fitted = part.start * best[j];
        if (numbers)
            part.preferred = (*numbers)[j];
    }
    for (FittedPad& pad : problem.pads)
        for (const FittedPart& part : problem.parts) {
            if (part.name == series_resistor(pad.role))
                pad.series_ohms = part.fitted, pad.preferred_series = part.preferred;
            if (part.name == shunt_resistor(pad.role))
                pad.shunt_ohms = part.fitted, pad.preferred_shunt = part.preferred;
        }
    outcome.after_db = best_error;
    outcome.lowest_load = lowest_load(problem.network, problem.fitted_parts, problem.targets.frequencies, best);
    outcome.targets = std::move(problem.targets);
    outcome.before_db = before;
    outcome.load_floor_ohms = problem.load_floor_ohms;
    outcome.changes = fitted_changes(request, problem);
    outcome.fitted = values_with(problem.start, problem, best);
    if (numbers) {
        outcome.series = request.series;
        outcome.preferred = values_with(problem.start, problem, preferred_factors(problem, *numbers));
    }
    outcome.parts = std::move(problem.parts);
    outcome.pads = std::move(problem.pads);
    return outcome;
}

}  // namespace tarrowby
