// What a design's network does, as data: the level of each driver and of
// their sum (crossovers) or the impedance a driver presents (compensation),
// at the analysis frequencies, and the numbers a builder reads off them.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "analysis/networks.h"
#include "analysis/parts.h"
#include "analysis/tolerance.h"
#include "types/design.h"

namespace tarrowby {

class Evaluator;

// How a measure's magnitudes are named: "dB", "dB SPL" or "ohms" on a plot's
// axis; "db", "db_spl" or "ohms" as a key in the JSON and a column in CSV.
const char* measure_unit(Measure measure);
const char* measure_key(Measure measure);

// What a curve is of, which its letter and colour on a plot follow: a
// driver (by its DriverRole), the sum, or an impedance of I, R or N.
enum class CurveRole { tweeter, midrange, woofer, sum, driver, with_network, notch };
// The curve of a driver of this role.
CurveRole curve_role(DriverRole role);

struct Curve {
    std::string name;  // "tweeter", "sum", "driver", "with network", "notch"; "tweeter (E12)" ...
    CurveRole role;
    bool preferred;                 // drawn from the preferred values
    std::vector<double> magnitude;  // dB re 1 V (-400 at the least), dB SPL, or ohms, as Response::measure
    std::vector<double> phase_deg;  // of the voltage, or of the impedance
    // A driver's on a baffle: what its front and its path to the listener do to its sound, at each frequency.
    std::vector<double> baffle_db = {};
    std::vector<double> baffle_phase_deg = {};
};

// What a driver's front takes off its level at low frequencies against half space.
struct BaffleStep {
    std::string role;
    double db;
};

// Where a section's level falls through a level below the input's 0 dB (not
// below the section's own peak), found on the network itself between the
// grid points that bracket it; nullopt where it does not within 20 Hz to
// 20 kHz. A high-pass has only a lower edge, a low-pass only
// an upper one, a band-pass both. A section that never rises above the level
// has neither: a high-pass's edge then lies above 20 kHz, a low-pass's below
// 20 Hz.
struct Edges {
    std::optional<double> lower_hz;
    std::optional<double> upper_hz;
    bool reached = true;  // false when the section stays below the level throughout
};

// What the coils' resistances take off a section's level in its pass band,
// at the centre of the band on the logarithmic frequency axis: the geometric
// mean of the section's -3 dB edges without the resistances, 20 Hz or 20 kHz
// standing for an edge beyond the range (its peak where it never reaches
// -3 dB).
struct CoilLoss {
    double db;  // the level with the resistances less the level without, negative for a loss
    double at_hz;
};

// With response files the edges, the peak and the sum's deviation are taken
// from each curve's own level: its median over its pass band (the range of
// the sum), in dB SPL; without, from the amplifier's 0 dB.
struct SectionSummary {
    std::string name;
    Pass pass;
    Edges minus_3db;
    Edges minus_6db;
    double peak_db;  // its highest level, searched for between the grid points on the network, from its level
    double peak_hz;
    double level_db = 0;
    bool measured_sound = false;             // the driver has a response file: its level is in dB SPL
    std::optional<CoilLoss> coil_loss = {};  // with coil resistances
};

// The sum's largest deviation from 0 dB, with its sign. This and the
// impedance extremes are found on the grid and then searched for between the
// grid's neighbouring points, on the network itself.
struct SumSummary {
    std::string name;
    double deviation_db;
    double at_hz;
    double level_db = 0;
};

// The largest impedance of a curve and where; the notch alone reports its
// smallest instead.
struct ImpedanceSummary {
    std::string name;
    double ohms;
    double at_hz;
};

// What an impedance file changed: the driver's typed impedance against its
// measured one at each crossover frequency it sits at (none where the file
// does not reach that frequency).
struct MeasuredImpedance {
    std::string role;
    double typed_ohms;
    // The element a netlist gives the driver's impedance as ("Rtweeter"),
    // which nobody typed; empty for a design's driver, whose impedance is an entry.
    std::string netlist_element = {};
    std::vector<std::pair<double, std::optional<double>>> at_crossovers;  // hz, ohms
};

// A file without a phase column, whose minimum phase is used.
struct DerivedPhase {
    std::string role;
    Measure kind;
};

// The band of a curve where it is widest: in dB the largest difference of
// its 95th and 5th percentiles, in ohms the largest ratio of them.
struct WidestBand {
    std::string name;
    double p5;
    double p95;
    double at_hz;
};

// The bands of the curves of the parts as bought: those of the preferred
// values where a series is asked for, else those of the exact ones.
struct ToleranceBands {
    Tolerance tolerance;
    std::vector<Band> bands;  // of each driver and the sum, or of the impedance with the network
    WidestBand widest;        // of the sum, or of the impedance with the network
};

// What real parts have beside their values.
struct RealParts {
    CoilResistance coil_resistance;
    std::optional<Tolerance> tolerance;
};

struct Response {
    std::string title;
    Measure measure;
    std::vector<double> frequencies;
    std::vector<Curve> curves;
    std::vector<SectionSummary> sections;
    std::vector<SumSummary> sums;
    std::vector<ImpedanceSummary> impedances;
    std::optional<double> notch_tuning_hz;  // menu key N
    std::string note;                       // a line for the reader, or ""
    // 20 Hz to 20 kHz, narrowed to where every file has data; the frequencies lie within it.
    std::pair<double, double> range_hz = {20, 20000};
    bool files = false;  // measurements were given
    // The impedance the amplifier sees, for a crossover: "amplifier load" (and
    // the preferred values'), in ohms, with its lowest point.
    std::vector<Curve> loads = {};
    std::vector<ImpedanceSummary> lowest_loads = {};
    std::vector<MeasuredImpedance> measured_impedances = {};
    std::vector<DerivedPhase> derived_phases = {};
    bool sound_across_compensation = false;  // a response file for a driver with a network across it
    std::vector<std::pair<std::string, double>> coil_resistances = {};  // each coil's ohms, of the exact values
    std::optional<ToleranceBands> tolerance = {};
    // What a fit of the parts aimed at: each driver's target and the target
    // sum, on the same frequencies, drawn as thin lines.
    std::vector<Curve> targets = {};
    std::vector<BaffleStep> baffle_steps = {};  // of each driver on a baffle, in the network's order
};

// The response of the design with these values; with a series, the curves
// and the numbers for its preferred values follow those for the exact ones,
// their names followed by " (E12)" or the series chosen. With files, the
// drivers given an impedance file are that impedance and those given a
// response file sound as it says. Every curve is of the network with the coil
// resistances; with a tolerance, the bands are worked out as well. The
// preferred values are the exact ones each rounded to the series, or, where
// given, values of the series chosen otherwise (by a fit's search). Throws
// std::domain_error when the values give no finite response, MeasurementError
// when the files have no range in common within 20 Hz to 20 kHz.
Response design_response(const Design& design, const DesignValues& values, std::optional<Series> series = std::nullopt,
                         const DriverFiles& files = {}, const RealParts& real = {},
                         const DesignValues* chosen_preferred = nullptr);

// The frequency between the grid neighbours of point i where score(f) is
// largest: a golden-section search on log f, the score taken to have a single
// peak there; the grid point itself where the search finds nothing better.
double refined_peak(const std::function<double(double)>& score, const std::vector<double>& hz, std::size_t i);

// The lowest impedance the amplifier sees through the evaluator's network
// (its part values as set), and where.
struct LowestLoad {
    double ohms;
    double hz;
};

// The frequencies a load is checked at between two frequencies: 96 a
// octave, both ends among them.
std::vector<double> load_check_frequencies(double lowest_hz, double highest_hz);

// The true lowest load between two frequencies: the lowest of the check
// frequencies, refined between its neighbours (a resonance of the parts can
// be sharper than any grid). Throws std::domain_error where the load is not
// finite.
LowestLoad lowest_load(Evaluator& evaluator, double lowest_hz, double highest_hz);

// The edges of a level curve at `level` dB (-3, -6): searched outward from
// its highest point on the grid, each then found between the two grid points
// that bracket it by bisection on log f of the level at any frequency,
// db_at(hz), to a part in 10^9. Throws std::invalid_argument for a frequency
// that is not above 0 Hz.
Edges level_edges(const std::vector<double>& hz, const std::vector<double>& db, double level, Pass pass,
                  const std::function<double(double)>& db_at);

}  // namespace tarrowby
