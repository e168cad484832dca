/*
 * Turns computed component values into the numbers of the E6, E12 and E24 series and prints them.
 * Work passes through integer pairs of mantissa and exponent, so stepping and printing stay exact,
 * and value() gives the double where numbers are compared or put into a network. nearest_preferred
 * makes the choice, and the functions over DesignValues apply it component by component; the value
 * sets they return leave a component marked as_set at its own value. No state is kept between
 * calls.
 */
#include "analysis/parts.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <span>
#include <stdexcept>

#include "types/portable_maths.h"
#include "types/printed.h"

namespace tarrowby {

namespace {
// Each series' values in a decade, in tenths: 15 is 1.5.
constexpr int e6[] = {10, 15, 22, 33, 47, 68};
constexpr int e12[] = {10, 12, 15, 18, 22, 27, 33, 39, 47, 56, 68, 82};
constexpr int e24[] = {10, 11, 12, 13, 15, 16, 18, 20, 22, 24, 27, 30, 33, 36, 39, 43, 47, 51, 56, 62, 68, 75, 82, 91};

std::span<const int> mantissas(Series series)
{
    switch (series) {
    case Series::e6: return e6;
    case Series::e12: return e12;
    case Series::e24: return e24;
    }
    return e24;
}

// Applied to the difference between two logarithmic distances, so that rounding in the logarithms
// cannot decide between two neighbours that are equally far.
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

PreferredNumber preferred_step(PreferredNumber number, Series series, int steps)
{
    std::span<const int> table = mantissas(series);
    int count = static_cast<int>(table.size());
    int place = static_cast<int>(std::find(table.begin(), table.end(), number.mantissa) - table.begin());
    // find returns the end for a mantissa the table lacks: 11 is refused in E12 though E24 has it.
    if (place == count)
        throw std::invalid_argument("a number that is not of the series");
    // Places counted across decades: the decade times the count, plus the place in it.
    int at = number.exponent * count + place + steps;
    // Integer division rounds toward zero, so a negative place needs its own rounding down. In
    // E12, 1.0 is {10, -1}; one step down gives at = -12 + 0 - 1 = -13, decade -((13 + 11) / 12) =
    // -2 and index -13 + 24 = 11, which is 82 x 10^-2 = 0.82.
    int decade = at >= 0 ? at / count : -((-at + count - 1) / count);
    return {table[static_cast<std::size_t>(at - decade * count)], decade};
}

double PreferredNumber::value() const
{
    // strtod rounds the decimal number correctly, as mantissa x pow(10, exponent) would not.
    return std::strtod(printed("%de%d", mantissa, exponent).c_str(), nullptr);
}

PreferredNumber nearest_preferred(double value, Series series)
{
    // Written as a negation so that a NaN fails it too, before the logarithm is taken.
    if (!(value > 0 && std::isfinite(value)))
        throw std::domain_error("only a positive value has a preferred value");
    // Mantissas have two digits, so the values of this decade carry the exponent decade - 1. 5.31
    // gives decade 0, and its E12 candidates are 0.82, then 1.0 to 8.2, then 10. The distances to
    // 4.7 and 5.6 are about 0.122 and 0.053, so 5.6 wins.
    int decade = static_cast<int>(std::floor(portable_log10(value)));
    // The candidates run from the last value of the decade below to the first
    // of the decade above, so that a log10 that rounds across a decade
    // boundary still finds its neighbours.
    std::vector<PreferredNumber> candidates{{mantissas(series).back(), decade - 2}};
    for (int m : mantissas(series))
        candidates.push_back({m, decade - 1});
    candidates.push_back({10, decade});
    PreferredNumber best = candidates.front();
    double best_distance = std::abs(portable_log(value / best.value()));
    for (PreferredNumber candidate : candidates) {
        double distance = std::abs(portable_log(value / candidate.value()));
        bool nearer = distance < best_distance - tie_tolerance;
        bool tie_to_larger = std::abs(distance - best_distance) <= tie_tolerance && candidate.value() > best.value();
        if (nearer || tie_to_larger) {
            best = candidate;
            best_distance = distance;
        }
    }
    return best;
}

double preferred_value(double value, Series series) { return nearest_preferred(value, series).value(); }

std::vector<PreferredPart> preferred_parts(const DesignValues& values, Series series)
{
    std::vector<PreferredPart> parts;
    for (const Quantity& component : values.components) {
        PreferredNumber preferred = nearest_preferred(component.value, series);
        double deviation = component.as_set ? 0 : (preferred.value() / component.value - 1) * 100;
        parts.push_back({component.name, component.value, preferred, deviation, component.unit, component.as_set});
    }
    return parts;
}

DesignValues with_preferred_parts(const DesignValues& values, Series series)
{
    DesignValues preferred = values;
    // Works on a copy, so names, units, as_set marks and the design's other quantities carry over
    // unchanged.
    for (Quantity& component : preferred.components)
        if (!component.as_set)
            component.value = static_cast<float>(preferred_value(component.value, series));
    return preferred;
}

PreferredChoice nearest_choice(const DesignValues& values, Series series)
{
    PreferredChoice choice{series, {}, with_preferred_parts(values, series)};
    // A part set on hand gets no entry, so a lookup in numbers must allow for its absence.
    for (const Quantity& component : values.components)
        if (!component.as_set)
            choice.numbers.emplace(component.name, nearest_preferred(component.value, series));
    return choice;
}

std::string preferred_text(PreferredNumber number)
{
    std::string digits = std::to_string(number.mantissa);
    if (number.exponent >= 0)
        return digits + std::string(static_cast<std::size_t>(number.exponent), '0');
    if (number.exponent == -1)
        return digits.substr(0, 1) + "." + digits.substr(1);
    // At -2 the digits start right after the point, and each step lower adds a zero: {47, -2} is
    // 0.47 and {47, -3} is 0.047.
    return "0." + std::string(static_cast<std::size_t>(-2 - number.exponent), '0') + digits;
}

std::string preferred_parts_text(const std::vector<PreferredPart>& parts, Series series)
{
    std::string text = printed(" Preferred values (%s):\n", series_name(series));
    int width = 4;  // the names' column, wider for a pad's resistors
    for (const PreferredPart& part : parts)
        width = std::max(width, static_cast<int>(part.name.size()));
    for (const PreferredPart& part : parts)
        if (part.as_set)
            text += printed("   %-*s %10.2f %-4s    as set\n", width, part.name.c_str(), part.exact, part.unit.c_str());
        else
            text += printed("   %-*s %10.2f %-4s ->  %-6s %-4s %6s %%\n", width, part.name.c_str(), part.exact,
                            part.unit.c_str(), preferred_text(part.preferred).c_str(), part.unit.c_str(),
                            signed_number(part.deviation_percent, 1).c_str());
    return text;
}

}  // namespace tarrowby
