// The SPICE netlist of every design, solved by ngspice: its driver voltages,
// their sum and the input impedance against the program's response.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <numbers>
#include <random>
#include <sstream>

#include "analysis/response.h"
#include "design/designs.h"
#include "output/spice.h"
#include "tests/ngspice.h"
#include "tests/run_binary.h"
#include "tests/screen_fixture.h"
#include "tests/worked_examples.h"
#include "types/printed.h"

namespace tarrowby {

namespace {
using complex = std::complex<double>;

// One parameter of the suite. An empty series means the computed part values as they are, a set
// one the values of that series. netlist_cases and IsWhatTheCommandLinePrints fill the fields by
// position, so a new field belongs at the end with a default.
struct NetlistCase {
    char key;
    std::vector<std::string> entries;  // as typed
    std::optional<Series> series;
    bool coil_resistance = false;  // every coil 0.3 ohms per mH
};

// No coil is given a resistance by name; the second member is the rule for all coils, and 0 leaves
// them ideal. The 0.3 has to stay equal to the --dcr-per-mh=0.3 that IsWhatTheCommandLinePrints
// passes, or the two netlists there differ.
CoilResistance resistance_of(const NetlistCase& c) { return {{}, c.coil_resistance ? 0.3 : 0.0}; }

// Key and entries joined by blanks, as in "3 2500 6 8 DCR". Besides naming tests and failures it
// serves as the command line's arguments when series and resistance are unset, so the separators
// can't change freely.
std::string case_label(const NetlistCase& c)
{
    std::string label(1, c.key);
    for (const std::string& entry : c.entries)
        label += " " + entry;
    if (c.series)
        label += " " + std::string(series_name(*c.series));
    return c.coil_resistance ? label + " DCR" : label;
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// NetlistCase; without it a failure would show the parameter as raw bytes.
void PrintTo(const NetlistCase& c, std::ostream* os) { *os << case_label(c); }

// Converts the typed text itself, so that the library and the binary, which is given the same
// text, start from the same entries. The key must be that of a design, since the result of
// find_design is dereferenced unchecked.
DesignValues values_of(const NetlistCase& c)
{
    std::vector<float> entries;
    for (const std::string& entry : c.entries)
        entries.push_back(entry_value(entry));
    return compute_design(*find_design(c.key), entries);
}

// Entries a builder might type, each within its field: as many decimals as fit.
std::string random_entry(const Entry& entry, std::mt19937& random)
{
    auto uniform = [&random](double low, double high) { return std::uniform_real_distribution(low, high)(random); };
    // Drops one decimal at a time until the text fits the field: 12.34 in a field of 4 is first
    // "12.34", then "12.3". At 0 decimals it stops and returns the text whatever its length.
    auto typed = [&entry](double value, int decimals) {
        std::string text = printed("%.*f", decimals, value);
        while (text.size() > static_cast<std::size_t>(entry.field_length) && decimals > 0)
            text = printed("%.*f", --decimals, value);
        return text;
    };
    std::string name = entry.name;
    // Drawn evenly in the logarithm, so each octave is equally likely. Drawn evenly in hertz,
    // about half of the values would fall in the top octave, above 8 kHz.
    if (name == "f_c")
        return typed(std::exp(uniform(std::log(40.0), std::log(16000.0))), 0);
    if (name == "f_lo")
        return typed(std::exp(uniform(std::log(60.0), std::log(1500.0))), 0);
    if (name == "Fs")
        return typed(uniform(15, 150), 1);
    if (name == "Le")
        return typed(uniform(0.05, 3), 2);
    if (name == "Qes")
        return typed(uniform(0.2, 1.5), 2);
    if (name == "Qms")
        return typed(uniform(1, 12), 1);
    // An entry whose name matches none of the above lands here too, so a new kind of entry needs
    // its own branch unless 2 to 16 suits it.
    return typed(uniform(2, 16), 1);  // impedances and Re
}

std::vector<NetlistCase> netlist_cases()
{
    std::vector<NetlistCase> cases;
    // The fixed seed repeats the same draws on each run of a build. All random entries come from
    // this one sequence, so an added draw changes the ones after it, and an added case shifts the
    // index in later test names.
    std::mt19937 random(18);
    for (const WorkedExample& example : worked_examples()) {
        // Four cases with the example's own entries, computed or E12 parts, each with ideal and
        // with resistive coils, then three with random entries: seven cases per example.
        cases.push_back({example.menu_key, example.entries, std::nullopt});
        cases.push_back({example.menu_key, example.entries, Series::e12});
        cases.push_back({example.menu_key, example.entries, std::nullopt, true});
        cases.push_back({example.menu_key, example.entries, Series::e12, true});
        for (int draw = 0; draw < 3; ++draw) {
            NetlistCase c{example.menu_key, {}, std::nullopt};
            for (const Entry& entry : find_design(example.menu_key)->entries)
                c.entries.push_back(random_entry(entry, random));
            // The third draw takes E12 parts and the first two the computed ones; the random cases
            // all keep ideal coils.
            if (draw == 2)
                c.series = Series::e12;
            cases.push_back(c);
        }
    }
    return cases;
}

// The largest disagreement seen over every netlist, for the record.
struct Disagreement {
    // Levels and impedances share the degrees; the dB come from expect_level alone and the
    // percentage from expect_impedance alone.
    double db = 0, degrees = 0, percent = 0;
    int netlists = 0;
    // Runs when the program ends, because the one object has static storage. Nothing is printed if
    // no case of AgreesWithTheResponseAtEveryFrequency ran, since only that test counts netlists.
    ~Disagreement()
    {
        if (netlists > 0)
            std::printf("largest disagreement with ngspice over %d netlists: %.3g dB, %.3g degrees, %.3g %%\n",
                        netlists, db, degrees, percent);
    }
};
Disagreement largest;

double phase_difference(complex a, complex b) { return std::abs(std::arg(a / b)) * 180 / std::numbers::pi; }

// For curves whose magnitude is in dB. The source is 1 V, so a voltage from ngspice is already the
// gain: 0.5 V is -6.02 dB. The record is updated before the checks, so it includes disagreements
// that fail.
void expect_level(const Curve& curve, std::size_t i, complex spice, const std::string& what)
{
    double db = 20 * std::log10(std::abs(spice)) - curve.magnitude[i];
    double degrees = phase_difference(spice, std::polar(1.0, curve.phase_deg[i] * std::numbers::pi / 180));
    largest.db = std::max(largest.db, std::abs(db));
    largest.degrees = std::max(largest.degrees, degrees);
    // 0.001 dB is about 0.0115 % of the voltage.
    EXPECT_LT(std::abs(db), 0.001) << what;
    EXPECT_LT(degrees, 0.01) << what;
}

void expect_impedance(const Curve& curve, std::size_t i, complex spice, const std::string& what)
{
    double percent = std::abs(std::abs(spice) / curve.magnitude[i] - 1) * 100;
    double degrees = phase_difference(spice, std::polar(1.0, curve.phase_deg[i] * std::numbers::pi / 180));
    largest.percent = std::max(largest.percent, percent);
    largest.degrees = std::max(largest.degrees, degrees);
    EXPECT_LT(percent, 0.001) << what;
    EXPECT_LT(degrees, 0.01) << what;
}

// The pointers lead into the response, which must outlive them. Its order is kept, and the tests
// rely on that: the drivers' curves come first, in the order of the network's drivers, and the sum
// or the input impedance is last.
std::vector<const Curve*> curves_of(const Response& response, bool preferred)
{
    std::vector<const Curve*> curves;
    for (const Curve& curve : response.curves)
        if (curve.preferred == preferred)
            curves.push_back(&curve);
    return curves;
}

// The second node of the netlist's element of that name.
std::string second_node(const std::string& netlist, const std::string& name)
{
    // The newline and the blank around the name keep it from matching inside a comment or a longer
    // name. The element must be present, so the caller searches for the same text first.
    std::size_t at = netlist.find("\n" + name + " ");
    std::istringstream line(netlist.substr(at + 1, netlist.find('\n', at + 1) - at - 1));
    std::string element, a, b;
    line >> element >> a >> b;
    return b;
}

class NetlistInNgspice : public ::testing::TestWithParam<NetlistCase> {};

TEST_P(NetlistInNgspice, AgreesWithTheResponseAtEveryFrequency)
{
    const NetlistCase& c = GetParam();
    const Design& design = *find_design(c.key);
    DesignValues values = values_of(c);
    // Netlist and response must get the same values, series and resistance, or they would describe
    // two different circuits.
    std::string netlist = spice_netlist(design, values, c.series, resistance_of(c));
    Response response = design_response(design, values, c.series, {}, {resistance_of(c), std::nullopt});
    std::vector<const Curve*> curves = curves_of(response, c.series.has_value());

    // Every node a driver's terminal or its model's resistor Re touches, then the sum.
    std::vector<std::string> vectors{"i(vin)"};
    // Gives a node's index in vectors, adding it on first use, and -1 for ground, which is not
    // asked for. Indexes stay valid while the vector grows; pointers or iterators into it would
    // not.
    auto vector_of = [&vectors](const std::string& node) -> int {
        if (node == "0")
            return -1;
        std::string name = "v(" + node + ")";
        auto at = std::find(vectors.begin(), vectors.end(), name);
        if (at == vectors.end())
            at = vectors.insert(vectors.end(), name);
        return static_cast<int>(at - vectors.begin());
    };
    int in = vector_of("in");
    std::vector<std::pair<int, int>> terminals;
    for (const DriverPlace& driver : design.network->drivers)
        terminals.push_back({vector_of(driver.plus), vector_of(driver.minus)});
    bool crossover = !analyses_impedance(design);
    int sum = crossover ? vector_of("sum") : -1;
    // An element starts its line, so the newline finds the resistor itself. Designs without a
    // driver model have none, and inside_re is then not used.
    bool modelled = netlist.find("\nRe ") != std::string::npos;
    int inside_re = modelled ? vector_of(second_node(netlist, "Re")) : -1;

    NgspiceSolution spice = solve_in_ngspice(netlist, vectors);
    ++largest.netlists;
    // Fatal, because the loop below indexes the curves by ngspice's points and both sweeps must
    // line up one to one.
    ASSERT_EQ(spice.hz.size(), response.frequencies.size());
    for (std::size_t i = 0; i < spice.hz.size(); ++i) {
        ASSERT_NEAR(spice.hz[i], response.frequencies[i], 1e-9 * spice.hz[i]);
        // Takes an index from vector_of, not a node number: v(0) is the source's current i(vin),
        // while ground is -1 and reads as 0 V.
        auto v = [&](int vector) {
            return vector < 0 ? complex(0) : spice.at(vectors[static_cast<std::size_t>(vector)], i);
        };
        std::string at = case_label(c) + " at " + std::to_string(spice.hz[i]) + " Hz: ";
        if (crossover) {
            // A driver need not have a terminal at ground, so its level is that of the difference
            // between its two nodes.
            for (std::size_t d = 0; d < terminals.size(); ++d)
                expect_level(*curves[d], i, v(terminals[d].first) - v(terminals[d].second), at + curves[d]->name);
            expect_level(*curves.back(), i, v(sum), at + "sum");
            continue;
        }
        // SPICE counts a source's current as flowing into its + terminal, hence the minus sign: 1
        // V across 8 ohms gives i(vin) = -0.125 A, and -1 / -0.125 = 8.
        complex input = -v(in) / v(0);  // the current that leaves the source's + terminal
        expect_impedance(*curves.back(), i, input, at + curves.back()->name);
        if (modelled) {
            // The driver alone: the voltage across it over the current through its Re.
            complex current = (v(in) - v(inside_re)) / static_cast<double>(values["Re"]);
            // Taken from the head of the unfiltered curves, so the driver is compared with the
            // same curve whether or not a series is set.
            expect_impedance(response.curves.front(), i, v(in) / current, at + "driver");
        }
    }
}

TEST_P(NetlistInNgspice, IsAsciiWithItsTitleSourceSweepAndEnd)
{
    const NetlistCase& c = GetParam();
    std::string netlist = spice_netlist(*find_design(c.key), values_of(c), c.series);
    // Where char is signed, bytes from 128 up are negative, so the lower bound refuses them; it
    // also refuses a NUL, and the upper bound DEL.
    EXPECT_TRUE(std::all_of(netlist.begin(), netlist.end(), [](char ch) { return ch > 0 && ch < 127; }));
    // SPICE takes the first line as the title whatever it holds, so an element written there would
    // be lost.
    EXPECT_NE(netlist.substr(0, netlist.find('\n')).find(find_design(c.key)->name), std::string::npos);
    EXPECT_NE(netlist.find("\nVin in 0 DC 0 AC 1\n"), std::string::npos);
    EXPECT_TRUE(netlist.ends_with("\n.ac oct 24 20 20k\n.end\n")) << netlist;
}

TEST_P(NetlistInNgspice, IsWhatTheCommandLinePrints)
{
    const NetlistCase& c = GetParam();
    std::string arguments =
        "--spice " + std::string(c.series ? "--parts=" + std::string(series_name(*c.series)) + " " : "");
    if (c.coil_resistance)
        arguments += "--dcr-per-mh=0.3 ";
    // Series and resistance are left out of this copy, since case_label would append them as
    // words; they were passed as flags above.
    arguments += case_label({c.key, c.entries, std::nullopt});
    BinaryRun run = run_tarrowby(arguments);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, spice_netlist(*find_design(c.key), values_of(c), c.series, resistance_of(c)));
}

// GoogleTest needs unique names of letters, digits and underscores; the index keeps them unique
// even if two cases share a label.
INSTANTIATE_TEST_SUITE_P(EveryDesign, NetlistInNgspice, ::testing::ValuesIn(netlist_cases()), [](const auto& info) {
    return case_name(case_label(info.param).c_str()) + "_" + std::to_string(info.index);
});

// A part a fit left out: a wire is a resistor of 1 micro-ohm between its
// nodes, an open is not there. ngspice's network is the program's with each
// part at the stand-in value the analysis gives it (a coil a million times
// smaller, a capacitor a million times smaller), to 0.001 dB.
TEST(Netlist, WritesAPartLeftOutAsAWireOrNotAtAll)
{
    const Design& design = *find_design('4');
    std::vector<float> entries{400, 6, 8, 8};
    DesignValues values = compute_design(design, entries);
    std::string netlist =
        spice_netlist(design, values, std::nullopt, {}, {}, {{"L3", LeftOut::wire}, {"C3", LeftOut::open}});
    EXPECT_NE(netlist.find("\n* L3 left out: a wire, RL3_wire\nRL3_wire m1 m2 1u\n"), std::string::npos) << netlist;
    EXPECT_NE(netlist.find("\n* C3 left out: an open\n"), std::string::npos) << netlist;
    EXPECT_EQ(netlist.find("\nC3 "), std::string::npos) << netlist;
    EXPECT_EQ(netlist.find("\nL3 "), std::string::npos) << netlist;

    // The shrunk parts act almost as the wire and the open do: at 20 kHz a 1 mH coil cut to 1 nH
    // has 0.13 milliohms, and a 20 uF capacitor cut to 20 pF about 400 kilohms.
    DesignValues stand_ins = values;
    for (Quantity& part : stand_ins.components)
        if (part.name == "L3" || part.name == "C3")
            part.value = static_cast<float>(part.value / 1e6);
    Response response = design_response(design, stand_ins);
    // Two places per driver, plus at 2d and minus at 2d + 1. Ground keeps its place as an empty
    // string so that the pairs stay aligned.
    std::vector<std::string> vectors;
    for (const DriverPlace& driver : design.network->drivers)
        for (const char* node : {driver.plus, driver.minus})
            vectors.push_back(std::string(node) == "0" ? "" : std::string("v(") + node + ")");
    // What ngspice is really asked for: the same names without ground's empty ones and without
    // repeats.
    std::vector<std::string> asked;
    for (const std::string& vector : vectors)
        if (!vector.empty() && std::find(asked.begin(), asked.end(), vector) == asked.end())
            asked.push_back(vector);
    asked.push_back("v(sum)");
    NgspiceSolution spice = solve_in_ngspice(netlist, asked);
    std::vector<const Curve*> curves = curves_of(response, false);
    ASSERT_EQ(spice.hz.size(), response.frequencies.size());
    for (std::size_t i = 0; i < spice.hz.size(); ++i) {
        auto v = [&](const std::string& vector) { return vector.empty() ? complex(0) : spice.at(vector, i); };
        for (std::size_t d = 0; d < design.network->drivers.size(); ++d)
            expect_level(*curves[d], i, v(vectors[2 * d]) - v(vectors[2 * d + 1]),
                         curves[d]->name + " at " + std::to_string(spice.hz[i]) + " Hz");
        expect_level(*curves.back(), i, v("v(sum)"), "sum at " + std::to_string(spice.hz[i]) + " Hz");
    }
}

TEST(Netlist, GivesACoilsResistanceAsAResistorNamedAfterItInSeriesWithIt)
{
    BinaryRun run = run_tarrowby("--spice --dcr L1=0.45 3 2500 6 8");
    EXPECT_EQ(run.status, 0) << run.err;
    // The resistor takes over the coil's first node t1 and the coil moves to the new node L1_dcr,
    // so the same current passes through both. L2, given no resistance, stays a single line.
    EXPECT_NE(
        run.out.find("\nC1 in t1 5.30666685u\nRL1 t1 L1_dcr 450m\nL1 L1_dcr 0 0.763920009m\nL2 in w1 1.01856005m\n"),
        std::string::npos)
        << run.out;
}
}

}  // namespace tarrowby
