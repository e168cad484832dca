// What a design's network does, as data: the level of each driver and of
// their sum (crossovers) or the impedance a driver presents (compensation),
// at the analysis frequencies, and the numbers a builder reads off them.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "design/design.h"
#include "response/networks.h"
#include "response/parts.h"
#include "response/tolerance.h"

enum class Scale { decibels, ohms };

enum class Role { tweeter, midrange, woofer, sum, driver, with_network, notch };

struct Curve {
    std::string name;  // "tweeter", "sum", "driver", "with network", "notch"; "tweeter (E12)" ...
    Role role;
    bool preferred;                 // drawn from the preferred values
    std::vector<double> magnitude;  // dB re 1 V (-400 at the least), or ohms
    std::vector<double> phase_deg;  // of the voltage, or of the impedance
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

struct SectionSummary {
    std::string name;
    Pass pass;
    Edges minus_3db;
    Edges minus_6db;
    double peak_db;  // its highest level, searched for between the grid points on the network
    double peak_hz;
    std::optional<CoilLoss> coil_loss;  // with coil resistances
};

// The sum's largest deviation from 0 dB, with its sign. This and the
// impedance extremes are found on the grid and then searched for between the
// grid's neighbouring points, on the network itself.
struct SumSummary {
    std::string name;
    double deviation_db;
    double at_hz;
};

// The largest impedance of a curve and where; the notch alone reports its
// smallest instead.
struct ImpedanceSummary {
    std::string name;
    double ohms;
    double at_hz;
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
    Scale scale;
    std::vector<double> frequencies;
    std::vector<Curve> curves;
    std::vector<SectionSummary> sections;
    std::vector<SumSummary> sums;
    std::vector<ImpedanceSummary> impedances;
    std::optional<double> notch_tuning_hz;                         // menu key N
    std::string note;                                              // a line for the reader, or ""
    std::vector<std::pair<std::string, double>> coil_resistances;  // each coil's ohms, of the exact values
    std::optional<ToleranceBands> tolerance;
};

// The response of the design with these values; with a series, the curves
// and the numbers for its preferred values follow those for the exact ones,
// their names followed by " (E12)" or the series chosen. Every curve is of
// the network with the coil resistances; with a tolerance, the bands are
// worked out as well. Throws std::domain_error when the values give no
// finite response.
Response design_response(const Design& design, const DesignValues& values, std::optional<Series> series = std::nullopt,
                         const RealParts& real = {});

// The edges of a level curve at `level` dB (-3, -6): searched outward from
// its highest point on the grid, each then found between the two grid points
// that bracket it by bisection on log f of the level at any frequency,
// db_at(hz), to a part in 10^9.
Edges level_edges(const std::vector<double>& hz, const std::vector<double>& db, double level, Pass pass,
                  const std::function<double(double)>& db_at);

// The summary printed under the picture.
std::string summary_text(const Response& response);
