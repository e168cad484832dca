// The parts fitted to drivers, against values worked out here: the textbook
// values a flat 8-ohm driver needs, the error recomputed by a ladder
// evaluation of this file's own, and a slow coordinate search on that error.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <complex>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "analysis/circuit.h"
#include "analysis/response.h"
#include "design/designs.h"
#include "drivers/measured.h"
#include "fit/fit.h"
#include "output/fit_report.h"
#include "types/printed.h"

namespace tarrowby {

namespace {
using complex = std::complex<double>;
constexpr double pi = std::numbers::pi;

double db(complex v) { return 20 * std::log10(std::abs(v)); }

// A driver file from 10 Hz to 40 kHz, 48 points an octave, of a complex function of frequency.
template <typename Function> std::shared_ptr<const MeasuredCurve> file_of(Measure kind, Function value)
{
    std::string text;
    for (int k = 0; k <= 12 * 48; ++k) {
        double f = 10 * std::exp2(k / 48.0);
        complex v = value(f);
        double magnitude = kind == Measure::sound_pressure ? db(v) : std::abs(v);
        text += printed("%.12g %.12g %.12g\n", f, magnitude, std::arg(v) * 180 / pi);
    }
    return std::make_shared<const MeasuredCurve>(parse_measurement(text, "model", kind));
}

std::shared_ptr<const MeasuredCurve> flat_response(double level)
{
    return file_of(Measure::sound_pressure, [level](double) { return complex(std::pow(10.0, level / 20)); });
}
std::shared_ptr<const MeasuredCurve> flat_impedance(double ohms)
{
    return file_of(Measure::impedance, [ohms](double) { return complex(ohms); });
}

// A driver's impedance: Re and Le in series with its resonance at fs as a
// parallel circuit (Res, Lces, Cmes), from Re, Le, fs, Qms and Qes.
complex driver_impedance(double f, double re, double le_mh, double fs, double qms, double qes)
{
    complex s(0, f / fs);
    complex motional = re * qms / qes * (s / qms) / (s * s + s / qms + 1.0);
    return re + complex(0, 2 * pi * f * le_mh * 1e-3) + motional;
}
// A driver's sound: its level, a second-order high-pass at its resonance and
// a first-order low-pass where its cone stops following.
complex driver_sound(double f, double level, double fs, double q, double top_hz)
{
    complex s(0, f / fs);
    return std::pow(10.0, level / 20) * s * s / (s * s + s / q + 1.0) / (1.0 + complex(0, f / top_hz));
}

// ---- The ladder evaluation of this file's own. Every crossover here is one
// branch a driver from the amplifier's terminals, each a ladder of series and
// shunt parts, the driver (behind its pad) across its end.
struct Rung {
    std::string part;  // "C1"
    bool series;
};

struct Branch {
    std::string role;
    std::vector<Rung> rungs;
    double polarity;  // -1 where the driver is wired the other way round
};

// A branch's rungs with their values, looked up once for all frequencies.
struct ValuedRung {
    char kind;  // 'C', 'L' or 'R'
    double value;
    bool series;
};

std::vector<ValuedRung> valued(const Branch& branch, const std::map<std::string, double>& values)
{
    std::vector<ValuedRung> rungs;
    for (const Rung& rung : branch.rungs)
        rungs.push_back({rung.part[0], values.at(rung.part), rung.series});
    return rungs;
}

complex part_impedance(char kind, double value, double f)
{
    double w = 2 * pi * f;
    if (kind == 'C')
        return complex(0, -1 / (w * value * 1e-6));
    if (kind == 'L')
        return complex(0, w * value * 1e-3);
    return value;
}

// The voltage across the load at the end of the ladder, for 1 V in.
complex ladder_voltage(const std::vector<ValuedRung>& rungs, double polarity, complex load, double f)
{
    // From the load back to the amplifier: the impedance seen at each rung, and the voltage ratio across it.
    complex z = load, gain = 1;
    for (auto rung = rungs.rbegin(); rung != rungs.rend(); ++rung) {
        complex part = part_impedance(rung->kind, rung->value, f);
        if (rung->series) {
            gain *= z / (z + part);
            z = z + part;
        } else {
            z = z * part / (z + part);
        }
    }
    return gain * polarity;
}

const std::vector<Branch>& branches_of(char key)
{
    static const std::map<char, std::vector<Branch>> ladders = {
        {'3', {{"tweeter", {{"C1", true}, {"L1", false}}, -1}, {"woofer", {{"L2", true}, {"C2", false}}, 1}}},
        {'7',
         {{"tweeter", {{"C1", true}, {"L1", false}, {"C2", true}, {"L2", false}}, 1},
          {"woofer", {{"L3", true}, {"C3", false}, {"L4", true}, {"C4", false}}, 1}}},
        {'8',
         {{"tweeter", {{"C1", true}, {"L1", false}, {"C2", true}, {"L2", false}}, 1},
          {"midrange",
           {{"C3", true},
            {"L3", false},
            {"C4", true},
            {"L4", false},
            {"L5", true},
            {"C5", false},
            {"L6", true},
            {"C6", false}},
           1},
          {"woofer", {{"L7", true}, {"C7", false}, {"L8", true}, {"C8", false}}, 1}}},
    };
    return ladders.at(key);
}

struct Drivers {
    std::map<std::string, double> typed;  // ohms
    DriverFiles files;
};

// The ideal crossover of each alignment, from its polynomials in s = j f / f_c.
complex butterworth_low_pass(int order, complex s)
{
    if (order == 1)
        return 1.0 / (s + 1.0);
    if (order == 2)
        return 1.0 / (s * s + std::sqrt(2.0) * s + 1.0);
    return 1.0 / (s * s * s + 2.0 * s * s + 2.0 * s + 1.0);
}
// The design's own alignment at s: 3 second-order Linkwitz-Riley, 7 and 8 fourth-order.
complex alignment_low_pass(char key, complex s)
{
    if (key == '3' || key == '4')
        return std::pow(butterworth_low_pass(1, s), 2);
    return std::pow(butterworth_low_pass(2, s), 2);
}
complex low_pass_of(char key, double f, double fc) { return alignment_low_pass(key, complex(0, f / fc)); }
// The high-pass is the low-pass of 1 / s.
complex high_pass_of(char key, double f, double fc) { return alignment_low_pass(key, 1.0 / complex(0, f / fc)); }

// A driver's ideal transfer: by its role, a two-way's at f_c, a three-way's
// woofer at f_lo, tweeter at f_hi, midrange both.
complex ideal(char key, const std::string& role, double f, double f_lo, double f_hi)
{
    if (role == "woofer")
        return low_pass_of(key, f, f_lo);
    if (role == "tweeter")
        return high_pass_of(key, f, f_hi);
    return high_pass_of(key, f, f_lo) * low_pass_of(key, f, f_hi);
}

// The median of a list.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    double middle = (values.size() - 1) / 2.0;
    return (values[static_cast<std::size_t>(std::floor(middle))] +
            values[static_cast<std::size_t>(std::ceil(middle))]) /
           2;
}

// The analysis grid: 24 points an octave from 20 Hz to 20 kHz.
std::vector<double> analysis_grid()
{
    std::vector<double> grid;
    for (int k = 0; k <= 240; ++k)
        grid.push_back(k == 240 ? 20000 : 20 * std::exp2(k / 24.0));
    return grid;
}

// The error as the fit defines it, worked out on the ladders: the ideal
// transfers as targets, each driver's level the median of its file over the
// ideal's pass band, each driver counted where its file is within 6 dB of
// its level, the sum between the lowest and highest of those edges.
struct LadderError {
    char key;
    std::map<std::string, double> textbook;  // the design's values from its entries
    Drivers drivers;
    double level_db = 0;
    std::vector<double> grid;
    std::vector<std::vector<double>> target_db;
    std::vector<std::vector<bool>> counted;
    std::vector<double> sum_target_db;
    std::vector<bool> sum_counted;
    std::vector<std::vector<complex>> impedance, response;  // [branch][point], of the files
    std::vector<std::string> inverted;                      // roles wired the other way round
    std::map<std::string, double> delays;                   // of a role's sound, in seconds

    // A branch's polarity as wired.
    double polarity(const Branch& branch) const
    {
        bool reversed = std::find(inverted.begin(), inverted.end(), branch.role) != inverted.end();
        return reversed ? -branch.polarity : branch.polarity;
    }

    LadderError(char key_, const DesignValues& values, Drivers drivers_, std::vector<std::string> inverted_ = {},
                std::map<std::string, double> delays_ = {})
        : key(key_), drivers(std::move(drivers_)), inverted(std::move(inverted_)), delays(std::move(delays_))
    {
        for (const Quantity& q : values.components)
            textbook[q.name] = q.value;
        bool three_way = key == '4' || key == '8';
        double f_lo = values[three_way ? "f_lo" : "f_c"], f_hi = values[three_way ? "f_hi" : "f_c"];
        double low = 20, high = 20000;
        for (const auto* kind : {&drivers.files.impedance, &drivers.files.sound})
            for (const auto& [role, file] : *kind)
                low = std::max(low, file->lowest_hz()), high = std::min(high, file->highest_hz());
        for (double f : analysis_grid())
            if (f >= low && f <= high)
                grid.push_back(f);
        const std::vector<Branch>& branches = branches_of(key);
        std::vector<double> levels;
        std::vector<std::pair<double, double>> plays;
        for (const Branch& branch : branches) {
            const MeasuredCurve& file = *drivers.files.sound.at(*role_named(branch.role));
            double top = -1e9;
            for (double f : analysis_grid())
                top = std::max(top, db(ideal(key, branch.role, f, f_lo, f_hi)));
            std::vector<double> band;
            for (double f : analysis_grid())
                if (db(ideal(key, branch.role, f, f_lo, f_hi)) >= top - 3 && file.covers(f))
                    band.push_back(db(file.at(f)));
            levels.push_back(median(band));
            std::pair<double, double> edges = {1e9, 0};
            for (double f : analysis_grid())
                if (file.covers(f) && db(file.at(f)) >= levels.back() - 6)
                    edges = {std::min(edges.first, f), std::max(edges.second, f)};
            plays.push_back(edges);
        }
        level_db = *std::min_element(levels.begin(), levels.end());
        double sum_low = 1e9, sum_high = 0;
        for (std::size_t b = 0; b < branches.size(); ++b) {
            const Branch& branch = branches[b];
            sum_low = std::min(sum_low, plays[b].first), sum_high = std::max(sum_high, plays[b].second);
            impedance.emplace_back();
            response.emplace_back();
            target_db.emplace_back();
            counted.emplace_back();
            for (double f : grid) {
                impedance.back().push_back(drivers.files.impedance.at(*role_named(branch.role))->at(f));
                response.back().push_back(drivers.files.sound.at(*role_named(branch.role))->at(f));
                double a = db(ideal(key, branch.role, f, f_lo, f_hi));
                target_db.back().push_back(level_db + a);
                counted.back().push_back(a >= -24 && f >= plays[b].first && f <= plays[b].second);
            }
        }
        // The alignment's polarity: lr2 inverts a two-way's tweeter and a three-way's midrange.
        auto target_polarity = [&](const std::string& role) {
            bool lr2 = key == '3' || key == '4';
            return lr2 && role == (three_way ? "midrange" : "tweeter") ? -1.0 : 1.0;
        };
        for (double f : grid) {
            complex sum = 0;
            for (const Branch& branch : branches)
                sum += target_polarity(branch.role) * ideal(key, branch.role, f, f_lo, f_hi);
            sum_target_db.push_back(level_db + db(sum));
            sum_counted.push_back(f >= sum_low && f <= sum_high);
        }
    }

    // The error of these values (the design's parts by name, and any pad's
    // "Rs_ROLE" and "Rp_ROLE"), and each driver's level through them.
    double operator()(const std::map<std::string, double>& values,
                      std::vector<std::vector<double>>* levels = nullptr) const
    {
        const std::vector<Branch>& branches = branches_of(key);
        double squares = 0;
        std::size_t terms = 0;
        if (levels)
            levels->assign(branches.size(), {});
        std::vector<std::vector<ValuedRung>> rungs;
        for (const Branch& branch : branches)
            rungs.push_back(valued(branch, values));
        for (std::size_t i = 0; i < grid.size(); ++i) {
            complex sum = 0;
            for (std::size_t b = 0; b < branches.size(); ++b) {
                const std::string& role = branches[b].role;
                complex z = impedance[b][i];
                complex behind = 1;  // the pad's division
                if (auto rs = values.find("Rs_" + role); rs != values.end()) {
                    double rp = values.at("Rp_" + role);
                    complex across = z * rp / (z + rp);
                    behind = across / (across + rs->second);
                    z = across + rs->second;
                }
                complex sound = ladder_voltage(rungs[b], polarity(branches[b]), z, grid[i]) * behind * response[b][i];
                if (auto delay = delays.find(role); delay != delays.end())
                    sound *= std::polar(1.0, -2 * pi * grid[i] * delay->second);
                sum += sound;
                if (levels)
                    (*levels)[b].push_back(db(sound));
                if (counted[b][i]) {
                    double term = db(sound) - target_db[b][i];
                    squares += term * term, ++terms;
                }
            }
            if (sum_counted[i]) {
                double term = db(sum) - sum_target_db[i];
                squares += term * term, ++terms;
            }
        }
        return std::sqrt(squares / static_cast<double>(terms));
    }
};

std::map<std::string, double> fitted_values(const FitOutcome& outcome)
{
    std::map<std::string, double> values;
    for (const FittedPart& part : outcome.parts)
        values[part.name] = part.fitted;
    return values;
}

// A slow reference: coordinate search on the log of every value not held,
// within 1/10 to 10 times its start (`starts`, or the values it starts
// from), halving the step until it is 1e-3.
double coordinate_search(const LadderError& error, std::map<std::string, double> values,
                         const std::vector<std::string>& free, std::map<std::string, double> starts = {})
{
    std::map<std::string, double> start = starts.empty() ? values : starts;
    double best = error(values);
    for (double step = 0.5; step > 1e-3;) {
        bool moved = false;
        for (const std::string& name : free)
            for (double sign : {-1.0, 1.0}) {
                std::map<std::string, double> trial = values;
                trial[name] *= std::exp(sign * step);
                if (trial[name] > 10 * start[name] || trial[name] < start[name] / 10)
                    continue;
                double e = error(trial);
                if (e < best)
                    best = e, values = trial, moved = true;
            }
        if (!moved)
            step /= 2;
    }
    return best;
}

FitRequest request_of(char key, std::vector<float> entries, const DriverFiles& files)
{
    const Design& design = *find_design(key);
    return {&design, compute_design(design, entries), files, {}, {}, std::nullopt, std::nullopt};
}

Drivers flat_drivers(const std::vector<std::string>& roles, const std::vector<double>& typed)
{
    Drivers drivers;
    for (std::size_t r = 0; r < roles.size(); ++r) {
        drivers.typed[roles[r]] = typed[r];
        drivers.files.impedance[*role_named(roles[r])] = flat_impedance(8);
        drivers.files.sound[*role_named(roles[r])] = flat_response(90);
    }
    return drivers;
}
}

// Flat drivers of 8 ohms typed as other impedances: the fit finds the values
// the design gives for 8 ohms, which put the typed transfers on them exactly.
struct KnownAnswer {
    char key;
    std::vector<float> typed;  // the entries as typed
    std::vector<float> eight;  // the same crossover for 8 ohms
};

class FitKnownAnswer : public ::testing::TestWithParam<KnownAnswer> {};

TEST_P(FitKnownAnswer, GivesBackTheValuesForEightOhms)
{
    const KnownAnswer& answer = GetParam();
    const Design& design = *find_design(answer.key);
    std::vector<std::string> roles;
    std::vector<double> typed;
    for (std::size_t d = 0; d < design.network->drivers.size(); ++d) {
        roles.emplace_back(role_name(design.network->drivers[d].role));
        typed.push_back(answer.typed[d + 1]);
    }
    Drivers drivers = flat_drivers(roles, typed);
    FitOutcome outcome = fit_parts(request_of(answer.key, answer.typed, drivers.files));
    DesignValues eight = compute_design(design, answer.eight);
    EXPECT_GT(outcome.before_db, 0.3);
    EXPECT_LT(outcome.after_db, 0.01);
    EXPECT_TRUE(outcome.pads.empty());
    for (const FittedPart& part : outcome.parts)
        EXPECT_NEAR(part.fitted / eight[part.name], 1, 0.005) << part.name;
    // The reported errors are the ladder's.
    LadderError ladder(answer.key, compute_design(design, answer.typed), drivers);
    std::map<std::string, double> start;
    for (const FittedPart& part : outcome.parts)
        start[part.name] = part.start;
    EXPECT_NEAR(outcome.before_db, ladder(start), 1e-6);
    EXPECT_NEAR(outcome.after_db, ladder(fitted_values(outcome)), 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Crossovers, FitKnownAnswer,
                         ::testing::Values(KnownAnswer{'7', {2500, 6, 6}, {2500, 8, 8}},
                                           KnownAnswer{'3', {1800, 4, 6}, {1800, 8, 8}}));

namespace {
struct ModelDriver {
    const char* role;
    double re, le_mh, fs, qms, qes;     // its impedance
    double level, sound_fs, q, top_hz;  // its sound
};

Drivers model_drivers(const std::vector<ModelDriver>& models, double typed)
{
    Drivers drivers;
    for (const ModelDriver& m : models) {
        drivers.typed[m.role] = typed;
        drivers.files.impedance[*role_named(m.role)] = file_of(
            Measure::impedance, [m](double f) { return driver_impedance(f, m.re, m.le_mh, m.fs, m.qms, m.qes); });
        drivers.files.sound[*role_named(m.role)] = file_of(
            Measure::sound_pressure, [m](double f) { return driver_sound(f, m.level, m.sound_fs, m.q, m.top_hz); });
    }
    return drivers;
}

const std::vector<ModelDriver> two_way_models = {
    {"tweeter", 5.4, 0.06, 800, 3, 1.1, 92.5, 800, 0.8, 40000},
    {"woofer", 6.3, 0.4, 28, 4, 0.45, 88, 18, 0.7, 8000},
};
const std::vector<ModelDriver> three_way_models = {
    {"tweeter", 5.4, 0.06, 800, 3, 1.1, 91, 800, 0.8, 40000},
    {"midrange", 6.0, 0.4, 70, 3, 0.6, 89.5, 70, 0.8, 9000},
    {"woofer", 6.3, 1.2, 25, 4, 0.4, 88, 18, 0.7, 1500},
};

struct ModelCase {
    char key;
    std::vector<float> entries;
    const std::vector<ModelDriver>* models;
};
}

class FitModelDrivers : public ::testing::TestWithParam<ModelCase> {};

// Drivers with resonances, rising impedances and levels apart: the fit takes
// the error down at least threefold, to within 10 % of a slow search's, and
// what it reports is what the ladders give for its parts.
TEST_P(FitModelDrivers, ComesCloseToASlowSearch)
{
    const ModelCase& c = GetParam();
    Drivers drivers = model_drivers(*c.models, 8);
    FitRequest request = request_of(c.key, c.entries, drivers.files);
    auto started = std::chrono::steady_clock::now();
    FitOutcome outcome = fit_parts(request);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    LadderError ladder(c.key, request.values, drivers);
    std::map<std::string, double> start, as_designed;
    std::vector<std::string> free;
    for (const FittedPart& part : outcome.parts) {
        start[part.name] = part.start;
        free.push_back(part.name);
        if (part.name.find('_') == std::string::npos)
            as_designed[part.name] = part.start;
    }
    EXPECT_NEAR(outcome.before_db, ladder(as_designed), 1e-6);
    EXPECT_NEAR(outcome.after_db, ladder(fitted_values(outcome)), 1e-6);
    EXPECT_LE(outcome.after_db * 3, outcome.before_db);
    double reference = coordinate_search(ladder, start, free);
    RecordProperty("before_db", printed("%.4f", outcome.before_db));
    RecordProperty("after_db", printed("%.4f", outcome.after_db));
    RecordProperty("reference_db", printed("%.4f", reference));
    RecordProperty("seconds", printed("%.3f", seconds));
    EXPECT_LE(outcome.after_db, reference * 1.1);
    for (const FittedPart& part : outcome.parts) {
        if (part.left_out)  // the ladder above had it as a wire or an open
            continue;
        EXPECT_LE(part.fitted, part.start * 10 * (1 + 1e-9)) << part.name;
        EXPECT_GE(part.fitted, part.start / 10 * (1 - 1e-9)) << part.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Crossovers, FitModelDrivers,
                         ::testing::Values(ModelCase{'7', {2500, 8, 8}, &two_way_models},
                                           ModelCase{'8', {400, 8, 8, 8}, &three_way_models}));

// Drivers of about 6 ohms typed as 32: the design's own values start the fit
// where it stalls, as a slow search from there does; only the second start,
// each section scaled to its driver's measured impedance at its crossover,
// reaches the better valley. What each reports is its parts' ladder error.
TEST(Fit, SecondStartFromTheMeasuredImpedanceReachesTheBetterFit)
{
    Drivers drivers = model_drivers(two_way_models, 32);
    FitRequest request = request_of('7', {2500, 32, 32}, drivers.files);
    FitOutcome outcome = fit_parts(request);
    request.second_start = false;
    FitOutcome first_alone = fit_parts(request);
    LadderError ladder('7', request.values, drivers);
    EXPECT_NEAR(outcome.after_db, ladder(fitted_values(outcome)), 1e-6);
    EXPECT_NEAR(first_alone.after_db, ladder(fitted_values(first_alone)), 1e-6);
    std::map<std::string, double> start;
    std::vector<std::string> free;
    for (const FittedPart& part : outcome.parts) {
        start[part.name] = part.start;
        free.push_back(part.name);
    }
    double from_the_design = coordinate_search(ladder, start, free);
    EXPECT_LT(outcome.after_db, from_the_design - 0.1);
    EXPECT_GT(first_alone.after_db, from_the_design - 0.01);
    EXPECT_LT(outcome.after_db, first_alone.after_db - 0.2);
}

// The louder driver gets a pad of the difference to start from, and the
// parts named as fixed keep their values.
TEST(Fit, PadsTheLouderDriverAndKeepsFixedParts)
{
    Drivers drivers = model_drivers(two_way_models, 8);
    FitRequest request = request_of('7', {2500, 8, 8}, drivers.files);
    request.fixed = {"C1", "L4"};
    FitOutcome outcome = fit_parts(request);
    ASSERT_EQ(outcome.pads.size(), 1u);
    EXPECT_EQ(outcome.pads[0].role, "tweeter");
    LadderError ladder('7', request.values, drivers);
    EXPECT_NEAR(outcome.pads[0].start_db, ladder.level_db == 0 ? 0 : 4.5, 0.5);
    for (const FittedPart& part : outcome.parts)
        if (part.name == "C1" || part.name == "L4") {
            EXPECT_TRUE(part.fixed);
            EXPECT_EQ(part.fitted, request.values[part.name]);
            EXPECT_EQ(outcome.fitted[part.name], request.values[part.name]);
        }
    EXPECT_NEAR(outcome.after_db, ladder(fitted_values(outcome)), 1e-6);
    EXPECT_LT(outcome.after_db, outcome.before_db);
}

// Preferred values: each of its series, the error reported theirs, and never
// below the continuous fit's.
TEST(Fit, PreferredValuesAreOfTheSeriesAndNeverBeatTheFit)
{
    const int e12[] = {10, 12, 15, 18, 22, 27, 33, 39, 47, 56, 68, 82};
    for (const auto* models : {&two_way_models, &three_way_models}) {
        Drivers drivers = model_drivers(*models, 8);
        char key = models == &two_way_models ? '7' : '8';
        FitRequest request = request_of(
            key, key == '7' ? std::vector<float>{2500, 8, 8} : std::vector<float>{400, 8, 8, 8}, drivers.files);
        request.series = Series::e12;
        FitOutcome outcome = fit_parts(request);
        ASSERT_TRUE(outcome.preferred_db && outcome.preferred);
        EXPECT_GE(*outcome.preferred_db, outcome.after_db);
        std::map<std::string, double> preferred;
        for (const FittedPart& part : outcome.parts) {
            if (part.left_out) {  // a wire or an open stays so
                EXPECT_FALSE(part.preferred) << part.name;
                preferred[part.name] = part.fitted;
                continue;
            }
            ASSERT_TRUE(part.preferred) << part.name;
            EXPECT_NE(std::find(std::begin(e12), std::end(e12), part.preferred->mantissa), std::end(e12));
            preferred[part.name] = part.preferred->value();
        }
        for (const Quantity& q : outcome.preferred->components)
            EXPECT_FLOAT_EQ(q.value, static_cast<float>(preferred[q.name])) << q.name;
        LadderError ladder(key, request.values, drivers);
        EXPECT_NEAR(*outcome.preferred_db, ladder(preferred), 1e-6);
    }
}

}  // namespace tarrowby

namespace tarrowby {

// Flat 8-ohm drivers typed as 8 ohms, the tweeter 6 dB louder: the pad of
// 6 dB at 8 ohms alone brings the network back to the target, also for a
// tweeter wired the other way round (design 3).
TEST(Fit, PadOfTheDifferenceForAFlatLouderDriver)
{
    for (char key : {'3', '7'}) {
        Drivers drivers = flat_drivers({"tweeter", "woofer"}, {8, 8});
        drivers.files.sound[DriverRole::tweeter] = flat_response(96);
        FitRequest request = request_of(key, {2500, 8, 8}, drivers.files);
        FitOutcome outcome = fit_parts(request);
        ASSERT_EQ(outcome.pads.size(), 1u) << key;
        double k = std::pow(10.0, -6 / 20.0);
        EXPECT_NEAR(outcome.pads[0].start_db, 6, 1e-9);
        EXPECT_NEAR(outcome.pads[0].series_ohms / (8 * (1 - k)), 1, 0.005) << key;
        EXPECT_NEAR(outcome.pads[0].shunt_ohms / (8 * k / (1 - k)), 1, 0.005) << key;
        EXPECT_LT(outcome.after_db, 0.01) << key;
        EXPECT_GT(outcome.before_db, 1) << key;
        LadderError ladder(key, request.values, drivers);
        EXPECT_NEAR(outcome.after_db, ladder(fitted_values(outcome)), 1e-6) << key;
    }
}

}  // namespace tarrowby

namespace tarrowby {

// Without pads, the fitted values go to the design's own response: its
// curves are the ladders' for the values as stored, and the fit's error theirs.
TEST(Fit, ResponseOfTheFittedValuesIsTheLadders)
{
    Drivers drivers = model_drivers(two_way_models, 8);
    FitRequest request = request_of('7', {2500, 8, 8}, drivers.files);
    request.pads = false;
    FitOutcome outcome = fit_parts(request);
    EXPECT_TRUE(outcome.pads.empty());
    EXPECT_LT(outcome.after_db, outcome.before_db);
    std::map<std::string, double> stored;
    for (const Quantity& q : outcome.fitted.components)
        stored[q.name] = q.value;
    LadderError ladder('7', request.values, drivers);
    std::vector<std::vector<double>> levels;
    EXPECT_NEAR(ladder(stored, &levels), outcome.after_db, 1e-4);
    Response response = design_response(*request.design, outcome.fitted, std::nullopt, drivers.files);
    ASSERT_EQ(response.frequencies, ladder.grid);
    for (std::size_t b = 0; b < 2; ++b)
        for (std::size_t i = 0; i < ladder.grid.size(); ++i)
            EXPECT_NEAR(response.curves[b].magnitude[i], levels[b][i], 1e-6)
                << response.curves[b].name << " " << ladder.grid[i];
}

}  // namespace tarrowby

namespace tarrowby {

// The builder's network: a set part keeps its value, a pad held keeps its
// resistors, and the error is the ladder's with them.
TEST(Fit, KeepsSetPartsAndAHeldPad)
{
    Drivers drivers = model_drivers(two_way_models, 8);
    FitRequest request = request_of('7', {2500, 8, 8}, drivers.files);
    request.changes.add(std::make_shared<const Pad>(Pad::l_pad("tweeter", 8, 4)));
    request.changes.add(std::make_shared<const SetValue>("C1", 4.7f));
    request.fixed = {"Rs_tweeter", "Rp_tweeter"};
    FitOutcome outcome = fit_parts(request);
    ASSERT_EQ(outcome.pads.size(), 1u);  // the builder's: the fit adds none beside it
    double k = std::pow(10.0, -4 / 20.0);
    EXPECT_NEAR(outcome.fitted["Rs_tweeter"], 8 * (1 - k), 1e-5);
    EXPECT_NEAR(outcome.fitted["Rp_tweeter"], 8 * k / (1 - k), 1e-4);
    EXPECT_FLOAT_EQ(outcome.fitted["C1"], 4.7f);
    LadderError ladder('7', request.values, drivers);
    std::map<std::string, double> as_built;
    for (const FittedPart& part : outcome.parts)
        as_built[part.name] = part.start;
    EXPECT_NEAR(as_built["C1"], 4.7, 1e-6);
    EXPECT_NEAR(outcome.before_db, ladder(as_built), 1e-6);
    EXPECT_NEAR(outcome.after_db, ladder(fitted_values(outcome)), 1e-6);
    EXPECT_LT(outcome.after_db, outcome.before_db);
}

// A pad of the builder's is fitted: flat drivers, the tweeter 6 dB louder and
// padded by 2 dB, end with a pad of 6 dB (its resistors need not be those of
// 8 ohms: the tweeter's filter may take another impedance behind it).
TEST(Fit, FitsTheBuildersPad)
{
    Drivers drivers = flat_drivers({"tweeter", "woofer"}, {8, 8});
    drivers.files.sound[DriverRole::tweeter] = flat_response(96);
    FitRequest request = request_of('7', {2500, 8, 8}, drivers.files);
    request.changes.add(std::make_shared<const Pad>(Pad::l_pad("tweeter", 8, 2)));
    FitOutcome outcome = fit_parts(request);
    ASSERT_EQ(outcome.pads.size(), 1u);
    std::vector<std::shared_ptr<const Pad>> pads = outcome.changes.of_kind<Pad>();
    ASSERT_EQ(pads.size(), 1u);
    const FittedPad& pad = outcome.pads[0];
    double across = 8 * pad.shunt_ohms / (8 + pad.shunt_ohms);
    EXPECT_NEAR(-20 * std::log10(across / (across + pad.series_ohms)), 6, 0.05);
    EXPECT_NEAR(pads[0]->db, 6, 0.05);
    EXPECT_FLOAT_EQ(pads[0]->series_ohms, static_cast<float>(pad.series_ohms));
    EXPECT_LT(outcome.after_db, 0.01);
    EXPECT_NEAR(outcome.after_db, LadderError('7', request.values, drivers)(fitted_values(outcome)), 1e-6);
}

// A driver wired against the target's polarity would put a null in the
// target sum: refused, naming the driver. A delayed driver's sound is delayed
// in what it plays, not in its target.
TEST(Fit, RefusesPolarityAgainstTheTargetAndFollowsDelay)
{
    Drivers drivers = flat_drivers({"tweeter", "woofer"}, {6, 6});
    struct Against {
        char key;
        std::vector<std::string> inverted;
        std::optional<Alignment> target;
    };
    for (const Against& c : {Against{'7', {"tweeter"}, std::nullopt}, Against{'3', {"tweeter"}, std::nullopt},
                             Against{'7', {}, Alignment::lr2}, Against{'3', {}, Alignment::lr4}}) {
        FitRequest request = request_of(c.key, {2500, 6, 6}, drivers.files);
        for (const std::string& role : c.inverted)
            request.changes.add(std::make_shared<const Inversion>(role));
        request.alignment = c.target;
        try {
            fit_parts(request);
            ADD_FAILURE() << c.key << " fitted";
        } catch (const FitRefused& refused) {
            EXPECT_NE(std::string(refused.what()).find("invert the tweeter"), std::string::npos) << refused.what();
        }
    }
    // Each driver is judged on its own: an inverted woofer is the one named.
    FitRequest woofer = request_of('7', {2500, 6, 6}, drivers.files);
    woofer.changes.add(std::make_shared<const Inversion>("woofer"));
    try {
        fit_parts(woofer);
        ADD_FAILURE() << "fitted";
    } catch (const FitRefused& refused) {
        EXPECT_NE(std::string(refused.what()).find("invert the woofer"), std::string::npos) << refused.what();
    }

    FitRequest request = request_of('7', {2500, 6, 6}, drivers.files);
    request.changes = {};
    request.changes.add(std::make_shared<const Delay>("tweeter", 60e-6));
    FitOutcome delayed = fit_parts(request);
    LadderError ladder('7', request.values, drivers, {}, {{"tweeter", 60e-6}});
    std::map<std::string, double> start;
    for (const FittedPart& part : delayed.parts)
        start[part.name] = part.start;
    EXPECT_NEAR(delayed.before_db, ladder(start), 1e-6);
    EXPECT_NEAR(delayed.after_db, ladder(fitted_values(delayed)), 1e-6);
    EXPECT_LT(delayed.after_db, delayed.before_db / 2);
}

}  // namespace tarrowby

namespace tarrowby {

namespace {
// A flat file from `lowest` to 20 kHz.
std::shared_ptr<const MeasuredCurve> flat_file_from(double lowest, Measure kind, double value)
{
    std::string text = printed("%.12g %.12g\n20000 %.12g\n", lowest, value, value);
    return std::make_shared<const MeasuredCurve>(parse_measurement(text, "model", kind));
}
}

// A tweeter's impedance sweep that starts above the woofer's pass band: the
// woofer's level is still its file's over its pass band (85 dB, a flat file),
// and resistive drivers of their typed impedances, playing flat, are on the
// target already.
TEST(Fit, CommonRangeAboveTheLowPassPassBand)
{
    for (char key : {'3', '4'})
        for (double sweep_from : {200.0, 1000.0})
            for (float crossover : {300.0f, 500.0f, 700.0f}) {
                DriverFiles files;
                files.impedance[DriverRole::tweeter] = flat_file_from(sweep_from, Measure::impedance, 6);
                files.sound[DriverRole::woofer] = flat_file_from(20, Measure::sound_pressure, 85);
                std::string name = printed("design %c at %g Hz, sweep from %g Hz", key, crossover, sweep_from);
                std::vector<float> entries =
                    key == '3' ? std::vector<float>{crossover, 6, 4} : std::vector<float>{crossover, 6, 6, 4};
                FitOutcome outcome = fit_parts(request_of(key, entries, files));
                EXPECT_NEAR(outcome.targets.level_db, 85, 1e-9) << name;
                // The two-way's values are stored as floats: its network is the ideal one to 0.01 dB.
                if (key == '3') {
                    EXPECT_NEAR(outcome.before_db, 0, 0.01) << name;
                }
                EXPECT_LE(outcome.after_db, outcome.before_db + 1e-9) << name;
                EXPECT_GE(outcome.targets.frequencies.front(), sweep_from) << name;
            }
}

}  // namespace tarrowby

namespace tarrowby {

namespace {
// The impedance the amplifier sees through the ladders: each branch's input
// impedance with its driver's file (behind any pad) at its end, in parallel.
double ladder_load(const LadderError& ladder, const std::map<std::string, double>& values, double f)
{
    complex admittance = 0;
    for (const Branch& branch : branches_of(ladder.key)) {
        complex z = ladder.drivers.files.impedance.at(*role_named(branch.role))->at(f);
        if (auto rs = values.find("Rs_" + branch.role); rs != values.end()) {
            double rp = values.at("Rp_" + branch.role);
            z = z * rp / (z + rp) + rs->second;
        }
        std::vector<ValuedRung> rungs = valued(branch, values);
        for (auto rung = rungs.rbegin(); rung != rungs.rend(); ++rung) {
            complex part = part_impedance(rung->kind, rung->value, f);
            z = rung->series ? z + part : z * part / (z + part);
        }
        admittance += 1.0 / z;
    }
    return std::abs(1.0 / admittance);
}

// The lowest of it on a grid of 400 points an octave over the fit's range.
double ladder_lowest_load(const LadderError& ladder, const std::map<std::string, double>& values)
{
    double lowest = 1e300;
    for (double f = ladder.grid.front(); f <= ladder.grid.back(); f *= std::exp2(1 / 400.0))
        lowest = std::min(lowest, ladder_load(ladder, values, f));
    return lowest;
}

// Model drivers that tempt the load: the README's woofer rises to 15 ohms at
// 2.5 kHz, and a tweeter 10 dB louder than the woofer wants a deep pad.
const std::vector<ModelDriver> tempting_models = {
    {"tweeter", 5.4, 0.06, 800, 3, 1.1, 98, 800, 0.8, 40000},
    {"woofer", 6.3, 0.9, 28, 4, 0.45, 88, 18, 0.7, 6000},
};
// A woofer whose voice coil's inductance rises its impedance to 32 ohms at
// f_c: the low-pass's coil could shrink and let the load fall there.
const std::vector<ModelDriver> deep_rise_models = {
    {"tweeter", 5.4, 0.06, 800, 3, 1.1, 92.5, 800, 0.8, 40000},
    {"woofer", 6.3, 2.0, 28, 4, 0.45, 88, 18, 0.7, 6000},
};
}

// The amplifier's load stays at its floor, continuous and with a series, as
// the ladders find it between 400 points an octave; the floor is 80 % of the
// lower of the lowest typed impedance and the network's own lowest load; the
// fit's own pad takes off at least 0.5 dB with Rp of 1 ohm or more.
TEST(Fit, HoldsTheLoadAtItsFloorAndPadsThatPad)
{
    for (const auto* models : {&two_way_models, &tempting_models, &deep_rise_models}) {
        Drivers drivers = model_drivers(*models, 8);
        FitRequest request = request_of('7', {2500, 8, 8}, drivers.files);
        request.series = Series::e12;
        FitOutcome outcome = fit_parts(request);
        LadderError ladder('7', request.values, drivers);
        std::map<std::string, double> as_built;
        for (const FittedPart& part : outcome.parts)
            if (part.name.find('_') == std::string::npos)
                as_built[part.name] = part.start;
        double floor = 0.8 * std::min(8.0, ladder_lowest_load(ladder, as_built));
        EXPECT_NEAR(outcome.load_floor_ohms, floor, floor * 1e-4);
        std::map<std::string, double> fitted = fitted_values(outcome), preferred;
        for (const FittedPart& part : outcome.parts)
            preferred[part.name] = part.preferred ? part.preferred->value() : part.fitted;
        EXPECT_GE(ladder_lowest_load(ladder, fitted), floor * (1 - 1e-4));
        EXPECT_GE(ladder_lowest_load(ladder, preferred), floor * (1 - 1e-4));
        // The lowest load reported is the ladder's there, and no higher than any the scan finds (a
        // resonance of the parts can be narrower than 1/400 octave).
        EXPECT_NEAR(outcome.lowest_load.ohms, ladder_load(ladder, fitted, outcome.lowest_load.hz), 1e-9);
        EXPECT_LE(outcome.lowest_load.ohms, ladder_lowest_load(ladder, fitted) + 1e-9);
        EXPECT_GE(outcome.lowest_load.ohms, floor * (1 - 1e-4));
        EXPECT_NEAR(outcome.after_db, ladder(fitted), 1e-6);
        EXPECT_NEAR(*outcome.preferred_db, ladder(preferred), 1e-6);
        for (const FittedPad& pad : outcome.pads) {
            double across = 8 * pad.shunt_ohms / (8 + pad.shunt_ohms);
            EXPECT_GE(-20 * std::log10(across / (across + pad.series_ohms)), 0.5);
            EXPECT_GE(pad.shunt_ohms, 1 - 1e-9);
        }
    }
    // A floor no network of these parts reaches.
    Drivers drivers = model_drivers(two_way_models, 8);
    FitRequest request = request_of('7', {2500, 8, 8}, drivers.files);
    request.min_load_ohms = 50;
    EXPECT_THROW(fit_parts(request), NoNetworkMeetsFloor);
}

// A part the fit leaves out is what the ladder without it gives: the
// three-way's shunt capacitors that end at their smallest are opens, rungs
// taken away.
TEST(Fit, LeftOutPartIsTheLadderWithoutIt)
{
    Drivers drivers = model_drivers(three_way_models, 8);
    FitRequest request = request_of('8', {400, 8, 8, 8}, drivers.files);
    FitOutcome outcome = fit_parts(request);
    std::map<std::string, double> values = fitted_values(outcome);
    std::vector<std::string> opens;
    for (const FittedPart& part : outcome.parts)
        if (part.left_out) {
            EXPECT_EQ(*part.left_out, part.name[0] == 'C' ? LeftOut::open : LeftOut::wire) << part.name;
            opens.push_back(part.name);
            // An open capacitor and a wire coil alike: an admittance of 0 in the ladder.
            values[part.name] = 1e-30;
        }
    ASSERT_FALSE(opens.empty());
    LadderError ladder('8', request.values, drivers);
    EXPECT_NEAR(outcome.after_db, ladder(values), 1e-3);
}

}  // namespace tarrowby

namespace tarrowby {

namespace {
// A part in the ladder as a wire or an open: a value whose impedance is 0 or infinite there.
double stand_in(const std::string& name, LeftOut left_out)
{
    return (name[0] == 'C') == (left_out == LeftOut::wire) ? 1e30 : 1e-30;
}

// Why the left-out rule keeps a part at its limit: as a wire it would short
// its driver, as an open cut its driver off, or the network without it,
// refitted, is worse by more than 0.01 dB.
enum class Kept { shorts, cuts_off, worse };

struct LeftOutCase {
    char key;
    float typed;  // the drivers are flat 8-ohm ones, typed as this
    std::map<std::string, Kept> kept;
    std::vector<std::string> left_out;
};

class FitLeftOutRule : public ::testing::TestWithParam<LeftOutCase> {};
}

// Flat 8-ohm drivers typed as 100 or 0.6 ohms: the values that would put
// them on the target lie beyond 10 times or below 1/10 of the design's, so
// the parts end at their limits. A part there is left out where the network
// allows it and the refit does as well; it is kept, and named as at its
// limit, where its wire or open leaves its driver silent in the test's own
// ladder, or where a slow search of the rest without it, from the fit's
// values and within the same bounds, ends more than 0.01 dB worse.
TEST_P(FitLeftOutRule, LeavesOutOnlyWhatTheNetworkCanLose)
{
    const LeftOutCase& c = GetParam();
    Drivers drivers = flat_drivers({"tweeter", "woofer"}, {c.typed, c.typed});
    FitRequest request = request_of(c.key, {2500, c.typed, c.typed}, drivers.files);
    FitOutcome outcome = fit_parts(request);
    LadderError ladder(c.key, request.values, drivers);
    std::map<std::string, double> fitted = fitted_values(outcome), starts;
    std::vector<std::string> left_out;
    for (const FittedPart& part : outcome.parts) {
        starts[part.name] = part.start;
        if (part.left_out) {
            left_out.push_back(part.name);
            fitted[part.name] = stand_in(part.name, *part.left_out);
        }
    }
    EXPECT_EQ(left_out, c.left_out);
    EXPECT_NEAR(outcome.after_db, ladder(fitted), 1e-3);
    std::string summary = fit_summary_text(outcome);
    for (const auto& [name, why] : c.kept) {
        auto part = std::find_if(outcome.parts.begin(), outcome.parts.end(),
                                 [&](const FittedPart& p) { return p.name == name; });
        ASSERT_NE(part, outcome.parts.end()) << name;
        double factor = part->fitted / part->start;
        EXPECT_TRUE(part->at_limit) << name;
        EXPECT_FALSE(part->left_out) << name;
        EXPECT_TRUE(factor > 9.5 || factor < 0.105) << name << " at " << factor;
        EXPECT_NE(summary.find(printed("\n%s is at its limit, %.3g times its start\n", name.c_str(), factor)),
                  std::string::npos)
            << summary;
        LeftOut tends_to = (name[0] == 'C') == (factor > 1) ? LeftOut::wire : LeftOut::open;
        if (why != Kept::worse) {
            EXPECT_EQ(tends_to, why == Kept::shorts ? LeftOut::wire : LeftOut::open) << name;
        }
        std::map<std::string, double> without = fitted;
        without[name] = stand_in(name, tends_to);
        if (why == Kept::worse) {
            std::vector<std::string> others;
            for (const auto& [other, value] : fitted)
                if (other != name && std::find(left_out.begin(), left_out.end(), other) == left_out.end())
                    others.push_back(other);
            EXPECT_GT(coordinate_search(ladder, without, others, starts), outcome.after_db + 0.01) << name;
            continue;
        }
        // Shorted or cut off, its driver plays nothing: 100 dB below the level at every point.
        std::vector<std::vector<double>> levels;
        ladder(without, &levels);
        for (std::size_t b = 0; b < branches_of(c.key).size(); ++b)
            for (const Rung& rung : branches_of(c.key)[b].rungs)
                if (rung.part == name) {
                    double loudest = *std::max_element(levels[b].begin(), levels[b].end());
                    EXPECT_LT(loudest, ladder.level_db - 100) << name;
                }
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(FlatDriversTypedApart, FitLeftOutRule, ::testing::Values(
    // Series C1 and L2 as wires would leave a first-order network, shunt L1 and C2 short a driver.
    LeftOutCase{'3', 100, {{"C1", Kept::worse}, {"L1", Kept::shorts}, {"L2", Kept::worse}, {"C2", Kept::shorts}}, {}},
    // Series C1 and L2 as opens cut the tweeter and the woofer off.
    LeftOutCase{'3', 0.6f, {{"C1", Kept::cuts_off}, {"L2", Kept::cuts_off}}, {}},
    // Shunt L1 and C4 are left out as opens; C1 and L3 would cut their drivers off, and the
    // woofer's C3 as an open leaves too little of its low-pass.
    LeftOutCase{'7', 0.6f, {{"C1", Kept::cuts_off}, {"L3", Kept::cuts_off}, {"C3", Kept::worse}}, {"L1", "C4"}}));
// clang-format on

}  // namespace tarrowby
