// A passive network as data, and its complex nodal analysis: two-terminal
// resistors, coils and capacitors between numbered nodes, driven by 1 V from
// the amplifier's + terminal (the source node) against its - terminal
// (ground).
#pragma once

#include <complex>
#include <memory>
#include <vector>

#include "drivers/measured.h"
#include "types/portable_maths.h"

namespace tarrowby {

using complex = std::complex<double>;

// The level of a voltage in dB re 1 V, -400 dB at the least.
double decibels(complex v);

// a / b, bit for bit as the runtime library divides complex numbers, without
// its call where the operands are of moderate size (the solver's every
// pivot and admittance): what the network's values print must not move.
// Where it does not call the library, it is + - * / alone, the same to the
// last bit on every platform.
complex quotient(complex a, complex b);

// What an element of a circuit is: a part of a design, an element of a
// driver's model or a measured driver.
enum class ElementKind {
    resistor,
    inductor,
    capacitor,
    measured,  // an impedance from a measurement, interpolated at each frequency
};

struct Element {
    ElementKind kind;
    int a;
    int b;
    double value;                                         // ohms, henries or farads
    std::shared_ptr<const MeasuredCurve> impedance = {};  // of a measured element
};

// Node 0 is ground (amplifier -), node 1 the source (amplifier +, 1 V).
inline constexpr int ground = 0;
inline constexpr int source = 1;

struct Network {
    int nodes = 2;
    std::vector<Element> elements;

    int add_node() { return nodes++; }
    void add(ElementKind kind, int a, int b, double value) { elements.push_back({kind, a, b, value}); }
    void add_measured(int a, int b, std::shared_ptr<const MeasuredCurve> impedance)
    {
        elements.push_back({ElementKind::measured, a, b, 0, std::move(impedance)});
    }
};

// One network solved at many frequencies, and with many scalings of its
// elements at each, without allocating: the matrix, the admittances and the
// voltages live in storage kept from one solution to the next.
class NodalSolver {
public:
    explicit NodalSolver(const Network& network);
    // Works out every element's admittance at the frequency for the solutions
    // that follow. Throws std::domain_error for a value that is not a positive
    // finite number.
    void set_frequency(double hz);
    // The voltage of every node at that frequency, each element's admittance
    // multiplied by its entry of `scales` (one per element; nullptr: by 1).
    // The result stays valid until the next call. Throws std::domain_error
    // when the network cannot be solved there.
    const std::vector<complex>& solve(const double* scales = nullptr);
    // The current the source delivers in the last solution.
    complex source_current(const double* scales = nullptr) const;
    // How every node's voltage of the last solution moves with the logarithm
    // of element e's scale: from the same factored matrix, one substitution
    // for the current that element's change of admittance sends. Valid until
    // the next call.
    const std::vector<complex>& voltage_sensitivity(std::size_t e, const double* scales = nullptr);

private:
    void note_rounding_sizes();
    struct Stamp {
        int row_a;  // the element's nodes as rows of the matrix, -1 for the source or ground
        int row_b;
        bool a_is_source;
        bool b_is_source;
    };
    const Network& network_;
    std::size_t unknowns_;
    std::vector<Stamp> stamps_;
    std::vector<std::size_t> stamped_;         // the matrix entries the elements stamp, row after row
    std::vector<std::size_t> stamped_starts_;  // where each row's entries begin in stamped_, and where the last ends
    std::vector<complex> admittances_;
    std::vector<complex> matrix_;  // row after row
    std::vector<complex> currents_;
    std::vector<double> rounding_;  // of each row, squared, as note_rounding_sizes says
    std::vector<double> admitted_;  // of each row, the sizes of the admittances at its node, summed
    bool floating_ = false;         // a node no path of elements joins to the source or ground
    std::vector<complex> voltages_;
    std::vector<std::size_t> pivots_;   // the row swapped with each column's in the elimination
    std::vector<std::size_t> nonzero_;  // the columns of a pivot row's entries that are not 0
    std::vector<complex> moved_;        // a sensitivity, by node
};

// The voltage of every node at the frequency, 1 V at the source and 0 at
// ground. Throws std::domain_error when the network cannot be solved there: a
// node connected to nothing, a pivot of the elimination that is only rounding
// (within its row's largest entry times the number of nodes times epsilon, as
// an island of parts joined to neither terminal leaves), or a value that is
// not a positive finite number. Each function here throws std::invalid_argument for a
// frequency that is not above 0 Hz.
std::vector<complex> node_voltages(const Network& network, double hz);
// The current the source delivers, from the node voltages.
complex source_current(const Network& network, const std::vector<complex>& voltages, double hz);
// What the network presents to the amplifier: 1 V over the source current.
complex input_impedance(const Network& network, double hz);

// The analysis frequencies: 1/24 octave apart from 20 Hz, f_k = 20 x 2^(k/24)
// for k = 0 to 239 (19.90 kHz), and then 20 kHz itself so that the range
// ends where its axis does: 241 points.
std::vector<double> response_frequencies();

}  // namespace tarrowby
