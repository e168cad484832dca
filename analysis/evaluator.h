// What plays: a design's network with its drivers, asked at any frequency
// what each driver's voltage and sound are, what their sum is and what the
// amplifier sees. Every analysis asks this one evaluator (the response, its
// edges and peaks, the coils' losses, the tolerance bands), so a driver's
// sound is worked out in one place, `Evaluator::solve`.
//
// Built once from the network; then, as often as asked and without
// allocating:
//
//     Evaluator evaluator(design_network(design, values, Including::everything, files));
//     evaluator.at(1000);                   // set_frequency(1000), then solve()
//     complex first = evaluator.sound(0);   // of network().drivers[0], a gain re the amplifier's 1 V
//     complex load = evaluator.load();      // ohms
//
// Other part values need no new evaluator: set_part_values (a table of the
// parts' values, as part_values gives them for other DesignValues) or
// set_part_factors (each part's value times a factor) before solve().
// Between two solves at one frequency only the matrix is worked out again,
// not the elements' admittances nor the drivers' files.
//
// An evaluator keeps the state of its last solution: one a thread, each
// built from its own copy of the network (DesignNetwork copies cheaply; the
// files it points to are only read). Whatever else a driver's sound comes to
// depend on is a SoundEffect on the driver (types/network.h: a delay, a
// baffle's diffraction), whose gain is worked out beside its file's in
// set_frequency and applied in solve; a reversed polarity is in the wiring.
#pragma once

#include <span>
#include <vector>

#include "analysis/circuit.h"
#include "analysis/networks.h"

namespace tarrowby {

// Every driver's voltage and sound, their sum and the load, at each frequency of a grid.
struct GridEvaluation {
    std::vector<std::vector<complex>> voltages;  // [driver][point]
    std::vector<std::vector<complex>> sounds;    // [driver][point]
    std::vector<complex> sum;                    // of the sounds
    std::vector<complex> load;                   // ohms
};

class Evaluator {
public:
    explicit Evaluator(DesignNetwork network);
    // The solver works on the network the evaluator holds: it stays where it was built.
    Evaluator(const Evaluator&) = delete;
    Evaluator& operator=(const Evaluator&) = delete;

    const DesignNetwork& network() const { return network_; }
    std::size_t drivers() const { return network_.drivers.size(); }
    // The parts that other values may be given for: the description's parts, in its order.
    std::size_t parts() const { return network_.part_elements.size(); }

    // Each part's value (farads, henries, ohms; one per part) in place of the
    // one the network was built with, or each part's built value times its
    // factor, for the solutions that follow. Throws std::domain_error for a
    // value or factor that is not a positive finite number, std::invalid_argument
    // for a count other than parts(); a table refused leaves the values as they were.
    void set_part_values(std::span<const double> values);
    void set_part_factors(std::span<const double> factors);

    // Works out the elements' admittances and the drivers' files at the
    // frequency. Throws std::invalid_argument for a frequency that is not
    // above 0 Hz, std::domain_error for a built value that is not a positive
    // finite number.
    void set_frequency(double hz);
    // Solves the network at that frequency with the part values set. Throws
    // std::domain_error when it cannot be solved (NodalSolver::solve).
    void solve();
    // Both.
    void at(double hz)
    {
        set_frequency(hz);
        solve();
    }

    // Of the last solution: V(plus) - V(minus) across driver d (in the
    // network's order of drivers, as DesignNetwork::drivers), re the
    // amplifier's 1 V; its sound, that voltage times its response file's
    // gain where it has one (a gain of 1 where not); the sum of the sounds;
    // the impedance the amplifier sees.
    complex voltage(std::size_t d) const { return voltages_[d]; }
    complex sound(std::size_t d) const { return sounds_[d]; }
    complex sum() const { return sum_; }
    complex load() const;
    // How each driver's sound of the last solution moves with the logarithm
    // of part p's value (one per driver, into `sounds`), worked out from the
    // same solution: what a fit's derivatives are made of.
    void sound_sensitivities(std::size_t p, std::span<complex> sounds);

    // All of it at each frequency of a grid.
    GridEvaluation evaluate_grid(const std::vector<double>& hz);

private:
    void check_part_values(std::span<const double> values) const;

    DesignNetwork network_;
    NodalSolver solver_;
    std::vector<double> built_values_;  // of each part
    std::vector<double> scales_;        // each element's admittance scale
    std::vector<complex> gains_;        // each driver's file at the frequency set
    std::vector<complex> voltages_;
    std::vector<complex> sounds_;
    complex sum_ = 0;
};

}  // namespace tarrowby
