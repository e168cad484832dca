// The parts of a crossover fitted to measured drivers: the values that bring
// what each driver plays through its filter, and their sum, closest to the
// ideal crossover of the design's alignment, with a network a builder would
// build: the amplifier's load held at a floor, parts that do something, pads
// that take something off.
//
// What is fitted, against what:
// - the targets: the ideal transfer A_d of each driver for the alignment
//   (keys 1 and 2 first-order Butterworth, 3 and 4 second-order
//   Linkwitz-Riley, 5 and 6 third-order Butterworth, 7 and 8 fourth-order
//   Linkwitz-Riley, or the one asked for) at the typed cutoffs: a two-way's
//   tweeter a high-pass and its woofer a low-pass at f_c; a three-way's
//   woofer a low-pass at f_lo, its tweeter a high-pass at f_hi, its midrange
//   both. The target sum adds the A_d with the alignment's polarity (lr2: a
//   two-way's high-pass and a three-way's band-pass inverted; the others all
//   in phase); a network
//   wired otherwise is refused, naming the driver to invert;
// - driver d's level: the median of its response file's level (dB SPL) over
//   the points of the analysis grid where |A_d| is within 3 dB of its peak
//   and its own file has data (refused where it has none); L: the lowest
//   level, or the level asked for. A driver without a response file plays
//   flat at L;
// - where driver d plays: from the lowest to the highest grid frequency at
//   which its file is no more than 6 dB below its level (everywhere without
//   a file), or as asked for;
// - the error: the RMS over all these terms together, at the grid points of
//   the analysis within every file's range: for each driver, dB(its sound) -
//   (L + dB|A_d|) where |A_d| >= -24 dB within where it plays; for the sum,
//   dB(sum) - (L + dB|target sum|) from the lowest driver's lower edge to the
//   highest's upper edge;
// - the load: the amplifier's load stays at or above the floor (asked for,
//   or 80 % of the lower of the lowest typed impedance and the network's own
//   lowest load as the builder has it) at every frequency of the common
//   range, checked 96 times an octave and refined between; for the preferred
//   values too;
// - the parts: every capacitor, coil and resistor of the network the builder
//   has (the design's with the builder's pads) but those set and those held,
//   each within 1/10 to 10 times its start; a coil's resistance stays with
//   it. A part that ends within 0.02 decade of a limit is tried as what the
//   limit tends to (a wire or an open) and kept so, refitted without it,
//   where every driver stays connected, nothing is shorted, and the refit is
//   no worse by 0.01 dB;
// - the pads: a driver louder than L by more than 1 dB and without a pad of
//   the builder's gets an L-pad of the fit's own, its Rp at least 1 ohm; a
//   pad of the fit's own that ends below 0.5 dB is removed and the fit done
//   again.
// A driver's delay is in what it plays, not in its target.
#pragma once

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "analysis/networks.h"
#include "analysis/parts.h"
#include "analysis/response.h"
#include "changes/kinds.h"
#include "types/design.h"

namespace tarrowby {

enum class Alignment { bw1, lr2, bw3, lr4 };
const char* alignment_name(Alignment alignment);  // "lr4"
std::optional<Alignment> alignment_named(std::string_view name);
// The alignment a crossover of the table is designed for: keys 1 and 2 bw1, 3 and 4 lr2, ...
Alignment design_alignment(const Design& design);

// A fit that must not be done as asked (a driver wired against the target's
// polarity, a response file with no data in its driver's pass band).
class FitRefused : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// No network of the parts left free keeps the amplifier's load at its floor.
class NoNetworkMeetsFloor : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct FitRequest {
    const Design* design = nullptr;  // a crossover of the table, or a netlist's stand-in
    DesignValues values;             // the network's own values: a design's as its entries give them
    DriverFiles files;               // at least one
    CoilResistance coil_resistance;
    std::vector<std::string> fixed;  // parts that keep their values
    std::optional<double> level_db;  // L, in place of the lowest level
    std::optional<Series> series;    // preferred values searched for after the fit
    // The builder's: parts set (kept), pads (fitted unless fixed), drivers inverted and delayed.
    BuilderChanges changes = {};
    // Whether a driver louder than L by more than 1 dB gets an L-pad of the fit's own.
    bool pads = true;
    std::optional<Alignment> alignment = std::nullopt;  // in place of the design's own
    // The cutoffs in Hz, f_c or f_lo and f_hi, in place of the network's
    // crossover frequencies: a netlist has none, and is fitted to these with
    // `alignment`.
    std::vector<double> cutoffs_hz = {};
    std::map<std::string, std::pair<double, double>> ranges = {};  // where a driver plays, by role, in Hz
    std::optional<double> min_load_ohms = std::nullopt;            // the load's floor, in place of its own
    // Whether impedance files give a second start: each section scaled to its driver's measured impedance.
    bool second_start = true;
};

enum class LeftOut { wire, open };
const char* left_out_name(LeftOut left_out);  // "wire", "open"

struct FittedPart {
    std::string name;  // "C1", or "Rs_tweeter" and "Rp_tweeter" of a pad
    std::string unit;  // "uF", "mH", "ohms"
    double start;      // in its unit
    double fitted;
    bool fixed;                                      // kept as it was
    std::optional<PreferredNumber> preferred;        // with a series
    std::optional<LeftOut> left_out = std::nullopt;  // replaced by a wire or an open
    bool at_limit = false;                           // ends within 0.02 decade of 1/10 or 10 times its start
};

// The two resistors of an L-pad in front of a driver: Rs in series, Rp across it.
struct FittedPad {
    std::string role;
    double start_db;  // what it was started at: the driver's level over L
    double series_ohms;
    double shunt_ohms;
    std::optional<PreferredNumber> preferred_series = {};
    std::optional<PreferredNumber> preferred_shunt = {};
    double attenuation_db = 0;  // what the fitted resistors take off at the driver's typed impedance
};

// The targets, as the fit measured against them, over its grid.
struct FitTargets {
    Alignment alignment = Alignment::lr4;
    std::vector<double> cutoffs_hz;  // f_c, or f_lo and f_hi
    std::vector<double> frequencies;
    std::pair<double, double> range_hz;
    double level_db;                             // L
    std::vector<double> driver_levels_db;        // each driver's, in the network's order
    std::vector<std::string> roles;              // of the drivers, in that order
    std::vector<std::vector<double>> driver_db;  // [driver][point]: L + 20 log10 |A_d|
    std::vector<std::vector<bool>> counted;      // [driver][point]: a term of the error
    std::vector<double> sum_db;                  // L + 20 log10 |target sum|
    std::vector<bool> sum_counted;               // [point]: a term of the error
    // Where each driver was counted (where it plays, within the common range), then the sum.
    std::vector<std::pair<double, double>> counted_hz;
    std::pair<double, double> sum_counted_hz;
};

struct FitOutcome {
    FitTargets targets;
    double before_db;  // of the network the builder has, without the fit's own pads
    double after_db;
    std::vector<FittedPart> parts;  // the design's parts in its order, then the pads' resistors
    std::vector<FittedPad> pads;    // the builder's, then the fit's own
    // The builder's changes with the fit's own pads added and every pad at
    // its fitted resistors: the network the fitted values are of.
    BuilderChanges changes;
    DesignValues fitted;  // that network's values with the fitted parts (a part left out at a wire's or an open's)
    // The drivers' files as the fit played them: a driver without a response file flat at L.
    DriverFiles played_files;
    LowestLoad lowest_load = {0, 0};  // the fitted network's true lowest load
    double load_floor_ohms = 0;
    std::optional<Series> series;
    std::optional<double> preferred_db;  // with a series: the error of the preferred values
    std::optional<DesignValues> preferred;
    std::optional<LowestLoad> preferred_lowest_load;
};

// Fits the network's parts to the drivers' files. Throws std::invalid_argument
// for a design that is not a crossover, no files, a network without
// crossover frequencies and no alignment and cutoffs of its own (one for a
// tweeter and a woofer, two for a three-way), a fixed name the network does
// not have or changes it cannot take; FitRefused for a network wired
// against the target's polarity or a file with no data in its driver's pass
// band; MeasurementError when the files have no range in common;
// NoNetworkMeetsFloor where no network of the free parts keeps the load at
// its floor.
FitOutcome fit_parts(const FitRequest& request);

}  // namespace tarrowby
