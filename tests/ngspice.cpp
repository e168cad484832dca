/*
 * Runs the ngspice program on a netlist and brings its numbers back as complex values.
 * solve_in_ngspice has circuit_of strip the netlist's own analyses, appends a control block with
 * two analyses, and starts ngspice through the shell. read_columns then adds both output files to
 * one solution, the sweep first and 20 kHz after it, so the frequencies stay ascending. A bad run
 * is reported as a test failure and whatever was read is still returned, so a caller that goes on
 * may meet the exception of NgspiceSolution::at.
 */
#include "tests/ngspice.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace tarrowby {

namespace {
// The 1/24-octave sweep from 20 Hz to 20 kHz has 240 points; 20 kHz itself is the last.
constexpr std::size_t frequencies = 241;

// A file that can't be opened gives an empty string, so a run that left no log is still reported.
std::string contents(const std::string& file)
{
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The netlist without the lines ngspice's own analyses and the end take, and
// without a control block of its own.
std::string circuit_of(const std::string& netlist)
{
    std::string kept;
    std::istringstream lines(netlist);
    bool in_control = false;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(".control", 0) == 0)
            in_control = true;
        else if (line.rfind(".endc", 0) == 0)
            in_control = false;
        else if (!in_control && line.rfind(".ac", 0) != 0 && line.rfind(".end", 0) != 0)
            kept += line + "\n";
    }
    return kept;
}

// The columns wrdata writes with wr_singlescale: the frequency, then the real and
// the imaginary part of each vector.
void read_columns(const std::string& file, const std::vector<std::string>& vectors, NgspiceSolution& solution)
{
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);  // the names
    while (std::getline(in, line)) {
        std::istringstream columns(line);
        double hz = 0;
        if (!(columns >> hz))
            continue;
        solution.hz.push_back(hz);
        // The order must be the one wrdata was given, as the columns are told apart by position
        // only. A short line still adds a value to each vector, which keeps them as long as hz.
        for (const std::string& vector : vectors) {
            double re = 0, im = 0;
            if (!(columns >> re >> im))
                ADD_FAILURE() << file << ": a short line: " << line;
            solution.vectors[vector].push_back({re, im});
        }
    }
}
}  // namespace

std::complex<double> NgspiceSolution::voltage(const std::string& node, std::size_t i) const
{
    return node == "0" ? std::complex<double>(0) : at("v(" + node + ")", i);
}

std::complex<double> NgspiceSolution::at(const std::string& vector, std::size_t i) const
{
    // Looks up without inserting, and reports an unknown name and a point past the end alike.
    auto found = vectors.find(vector);
    if (found == vectors.end() || i >= found->second.size())
        throw std::out_of_range("ngspice gave no " + vector + " at point " + std::to_string(i));
    return found->second[i];
}

NgspiceSolution solve_in_ngspice(const std::string& netlist, const std::vector<std::string>& vectors)
{
    // The process id separates test programs running at once, the counter the calls within one.
    static int runs = 0;
    std::string stem =
        testing::TempDir() + "tarrowby_ngspice_" + std::to_string(getpid()) + "_" + std::to_string(++runs);
    std::vector<std::string> asked;
    std::string saved;
    // A repeated vector would be read into the same map entry twice per line, and its values would
    // no longer line up with hz.
    for (const std::string& vector : vectors)
        if (std::find(asked.begin(), asked.end(), vector) == asked.end()) {
            asked.push_back(vector);
            saved += " " + vector;
        }
    // The temporary stream closes at the end of this statement, so the circuit is complete on disk
    // before ngspice starts. The sweep's last point is 239/24 octaves above 20 Hz, about 19.9 kHz,
    // which is why 20 kHz needs an analysis of its own.
    std::ofstream(stem + ".cir") << circuit_of(netlist)
                                 << ".control\nset wr_singlescale\nset wr_vecnames\noption numdgt=15\n"
                                    "ac oct 24 20 20k\nwrdata "
                                 << stem << "_sweep.txt" << saved << "\nac lin 1 20k 20k\nwrdata " << stem << "_end.txt"
                                 << saved << "\nquit 0\n.endc\n.end\n";
    int status = std::system(("ngspice -b " + stem + ".cir > " + stem + ".log 2>&1").c_str());
    NgspiceSolution solution;
    read_columns(stem + "_sweep.txt", asked, solution);
    read_columns(stem + "_end.txt", asked, solution);
    std::string log = contents(stem + ".log");
    // The first letters are left off to match "Error" and "error", "Warning" and "warning".
    bool clean = status == 0 && log.find("rror") == std::string::npos && log.find("arning") == std::string::npos &&
                 solution.hz.size() == frequencies;
    if (!clean) {
        ADD_FAILURE() << "ngspice, exit status " << status << ", " << solution.hz.size() << " of " << frequencies
                      << " frequencies, on " << stem << ".cir:\n"
                      << contents(stem + ".cir") << "\nits log:\n"
                      << log;
        return solution;
    }
    for (const char* suffix : {".cir", ".log", "_sweep.txt", "_end.txt"})
        std::remove((stem + suffix).c_str());
    return solution;
}

}  // namespace tarrowby
