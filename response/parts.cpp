/*
 * Rounds computed component values to the E6, E12 or E24 series and formats the result as a table.
 * One function does the rounding, comparing values by ratio rather than by difference. Both the
 * table rows and the values for a second analysis take its result narrowed to float, so the
 * printed part and the analysed part are the same number.
 */
#include "response/parts.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <stdexcept>

#include "response/printed.h"

namespace {
constexpr double e6[] = {1.0, 1.5, 2.2, 3.3, 4.7, 6.8};
constexpr double e12[] = {1.0, 1.2, 1.5, 1.8, 2.2, 2.7, 3.3, 3.9, 4.7, 5.6, 6.8, 8.2};
constexpr double e24[] = {1.0, 1.1, 1.2, 1.3, 1.5, 1.6, 1.8, 2.0, 2.2, 2.4, 2.7, 3.0,
                          3.3, 3.6, 3.9, 4.3, 4.7, 5.1, 5.6, 6.2, 6.8, 7.5, 8.2, 9.1};

std::span<const double> mantissas(Series series)
{
    switch (series) {
    case Series::e6: return e6;
    case Series::e12: return e12;
    case Series::e24: return e24;
    }
    return e24;
}

// In units of natural log, so two candidates whose ratios to the value agree to about one part in
// a million count as equally near.
constexpr double tie_tolerance = 1e-6;

}

const char* series_name(Series series)
{
    switch (series) {
    case Series::e6: return "E6";
    case Series::e12: return "E12";
    case Series::e24: return "E24";
    }
    return "";
}

std::optional<Series> series_named(std::string_view name)
{
    for (Series series : {Series::e6, Series::e12, Series::e24})
        if (name == series_name(series))
            return series;
    return std::nullopt;
}

double preferred_value(double value, Series series)
{
    // Written as a negated condition so that NaN, which fails every comparison, is rejected along
    // with zero, negatives and infinity.
    if (!(value > 0 && std::isfinite(value)))
        throw std::domain_error("only a positive value has a preferred value");
    double decade = std::pow(10.0, std::floor(std::log10(value)));
    // The candidates run from the last value of the decade below to the first
    // of the decade above, so that a log10 that rounds across a decade
    // boundary still finds its neighbours.
    std::vector<double> candidates{mantissas(series).back() * decade / 10};
    // For 5000 in E6 the decade is 1000 and the candidates run 680, 1000, 1500 ... 6800, 10000.
    // The log distance is 0.062 to 4700 and 0.307 to 6800, so 4700 wins.
    for (double m : mantissas(series))
        candidates.push_back(m * decade);
    candidates.push_back(10 * decade);
    double best = candidates.front();
    double best_distance = std::abs(std::log(value / best));
    for (double candidate : candidates) {
        double distance = std::abs(std::log(value / candidate));
        bool nearer = distance < best_distance - tie_tolerance;
        // Without the tolerance, rounding noise would decide between two values equally far away
        // in ratio; here the larger one wins.
        bool tie_to_larger = std::abs(distance - best_distance) <= tie_tolerance && candidate > best;
        if (nearer || tie_to_larger) {
            best = candidate;
            best_distance = distance;
        }
    }
    return best;
}

std::vector<PreferredPart> preferred_parts(const DesignValues& values, Series series)
{
    std::vector<PreferredPart> parts;
    for (const Quantity& component : values.components) {
        float preferred = static_cast<float>(preferred_value(component.value, series));
        // Measured from the float actually used: 5.0 replaced by 4.7 gives -6 %.
        double deviation = (static_cast<double>(preferred) / component.value - 1) * 100;
        parts.push_back({component.name, component.value, preferred, deviation, component.unit});
    }
    return parts;
}

DesignValues with_preferred_parts(const DesignValues& values, Series series)
{
    DesignValues preferred = values;
    for (Quantity& component : preferred.components)
        component.value = static_cast<float>(preferred_value(component.value, series));
    return preferred;
}

std::string preferred_text(double value)
{
    // Keeps two significant figures below 10 and whole numbers from there on: 0.47 gets two
    // decimals, 4.7 one, 47 and 4700 none. The 1e-9 absorbs rounding in log10 at a power of ten.
    // The value must be positive.
    int decimals = std::max(0, 1 - static_cast<int>(std::floor(std::log10(value) + 1e-9)));
    return printed("%.*f", decimals, value);
}

std::string preferred_parts_text(const std::vector<PreferredPart>& parts, Series series)
{
    std::string text = printed(" Preferred values (%s):\n", series_name(series));
    for (const PreferredPart& part : parts)
        text +=
            printed("   %-4s %10.2f %-4s ->  %-6s %-4s %+6.1f %%\n", part.name.c_str(), part.exact, part.unit.c_str(),
                    preferred_text(part.preferred).c_str(), part.unit.c_str(), part.deviation_percent);
    return text;
}
