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
// - driver d's level: the median over its pass band of its response file's
//   level (dB SPL); L, the target level: the lowest of those, or the level
//   asked for; a driver without a response file plays flat at the median of
//   the others' levels (with no response file at all, every level is 0 dB);
// - driver d's target: L + 20 log10 |H_d|; the target sum: L times the sum
//   of the H_d as complex values (each driver's polarity as wired);
// - the error: the RMS over all these terms together of (driver d's level
//   through the network minus its target) at each grid point where its
//   target is no more than 24 dB below L, for every driver, and of (the
//   sum's level minus the target sum's) at every grid point;
// - the parts: every capacitor, coil and resistor of the design but those
//   named as fixed, each kept within 1/10 to 10 times its start; a coil's
//   resistance stays with it. A driver louder than L by more than 1 dB gets
//   an L-pad started at the difference, its two resistors fitted too.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "analysis/networks.h"
#include "analysis/parts.h"
#include "types/design.h"

namespace tarrowby {

struct FitRequest {
    const Design* design = nullptr;  // a crossover
    DesignValues values;             // the start: the design's values
    DriverFiles files;               // at least one
    CoilResistance coil_resistance;
    std::vector<std::string> fixed;  // parts that keep their values
    std::optional<double> level_db;  // L, in place of the lowest level
    std::optional<Series> series;    // preferred values searched for after the fit
    // Whether a driver louder than L by more than 1 dB gets an L-pad. Off
    // where the fitted values go to outputs of the design's network, which
    // has no pads to show.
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

struct FitOutcome {
    FitTargets targets;
    double before_db;
    double after_db;
    std::vector<FittedPart> parts;  // the design's parts in its order, then the pads' resistors
    std::vector<FittedPad> pads;
    DesignValues fitted;  // the design's values with the fitted parts
    std::optional<Series> series;
    std::optional<double> preferred_db;  // with a series: the error of the preferred values
    std::optional<DesignValues> preferred;
};

// Fits the design's parts to the drivers' files. Throws std::invalid_argument
// for a design that is not a crossover, no files or a fixed name the design
// does not have; MeasurementError when the files have no range in common.
FitOutcome fit_parts(const FitRequest& request);

}  // namespace tarrowby
