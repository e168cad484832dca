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

struct SectionSummary {
    std::string name;
    Pass pass;
    Edges minus_3db;
    Edges minus_6db;
    double peak_db;  // its highest level, searched for between the grid points on the network
    double peak_hz;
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

struct Response {
    std::string title;
    Scale scale;
    std::vector<double> frequencies;
    std::vector<Curve> curves;
    std::vector<SectionSummary> sections;
    std::vector<SumSummary> sums;
    std::vector<ImpedanceSummary> impedances;
    std::optional<double> notch_tuning_hz;  // menu key N
    std::string note;                       // a line for the reader, or ""
};

// The response of the design with these values; with a series, the curves
// and the numbers for its preferred values follow those for the exact ones,
// their names followed by " (E12)" or the series chosen. Throws
// std::domain_error when the values give no finite response.
Response design_response(const Design& design, const DesignValues& values, std::optional<Series> series = std::nullopt);

// The edges of a level curve at `level` dB (-3, -6): searched outward from
// its highest point on the grid, each then found between the two grid points
// that bracket it by bisection on log f of the level at any frequency,
// db_at(hz), to a part in 10^9.
Edges level_edges(const std::vector<double>& hz, const std::vector<double>& db, double level, Pass pass,
                  const std::function<double(double)>& db_at);

// The summary printed under the picture.
std::string summary_text(const Response& response);
