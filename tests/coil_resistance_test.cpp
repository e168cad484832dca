// Coil resistance against ngspice: each crossover with a shunt coil written
// out here as a netlist from its schematic, every coil's resistance a resistor
// in series with it, and the driver voltages and their sum that ngspice finds
// compared with the response. The loss the summary gives is checked against a
// first-order section worked out by hand.
#include <gtest/gtest.h>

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
#include "tests/ngspice.h"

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
    std::vector<std::string> nodes;
    for (const SpiceDriver& driver : c.drivers)
        for (const char* node : {driver.plus, driver.minus})
            if (std::string(node) != "0")
                nodes.push_back("v(" + std::string(node) + ")");
    NgspiceSolution spice = solve_in_ngspice(netlist(c, values), nodes);
    ASSERT_EQ(spice.hz.size(), response.frequencies.size());
    for (std::size_t k = 0; k < spice.hz.size(); ++k) {
        std::complex<double> sum = 0;
        for (const SpiceDriver& driver : c.drivers) {
            std::complex<double> across = spice.voltage(driver.plus, k) - spice.voltage(driver.minus, k);
            sum += across;
            EXPECT_NEAR(curve_named(response, driver.name).magnitude[k], db(across), 0.01)
                << driver.name << " at " << response.frequencies[k] << " Hz";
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
