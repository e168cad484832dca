#include "response/networks.h"

#include <cmath>
#include <numbers>
#include <stdexcept>

namespace {
double farads(const DesignValues& v, const char* name) { return static_cast<double>(v[name]) * 1e-6; }
double henries(const DesignValues& v, const char* name) { return static_cast<double>(v[name]) * 1e-3; }

enum class Place { series, shunt };

// One part of a ladder section, counted from the input terminals.
struct Step {
    Place place;
    Part part;
    const char* name;
};

Step series_c(const char* name) { return {Place::series, Part::capacitor, name}; }
Step series_l(const char* name) { return {Place::series, Part::inductor, name}; }
Step shunt_c(const char* name) { return {Place::shunt, Part::capacitor, name}; }
Step shunt_l(const char* name) { return {Place::shunt, Part::inductor, name}; }

struct Section {
    const char* driver;
    Pass pass;
    const char* impedance;  // the input that is its driver's nominal impedance
    bool reversed;          // drawn with - on the upper rail
    std::vector<Step> steps;
};

struct Crossover {
    char key;
    std::vector<Section> sections;
};

const std::vector<Crossover>& crossovers()
{
    static const std::vector<Crossover> table = {
        {'1',
         {{"tweeter", Pass::high, "Z_h", false, {series_c("C1")}},
          {"woofer", Pass::low, "Z_l", false, {series_l("L1")}}}},
        {'3',
         {{"tweeter", Pass::high, "Z_h", true, {series_c("C1"), shunt_l("L1")}},
          {"woofer", Pass::low, "Z_l", false, {series_l("L2"), shunt_c("C2")}}}},
        {'5',
         {{"tweeter", Pass::high, "Z_h", false, {series_c("C1"), shunt_l("L1"), series_c("C2")}},
          {"woofer", Pass::low, "Z_l", false, {series_l("L2"), shunt_c("C3"), series_l("L3")}}}},
        {'7',
         {{"tweeter", Pass::high, "Z_h", false, {series_c("C1"), shunt_l("L1"), series_c("C2"), shunt_l("L2")}},
          {"woofer", Pass::low, "Z_l", false, {series_l("L3"), shunt_c("C3"), series_l("L4"), shunt_c("C4")}}}},
        {'2',
         {{"tweeter", Pass::high, "Z_h", false, {series_c("C1")}},
          {"midrange", Pass::band, "Z_m", false, {series_l("L1"), series_c("C2")}},
          {"woofer", Pass::low, "Z_l", false, {series_l("L2")}}}},
        {'4',
         {{"tweeter", Pass::high, "Z_h", false, {series_c("C1"), shunt_l("L1")}},
          {"midrange", Pass::band, "Z_m", true, {series_c("C2"), shunt_l("L2"), series_l("L3"), shunt_c("C3")}},
          {"woofer", Pass::low, "Z_l", false, {series_l("L4"), shunt_c("C4")}}}},
        {'6',
         {{"tweeter", Pass::high, "Z_h", false, {series_c("C1"), shunt_l("L1"), series_c("C2")}},
          {"midrange",
           Pass::band,
           "Z_m",
           false,
           {series_l("L2"), shunt_c("C3"), series_l("L3"), series_c("C4"), shunt_l("L4"), series_c("C5")}},
          {"woofer", Pass::low, "Z_l", false, {series_l("L5"), shunt_c("C6"), series_l("L6")}}}},
        {'8',
         {{"tweeter", Pass::high, "Z_h", false, {series_c("C1"), shunt_l("L1"), series_c("C2"), shunt_l("L2")}},
          {"midrange",
           Pass::band,
           "Z_m",
           false,
           {series_c("C3"), shunt_l("L3"), series_c("C4"), shunt_l("L4"), series_l("L5"), shunt_c("C5"), series_l("L6"),
            shunt_c("C6")}},
          {"woofer", Pass::low, "Z_l", false, {series_l("L7"), shunt_c("C7"), series_l("L8"), shunt_c("C8")}}}},
    };
    return table;
}

double step_value(const Step& step, const DesignValues& v)
{
    return step.part == Part::capacitor ? farads(v, step.name) : henries(v, step.name);
}

DriverLoad add_section(Network& circuit, const Section& section, const DesignValues& v)
{
    int node = source;
    for (const Step& step : section.steps) {
        if (step.place == Place::series) {
            int next = circuit.add_node();
            circuit.add(step.part, node, next, step_value(step, v));
            node = next;
        } else {
            circuit.add(step.part, node, ground, step_value(step, v));
        }
    }
    circuit.add(Part::resistor, node, ground, v[section.impedance]);
    if (section.reversed)
        return {section.driver, section.pass, ground, node};
    return {section.driver, section.pass, node, ground};
}

void add_notch(Network& circuit, const DesignValues& v)
{
    int between_r_and_l = circuit.add_node();
    int between_l_and_c = circuit.add_node();
    circuit.add(Part::resistor, source, between_r_and_l, v["R1"]);
    circuit.add(Part::inductor, between_r_and_l, between_l_and_c, henries(v, "L1"));
    circuit.add(Part::capacitor, between_l_and_c, ground, farads(v, "C1"));
}
}

const char* pass_name(Pass pass)
{
    switch (pass) {
    case Pass::high: return "high-pass";
    case Pass::band: return "band-pass";
    case Pass::low: return "low-pass";
    }
    return "";
}

CrossoverNetwork crossover_network(const Design& design, const DesignValues& values)
{
    for (const Crossover& crossover : crossovers()) {
        if (crossover.key != design.key)
            continue;
        CrossoverNetwork network;
        for (const Section& section : crossover.sections)
            network.drivers.push_back(add_section(network.circuit, section, values));
        return network;
    }
    throw std::invalid_argument(std::string("design ") + design.key + " is not a crossover");
}

Network leveling_network(const DesignValues& values, bool with_branch)
{
    Network circuit;
    int coil = circuit.add_node();
    circuit.add(Part::resistor, source, coil, values["Re"]);
    circuit.add(Part::inductor, coil, ground, values["Le_H"]);
    if (with_branch) {
        int between = circuit.add_node();
        circuit.add(Part::resistor, source, between, values["R1"]);
        circuit.add(Part::capacitor, between, ground, farads(values, "C1"));
    }
    return circuit;
}

Network notch_driver_network(const DesignValues& values, bool with_notch)
{
    double re = values["Re"], qes = values["Qes"], qms = values["Qms"], fs = values["Fs"];
    double cmes = qes / (2 * std::numbers::pi * fs * re);
    double lces = re / (2 * std::numbers::pi * fs * qes);
    Network circuit;
    int motional = circuit.add_node();
    circuit.add(Part::resistor, source, motional, re);
    circuit.add(Part::resistor, motional, ground, re * qms / qes);
    circuit.add(Part::inductor, motional, ground, lces);
    circuit.add(Part::capacitor, motional, ground, cmes);
    if (with_notch)
        add_notch(circuit, values);
    return circuit;
}

Network notch_network(const DesignValues& values)
{
    Network circuit;
    add_notch(circuit, values);
    return circuit;
}

double notch_tuning_hz(const DesignValues& values)
{
    return 1 / (2 * std::numbers::pi * std::sqrt(henries(values, "L1") * farads(values, "C1")));
}
