#include "fit/fit.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <stdexcept>

#include "analysis/baffle.h"
#include "analysis/response.h"
#include "analysis/tolerance.h"
#include "drivers/measurement.h"
#include "fit/least_squares.h"
#include "fit/played.h"
#include "types/part_values.h"
#include "types/portable_maths.h"
#include "types/printed.h"

namespace tarrowby {

const char* alignment_name(Alignment alignment)
{
    switch (alignment) {
    case Alignment::bw1: return "bw1";
    case Alignment::lr2: return "lr2";
    case Alignment::bw3: return "bw3";
    case Alignment::lr4: return "lr4";
    }
    return "lr4";
}

std::optional<Alignment> alignment_named(std::string_view name)
{
    for (Alignment alignment : {Alignment::bw1, Alignment::lr2, Alignment::bw3, Alignment::lr4})
        if (name == alignment_name(alignment))
            return alignment;
    return std::nullopt;
}

Alignment design_alignment(const Design& design)
{
    switch (design.key) {
    case '1':
    case '2': return Alignment::bw1;
    case '3':
    case '4': return Alignment::lr2;
    case '5':
    case '6': return Alignment::bw3;
    default: return Alignment::lr4;
    }
}

const char* left_out_name(LeftOut left_out) { return left_out == LeftOut::wire ? "wire" : "open"; }

namespace {
// Pads take at most this off a driver's level.
constexpr double largest_pad_db = 40;
// A driver louder than the target level by more than this gets a pad.
constexpr double pad_threshold_db = 1;
// A pad of the fit's own that takes off less than this is no pad.
constexpr double smallest_pad_db = 0.5;
// A pad's Rp no lower than this.
constexpr double smallest_shunt_ohms = 1;
// A loudspeaker's impedance may fall to this share of its rated impedance, and no lower.
constexpr double rated_share = 0.8;
// A factor beyond these is within 0.02 decade of its bound of 1/10 or 10.
constexpr double near_limit_decades = 0.02;
// A part left out: its value times this (a wire) or divided by it (an open), as the analysis sees it.
constexpr double left_out_factor = 1e6;
// A part left out is kept where the refit is no worse than this.
constexpr double left_out_tolerance_db = 0.01;

void check_request(const FitRequest& request)
{
    if (!request.design || analyses_impedance(*request.design))
        throw std::invalid_argument("parts are fitted to the drivers of a crossover only");
    if (request.files.impedance.empty() && request.files.sound.empty())
        throw std::invalid_argument("parts are fitted to at least one driver file");
    // A two-way's high-pass and low-pass share one cutoff; a three-way's band-pass lies between two.
    std::size_t drivers = request.design->network->drivers.size();
    if (request.design->network->crossovers.empty() &&
        (!request.alignment || request.cutoffs_hz.size() != drivers - 1 || drivers < 2 || drivers > 3))
        throw std::invalid_argument("a network without crossover frequencies is fitted to an alignment at its "
                                    "cutoffs, one a crossover");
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

// ---- The targets.

// The alignment's low-pass at s = j f / f_c (a high-pass is the same of 1 / s),
// its division the portable one: every build's complex division rounds alike.
complex ideal_low_pass(Alignment alignment, complex s)
{
    switch (alignment) {
    case Alignment::bw1: return quotient(1.0, s + 1.0);
    case Alignment::lr2: return quotient(1.0, (s + 1.0) * (s + 1.0));
    case Alignment::bw3: return quotient(1.0, (s + 1.0) * (s * s + s + 1.0));
    case Alignment::lr4: {
        complex b2 = s * s + std::numbers::sqrt2 * s + 1.0;
        return quotient(1.0, b2 * b2);
    }
    }
    return 1.0;
}

// The cutoffs of a crossover: f_c twice, or f_lo and f_hi.
struct Cutoffs {
    double low_hz;
    double high_hz;
};

// The cutoffs asked for, or the design's own crossover frequencies.
Cutoffs cutoffs_of(const FitRequest& request)
{
    if (!request.cutoffs_hz.empty())
        return {request.cutoffs_hz.front(), request.cutoffs_hz.back()};
    const std::vector<const char*>& names = request.design->network->crossovers;
    return {request.values[names.front()], request.values[names.back()]};
}

// A_d of a driver of this pass at a frequency: a high-pass at the highest
// cutoff, a low-pass at the lowest, a band-pass the product of both.
complex ideal_transfer(Alignment alignment, Pass pass, Cutoffs cutoffs, double hz)
{
    complex high = ideal_low_pass(alignment, complex(0, -cutoffs.high_hz / hz));
    complex below_high = ideal_low_pass(alignment, complex(0, hz / cutoffs.high_hz));
    complex above_low = ideal_low_pass(alignment, complex(0, -cutoffs.low_hz / hz));
    complex low = ideal_low_pass(alignment, complex(0, hz / cutoffs.low_hz));
    switch (pass) {
    case Pass::high: return high;
    case Pass::low: return low;
    case Pass::band: return above_low * below_high;
    default: return 1.0;
    }
}

// The alignment's polarity of a driver of this pass in the target sum: lr2
// inverts a two-way's high-pass and a three-way's band-pass (its high-pass
// and low-pass are then in phase), as the designs wire them.
double alignment_polarity(Alignment alignment, Pass pass, bool three_way)
{
    if (alignment != Alignment::lr2)
        return 1;
    return pass == (three_way ? Pass::band : Pass::high) ? -1 : 1;
}

// A frequency deep in a driver's pass band.
double deep_in_band(Pass pass, Cutoffs cutoffs)
{
    if (pass == Pass::high)
        return cutoffs.high_hz * 10;
    if (pass == Pass::low)
        return cutoffs.low_hz / 10;
    return std::sqrt(cutoffs.low_hz * cutoffs.high_hz);
}

// A network wired against the target's polarity would put a null in its target sum: refused, naming the driver.
void check_polarity(const DesignNetwork& textbook, Alignment alignment, Cutoffs cutoffs)
{
    Evaluator evaluator(textbook);
    for (std::size_t d = 0; d < textbook.drivers.size(); ++d) {
        const DriverLoad& driver = textbook.drivers[d];
        double hz = deep_in_band(driver.pass, cutoffs);
        evaluator.at(hz);
        complex wanted = alignment_polarity(alignment, driver.pass, textbook.drivers.size() > 2) *
                         ideal_transfer(alignment, driver.pass, cutoffs, hz);
        if ((evaluator.voltage(d) * std::conj(wanted)).real() < 0)
            throw FitRefused(
                std::string("the ") + role_name(driver.role) + " is wired against the " + alignment_name(alignment) +
                " target's polarity, which would put a null in its sum: " + "invert the " + role_name(driver.role));
    }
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
// woofer's pass band); on its baffle, where the driver has one.
double level_over_pass_band(const MeasuredCurve& file, const std::string& role, const std::vector<double>& grid,
                            const std::vector<bool>& band, const DriverOnBaffle* baffle)
{
    std::vector<double> within;
    for (std::size_t i = 0; i < grid.size(); ++i)
        if (band[i] && file.covers(grid[i]))
            within.push_back(decibels(file.at(grid[i])) + (baffle ? decibels(baffle->gain(grid[i])) : 0));
    if (within.empty())
        throw FitRefused("the " + role + "'s response file has no data in its pass band");
    return percentile(within, 0.5);
}

// Where a driver plays: from the lowest to the highest grid frequency at
// which its file (on its baffle, where it has one) is no more than 6 dB below its level.
std::pair<double, double> where_it_plays(const MeasuredCurve& file, double level_db, const DriverOnBaffle* baffle)
{
    std::pair<double, double> plays = {HUGE_VAL, -HUGE_VAL};
    for (double hz : response_frequencies())
        if (file.covers(hz) && decibels(file.at(hz)) + (baffle ? decibels(baffle->gain(hz)) : 0) >= level_db - 6)
            plays = {std::min(plays.first, hz), std::max(plays.second, hz)};
    return plays;
}

// What the targets are built of, driver by driver.
struct DriverTargets {
    std::vector<std::string> roles;
    std::vector<double> levels;  // nan for a driver without a response file
    std::vector<std::pair<double, double>> plays;
};

DriverTargets driver_targets(const DesignNetwork& textbook, Alignment alignment, Cutoffs cutoffs,
                             const FitRequest& request)
{
    std::vector<double> grid = response_frequencies();
    DriverTargets targets;
    for (const DriverLoad& driver : textbook.drivers) {
        std::string role = role_name(driver.role);
        targets.roles.push_back(role);
        targets.levels.push_back(std::nan(""));
        targets.plays.emplace_back(0, HUGE_VAL);
        auto file = request.files.sound.find(driver.role);
        if (file != request.files.sound.end()) {
            std::vector<complex> transfer;
            for (double hz : grid)
                transfer.push_back(ideal_transfer(alignment, driver.pass, cutoffs, hz));
            const DriverOnBaffle* baffle = nullptr;
            for (const auto& mount : request.changes.of_kind<BaffleMount>())
                baffle = mount->driver(role);
            targets.levels.back() = level_over_pass_band(*file->second, role, grid, pass_band(transfer), baffle);
            targets.plays.back() = where_it_plays(*file->second, targets.levels.back(), baffle);
        }
        if (auto range = request.ranges.find(role); range != request.ranges.end())
            targets.plays.back() = range->second;
    }
    return targets;
}

FitTargets targets_of(const DesignNetwork& textbook, const FitRequest& request, std::pair<double, double> range)
{
    const Design& design = *request.design;
    Alignment alignment = request.alignment ? *request.alignment : design_alignment(design);
    Cutoffs cutoffs = cutoffs_of(request);
    check_polarity(textbook, alignment, cutoffs);
    DriverTargets drivers = driver_targets(textbook, alignment, cutoffs, request);
    FitTargets targets;
    targets.alignment = alignment;
    targets.cutoffs_hz = {cutoffs.low_hz};
    if (cutoffs.high_hz != cutoffs.low_hz)
        targets.cutoffs_hz.push_back(cutoffs.high_hz);
    targets.range_hz = range;
    targets.frequencies = grid_within(range);
    double lowest = HUGE_VAL;
    for (double level : drivers.levels)
        if (!std::isnan(level))
            lowest = std::min(lowest, level);
    targets.level_db = request.level_db ? *request.level_db : std::isinf(lowest) ? 0 : lowest;
    for (double& level : drivers.levels)
        if (std::isnan(level))
            level = targets.level_db;
    targets.driver_levels_db = drivers.levels;
    targets.roles = drivers.roles;
    std::pair<double, double> sum = {HUGE_VAL, -HUGE_VAL};
    for (std::size_t d = 0; d < textbook.drivers.size(); ++d) {
        std::pair<double, double> plays = drivers.plays[d];
        sum = {std::min(sum.first, plays.first), std::max(sum.second, plays.second)};
        targets.counted_hz.emplace_back(std::max(plays.first, range.first), std::min(plays.second, range.second));
        targets.driver_db.emplace_back();
        targets.counted.emplace_back();
        for (double hz : targets.frequencies) {
            double db = decibels(ideal_transfer(alignment, textbook.drivers[d].pass, cutoffs, hz));
            targets.driver_db[d].push_back(targets.level_db + db);
            targets.counted[d].push_back(db >= -24 && hz >= plays.first && hz <= plays.second);
        }
    }
    targets.sum_counted_hz = {std::max(sum.first, range.first), std::min(sum.second, range.second)};
    for (double hz : targets.frequencies) {
        complex total = 0;
        for (const DriverLoad& driver : textbook.drivers)
            total += alignment_polarity(alignment, driver.pass, textbook.drivers.size() > 2) *
                     ideal_transfer(alignment, driver.pass, cutoffs, hz);
        targets.sum_db.push_back(targets.level_db + decibels(total));
        targets.sum_counted.push_back(hz >= targets.sum_counted_hz.first && hz <= targets.sum_counted_hz.second);
    }
    return targets;
}

// The network at its own values (a design's as its entries give them, a
// netlist's as it has them), on resistors of the typed impedances, with the
// drivers wired as the builder has them.
DesignNetwork textbook_network(const FitRequest& request)
{
    ChangedDesign wired(*request.design, request.values, request.changes.only<Inversion>());
    return design_network(wired.design(), wired.values());
}

// The drivers' files with each driver without a response file flat at L.
DriverFiles played_files(const FitRequest& request, const FitTargets& targets)
{
    DriverFiles files = request.files;
    auto flat = std::make_shared<const MeasuredCurve>(
        Measurement{"flat", Measure::sound_pressure, {1, 1e6}, {targets.level_db, targets.level_db}, {0, 0}, {}});
    for (const DriverPlace& driver : request.design->network->drivers)
        if (!files.sound.contains(driver.role))
            files.sound[driver.role] = flat;
    return files;
}

// ---- The problem.

// The fit's problem: the network with its pads, the parts it may change and
// what each is called.
struct Problem {
    FitTargets targets;
    DriverFiles files;                            // as played
    BuilderChanges changes;                       // the builder's, with the fit's own pads
    DesignNetwork network;                        // of the design with those changes, any part left out so
    std::shared_ptr<const ChangedDesign> padded;  // the design with those changes, whose network it is
    DesignValues start;                           // its values
    std::vector<FittedPart> parts;                // every part of the network: the design's, then the pads'
    std::vector<std::size_t> fitted_parts;        // the parts fitted, by their place in `parts`
    std::vector<FactorBounds> bounds;             // of each fitted part's factor
    std::vector<FittedPad> pads;
    std::vector<bool> own_pads;  // of each pad: the fit's own
    DesignNetwork as_built;      // the network with the builder's changes alone
    double load_floor_ohms = 0;
};

// The builder's changes with a pad of the fit's own for each driver louder
// than the target level by more than the threshold, not padded already and
// not among the roles whose pads were removed; its Rp no lower than 1 ohm.
BuilderChanges with_own_pads(const FitRequest& request, const FitTargets& targets,
                             const std::vector<std::string>& removed)
{
    BuilderChanges changes = request.changes;
    for (std::size_t d = 0; d < targets.roles.size() && request.pads; ++d) {
        const std::string& role = targets.roles[d];
        double over = targets.driver_levels_db[d] - targets.level_db;
        std::optional<float> ohms = nominal_ohms(*request.design->network, request.values, role);
        if (over <= pad_threshold_db || !ohms || has_pad(changes, role) ||
            std::find(removed.begin(), removed.end(), role) != removed.end())
            continue;
        // Rp = Z k / (1 - k) is 1 ohm at k = 1 / (Z + 1).
        double most_db = std::min(largest_pad_db, 20 * portable_log10(*ohms / smallest_shunt_ohms + 1));
        changes.add_beside(
            std::make_shared<const Pad>(Pad::l_pad(role, *ohms, static_cast<float>(std::min(over, most_db * 0.999)))));
    }
    return changes;
}

// The network of the design with these changes, as the fit analyses it.
DesignNetwork fitted_network(const FitRequest& request, const ChangedDesign& changed, const DriverFiles& files)
{
    return design_network(changed.design(), changed.values(), Including::everything, files, request.coil_resistance);
}

// The lowest typed impedance.
double lowest_typed(const FitRequest& request)
{
    double typed = HUGE_VAL;
    for (const DriverPlace& driver : request.design->network->drivers)
        if (std::optional<float> ohms = nominal_ohms(*request.design->network, request.values, role_name(driver.role)))
            typed = std::min(typed, static_cast<double>(*ohms));
    return typed;
}

// FitOutcome::load_floor_ohms: as asked, or from the network as the builder has it.
double load_floor(const FitRequest& request, const DesignNetwork& as_built, std::pair<double, double> range)
{
    if (request.min_load_ohms)
        return *request.min_load_ohms;
    Evaluator evaluator(as_built);
    double own = lowest_load(evaluator, range.first, range.second).ohms;
    return rated_share * std::min(lowest_typed(request), own);
}

Problem problem_of(const FitRequest& request, const std::vector<std::string>& removed_pads)
{
    std::pair<double, double> range = common_range(request.files);
    Problem problem;
    problem.targets = targets_of(textbook_network(request), request, range);
    problem.files = played_files(request, problem.targets);
    problem.changes = with_own_pads(request, problem.targets, removed_pads);
    ChangedDesign as_built(*request.design, request.values, request.changes);
    problem.padded = std::make_shared<const ChangedDesign>(*request.design, request.values, problem.changes);
    const ChangedDesign& padded = *problem.padded;
    for (const std::string& name : request.fixed)
        if (!has_part(as_built.network(), name))
            throw std::invalid_argument("the network has no part " + name);
    problem.as_built = fitted_network(request, as_built, problem.files);
    problem.load_floor_ohms = load_floor(request, problem.as_built, range);
    problem.network = fitted_network(request, padded, problem.files);
    problem.start = padded.values();
    for (const auto& pad : problem.changes.of_kind<Pad>()) {
        problem.pads.push_back(
            {pad->role, pad->db, problem.start[series_resistor(pad->role)], problem.start[shunt_resistor(pad->role)]});
        problem.own_pads.push_back(!has_pad(request.changes, pad->role));
    }
    for (const NetworkPart& part : padded.network().parts) {
        std::string name = part.name;
        bool fixed = is_set(request.changes, name) ||
                     std::find(request.fixed.begin(), request.fixed.end(), name) != request.fixed.end();
        double value = problem.start[name];
        std::string unit = stored_unit(*part_kind(name));
        if (!fixed) {
            problem.fitted_parts.push_back(problem.parts.size());
            FactorBounds bounds;
            for (std::size_t k = 0; k < problem.pads.size(); ++k)
                if (problem.own_pads[k] && name == shunt_resistor(problem.pads[k].role))
                    bounds.lowest = std::max(bounds.lowest, smallest_shunt_ohms / value);
            problem.bounds.push_back(bounds);
        }
        problem.parts.push_back({name, unit, value, value, fixed, std::nullopt});
    }
    return problem;
}

// Each part's factor, 1 for those not fitted, with the fitted ones at these.
std::vector<double> every_factor(const Problem& problem, const std::vector<double>& factors)
{
    std::vector<double> all(problem.parts.size(), 1.0);
    for (std::size_t j = 0; j < factors.size(); ++j)
        all[problem.fitted_parts[j]] = factors[j];
    return all;
}

// The true lowest load of the problem's network with the fitted parts at these factors.
LowestLoad lowest_load_with(const Problem& problem, const std::vector<double>& factors)
{
    Evaluator evaluator(problem.network);
    evaluator.set_part_factors(every_factor(problem, factors));
    return lowest_load(evaluator, problem.targets.range_hz.first, problem.targets.range_hz.second);
}

// ---- The fit.

struct Fitted {
    std::vector<double> factors;
    double error_db = HUGE_VAL;
    LowestLoad lowest = {0, 0};
    bool meets_floor = false;
};

// The error and the load of the problem's network at these factors.
Fitted judged(const Problem& problem, FitError& error, std::vector<double> factors)
{
    Fitted fitted{std::move(factors)};
    fitted.error_db = error.rms(fitted.factors);
    fitted.lowest = lowest_load_with(problem, fitted.factors);
    fitted.meets_floor = fitted.lowest.ohms >= problem.load_floor_ohms;
    return fitted;
}

// The point on the way (in the factors' logarithms) from a start that meets
// the floor to a fit that does not, as far along as still meets it.
Fitted back_within_floor(const Problem& problem, FitError& plain, const std::vector<double>& from,
                         const std::vector<double>& to)
{
    auto along = [&](double t) {
        std::vector<double> factors;
        for (std::size_t j = 0; j < from.size(); ++j)
            factors.push_back(from[j] * portable_exp(t * portable_log(to[j] / from[j])));
        return factors;
    };
    double meets = 0, fails = 1;
    for (int step = 0; step < 12; ++step) {
        double t = (meets + fails) / 2;
        (judged(problem, plain, along(t)).meets_floor ? meets : fails) = t;
    }
    return judged(problem, plain, along(meets));
}

// The least-squares fit from a start with the load held at its floor: a
// penalty on the load wherever it comes near the floor, nearer each round
// while the true lowest load of the fit is still below it, each round from
// the start; the best that meets the floor, or of one that does not, the
// point on the way to it that still does.
Fitted fit_from(const Problem& problem, PlayedSounds& played, FitError& plain, const std::vector<double>& start)
{
    LoadPenalty penalty{load_check_frequencies(problem.targets.range_hz.first, problem.targets.range_hz.second), 0, 30};
    bool start_meets = judged(problem, plain, start).meets_floor;
    Fitted best;
    for (double margin : {1.02, 1.1, 1.25, 1.6}) {
        penalty.target_ohms = problem.load_floor_ohms * margin;
        FitError error(played, problem.targets, penalty);
        Fitted fitted = judged(problem, plain, least_squares_fit(error, start, problem.bounds));
        if (!fitted.meets_floor && start_meets)
            fitted = back_within_floor(problem, plain, start, fitted.factors);
        if (fitted.meets_floor && (!best.meets_floor || fitted.error_db < best.error_db))
            best = fitted;
        if (best.meets_floor && fitted.meets_floor)
            break;
        // A resonance sharper than the check frequencies: checked where it is from now on.
        penalty.hz.push_back(fitted.lowest.hz);
    }
    return best;
}

// The start clamped into each factor's bounds.
std::vector<double> within_bounds(const Problem& problem, std::vector<double> factors)
{
    for (std::size_t j = 0; j < factors.size(); ++j)
        factors[j] = std::clamp(factors[j], problem.bounds[j].lowest, problem.bounds[j].highest);
    return factors;
}

// The best fit that meets the floor, from the start as it is and, with
// impedance files, from each section scaled to its driver's impedance; the
// start itself where nothing beats it.
Fitted best_fit(const FitRequest& request, const Problem& problem, const std::vector<double>& start,
                const std::optional<std::vector<double>>& second)
{
    PlayedSounds played(problem.network, problem.fitted_parts, problem.targets.frequencies);
    FitError plain(played, problem.targets);
    Fitted best = judged(problem, plain, start);
    if (!best.meets_floor)
        best.error_db = HUGE_VAL;
    auto better = [](const Fitted& a, const Fitted& b) {
        return a.meets_floor && (!b.meets_floor || a.error_db < b.error_db);
    };
    if (Fitted f = fit_from(problem, played, plain, within_bounds(problem, start)); better(f, best))
        best = f;
    if (second && request.second_start)
        if (Fitted f = fit_from(problem, played, plain, within_bounds(problem, *second)); better(f, best))
            best = f;
    return best;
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
    Cutoffs cutoffs = cutoffs_of(request);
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
        std::vector<double> at;
        if (driver->pass != Pass::high)
            at.push_back(cutoffs.low_hz);
        if (driver->pass != Pass::low)
            at.push_back(cutoffs.high_hz);
        double log_ratio = 0;
        for (double hz : at)
            log_ratio += portable_log(portable_abs(file.at(hz)) / request.values[driver->impedance]);
        double scale = std::clamp(portable_exp(log_ratio / static_cast<double>(at.size())), 0.2, 5.0);
        factors[j] = part.name[0] == 'C' ? 1 / scale : scale;
        any = true;
    }
    if (!any)
        return std::nullopt;
    return factors;
}

// Whether a part at this factor is within 0.02 decade of a bound.
bool near_limit(double factor, FactorBounds bounds)
{
    double margin = portable_exp(near_limit_decades * std::numbers::ln10);
    return factor > bounds.highest / margin || factor < bounds.lowest * margin;
}

// What a part at a limit tends to: a capacitor at its largest, a coil or a
// resistor at its smallest, a wire; the other way round, an open.
LeftOut tends_to(const std::string& name, double factor)
{
    bool largest = factor > 1;
    return (name[0] == 'C') == largest ? LeftOut::wire : LeftOut::open;
}

// The nodes joined by the wires among the parts left out.
struct Joined {
    std::map<std::string, std::string> parent;
    std::string root(const std::string& node)
    {
        auto at = parent.find(node);
        if (at == parent.end() || at->second == node)
            return node;
        return at->second = root(at->second);
    }
    void join(const std::string& a, const std::string& b) { parent[root(a)] = root(b); }
};

// Whether the network with these parts left out still has every driver
// connected to the amplifier and nothing shorted: no wire joins a driver's
// terminals or the amplifier's, and each driver's terminals reach the
// amplifier's through parts that are not open.
bool may_leave_out(const NetworkDescription& network, const std::map<std::string, LeftOut>& left_out)
{
    Joined wires, reach;
    for (const NetworkPart& part : network.parts) {
        auto out = left_out.find(part.name);
        if (out != left_out.end() && out->second == LeftOut::wire)
            wires.join(part.a, part.b);
        if (out == left_out.end() || out->second == LeftOut::wire)
            reach.join(part.a, part.b);
    }
    if (wires.root(amplifier_plus) == wires.root(amplifier_minus))
        return false;
    auto reaches_amplifier = [&](const char* node) {
        std::string root = reach.root(node);
        return root == reach.root(amplifier_plus) || root == reach.root(amplifier_minus);
    };
    for (const DriverPlace& driver : network.drivers)
        if (wires.root(driver.plus) == wires.root(driver.minus) || !reaches_amplifier(driver.plus) ||
            !reaches_amplifier(driver.minus))
            return false;
    return true;
}

// The problem with a part left out: its value in the analysis that of a wire
// or an open, and no longer fitted.
Problem without_part(Problem problem, std::size_t j, LeftOut left_out)
{
    std::size_t p = problem.fitted_parts[j];
    FittedPart& part = problem.parts[p];
    double factor = (part.name[0] == 'C') == (left_out == LeftOut::wire) ? left_out_factor : 1 / left_out_factor;
    part.left_out = left_out;
    part.fixed = true;
    part.fitted = part.start * factor;
    std::size_t element = problem.network.part_elements[p];
    problem.network.circuit.elements[element].value *= factor;
    problem.fitted_parts.erase(problem.fitted_parts.begin() + static_cast<std::ptrdiff_t>(j));
    problem.bounds.erase(problem.bounds.begin() + static_cast<std::ptrdiff_t>(j));
    return problem;
}

// The factors without the j-th.
std::vector<double> without(std::vector<double> factors, std::size_t j)
{
    factors.erase(factors.begin() + static_cast<std::ptrdiff_t>(j));
    return factors;
}

// Each part of the design (not a pad's) at a limit tried as a wire or an
// open, one after another: kept, and the rest refitted, where the network
// allows it and the refit is no worse by 0.01 dB.
void leave_out_parts(const FitRequest& request, Problem& problem, Fitted& best, std::size_t design_parts)
{
    std::map<std::string, LeftOut> left_out;
    for (bool changed = true; changed;) {
        changed = false;
        for (std::size_t j = 0; j < problem.fitted_parts.size(); ++j) {
            std::size_t p = problem.fitted_parts[j];
            const std::string& name = problem.parts[p].name;
            if (p >= design_parts || !near_limit(best.factors[j], problem.bounds[j]))
                continue;
            LeftOut replacement = tends_to(name, best.factors[j]);
            std::map<std::string, LeftOut> trial = left_out;
            trial[name] = replacement;
            if (!may_leave_out(problem.padded->network(), trial))
                continue;
            Problem reduced = without_part(problem, j, replacement);
            Fitted refit = best_fit(request, reduced, without(best.factors, j), std::nullopt);
            if (!refit.meets_floor || refit.error_db > best.error_db + left_out_tolerance_db)
                continue;
            problem = std::move(reduced);
            best = std::move(refit);
            left_out = std::move(trial);
            changed = true;
            break;
        }
    }
}

// ---- The preferred values.

// The factor of each fitted element that takes its start to a preferred value.
std::vector<double> preferred_factors(const Problem& problem, const std::vector<PreferredNumber>& numbers)
{
    std::vector<double> factors;
    for (std::size_t j = 0; j < numbers.size(); ++j)
        factors.push_back(numbers[j].value() / problem.parts[problem.fitted_parts[j]].start);
    return factors;
}

// Every fitted part at a series value, chosen for the lowest error with the
// load at its floor: from the nearest values, each part in turn moves a step
// up or down the series while that lowers the error, or lifts the load
// towards its floor.
std::vector<PreferredNumber> preferred_search(const Problem& problem, FitError& error,
                                              const std::vector<double>& fitted, Series series, Fitted& best)
{
    std::vector<PreferredNumber> numbers;
    for (std::size_t j = 0; j < fitted.size(); ++j)
        numbers.push_back(nearest_preferred(problem.parts[problem.fitted_parts[j]].start * fitted[j], series));
    // Below the floor, the deficit in ohms outweighs any error.
    auto score = [&](const Fitted& f) {
        return f.meets_floor ? f.error_db : 1e6 + problem.load_floor_ohms - f.lowest.ohms;
    };
    best = judged(problem, error, preferred_factors(problem, numbers));
    // How far a factor lies outside its bounds, on a log scale: a step may not go further out.
    auto outside = [&](std::size_t j, double factor) {
        return std::max({0.0, portable_log10(problem.bounds[j].lowest / factor),
                         portable_log10(factor / problem.bounds[j].highest)});
    };
    for (bool improved = true; improved;) {
        improved = false;
        for (std::size_t j = 0; j < numbers.size(); ++j)
            for (int step : {-1, 1}) {
                std::vector<PreferredNumber> trial = numbers;
                trial[j] = preferred_step(numbers[j], series, step);
                double start = problem.parts[problem.fitted_parts[j]].start;
                if (outside(j, trial[j].value() / start) > outside(j, numbers[j].value() / start))
                    continue;
                Fitted f = judged(problem, error, preferred_factors(problem, trial));
                if (score(f) < score(best) - 1e-12) {
                    best = std::move(f), numbers = trial, improved = true;
                }
            }
    }
    return numbers;
}

// The design's values with each part at its start times its factor, a part left out at its wire's or open's.
DesignValues values_with(const Problem& problem, const std::vector<double>& factors)
{
    DesignValues values = problem.start;
    std::vector<double> all = every_factor(problem, factors);
    for (std::size_t p = 0; p < problem.parts.size(); ++p) {
        const FittedPart& part = problem.parts[p];
        double value = part.left_out ? part.fitted : part.start * all[p];
        if (part.fixed && !part.left_out)
            continue;
        for (Quantity& component : values.components)
            if (component.name == part.name)
                component.value = static_cast<float>(value);
    }
    return values;
}

// What a pad takes off at the driver's typed impedance.
double pad_db(double z, double series_ohms, double shunt_ohms)
{
    double across = z * shunt_ohms / (z + shunt_ohms);
    return -20 * portable_log10(across / (across + series_ohms));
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
        pad.db = static_cast<float>(pad_db(z, fitted.series_ohms, fitted.shunt_ohms));
        if (!series_kept)
            pad.series_ohms = static_cast<float>(fitted.series_ohms);
        if (!shunt_kept)
            pad.shunt_ohms = static_cast<float>(fitted.shunt_ohms);
        pads[k] = std::make_shared<const Pad>(pad);
    }
    return problem.changes.with_replaced(pads);
}

// The fitted values into the problem's parts and pads.
void take_fitted(const FitRequest& request, Problem& problem, const std::vector<double>& factors,
                 const std::optional<std::vector<PreferredNumber>>& numbers)
{
    for (std::size_t j = 0; j < factors.size(); ++j) {
        FittedPart& part = problem.parts[problem.fitted_parts[j]];
        part.fitted = part.start * factors[j];
        part.at_limit = near_limit(factors[j], problem.bounds[j]);
        if (numbers)
            part.preferred = (*numbers)[j];
    }
    for (FittedPad& pad : problem.pads) {
        for (const FittedPart& part : problem.parts) {
            if (part.name == series_resistor(pad.role))
                pad.series_ohms = part.fitted, pad.preferred_series = part.preferred;
            if (part.name == shunt_resistor(pad.role))
                pad.shunt_ohms = part.fitted, pad.preferred_shunt = part.preferred;
        }
        double z = *nominal_ohms(*request.design->network, request.values, pad.role);
        pad.attenuation_db = pad_db(z, pad.series_ohms, pad.shunt_ohms);
    }
}

// The roles of the fit's own pads that take off less than a pad should at these factors.
std::vector<std::string> idle_pads(const FitRequest& request, const Problem& problem,
                                   const std::vector<double>& factors)
{
    Problem taken = problem;
    take_fitted(request, taken, factors, std::nullopt);
    std::vector<std::string> roles;
    for (std::size_t k = 0; k < taken.pads.size(); ++k)
        if (taken.own_pads[k] && taken.pads[k].attenuation_db < smallest_pad_db)
            roles.push_back(taken.pads[k].role);
    return roles;
}

// The fit of a problem, with the fit's own pads that end as no pad removed (added to `removed`)
// and the fit done again.
std::pair<Problem, Fitted> fit_problem(const FitRequest& request, std::vector<std::string>& removed)
{
    for (;;) {
        Problem problem = problem_of(request, removed);
        std::vector<double> start(problem.fitted_parts.size(), 1.0);
        Fitted best = best_fit(request, problem, start, impedance_scaled_start(request, problem));
        if (!best.meets_floor)
            throw NoNetworkMeetsFloor(printed("no network of the parts left free keeps the amplifier's load at or "
                                              "above %.2f ohms",
                                              problem.load_floor_ohms));
        std::vector<std::string> idle = idle_pads(request, problem, best.factors);
        if (idle.empty())
            return {std::move(problem), std::move(best)};
        removed.insert(removed.end(), idle.begin(), idle.end());
    }
}

// The fit with its parts at a limit left out. The refits without a part may take a pad of the
// fit's own below a pad's worth: it is removed then, and the whole fit done again without it.
std::pair<Problem, Fitted> fit_leaving_out(const FitRequest& request)
{
    std::vector<std::string> removed;
    for (;;) {
        auto [problem, best] = fit_problem(request, removed);
        leave_out_parts(request, problem, best, request.design->network->parts.size());
        std::vector<std::string> idle = idle_pads(request, problem, best.factors);
        if (idle.empty())
            return {std::move(problem), std::move(best)};
        removed.insert(removed.end(), idle.begin(), idle.end());
    }
}
}

FitOutcome fit_parts(const FitRequest& request)
{
    check_request(request);
    auto [problem, best] = fit_leaving_out(request);

    // The error before is that of the network as the builder has it, without the pads the fit adds.
    PlayedSounds as_designed(problem.as_built, {}, problem.targets.frequencies);
    double before = FitError(as_designed, problem.targets).rms({});

    FitOutcome outcome;
    std::optional<std::vector<PreferredNumber>> numbers;
    if (request.series) {
        PlayedSounds played(problem.network, problem.fitted_parts, problem.targets.frequencies);
        FitError error(played, problem.targets);
        Fitted preferred;
        numbers = preferred_search(problem, error, best.factors, *request.series, preferred);
        if (!preferred.meets_floor)
            throw NoNetworkMeetsFloor(
                printed("no network of %s values keeps the amplifier's load at or above %.2f ohms",
                        series_name(*request.series), problem.load_floor_ohms));
        // Series values that beat the continuous fit show it a better valley: fit again from there.
        if (preferred.error_db < best.error_db) {
            Fitted again = best_fit(request, problem, within_bounds(problem, preferred.factors), std::nullopt);
            if (again.meets_floor && again.error_db < best.error_db &&
                idle_pads(request, problem, again.factors).empty())
                best = std::move(again);
        }
        outcome.preferred_db = preferred.error_db;
        outcome.preferred_lowest_load = preferred.lowest;
    }
    take_fitted(request, problem, best.factors, numbers);
    outcome.after_db = best.error_db;
    outcome.lowest_load = best.lowest;
    outcome.before_db = before;
    outcome.load_floor_ohms = problem.load_floor_ohms;
    outcome.changes = fitted_changes(request, problem);
    outcome.fitted = values_with(problem, best.factors);
    if (numbers) {
        outcome.series = request.series;
        outcome.preferred = values_with(problem, preferred_factors(problem, *numbers));
    }
    outcome.played_files = problem.files;
    outcome.targets = std::move(problem.targets);
    outcome.parts = std::move(problem.parts);
    outcome.pads = std::move(problem.pads);
    return outcome;
}

}  // namespace tarrowby
