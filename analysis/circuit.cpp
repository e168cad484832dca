#include "analysis/circuit.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <stdexcept>
#include <utility>

namespace tarrowby {

namespace {
// Zero, or a size whose products with a ratio of two of its kind (at least
// 1e-150) stay normal numbers, scaled by the library's powers of two or not.
bool moderate(double v)
{
    double size = std::fabs(v);
    return size == 0 || (size > 1e-75 && size < 1e75);
}

// quotient's division, in the solver's loops without a call.
[[gnu::always_inline]] inline complex divided(complex a, complex b)
{
    double ar = a.real(), ai = a.imag(), c = b.real(), d = b.imag();
    if (!(moderate(ar) && moderate(ai) && moderate(c) && moderate(d)) || (c == 0 && d == 0))
        return a / b;
    // Smith's method in the runtime library's order of operations. Its scalings by powers of two,
    // which it applies to small or large operands, are exact for operands of these sizes and change
    // no digit, so they are left out.
    if (std::fabs(c) < std::fabs(d)) {
        double ratio = c / d, denominator = c * ratio + d;
        if (std::fabs(ratio) > std::numeric_limits<double>::min())
            return {(ar * ratio + ai) / denominator, (ai * ratio - ar) / denominator};
        return {(c * (ar / d) + ai) / denominator, (c * (ai / d) - ar) / denominator};
    }
    double ratio = d / c, denominator = d * ratio + c;
    if (std::fabs(ratio) > std::numeric_limits<double>::min())
        return {(ai * ratio + ar) / denominator, (ai - ar * ratio) / denominator};
    return {(ar + d * (ai / c)) / denominator, (ai - d * (ar / c)) / denominator};
}

// 1 / (j x) for a coil's reactance x > 0: what quotient(1, j x) gives, (+0, -1 / x), without its four
// other divisions where x is of moderate size (its ratio is 0 there, and the rest is exact).
complex coil_admittance(double reactance)
{
    if (reactance > 0 && moderate(reactance))
        return {0.0, -1 / reactance};
    return divided(1.0, complex(0, reactance));
}

void check_frequency(double hz)
{
    if (!(hz > 0 && std::isfinite(hz)))
        throw std::invalid_argument("a network is analysed at frequencies above 0 Hz only");
}

complex admittance(const Element& element, double hz)
{
    if (element.kind == ElementKind::measured)
        return divided(1.0, element.impedance->at(hz));
    if (!(element.value > 0 && std::isfinite(element.value)))
        throw std::domain_error("a part of the network has no positive finite value");
    double omega = 2 * std::numbers::pi * hz;
    switch (element.kind) {
    case ElementKind::resistor: return 1.0 / element.value;
    case ElementKind::inductor: return coil_admittance(omega * element.value);
    case ElementKind::capacitor: return complex(0, omega * element.value);
    case ElementKind::measured: break;
    }
    return 0;
}

bool finite(complex v) { return std::isfinite(v.real()) && std::isfinite(v.imag()); }

// Whether a node has no path of elements to the source or to ground: an
// island whose voltage nothing sets.
bool has_floating_node(const Network& network)
{
    std::vector<bool> held(static_cast<std::size_t>(network.nodes), false);
    held[ground] = held[source] = true;
    for (bool grew = true; grew;) {
        grew = false;
        for (const Element& element : network.elements) {
            auto a = static_cast<std::size_t>(element.a), b = static_cast<std::size_t>(element.b);
            if (held[a] != held[b]) {
                held[a] = held[b] = true;
                grew = true;
            }
        }
    }
    return std::find(held.begin(), held.end(), false) != held.end();
}
}

complex quotient(complex a, complex b) { return divided(a, b); }

double decibels(complex v) { return 20 * portable_log10(std::max(portable_abs(v), 1e-20)); }

NodalSolver::NodalSolver(const Network& network)
    : network_(network), unknowns_(static_cast<std::size_t>(network.nodes - 2)), admittances_(network.elements.size()),
      matrix_(unknowns_ * unknowns_), currents_(unknowns_), rounding_(unknowns_), admitted_(unknowns_),
      voltages_(static_cast<std::size_t>(network.nodes)), pivots_(unknowns_), nonzero_(unknowns_),
      moved_(static_cast<std::size_t>(network.nodes))
{
    // Unknowns are the nodes after the source: node n is row n - 2.
    auto row = [](int node) { return node <= source ? -1 : node - 2; };
    for (const Element& element : network.elements)
        stamps_.push_back({row(element.a), row(element.b), element.a == source, element.b == source});
    std::vector<std::vector<std::size_t>> columns(unknowns_);
    auto touch = [&](int here, int there) {
        if (here < 0)
            return;
        std::vector<std::size_t>& row_columns = columns[static_cast<std::size_t>(here)];
        for (int column : {here, there})
            if (column >= 0 && std::find(row_columns.begin(), row_columns.end(), column) == row_columns.end())
                row_columns.push_back(static_cast<std::size_t>(column));
    };
    for (const Stamp& s : stamps_) {
        touch(s.row_a, s.row_b);
        touch(s.row_b, s.row_a);
    }
    for (std::size_t r = 0; r < unknowns_; ++r) {
        stamped_starts_.push_back(stamped_.size());
        for (std::size_t column : columns[r])
            stamped_.push_back(r * unknowns_ + column);
    }
    stamped_starts_.push_back(stamped_.size());
    floating_ = has_floating_node(network);
}

void NodalSolver::set_frequency(double hz)
{
    check_frequency(hz);
    for (std::size_t e = 0; e < admittances_.size(); ++e)
        admittances_[e] = admittance(network_.elements[e], hz);
}

// For each row, the size below which its pivot is rounding left over from the
// row's own entries rather than a connection: its largest entry's magnitude
// times n times epsilon. Each row by its own entries, since the parts at one
// node may be a million million times those at another and still decide it.
// Kept squared, as the pivots are compared: no square root in the loop.
void NodalSolver::note_rounding_sizes()
{
    const std::size_t n = unknowns_;
    const double factor = static_cast<double>(n) * std::numeric_limits<double>::epsilon();
    // Only the entries an element stamps: the others are 0, which no largest entry is below.
    for (std::size_t row = 0; row < n; ++row) {
        double largest = 0;
        for (std::size_t at = stamped_starts_[row]; at < stamped_starts_[row + 1]; ++at)
            largest = std::max(largest, std::norm(matrix_[stamped_[at]]));
        rounding_[row] = largest * factor * factor;
    }
}

const std::vector<complex>& NodalSolver::solve(const double* scales)
{
    const std::size_t n = unknowns_;
    std::fill(matrix_.begin(), matrix_.end(), complex(0));
    std::fill(currents_.begin(), currents_.end(), complex(0));
    std::fill(admitted_.begin(), admitted_.end(), 0.0);
    for (std::size_t e = 0; e < stamps_.size(); ++e) {
        const Stamp& s = stamps_[e];
        complex g = scales ? admittances_[e] * scales[e] : admittances_[e];
        auto stamp = [&](int here, int there, bool there_is_source) {
            if (here < 0)
                return;
            std::size_t h = static_cast<std::size_t>(here);
            matrix_[h * n + h] += g;
            admitted_[h] += std::fabs(g.real()) + std::fabs(g.imag());
            if (there_is_source)
                currents_[h] += g;  // times the source's 1 V
            else if (there >= 0)
                matrix_[h * n + static_cast<std::size_t>(there)] -= g;
        };
        stamp(s.row_a, s.row_b, s.b_is_source);
        stamp(s.row_b, s.row_a, s.a_is_source);
    }
    note_rounding_sizes();
    // Gaussian elimination with partial pivoting, in place.
    for (std::size_t column = 0; column < n; ++column) {
        std::size_t pivot = column;
        double largest = std::norm(matrix_[column * n + column]);
        for (std::size_t row = column + 1; row < n; ++row) {
            double size = std::norm(matrix_[row * n + column]);
            if (size > largest)
                pivot = row, largest = size;
        }
        if (largest <= rounding_[pivot]) {
            if (floating_ || !(admitted_[pivot] > 0))
                throw std::domain_error("a node of the network is connected to nothing");
            // The node's admittances cancel: a lossless series branch at its
            // resonance, a short circuit. The loss of the last digit of its
            // parts stands in for the nothing left, and the branch carries
            // the current of a short, as a part with any loss would.
            matrix_[pivot * n + column] = admitted_[pivot] * std::numeric_limits<double>::epsilon();
        }
        pivots_[column] = pivot;
        if (pivot != column) {
            std::swap_ranges(matrix_.begin() + static_cast<std::ptrdiff_t>(pivot * n),
                             matrix_.begin() + static_cast<std::ptrdiff_t>(pivot * n + n),
                             matrix_.begin() + static_cast<std::ptrdiff_t>(column * n));
            std::swap(currents_[pivot], currents_[column]);
            std::swap(rounding_[pivot], rounding_[column]);
            std::swap(admitted_[pivot], admitted_[column]);
        }
        complex inverse = divided(1.0, matrix_[column * n + column]);
        // The pivot row's entries right of the diagonal that are not 0. No entry is ever -0 (every one starts
        // as +0, and a sum or difference that cancels is +0), so a finite factor times a 0 takes nothing
        // from any: those are left out, to the same bits.
        std::size_t entries = 0;
        for (std::size_t k = column + 1; k < n; ++k)
            if (matrix_[column * n + k] != complex(0))
                nonzero_[entries++] = k;
        for (std::size_t row = column + 1; row < n; ++row) {
            complex factor = matrix_[row * n + column] * inverse;
            // The multiplier stays below the diagonal, for the substitutions of the sensitivities.
            matrix_[row * n + column] = factor;
            if (factor == complex(0))
                continue;
            if (finite(factor))
                for (std::size_t j = 0; j < entries; ++j)
                    matrix_[row * n + nonzero_[j]] -= factor * matrix_[column * n + nonzero_[j]];
            else
                for (std::size_t k = column + 1; k < n; ++k)
                    matrix_[row * n + k] -= factor * matrix_[column * n + k];
            currents_[row] -= factor * currents_[column];
        }
    }
    voltages_[ground] = 0;
    voltages_[source] = 1;
    for (std::size_t row = n; row-- > 0;) {
        complex sum = currents_[row];
        // The voltages so far are finite: a 0 of the row takes nothing from the sum, as above.
        for (std::size_t k = row + 1; k < n; ++k)
            if (matrix_[row * n + k] != complex(0))
                sum -= matrix_[row * n + k] * voltages_[k + 2];
        // A division, not a product with the pivot's inverse: that rounds differently, and the searches
        // between grid points, on a level as flat as a sum's, follow the last digits.
        voltages_[row + 2] = divided(sum, matrix_[row * n + row]);
        if (!finite(voltages_[row + 2]))
            throw std::domain_error("the network's response is not finite for these values");
    }
    return voltages_;
}

complex NodalSolver::source_current(const double* scales) const
{
    complex current = 0;
    for (std::size_t e = 0; e < stamps_.size(); ++e) {
        const Element& element = network_.elements[e];
        complex g = scales ? admittances_[e] * scales[e] : admittances_[e];
        if (stamps_[e].a_is_source)
            current += (1.0 - voltages_[static_cast<std::size_t>(element.b)]) * g;
        else if (stamps_[e].b_is_source)
            current += (1.0 - voltages_[static_cast<std::size_t>(element.a)]) * g;
    }
    return current;
}

const std::vector<complex>& NodalSolver::voltage_sensitivity(std::size_t e, const double* scales)
{
    const std::size_t n = unknowns_;
    const Element& element = network_.elements[e];
    const Stamp& stamp = stamps_[e];
    // The element's current: the change of its admittance moves that much out of node a and into node b.
    complex g = scales ? admittances_[e] * scales[e] : admittances_[e];
    complex current =
        g * (voltages_[static_cast<std::size_t>(element.a)] - voltages_[static_cast<std::size_t>(element.b)]);
    std::fill(moved_.begin(), moved_.end(), complex(0));
    complex* rhs = moved_.data() + 2;  // rows are the nodes after the source
    if (stamp.row_a >= 0)
        rhs[stamp.row_a] -= current;
    if (stamp.row_b >= 0)
        rhs[stamp.row_b] += current;
    // The elimination swapped whole rows, multipliers too: every swap first, then the multipliers.
    for (std::size_t column = 0; column < n; ++column)
        std::swap(rhs[column], rhs[pivots_[column]]);
    for (std::size_t column = 0; column < n; ++column)
        for (std::size_t row = column + 1; row < n; ++row)
            rhs[row] -= matrix_[row * n + column] * rhs[column];
    for (std::size_t row = n; row-- > 0;) {
        complex sum = rhs[row];
        for (std::size_t k = row + 1; k < n; ++k)
            sum -= matrix_[row * n + k] * rhs[k];
        rhs[row] = divided(sum, matrix_[row * n + row]);
    }
    return moved_;
}

std::vector<complex> node_voltages(const Network& network, double hz)
{
    NodalSolver solver(network);
    solver.set_frequency(hz);
    return solver.solve();
}

complex source_current(const Network& network, const std::vector<complex>& voltages, double hz)
{
    check_frequency(hz);
    complex current = 0;
    for (const Element& element : network.elements) {
        if (element.a == source)
            current += (1.0 - voltages[element.b]) * admittance(element, hz);
        else if (element.b == source)
            current += (1.0 - voltages[element.a]) * admittance(element, hz);
    }
    return current;
}

complex input_impedance(const Network& network, double hz)
{
    complex impedance = 1.0 / source_current(network, node_voltages(network, hz), hz);
    if (!finite(impedance))
        throw std::domain_error("the network's impedance is not finite for these values");
    return impedance;
}

namespace {
// 20 x 2^(k/24) for k = 0 to 239, each the double nearest 20 exp2(k / 24.0)
// as the C library's exp2 gives it where it rounds correctly (glibc's and
// musl's do for these): a table, so that no platform's exp2 can move a digit
// of the grid that every response and file is printed on.
constexpr double twenty_times_2_to_k_over_24[240] = {
    0x1.4p+4,
    0x1.496070711ab45p+4,
    0x1.53073778fd7bcp+4,
    0x1.5cf664b9ca5dap+4,
    0x1.6730174b9cc7p+4,
    0x1.71b67e3083c7cp+4,
    0x1.7c8bd8cbe24dap+4,
    0x1.87b2775d4eda4p+4,
    0x1.932cbb7f0cf2ep+4,
    0x1.9efd18a83b4b1p+4,
    0x1.ab2614b2d2776p+4,
    0x1.b7aa486590c52p+4,
    0x1.c48c6001f0acp+4,
    0x1.d1cf1bd648293p+4,
    0x1.df7550d43039cp+4,
    0x1.ed81e92b54912p+4,
    0x1.fbf7e4e8cc9cbp+4,
    0x1.056d2d4d8fed4p+5,
    0x1.0d163bfd8c44cp+5,
    0x1.14f8c14cc461cp+5,
    0x1.1d166c49138bap+5,
    0x1.2570f8a1d46d4p+5,
    0x1.2e0a2f06a0c0ap+5,
    0x1.36e3e588d7b9p+5,
    0x1.4p+5,
    0x1.496070711ab45p+5,
    0x1.53073778fd7bcp+5,
    0x1.5cf664b9ca5dap+5,
    0x1.6730174b9cc7p+5,
    0x1.71b67e3083c7cp+5,
    0x1.7c8bd8cbe24dap+5,
    0x1.87b2775d4eda4p+5,
    0x1.932cbb7f0cf2ep+5,
    0x1.9efd18a83b4b1p+5,
    0x1.ab2614b2d2776p+5,
    0x1.b7aa486590c52p+5,
    0x1.c48c6001f0acp+5,
    0x1.d1cf1bd648294p+5,
    0x1.df7550d43039cp+5,
    0x1.ed81e92b54912p+5,
    0x1.fbf7e4e8cc9ccp+5,
    0x1.056d2d4d8fed3p+6,
    0x1.0d163bfd8c44cp+6,
    0x1.14f8c14cc461cp+6,
    0x1.1d166c49138bap+6,
    0x1.2570f8a1d46d4p+6,
    0x1.2e0a2f06a0c0ap+6,
    0x1.36e3e588d7b9p+6,
    0x1.4p+6,
    0x1.496070711ab44p+6,
    0x1.53073778fd7bcp+6,
    0x1.5cf664b9ca5dap+6,
    0x1.6730174b9cc6fp+6,
    0x1.71b67e3083c7ep+6,
    0x1.7c8bd8cbe24dap+6,
    0x1.87b2775d4eda3p+6,
    0x1.932cbb7f0cf2ep+6,
    0x1.9efd18a83b4b1p+6,
    0x1.ab2614b2d2774p+6,
    0x1.b7aa486590c53p+6,
    0x1.c48c6001f0acp+6,
    0x1.d1cf1bd648293p+6,
    0x1.df7550d43039dp+6,
    0x1.ed81e92b54912p+6,
    0x1.fbf7e4e8cc9cbp+6,
    0x1.056d2d4d8fed4p+7,
    0x1.0d163bfd8c44cp+7,
    0x1.14f8c14cc461cp+7,
    0x1.1d166c49138bap+7,
    0x1.2570f8a1d46d4p+7,
    0x1.2e0a2f06a0c0ap+7,
    0x1.36e3e588d7b91p+7,
    0x1.4p+7,
    0x1.496070711ab44p+7,
    0x1.53073778fd7bcp+7,
    0x1.5cf664b9ca5dap+7,
    0x1.6730174b9cc6fp+7,
    0x1.71b67e3083c7ep+7,
    0x1.7c8bd8cbe24dap+7,
    0x1.87b2775d4eda3p+7,
    0x1.932cbb7f0cf2ep+7,
    0x1.9efd18a83b4b1p+7,
    0x1.ab2614b2d2774p+7,
    0x1.b7aa486590c53p+7,
    0x1.c48c6001f0acp+7,
    0x1.d1cf1bd648293p+7,
    0x1.df7550d43039dp+7,
    0x1.ed81e92b54912p+7,
    0x1.fbf7e4e8cc9cbp+7,
    0x1.056d2d4d8fed4p+8,
    0x1.0d163bfd8c44cp+8,
    0x1.14f8c14cc461cp+8,
    0x1.1d166c49138bap+8,
    0x1.2570f8a1d46d4p+8,
    0x1.2e0a2f06a0c0ap+8,
    0x1.36e3e588d7b91p+8,
    0x1.4p+8,
    0x1.496070711ab46p+8,
    0x1.53073778fd7bap+8,
    0x1.5cf664b9ca5dap+8,
    0x1.6730174b9cc71p+8,
    0x1.71b67e3083c7bp+8,
    0x1.7c8bd8cbe24dap+8,
    0x1.87b2775d4eda6p+8,
    0x1.932cbb7f0cf2cp+8,
    0x1.9efd18a83b4b1p+8,
    0x1.ab2614b2d2777p+8,
    0x1.b7aa486590c51p+8,
    0x1.c48c6001f0acp+8,
    0x1.d1cf1bd648295p+8,
    0x1.df7550d43039bp+8,
    0x1.ed81e92b54912p+8,
    0x1.fbf7e4e8cc9cep+8,
    0x1.056d2d4d8fed2p+9,
    0x1.0d163bfd8c44cp+9,
    0x1.14f8c14cc461dp+9,
    0x1.1d166c49138b9p+9,
    0x1.2570f8a1d46d4p+9,
    0x1.2e0a2f06a0c0bp+9,
    0x1.36e3e588d7b8fp+9,
    0x1.4p+9,
    0x1.496070711ab46p+9,
    0x1.53073778fd7bap+9,
    0x1.5cf664b9ca5dap+9,
    0x1.6730174b9cc71p+9,
    0x1.71b67e3083c7bp+9,
    0x1.7c8bd8cbe24dap+9,
    0x1.87b2775d4eda6p+9,
    0x1.932cbb7f0cf2cp+9,
    0x1.9efd18a83b4b1p+9,
    0x1.ab2614b2d2777p+9,
    0x1.b7aa486590c51p+9,
    0x1.c48c6001f0acp+9,
    0x1.d1cf1bd648295p+9,
    0x1.df7550d43039bp+9,
    0x1.ed81e92b54912p+9,
    0x1.fbf7e4e8cc9cep+9,
    0x1.056d2d4d8fed2p+10,
    0x1.0d163bfd8c44cp+10,
    0x1.14f8c14cc461dp+10,
    0x1.1d166c49138b9p+10,
    0x1.2570f8a1d46d4p+10,
    0x1.2e0a2f06a0c0bp+10,
    0x1.36e3e588d7b8fp+10,
    0x1.4p+10,
    0x1.496070711ab46p+10,
    0x1.53073778fd7bap+10,
    0x1.5cf664b9ca5dap+10,
    0x1.6730174b9cc71p+10,
    0x1.71b67e3083c7bp+10,
    0x1.7c8bd8cbe24dap+10,
    0x1.87b2775d4eda6p+10,
    0x1.932cbb7f0cf2cp+10,
    0x1.9efd18a83b4b1p+10,
    0x1.ab2614b2d2777p+10,
    0x1.b7aa486590c51p+10,
    0x1.c48c6001f0acp+10,
    0x1.d1cf1bd648295p+10,
    0x1.df7550d43039bp+10,
    0x1.ed81e92b54912p+10,
    0x1.fbf7e4e8cc9cep+10,
    0x1.056d2d4d8fed2p+11,
    0x1.0d163bfd8c44cp+11,
    0x1.14f8c14cc461dp+11,
    0x1.1d166c49138b9p+11,
    0x1.2570f8a1d46d4p+11,
    0x1.2e0a2f06a0c0bp+11,
    0x1.36e3e588d7b8fp+11,
    0x1.4p+11,
    0x1.496070711ab46p+11,
    0x1.53073778fd7bap+11,
    0x1.5cf664b9ca5dap+11,
    0x1.6730174b9cc71p+11,
    0x1.71b67e3083c7bp+11,
    0x1.7c8bd8cbe24dap+11,
    0x1.87b2775d4eda6p+11,
    0x1.932cbb7f0cf2cp+11,
    0x1.9efd18a83b4b1p+11,
    0x1.ab2614b2d2777p+11,
    0x1.b7aa486590c51p+11,
    0x1.c48c6001f0acp+11,
    0x1.d1cf1bd648295p+11,
    0x1.df7550d43039bp+11,
    0x1.ed81e92b54912p+11,
    0x1.fbf7e4e8cc9cep+11,
    0x1.056d2d4d8fed2p+12,
    0x1.0d163bfd8c44cp+12,
    0x1.14f8c14cc461dp+12,
    0x1.1d166c49138b9p+12,
    0x1.2570f8a1d46d4p+12,
    0x1.2e0a2f06a0c0bp+12,
    0x1.36e3e588d7b8fp+12,
    0x1.4p+12,
    0x1.496070711ab43p+12,
    0x1.53073778fd7bep+12,
    0x1.5cf664b9ca5dap+12,
    0x1.6730174b9cc6ep+12,
    0x1.71b67e3083c7fp+12,
    0x1.7c8bd8cbe24dap+12,
    0x1.87b2775d4edap+12,
    0x1.932cbb7f0cf3p+12,
    0x1.9efd18a83b4b1p+12,
    0x1.ab2614b2d2773p+12,
    0x1.b7aa486590c54p+12,
    0x1.c48c6001f0acp+12,
    0x1.d1cf1bd64829p+12,
    0x1.df7550d4303ap+12,
    0x1.ed81e92b54912p+12,
    0x1.fbf7e4e8cc9c8p+12,
    0x1.056d2d4d8fed5p+13,
    0x1.0d163bfd8c44cp+13,
    0x1.14f8c14cc461ap+13,
    0x1.1d166c49138bcp+13,
    0x1.2570f8a1d46d4p+13,
    0x1.2e0a2f06a0c08p+13,
    0x1.36e3e588d7b93p+13,
    0x1.4p+13,
    0x1.496070711ab43p+13,
    0x1.53073778fd7bep+13,
    0x1.5cf664b9ca5dap+13,
    0x1.6730174b9cc6ep+13,
    0x1.71b67e3083c7fp+13,
    0x1.7c8bd8cbe24dap+13,
    0x1.87b2775d4edap+13,
    0x1.932cbb7f0cf3p+13,
    0x1.9efd18a83b4b1p+13,
    0x1.ab2614b2d2773p+13,
    0x1.b7aa486590c54p+13,
    0x1.c48c6001f0acp+13,
    0x1.d1cf1bd64829p+13,
    0x1.df7550d4303ap+13,
    0x1.ed81e92b54912p+13,
    0x1.fbf7e4e8cc9c8p+13,
    0x1.056d2d4d8fed5p+14,
    0x1.0d163bfd8c44cp+14,
    0x1.14f8c14cc461ap+14,
    0x1.1d166c49138bcp+14,
    0x1.2570f8a1d46d4p+14,
    0x1.2e0a2f06a0c08p+14,
    0x1.36e3e588d7b93p+14,
};
}

std::vector<double> response_frequencies()
{
    std::vector<double> hz(std::begin(twenty_times_2_to_k_over_24), std::end(twenty_times_2_to_k_over_24));
    hz.push_back(20000);
    return hz;
}

}  // namespace tarrowby
