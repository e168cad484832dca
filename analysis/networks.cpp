/*
 * Turns a design's named parts and drivers into the numbered circuit that the nodal solver works
 * on. design_network gives each node name a number, puts the parts in with their values in farads,
 * henries and ohms, and then each driver as its measured impedance or, without one, as the
 * elements of its model. Beside the circuit it records which element each part became and between
 * which nodes each driver sits, which is what Evaluator scales and reads. The smaller functions
 * answer questions from the same description and use the same unit conversion.
 */
#include "analysis/networks.h"

#include <cmath>
#include <map>
#include <numbers>
#include <stdexcept>

namespace tarrowby {

namespace {
// The kind of element a part is, by the first letter of its name.
ElementKind kind_of_part(const char* name)
{
    switch (name[0]) {
    case 'C': return ElementKind::capacitor;
    case 'L': return ElementKind::inductor;
    case 'R': return ElementKind::resistor;
    }
    // Any other first letter ends here, an empty name's terminating zero included.
    throw std::logic_error(std::string("a network part is not C, L or R: ") + name);
}

// The stored value in farads, henries or ohms.
double si_value(const DesignValues& values, const char* name)
{
    // Capacitors are stored in microfarads and coils in millihenries: a stored 4.7 comes out as
    // 4.7e-6 F or 4.7e-3 H.
    double value = values[name];
    switch (kind_of_part(name)) {
    case ElementKind::capacitor: return value * 1e-6;
    case ElementKind::inductor: return value * 1e-3;
    case ElementKind::resistor:
    case ElementKind::measured: return value;
    }
    return value;
}

// Node numbers for the description's node names, in order of first use.
class Nodes {
public:
    explicit Nodes(Network& circuit) : circuit_(circuit) {}
    int operator[](const std::string& name)
    {
        if (name == amplifier_minus)
            return ground;
        if (name == amplifier_plus)
            return source;
        // The 0 only holds the place: a new name gets the circuit's next number at once, the first
        // one 2, since 0 and 1 are the terminals. A known name keeps its number, which is what
        // joins elements together.
        auto [at, added] = numbers_.try_emplace(name, 0);
        if (added)
            at->second = circuit_.add_node();
        return at->second;
    }

private:
    // The circuit does the counting, so nodes added to it directly, as for a coil's resistance,
    // never clash with named ones. It must outlive this object.
    Network& circuit_;
    std::map<std::string, int> numbers_;
};

}

std::vector<ModelElement> driver_model(const DriverPlace& driver, const DesignValues& v)
{
    std::string plus = driver.plus, minus = driver.minus;
    switch (driver.model) {
    case DriverModel::nominal:
        return {{std::string("R") + role_name(driver.role), ElementKind::resistor, plus, minus, v[driver.impedance]}};
    case DriverModel::voice_coil: {
        // The role in the inner node's name keeps drivers of different roles from being joined
        // there.
        std::string coil = std::string(role_name(driver.role)) + "_coil";
        return {{"Re", ElementKind::resistor, plus, coil, v["Re"]},
                {"Le", ElementKind::inductor, coil, minus, v["Le_H"]}};
    }
    case DriverModel::resonance: {
        double re = v["Re"], qes = v["Qes"], qms = v["Qms"], fs = v["Fs"];
        // The motional branch is a parallel circuit tuned to fs. With re 6, qes 0.4, qms 4 and fs
        // 50, cmes is about 212 uF, lces about 47.7 mH and Res 60 ohms, so the impedance peaks at
        // 66 ohms at 50 Hz.
        double cmes = qes / (2 * std::numbers::pi * fs * re);
        double lces = re / (2 * std::numbers::pi * fs * qes);
        std::string motional = std::string(role_name(driver.role)) + "_motional";
        return {{"Re", ElementKind::resistor, plus, motional, re},
                {"Res", ElementKind::resistor, motional, minus, re * qms / qes},
                {"Lces", ElementKind::inductor, motional, minus, lces},
                {"Cmes", ElementKind::capacitor, motional, minus, cmes}};
    }
    case DriverModel::none: return {};
    }
    return {};
}

std::shared_ptr<const MeasuredCurve> file_of(const std::map<DriverRole, std::shared_ptr<const MeasuredCurve>>& files,
                                             DriverRole role)
{
    auto found = files.find(role);
    return found == files.end() ? nullptr : found->second;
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
        if (kind_of_part(part.name) == ElementKind::inductor)
            names.emplace_back(part.name);
    return names;
}

std::vector<std::pair<std::string, double>> coil_resistances(const Design& design, const DesignValues& values,
                                                             const CoilResistance& resistance)
{
    std::vector<std::pair<std::string, double>> coils;
    for (const std::string& name : coil_names(design)) {
        // A resistance given for the coil by name goes before the one per millihenry: at 0.5 ohms
        // per mH an unnamed 2 mH coil gets 1 ohm.
        auto named = resistance.ohms.find(name);
        // Stored as a float, as every part's value is, so that the netlist
        // that prints it reads back to the same network.
        double ohms = static_cast<float>(named != resistance.ohms.end()
                                             ? named->second
                                             : static_cast<long double>(resistance.ohms_per_mh) * values[name]);
        // A coil without resistance is left out, as the solver refuses a resistor of 0 ohms.
        if (ohms > 0)
            coils.emplace_back(name, ohms);
    }
    return coils;
}

DesignNetwork design_network(const Design& design, const DesignValues& values, Including including,
                             const DriverFiles& files, const CoilResistance& resistance)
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
                // The resistance goes in series on the coil's a side, through a node that has no
                // name and so cannot be reached by another part.
                int between = network.circuit.add_node();
                network.circuit.add(ElementKind::resistor, a, between, coil->second);
                a = between;
            }
            // Taken just before the part itself is added, so it points past any series resistor:
            // if the first part is a coil with resistance, the resistor is element 0 and this
            // entry is 1. Scaling the part later leaves its resistance alone.
            network.part_elements.push_back(network.circuit.elements.size());
            network.circuit.add(kind_of_part(part.name), a, b, si_value(values, part.name));
        }
    }
    if (including == Including::parts_only)
        return network;
    for (const DriverPlace& driver : design.network->drivers) {
        int plus = nodes[driver.plus], minus = nodes[driver.minus];
        // A measured impedance replaces the model altogether. With neither, the driver adds no
        // element but is still listed below, so its voltage can be read.
        if (auto measured = file_of(files.impedance, driver.role))
            network.circuit.add_measured(plus, minus, measured);
        else
            for (const ModelElement& element : driver_model(driver, values))
                network.circuit.add(element.kind, nodes[element.a], nodes[element.b], element.value);
        network.drivers.push_back(
            {driver.role, driver.pass, plus, minus, file_of(files.sound, driver.role), driver.effects});
    }
    return network;
}

std::vector<double> part_values(const Design& design, const DesignValues& values)
{
    // In the order of design_network's part_elements and by the same conversion, so
    // Evaluator::set_part_values can divide each entry by the built value.
    std::vector<double> si;
    for (const NetworkPart& part : design.network->parts)
        si.push_back(si_value(values, part.name));
    return si;
}

bool analyses_impedance(const Design& design)
{
    for (const DriverPlace& driver : design.network->drivers)
        if (driver.pass == Pass::full)
            return true;
    return false;
}

double series_resonance_hz(const Design& design, const DesignValues& values)
{
    // Zero stands for not found. Of several coils or capacitors the last one counts. For example,
    // 1 mH with 10 uF gives about 1592 Hz.
    double henries = 0, farads = 0;
    for (const NetworkPart& part : design.network->parts) {
        if (kind_of_part(part.name) == ElementKind::inductor)
            henries = si_value(values, part.name);
        else if (kind_of_part(part.name) == ElementKind::capacitor)
            farads = si_value(values, part.name);
    }
    if (henries == 0 || farads == 0)
        throw std::logic_error("a series resonance needs a coil and a capacitor");
    return 1 / (2 * std::numbers::pi * std::sqrt(henries * farads));
}

}  // namespace tarrowby
