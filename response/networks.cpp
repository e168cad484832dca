/*
 * Translates a design's description of its network, with its stored values, into a circuit that
 * can be analysed. Node names become numbers, parts become elements in SI units, and each driver
 * is replaced by the model its description asks for. Parts and drivers are numbered through the
 * same Nodes object, which is what joins a driver to the parts that feed it. The remaining
 * functions answer questions about the same description, such as its coils' resistances or its
 * series resonance.
 */
#include "response/networks.h"

#include <cmath>
#include <map>
#include <numbers>
#include <stdexcept>

namespace {
// The part a component is, by the first letter of its name.
Part part_named(const char* name)
{
    switch (name[0]) {
    case 'C': return Part::capacitor;
    case 'L': return Part::inductor;
    case 'R': return Part::resistor;
    }
    throw std::logic_error(std::string("a network part is not C, L or R: ") + name);
}

// The stored value in farads, henries or ohms.
double si_value(const DesignValues& values, const char* name)
{
    // Stored in uF, mH or ohms: 4.7 for a capacitor becomes 4.7e-6 F, and 0.5 for a coil becomes
    // 5e-4 H.
    double value = values[name];
    switch (part_named(name)) {
    case Part::capacitor: return value * 1e-6;
    case Part::inductor: return value * 1e-3;
    case Part::resistor: return value;
    }
    return value;
}

// Node numbers for the description's node names, in order of first use.
class Nodes {
public:
    // Holds a reference to the circuit and adds nodes to it, so it must not outlive it.
    explicit Nodes(Network& circuit) : circuit_(circuit) {}
    int operator[](const std::string& name)
    {
        if (name == amplifier_minus)
            return ground;
        if (name == amplifier_plus)
            return source;
        // The 0 is only a placeholder: a new name gets its number from add_node at once, and a
        // known name gives back the number it had. The amplifier's terminals never enter the map.
        auto [at, added] = numbers_.try_emplace(name, 0);
        if (added)
            at->second = circuit_.add_node();
        return at->second;
    }

private:
    Network& circuit_;
    std::map<std::string, int> numbers_;
};

void add_driver_model(Network& circuit, const DriverPlace& driver, const DesignValues& v, int plus, int minus)
{
    switch (driver.model) {
    case DriverModel::nominal: circuit.add(Part::resistor, plus, minus, v[driver.impedance]); return;
    case DriverModel::voice_coil: {
        int coil = circuit.add_node();
        circuit.add(Part::resistor, plus, coil, v["Re"]);
        // Passed on without scaling, unlike the network's own coils, which go through si_value.
        circuit.add(Part::inductor, coil, minus, v["Le_H"]);
        return;
    }
    case DriverModel::resonance: {
        // Re in series with a parallel circuit that resonates at Fs. With Re 6, Qes 0.4, Qms 4 and
        // Fs 40, cmes is about 265 uF, lces about 59.7 mH and the parallel resistor 60 ohms, so
        // the impedance peaks at 66 ohms.
        double re = v["Re"], qes = v["Qes"], qms = v["Qms"], fs = v["Fs"];
        double cmes = qes / (2 * std::numbers::pi * fs * re);
        double lces = re / (2 * std::numbers::pi * fs * qes);
        int motional = circuit.add_node();
        circuit.add(Part::resistor, plus, motional, re);
        circuit.add(Part::resistor, motional, minus, re * qms / qes);
        circuit.add(Part::inductor, motional, minus, lces);
        circuit.add(Part::capacitor, motional, minus, cmes);
        return;
    }
    // Adds no element, yet design_network still lists the driver with its two nodes.
    case DriverModel::none: return;
    }
}
}

const char* pass_name(Pass pass)
{
    switch (pass) {
    case Pass::high: return "high-pass";
    case Pass::band: return "band-pass";
    case Pass::low: return "low-pass";
    case Pass::full: return "full range";
    }
    return "";
}

std::vector<std::string> coil_names(const Design& design)
{
    std::vector<std::string> names;
    for (const NetworkPart& part : design.network->parts)
        if (part_named(part.name) == Part::inductor)
            names.emplace_back(part.name);
    return names;
}

std::vector<std::pair<std::string, double>> coil_resistances(const Design& design, const DesignValues& values,
                                                             const CoilResistance& resistance)
{
    std::vector<std::pair<std::string, double>> coils;
    for (const std::string& name : coil_names(design)) {
        // Ohms given for a coil by name win over the rate per mH. At 0.5 ohms per mH, a 1.2 mH
        // coil gets 0.6 ohms. A result of 0 leaves the coil out of the list, so naming it with 0
        // makes it ideal.
        auto named = resistance.ohms.find(name);
        double ohms = named != resistance.ohms.end() ? named->second : resistance.ohms_per_mh * values[name];
        if (ohms > 0)
            coils.emplace_back(name, ohms);
    }
    return coils;
}

DesignNetwork design_network(const Design& design, const DesignValues& values, Including including,
                             const CoilResistance& resistance)
{
    DesignNetwork network;
    Nodes nodes(network.circuit);
    if (including != Including::drivers_only) {
        std::map<std::string, double> coils;
        for (const auto& [name, ohms] : coil_resistances(design, values, resistance))
            coils[name] = ohms;
        for (const NetworkPart& part : design.network->parts) {
            int a = nodes[part.a], b = nodes[part.b];
            if (auto coil = coils.find(part.name); coil != coils.end()) {
                // The resistance goes between the part's first node and a new one, and the coil
                // then starts from the new node, so the two are in series between the nodes
                // described.
                int between = network.circuit.add_node();
                network.circuit.add(Part::resistor, a, between, coil->second);
                a = between;
            }
            // Noted after the coil's resistor and before the part, so the index is that of the
            // part itself: if the first part is a coil with resistance, its entry is 1 and not 0.
            network.part_elements.push_back(network.circuit.elements.size());
            network.circuit.add(part_named(part.name), a, b, si_value(values, part.name));
        }
    }
    if (including == Including::parts_only)
        return network;
    for (const DriverPlace& driver : design.network->drivers) {
        // The terminals keep the description's order, so a driver in reversed polarity needs no
        // special case here.
        int plus = nodes[driver.plus], minus = nodes[driver.minus];
        add_driver_model(network.circuit, driver, values, plus, minus);
        network.drivers.push_back({driver.role, driver.pass, plus, minus});
    }
    return network;
}

bool analyses_impedance(const Design& design)
{
    for (const DriverPlace& driver : design.network->drivers)
        if (driver.pass == Pass::full)
            return true;
    return false;
}

// Goes by the last coil and the last capacitor in the list, so it suits a network with one of
// each. Zero stands for not found. For 1 mH and 10 uF the result is about 1592 Hz.
double series_resonance_hz(const Design& design, const DesignValues& values)
{
    double henries = 0, farads = 0;
    for (const NetworkPart& part : design.network->parts) {
        if (part_named(part.name) == Part::inductor)
            henries = si_value(values, part.name);
        else if (part_named(part.name) == Part::capacitor)
            farads = si_value(values, part.name);
    }
    if (henries == 0 || farads == 0)
        throw std::logic_error("a series resonance needs a coil and a capacitor");
    return 1 / (2 * std::numbers::pi * std::sqrt(henries * farads));
}
