// A netlist solved by ngspice in batch mode at the program's own frequencies:
// the 1/24-octave sweep from 20 Hz and then 20 kHz itself, 241 in all.
#pragma once

#include <complex>
#include <map>
#include <string>
#include <vector>

namespace tarrowby {

struct NgspiceSolution {
    std::vector<double> hz;
    // Each vector asked for, by the name it was asked by ("v(t1)", "i(vin)"), at every frequency.
    std::map<std::string, std::vector<std::complex<double>>> vectors;

    // A node's voltage at the i-th frequency; ground's is 0.
    std::complex<double> voltage(const std::string& node, std::size_t i) const;
    // A vector asked for at the i-th frequency.
    std::complex<double> at(const std::string& vector, std::size_t i) const;
};

// Solves the netlist with its own analyses (.ac lines), any control block and
// .end replaced by a control block that writes the vectors: node voltages
// "v(node)" or a source's current "i(source)". A run that fails, warns or
// gives fewer frequencies is a test failure with ngspice's log and the circuit
// it was given, which are then kept in the test's temporary folder.
NgspiceSolution solve_in_ngspice(const std::string& netlist, const std::vector<std::string>& vectors);

}  // namespace tarrowby
