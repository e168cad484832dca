// Coil resistance against ngspice: each crossover with a shunt coil written
// out here as a netlist from its schematic, every coil's resistance a resistor
// in series with it, and the driver voltages and their sum that ngspice finds
// compared with the response. The loss the summary gives is checked against a
// first-order section worked out by hand.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/response.h"
#include "design/designs.h"

namespace tarrowby {

namespace {
struct SpicePart {
    const char* name;  // as the schematic prints it
    const char* a;
    const char* b;
};

struct SpiceDriver {
    const char* name;
    const char* plus;  // the + terminal as the schematic draws it
    const char* minus;
    const char* impedance;  // the entry
};

// A crossover as its schematic draws it, with entries to compute it from.
struct SpiceCase {
    const char* name;
    char key;
    std::vector<float> entries;
    std::vector<SpicePart> parts;
    std::vector<SpiceDriver> drivers;
};

void PrintTo(const SpiceCase& c, std::ostream* os) { *os << c.name; }

// Every coil 0.3 ohms per mH, and L1 an ohm of its own.
CoilResistance resistance_of_the_test() { return {{{"L1", 1.0}}, 0.3}; }

double coil_ohms(const std::string& coil, double mh) { return coil == "L1" ? 1.0 : 0.3 * mh; }

std::string netlist(const SpiceCase& c, const DesignValues& values)
{
    std::ostringstream out;
    out.precision(17);
    out << c.name << "\nVin in 0 AC 1\n";
    for (const SpicePart& part : c.parts) {
        double value = values[part.name];
        if (part.name[0] == 'C') {
            out << part.name << " " << part.a << " " << part.b << " " << value * 1e-6 << "\n";
        } else {
            std::string between = std::string(part.name) + "_dcr";
            out << "R" << part.name << " " << part.a << " " << between << " " << coil_ohms(part.name, value) << "\n";
            out << part.name << " " << between << " " << part.b << " " << value * 1e-3 << "\n";
        }
    }
    for (const SpiceDriver& driver : c.drivers)
        out << "R" << driver.name << " " << driver.plus << " " << driver.minus << " " << values[driver.impedance]
            << "\n";
    return out.str();
}

std::string temporary_directory()
{
    char name[] = "/tmp/tarrowby-dcr-XXXXXX";
    if (mkdtemp(name) == nullptr)
        throw std::runtime_error("cannot make a temporary directory");
    return name;
}

// A vector d0, d1 ... for each driver's voltage, + less -.
std::string driver_vectors(const SpiceCase& c)
{
    std::string lines;
    for (std::size_t d = 0; d < c.drivers.size(); ++d) {
        auto voltage = [](const std::string& node) { return node == "0" ? std::string("0") : "v(" + node + ")"; };
        lines += "let d" + std::to_string(d) + " = " + voltage(c.drivers[d].plus) + " - " +
                 voltage(c.drivers[d].minus) + "\n";
    }
    return lines;
}

std::string vector_names(const SpiceCase& c)
{
    std::string names;
    for (std::size_t d = 0; d < c.drivers.size(); ++d)
        names += " d" + std::to_string(d);
    return names;
}

// Each driver's complex voltage (+ less -) at 20 x 2^(k/24) Hz, k = 0 to 239, as ngspice gives it.
std::vector<std::vector<std::complex<double>>> ngspice_voltages(const SpiceCase& c, const std::string& circuit)
{
    std::string directory = temporary_directory();
    std::string deck = directory + "/circuit.cir", data = directory + "/voltages.txt";
    std::ofstream(deck) << circuit << ".control\nset wr_singlescale\noption numdgt=15\nac oct 24 20 20000\n"
                        << driver_vectors(c) << "wrdata " << data << vector_names(c) << "\n.endc\n.end\n";
    // In batch mode ngspice ends with status 1 when only a .control block runs: its data tells.
    (void)std::system(("ngspice -b " + deck + " > " + directory + "/log.txt 2>&1").c_str());
    std::ifstream in(data);
    std::vector<std::vector<std::complex<double>>> voltages(c.drivers.size());
    for (std::string line; std::getline(in, line);) {
        std::istringstream row(line);
        double hz;
        if (!(row >> hz))
            continue;
        for (auto& driver : voltages) {
            double re, im;
            row >> re >> im;
            driver.push_back(std::complex<double>(re, im));
        }
    }
    if (voltages[0].size() != 240)
        ADD_FAILURE() << "ngspice gave no data for " << deck << ":\n" << std::ifstream(directory + "/log.txt").rdbuf();
    else
        (void)std::system(("rm -r " + directory).c_str());
    return voltages;
}

const Curve& curve_named(const Response& response, const std::string& name)
{
    for (const Curve& curve : response.curves)
        if (curve.name == name)
            return curve;
    throw std::out_of_range(name);
}

double db(std::complex<double> v) { return 20 * std::log10(std::abs(v)); }

class CoilResistanceAgainstNgspice : public ::testing::TestWithParam<SpiceCase> {};

TEST_P(CoilResistanceAgainstNgspice, DriverVoltagesAndTheirSumAgreeToAHundredthOfADecibel)
{
    const SpiceCase& c = GetParam();
    const Design& design = *find_design(c.key);
    DesignValues values = compute_design(design, c.entries);
    Response response = design_response(design, values, std::nullopt, {}, {resistance_of_the_test(), std::nullopt});
    std::vector<std::vector<std::complex<double>>> spice = ngspice_voltages(c, netlist(c, values));
    ASSERT_EQ(spice.size(), c.drivers.size());
    ASSERT_EQ(spice[0].size(), 240u);
    for (std::size_t k = 0; k < 240; ++k) {
        std::complex<double> sum = 0;
        for (std::size_t d = 0; d < c.drivers.size(); ++d) {
            sum += spice[d][k];
            EXPECT_NEAR(curve_named(response, c.drivers[d].name).magnitude[k], db(spice[d][k]), 0.01)
                << c.drivers[d].name << " at " << response.frequencies[k] << " Hz";
        }
        EXPECT_NEAR(curve_named(response, "sum").magnitude[k], db(sum), 0.01)
            << "sum at " << response.frequencies[k] << " Hz";
    }
}

// clang-format off
const SpiceCase spice_cases[] = {
    {"SecondOrderTwoWay", '3', {2500, 6, 8},
     {{"C1", "in", "t1"}, {"L1", "t1", "0"}, {"L2", "in", "w1"}, {"C2", "w1", "0"}},
     {{"tweeter", "0", "t1", "Z_h"}, {"woofer", "w1", "0", "Z_l"}}},
    {"SecondOrderThreeWay", '4', {350, 6, 8, 4},
     {{"C1", "in", "t1"}, {"L1", "t1", "0"}, {"C2", "in", "m1"}, {"L2", "m1", "0"}, {"L3", "m1", "m2"},
      {"C3", "m2", "0"}, {"L4", "in", "w1"}, {"C4", "w1", "0"}},
     {{"tweeter", "t1", "0", "Z_h"}, {"midrange", "0", "m2", "Z_m"}, {"woofer", "w1", "0", "Z_l"}}},
    {"ThirdOrderTwoWay", '5', {1800, 4, 8},
     {{"C1", "in", "t1"}, {"L1", "t1", "0"}, {"C2", "t1", "t2"}, {"L2", "in", "w1"}, {"C3", "w1", "0"},
      {"L3", "w1", "w2"}},
     {{"tweeter", "t2", "0", "Z_h"}, {"woofer", "w2", "0", "Z_l"}}},
    {"ThirdOrderThreeWay", '6', {350, 6, 8, 4},
     {{"C1", "in", "t1"}, {"L1", "t1", "0"}, {"C2", "t1", "t2"}, {"L2", "in", "m1"}, {"C3", "m1", "0"},
      {"L3", "m1", "m2"}, {"C4", "m2", "m3"}, {"L4", "m3", "0"}, {"C5", "m3", "m4"}, {"L5", "in", "w1"},
      {"C6", "w1", "0"}, {"L6", "w1", "w2"}},
     {{"tweeter", "t2", "0", "Z_h"}, {"midrange", "m4", "0", "Z_m"}, {"woofer", "w2", "0", "Z_l"}}},
    {"FourthOrderTwoWay", '7', {2500, 6, 8},
     {{"C1", "in", "t1"}, {"L1", "t1", "0"}, {"C2", "t1", "t2"}, {"L2", "t2", "0"}, {"L3", "in", "w1"},
      {"C3", "w1", "0"}, {"L4", "w1", "w2"}, {"C4", "w2", "0"}},
     {{"tweeter", "t2", "0", "Z_h"}, {"woofer", "w2", "0", "Z_l"}}},
    {"FourthOrderThreeWay", '8', {500, 8, 6, 8},
     {{"C1", "in", "t1"}, {"L1", "t1", "0"}, {"C2", "t1", "t2"}, {"L2", "t2", "0"}, {"C3", "in", "m1"},
      {"L3", "m1", "0"}, {"C4", "m1", "m2"}, {"L4", "m2", "0"}, {"L5", "m2", "m3"}, {"C5", "m3", "0"},
      {"L6", "m3", "m4"}, {"C6", "m4", "0"}, {"L7", "in", "w1"}, {"C7", "w1", "0"}, {"L8", "w1", "w2"},
      {"C8", "w2", "0"}},
     {{"tweeter", "t2", "0", "Z_h"}, {"midrange", "m4", "0", "Z_m"}, {"woofer", "w2", "0", "Z_l"}}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Crossovers, CoilResistanceAgainstNgspice, ::testing::ValuesIn(spice_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The first-order two-way: the woofer is L1 in series with its 8 ohms, whose
// level falls through -3 dB where w L1 / 8 = sqrt(10^0.3 - 1); the centre of
// its pass band is the geometric mean of 20 Hz and that edge, where the coil's
// r takes 20 log |8 / (8 + r + j w L1)| - 20 log |8 / (8 + j w L1)| off. The
// tweeter has no coil: nothing is lost.
TEST(CoilResistanceLoss, FirstOrderWooferLosesWhatItsDividerSaysAtTheCentreOfItsPassBand)
{
    const Design& design = *find_design('1');
    DesignValues values = compute_design(design, std::vector<float>{2500, 6, 8});
    const double r = 0.62, henries = values["L1"] * 1e-3;
    Response response = design_response(design, values, std::nullopt, {}, {{{{"L1", r}}, 0}, std::nullopt});
    double edge = 8 * std::sqrt(std::pow(10.0, 0.3) - 1) / (2 * std::numbers::pi * henries);
    double centre = std::sqrt(20 * edge);
    std::complex<double> jwl(0, 2 * std::numbers::pi * centre * henries);
    double loss = db(8.0 / (8.0 + r + jwl)) - db(8.0 / (8.0 + jwl));
    for (const SectionSummary& section : response.sections) {
        ASSERT_TRUE(section.coil_loss) << section.name;
        if (section.name == "tweeter") {
            EXPECT_NEAR(section.coil_loss->db, 0, 1e-9);
            continue;
        }
        EXPECT_NEAR(section.coil_loss->at_hz / centre, 1, 1e-6);
        EXPECT_NEAR(section.coil_loss->db, loss, 1e-3);
    }
}
}

}  // namespace tarrowby
