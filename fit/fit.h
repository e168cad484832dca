// The parts of a crossover fitted to measured drivers: the values that bring
// what each driver plays through its filter, and their sum, closest to what
// the textbook network promised.
//
// What is fitted, against what:
// - the grid: the analysis frequencies within the range where every driver
//   file has data;
// - driver d's transfer H_d: the design's voltage across d with every driver
//   a resistor of its typed impedance, and its pass band: the grid points
//   where |H_d| is within 3 dB of its largest value;
// - driver d's level: the median of its response file's level (dB SPL) over
//   the points of its pass band on the whole analysis grid where its own file
//   has data, whether or not the others reach there (refused where it has
//   none); L, the target level: the lowest of those, or the level
//   asked for; a driver without a response file plays flat at the median of
//   the others' levels (with no response file at all, every level is 0 dB);
// - driver d's target: L + 20 log10 |H_d|; the target sum: L times the sum
//   of the H_d as complex values (each driver's polarity as wired);
// - the error: the RMS over all these terms together of (driver d's level
//   through the network minus its target) at each grid point where its
//   target is no more than 24 dB below L, for every driver, and of (the
//   sum's level minus the target sum's) at every grid point;
// - the parts: every capacitor, coil and resistor of the network the builder
//   has (the design's with the builder's pads) but those set to a value on
//   hand and those named as fixed, each kept within 1/10 to 10 times its
//   start; a coil's resistance stays with it. A driver louder than L by more
//   than 1 dB and without a pad of the builder's gets an L-pad started at the
//   difference, its two resistors fitted too.
// Drivers wired the other way round are so in the target sum as well; a
// driver's delay is in what it plays, not in its target.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "analysis/networks.h"
#include "analysis/parts.h"
#include "changes/kinds.h"
#include "types/design.h"

namespace tarrowby {

struct FitRequest {
    const Design* design = nullptr;  // a crossover of the table
    DesignValues values;             // the design's values, as its entries give them
    DriverFiles files;               // at least one
    CoilResistance coil_resistance;
    std::vector<std::string> fixed;  // parts that keep their values
    std::optional<double> level_db;  // L, in place of the lowest level
    std::optional<Series> series;    // preferred values searched for after the fit
    // The builder's: parts set (kept), pads (fitted unless fixed), drivers inverted and delayed.
    BuilderChanges changes = {};
    // Whether a driver louder than L by more than 1 dB gets an L-pad of the fit's own.
    bool pads = true;
};

struct FittedPart {
    std::string name;  // "C1", or "Rs_tweeter" and "Rp_tweeter" of a pad
    std::string unit;  // "uF", "mH", "ohms"
    double start;      // in its unit
    double fitted;
    bool fixed;                                // kept as it was
    std::optional<PreferredNumber> preferred;  // with a series
};

// The two resistors of an L-pad in front of a driver: Rs in series, Rp across it.
struct FittedPad {
    std::string role;
    double start_db;  // what it was started at: the driver's level over L
    double series_ohms;
    double shunt_ohms;
    std::optional<PreferredNumber> preferred_series = {};
    std::optional<PreferredNumber> preferred_shunt = {};
};

// The targets, as the fit measured against them, over its grid.
struct FitTargets {
    std::vector<double> frequencies;
    std::pair<double, double> range_hz;
    double level_db;                             // L
    std::vector<double> driver_levels_db;        // each driver's, in the network's order
    std::vector<std::string> roles;              // of the drivers, in that order
    std::vector<std::vector<double>> driver_db;  // [driver][point]: L + 20 log10 |H_d|
    std::vector<std::vector<bool>> counted;      // [driver][point]: within 24 dB of L
    std::vector<double> sum_db;                  // of L times the sum of the H_d
};

// The lowest impedance the amplifier sees, and where.
struct LowestLoad {
    double ohms;
    double hz;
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
    DesignValues fitted;  // that network's values with the fitted parts
    // The error has no term for the amplifier's load: a fit can find parts
    // that resonate into a near short. The fitted network's lowest load, and
    // the lowest a builder should accept: 80 % of the lowest typed impedance,
    // as a loudspeaker's rated impedance allows, or 80 % of the network's own
    // lowest as the builder has it, where that is lower.
    LowestLoad lowest_load = {0, 0};
    double load_floor_ohms = 0;
    std::optional<Series> series;
    std::optional<double> preferred_db;  // with a series: the error of the preferred values
    std::optional<DesignValues> preferred;
};

// Fits the network's parts to the drivers' files. Throws std::invalid_argument
// for a design that is not a crossover, no files, a fixed name the network
// does not have or changes it cannot take; MeasurementError when the files
// have no range in common.
FitOutcome fit_parts(const FitRequest& request);

}  // namespace tarrowby
