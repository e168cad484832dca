// Measured drivers against ngspice: each driver a circuit model (Re, Le and
// a parallel R-L-C resonance) in the crossover's netlist, and tarrowby given
// a .zma file of the same model's impedance. The driver voltages, their sum
// and the amplifier's load agree within 0.01 dB and 0.1 %.
#include <gtest/gtest.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <complex>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <numbers>
#include <sstream>

#include "design/designs.h"
#include "tests/ngspice.h"
#include "tests/run_binary.h"
#include "types/printed.h"

namespace tarrowby {

namespace {
using complex = std::complex<double>;
constexpr double pi = std::numbers::pi;

struct DriverModel {
    double re, le, rp, lp, cp;  // ohms, henries, ohms, henries, farads

    // Re and Le in series with the reciprocal of the three summed admittances. At resonance those
    // of Lp and Cp cancel and Rp alone is left, so the tweeter's real part peaks at 5.5 + 18 =
    // 23.5 ohms. The frequency must be above 0, because Lp's reactance is a divisor.
    complex impedance(double hz) const
    {
        double w = 2 * pi * hz;
        return re + complex(0, w * le) + 1.0 / (1 / rp + 1.0 / complex(0, w * lp) + complex(0, w * cp));
    }
};

// Resonances at 897 Hz, 72.6 Hz and 37.5 Hz, each a peak of Re + Rp.
const std::map<std::string, DriverModel> models = {
    {"tweeter", {5.5, 0.06e-3, 18, 0.35e-3, 90e-6}},
    {"midrange", {6.2, 0.45e-3, 30, 6e-3, 800e-6}},
    {"woofer", {3.3, 1.1e-3, 25, 12e-3, 1500e-6}},
    {"driver", {3.3, 1.1e-3, 25, 12e-3, 1500e-6}},
};

std::filesystem::path scratch(const std::string& name)
{
    // The process number in the name keeps test processes that run at the same time out of each
    // other's files.
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("tarrowby-spice-test-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    return folder / name;
}

// A .zma file of 2,000 points from 10 Hz to 40 kHz, as a measuring program writes one.
std::string write_zma(const std::string& role)
{
    std::filesystem::path path = scratch(role + ".zma");
    std::ofstream out(path);
    out << "* impedance of the driver model Re + j w Le + (Rp || Lp || Cp)\n";
    for (int i = 0; i < 2000; ++i) {
        // Equal ratios between points: 4000 to the power 0 up to 1 gives 10 Hz to 40 kHz, each
        // point about 0.4 % above the one before. The divisor is a double because i / 1999 in
        // integers would be 0 until the last point.
        double hz = 10 * std::pow(4000.0, i / 1999.0);
        complex z = models.at(role).impedance(hz);
        out << printed("%.10g %.10g %.10g\n", hz, std::abs(z), std::arg(z) * 180 / pi);
    }
    // The stream closes as the function returns, so the file is complete before the program is
    // started to read it.
    return path.string();
}

double spice_value(const DesignValues& values, const char* part)
{
    double value = values[part];
    // Design values are in uF and mH, SPICE wants farads and henries; a resistor stays in ohms. An
    // L of 0.51 becomes 0.00051.
    return part[0] == 'C' ? value * 1e-6 : part[0] == 'L' ? value * 1e-3 : value;
}

// The crossover's netlist with each driver as its model; node names as the network describes them.
std::string netlist(const Design& design, const DesignValues& values)
{
    // SPICE takes the first line as a title, so it must not hold a part. A source of 1 V makes
    // each solved voltage the ratio to the input as well.
    std::string text = "crossover with driver models\nV1 in 0 AC 1\n";
    for (const NetworkPart& part : design.network->parts)
        text += printed("%s %s %s %.12g\n", part.name, part.a, part.b, spice_value(values, part.name));
    for (const DriverPlace& driver : design.network->drivers) {
        const DriverModel& m = models.at(role_name(driver.role));
        std::string r = role_name(driver.role);
        // Re runs from the plus terminal to node _1, Le from there to _2, and the three resonance
        // parts lie side by side from _2 to the minus terminal. The role in each name keeps
        // several drivers apart, and the first letter tells SPICE the kind of part.
        text += printed("Re_%s %s %s_1 %.12g\n", r.c_str(), driver.plus, r.c_str(), m.re);
        text += printed("Le_%s %s_1 %s_2 %.12g\n", r.c_str(), r.c_str(), r.c_str(), m.le);
        for (auto [name, value] : {std::pair{"Rp", m.rp}, {"Lp", m.lp}, {"Cp", m.cp}})
            text += printed("%s_%s %s_2 %s %.12g\n", name, r.c_str(), r.c_str(), driver.minus, value);
    }
    return text + ".end\n";
}

// The voltages of the drivers' terminals and the source's current, solved by ngspice.
NgspiceSolution run_ngspice(const Design& design, const DesignValues& values)
{
    std::vector<std::string> vectors = {"i(v1)"};
    for (const DriverPlace& driver : design.network->drivers)
        for (const char* node : {driver.plus, driver.minus})
            if (std::string(node) != "0")
                vectors.push_back("v(" + std::string(node) + ")");
    return solve_in_ngspice(netlist(design, values), vectors);
}

nlohmann::json json_of(const std::string& arguments)
{
    BinaryRun run = run_tarrowby(arguments);
    EXPECT_EQ(run.status, 0) << arguments << ": " << run.err;
    // EXPECT_EQ does not stop the test, so a failed run is replaced by an empty object. It has no
    // frequencies, and the size check in the test then ends it.
    return nlohmann::json::parse(run.status == 0 ? run.out : "{}");
}

// The result refers into the given document, which must outlive it. A missing curve throws, which
// fails the test.
const nlohmann::json& curve_named(const nlohmann::json& curves, const std::string& name)
{
    for (const nlohmann::json& curve : curves)
        if (curve["name"] == name)
            return curve;
    throw std::out_of_range(name);
}

// The remainder brings the difference into -180 to 180 degrees: 179.9 against -179.9 is 0.2 apart,
// not 359.8.
double degrees_between(complex a, double degrees) { return std::remainder(std::arg(a) * 180 / pi - degrees, 360); }

// Keeps the largest deviation met over all curves and frequencies, so one check at the end covers
// them all.
struct Agreement {
    double db = 0, percent = 0, degrees = 0;

    void level(complex expected, double got_db, double got_degrees)
    {
        db = std::max(db, std::abs(db_of(expected) - got_db));
        degrees = std::max(degrees, std::abs(degrees_between(expected, got_degrees)));
    }
    void impedance(complex expected, double got_ohms, double got_degrees)
    {
        // Relative to the model: 8.008 ohms where 8 are expected counts as 0.1 %.
        percent = std::max(percent, std::abs(got_ohms / std::abs(expected) - 1) * 100);
        degrees = std::max(degrees, std::abs(degrees_between(expected, got_degrees)));
    }
    static double db_of(complex v) { return 20 * std::log10(std::abs(v)); }
};

struct OracleCase {
    char key;
    std::vector<float> entries;
};

// GoogleTest finds this by the argument's type, so it has to stay in the same namespace as
// OracleCase.
void PrintTo(const OracleCase& c, std::ostream* os) { *os << "design " << c.key; }

class SpiceOracle : public ::testing::TestWithParam<OracleCase> {};

TEST_P(SpiceOracle, MeasuredImpedanceGivesTheVoltagesSumAndLoadOfTheModel)
{
    const Design& design = *find_design(GetParam().key);
    DesignValues values = compute_design(design, GetParam().entries);
    NgspiceSolution spice = run_ngspice(design, values);

    std::string arguments = "--response --json";
    // The program measures from files of the same models that the netlist contains, so only the
    // two ways of calculating can differ.
    for (const DriverPlace& driver : design.network->drivers)
        arguments += std::string(" --zma ") + role_name(driver.role) + "=" + write_zma(role_name(driver.role));
    arguments += std::string(" ") + design.key;
    for (float entry : GetParam().entries)
        arguments += printed(" %g", entry);
    nlohmann::json json = json_of(arguments);
    const nlohmann::json& hz = json["frequencies"];
    // Has to be fatal: the loop below uses one index for both lists.
    ASSERT_EQ(hz.size(), spice.hz.size());

    Agreement voltages, load;
    // A full-range driver has no crossover voltages to compare. For such a design the loop checks
    // the impedance with the network and that of the bare driver, and the voltage deviations stay
    // 0.
    bool crossover = design.network->drivers[0].pass != Pass::full;
    for (std::size_t i = 0; i < spice.hz.size(); ++i) {
        ASSERT_NEAR(hz[i].get<double>() / spice.hz[i], 1, 1e-6);
        // SPICE counts a source's current as flowing into its plus terminal, so a source that
        // delivers power shows a negative one. At 1 V, -0.125 A gives -1 / -0.125 = 8 ohms.
        complex input = -1.0 / spice.at("i(v1)", i);
        if (!crossover) {
            const nlohmann::json& with_network = curve_named(json["curves"], "with network");
            load.impedance(input, with_network["ohms"][i], with_network["phase_deg"][i]);
            const nlohmann::json& driver = curve_named(json["curves"], "driver");
            complex model = models.at("driver").impedance(spice.hz[i]);
            load.impedance(model, driver["ohms"][i], driver["phase_deg"][i]);
            continue;
        }
        complex sum = 0;
        for (const DriverPlace& driver : design.network->drivers) {
            // Taken from plus to minus, so a driver connected the other way round enters the sum
            // with its sign reversed.
            complex v = spice.voltage(driver.plus, i) - spice.voltage(driver.minus, i);
            const nlohmann::json& curve = curve_named(json["curves"], role_name(driver.role));
            voltages.level(v, curve["db"][i], curve["phase_deg"][i]);
            sum += v;
        }
        const nlohmann::json& sum_curve = curve_named(json["curves"], "sum");
        voltages.level(sum, sum_curve["db"][i], sum_curve["phase_deg"][i]);
        const nlohmann::json& amplifier = curve_named(json["amplifier_load"], "amplifier load");
        load.impedance(input, amplifier["ohms"][i], amplifier["phase_deg"][i]);
    }
    // Recorded before the limits are checked, so the test report shows how close the agreement is
    // even when everything passes.
    RecordProperty("voltage_db", printed("%.5f", voltages.db));
    RecordProperty("voltage_degrees", printed("%.5f", voltages.degrees));
    RecordProperty("load_percent", printed("%.5f", load.percent));
    RecordProperty("load_degrees", printed("%.5f", load.degrees));
    EXPECT_LT(voltages.db, 0.01);
    EXPECT_LT(voltages.degrees, 0.1);
    EXPECT_LT(load.percent, 0.1);
    EXPECT_LT(load.degrees, 0.1);
    // An empty name gives the folder with a trailing separator, and the parent of that path is the
    // folder itself.
    std::filesystem::remove_all(scratch("").parent_path());
}

INSTANTIATE_TEST_SUITE_P(Crossovers, SpiceOracle,
                         ::testing::Values(OracleCase{'3', {2500, 8, 8}}, OracleCase{'5', {2500, 6, 8}},
                                           OracleCase{'2', {350, 6, 8, 4}}, OracleCase{'8', {350, 6, 8, 4}},
                                           OracleCase{'n', {35, 8}}, OracleCase{'r', {6.3f, 0.45f, 3.1f, 35}}),
                         [](const auto& info) { return std::string("Design") + info.param.key; });
}

}  // namespace tarrowby
