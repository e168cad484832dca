/*
 * Solves a linear network at one frequency by nodal analysis. Each element is turned into an
 * admittance, the currents at every node of unknown voltage are summed into a matrix, and
 * elimination gives the voltages with the source held at 1 V. The input impedance follows from
 * those voltages by way of the current the source delivers. Nothing is kept between calls, so each
 * frequency is a separate solution; a bad frequency throws std::invalid_argument, and values that
 * give no usable result throw std::domain_error.
 */
#include "response/circuit.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <stdexcept>
#include <utility>

namespace {
void check_frequency(double hz)
{
    // Written as a negation so that NaN, which fails every comparison, is refused as well.
    if (!(hz > 0 && std::isfinite(hz)))
        throw std::invalid_argument("a network is analysed at frequencies above 0 Hz only");
}

complex admittance(const Element& element, double hz)
{
    // Comes before the check of `value`, which a measured element does not use; its `impedance`
    // has to be set instead.
    if (element.part == Part::measured)
        return 1.0 / element.impedance->at(hz);
    if (!(element.value > 0 && std::isfinite(element.value)))
        throw std::domain_error("a part of the network has no positive finite value");
    // For example, 10 uF at 1000 Hz has omega 6283 and so an admittance of 0.0628j, which is about
    // 15.9 ohms.
    double omega = 2 * std::numbers::pi * hz;
    switch (element.part) {
    case Part::resistor: return 1.0 / element.value;
    case Part::inductor: return 1.0 / complex(0, omega * element.value);
    case Part::capacitor: return complex(0, omega * element.value);
    case Part::measured: break;
    }
    return 0;
}

using Matrix = std::vector<std::vector<complex>>;

// For each row, the size below which its pivot is rounding left over from the
// row's own entries rather than a connection: its largest entry's magnitude
// times n times epsilon. Each row by its own entries, since the parts at one
// node may be a million million times those at another and still decide it.
std::vector<double> singular_below(const Matrix& a)
{
    std::vector<double> tolerance;
    for (const std::vector<complex>& row : a) {
        double largest = 0;
        for (const complex& entry : row)
            largest = std::max(largest, std::abs(entry));
        tolerance.push_back(largest * static_cast<double>(a.size()) * std::numeric_limits<double>::epsilon());
    }
    return tolerance;
}

// Gaussian elimination with partial pivoting; a and b are overwritten.
std::vector<complex> solve(Matrix& a, std::vector<complex>& b)
{
    std::size_t n = b.size();
    // Taken before the elimination starts, because that overwrites the entries the tolerances are
    // measured by. From then on each tolerance moves with its row in the swaps.
    std::vector<double> tolerance = singular_below(a);
    for (std::size_t column = 0; column < n; ++column) {
        std::size_t pivot = column;
        for (std::size_t row = column + 1; row < n; ++row)
            if (std::abs(a[row][column]) > std::abs(a[pivot][column]))
                pivot = row;
        // Equality counts as singular too: a row of zeros has a tolerance of 0, and its pivot of 0
        // must not be divided by.
        if (std::abs(a[pivot][column]) <= tolerance[pivot])
            throw std::domain_error("a node of the network is connected to nothing");
        std::swap(a[pivot], a[column]);
        std::swap(b[pivot], b[column]);
        std::swap(tolerance[pivot], tolerance[column]);
        for (std::size_t row = column + 1; row < n; ++row) {
            complex factor = a[row][column] / a[column][column];
            for (std::size_t k = column; k < n; ++k)
                a[row][k] -= factor * a[column][k];
            b[row] -= factor * b[column];
        }
    }
    std::vector<complex> x(n);
    // Counts from n - 1 down to 0; testing before the decrement keeps the unsigned index from
    // wrapping inside the loop.
    for (std::size_t row = n; row-- > 0;) {
        complex sum = b[row];
        for (std::size_t k = row + 1; k < n; ++k)
            sum -= a[row][k] * x[k];
        x[row] = sum / a[row][row];
    }
    return x;
}
}

std::vector<complex> node_voltages(const Network& network, double hz)
{
    check_frequency(hz);
    // Unknowns are the nodes after the source: node n is row n - 2.
    std::size_t unknowns = static_cast<std::size_t>(network.nodes - 2);
    Matrix y(unknowns, std::vector<complex>(unknowns));
    std::vector<complex> currents(unknowns);
    auto row = [](int node) { return static_cast<std::size_t>(node - 2); };
    for (const Element& element : network.elements) {
        complex g = admittance(element, hz);
        // Visits the element from both ends, adding to the equation of each end whose voltage is
        // unknown. An 8 ohm resistor from the source to node 2 adds 0.125 to y[0][0] and 0.125 to
        // currents[0]. A grounded far end needs no further term, its voltage being 0.
        for (auto [here, there] : {std::pair{element.a, element.b}, std::pair{element.b, element.a}}) {
            if (here <= source)
                continue;
            y[row(here)][row(here)] += g;
            if (there == source)
                currents[row(here)] += g;  // times the source's 1 V
            else if (there != ground)
                y[row(here)][row(there)] -= g;
        }
    }
    std::vector<complex> solved = solve(y, currents);
    // Ground and source go in front, so that the result is indexed by node number.
    std::vector<complex> voltages{0.0, 1.0};
    voltages.insert(voltages.end(), solved.begin(), solved.end());
    for (const complex& v : voltages)
        if (!std::isfinite(v.real()) || !std::isfinite(v.imag()))
            throw std::domain_error("the network's response is not finite for these values");
    return voltages;
}

// Sums what flows out of the source through each element touching it. The voltages must be those
// of the same network at the same frequency. An element with both ends on the source adds nothing,
// since 1 V minus 1 V is 0.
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
    // The source is 1 V, so the impedance is the reciprocal of its current. If no current flows
    // the quotient is not finite, and the check below throws.
    complex impedance = 1.0 / source_current(network, node_voltages(network, hz), hz);
    if (!std::isfinite(impedance.real()) || !std::isfinite(impedance.imag()))
        throw std::domain_error("the network's impedance is not finite for these values");
    return impedance;
}

std::vector<double> response_frequencies()
{
    std::vector<double> hz;
    // Steps of 1/24 octave, the last at about 19897 Hz. The next would be 20 * 2^10 = 20480 Hz, so
    // 20000 is appended as the exact upper end, making 241 frequencies.
    for (int k = 0; k < 240; ++k)
        hz.push_back(20 * std::exp2(k / 24.0));
    hz.push_back(20000);
    return hz;
}
