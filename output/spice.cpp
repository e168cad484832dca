#include "output/spice.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <stdexcept>

#include "analysis/networks.h"
#include "output/network_title.h"
#include "types/printed.h"

namespace tarrowby {

namespace {
void check_value(const std::string& name, double value)
{
    if (!(value > 0 && std::isfinite(value)))
        throw std::domain_error(name + " is " + printed("%g", value) + ", not a positive finite value");
}

// The scale factor of a component's unit: its value stays the number the
// schematic prints from ("0.76394m" for 0.76394 mH).
const char* unit_suffix(const std::string& unit)
{
    if (unit == "uF")
        return "u";
    if (unit == "mH")
        return "m";
    if (unit == "ohms")
        return "";
    throw std::logic_error("a part in " + unit + " has no SPICE scale factor");
}

const Quantity& component(const DesignValues& values, const std::string& name)
{
    for (const Quantity& quantity : values.components)
        if (quantity.name == name)
            return quantity;
    throw std::logic_error("the network names a part the design does not have: " + name);
}

std::string title(const NetworkTitle& network, const DesignValues& values, const PreferredChoice* preferred)
{
    std::string parts = preferred ? printed(" with %s parts", series_name(preferred->series)) : "";
    return network.spice_title(values) + parts + "\n";
}

std::string input_comments(const Design& design, const DesignValues& values)
{
    std::string text;
    for (std::size_t i = 0; i < design.entries.size() && i < values.inputs.size(); ++i) {
        const Entry& entry = design.entries[i];
        std::string value = printed("%g", static_cast<double>(values.inputs[i].value));
        if (*entry.unit)
            value += std::string(" ") + entry.unit;
        text += printed("* %s = %s (%s)\n", entry.name, value.c_str(), entry.description);
    }
    return text;
}

// A part at its value; with preferred values, at its preferred one with the
// exact value in a comment, or its own where it has none.
std::string part_line(const NetworkPart& part, const std::string& a, const DesignValues& values,
                      const PreferredChoice* preferred)
{
    const Quantity& exact = component(values, part.name);
    check_value(part.name, exact.value);
    const char* suffix = unit_suffix(exact.unit);
    std::string exact_text = printed("%.9g%s", static_cast<double>(exact.value), suffix);
    std::string line = printed("%s %s %s ", part.name, a.c_str(), part.b);
    if (!preferred)
        return line + exact_text + "\n";
    auto number = preferred->numbers.find(part.name);
    if (number == preferred->numbers.end())
        return line + exact_text + (exact.as_set ? " ; as set\n" : " ; kept\n");
    // The preferred value as the series lists it, not as the float it is stored in.
    return line + preferred_text(number->second) + suffix + " ; exact " + exact_text + "\n";
}

// SPICE's scale factors from femto to mega, by engineering exponent. Not
// "g" and "t": not every reader takes them (ours does not), and 5 GOhm reads
// back everywhere as "5000meg".
const char* const scale_factors[] = {"f", "p", "n", "u", "m", "", "k", "meg"};
constexpr int lowest_exponent = -15, highest_exponent = 6;

int engineering_exponent(double value)
{
    int exponent = value == 0 ? 0 : static_cast<int>(std::floor(std::log10(std::abs(value)) / 3)) * 3;
    return std::max(lowest_exponent, std::min(highest_exponent, exponent));
}

const char* scale_factor(int exponent) { return scale_factors[(exponent - lowest_exponent) / 3]; }

// A value in SPICE's notation to 9 significant digits: the number, then the
// scale factor of its engineering exponent ("699.999975u", "43.4000011").
std::string spice_number(double value)
{
    int exponent = engineering_exponent(value);
    return printed("%.9g", value / std::pow(10.0, exponent)) + scale_factor(exponent);
}

// A value stored as a float in SPICE's notation, in the fewest digits that
// read back as that float ("450m" for the float of 0.45).
std::string spice_float(double value)
{
    int exponent = engineering_exponent(value);
    // The float's fewest digits that read back as it ("4.5e-01"), then the
    // point moved by the exponent in the decimal text itself.
    float stored = static_cast<float>(value);
    std::string text;
    for (int digits = 1; digits <= 9; ++digits) {
        text = printed("%.*e", digits - 1, static_cast<double>(stored));
        if (static_cast<float>(std::strtod(text.c_str(), nullptr)) == stored)
            break;
    }
    std::size_t e = text.find('e');
    int power = std::stoi(text.substr(e + 1)) - exponent;
    std::string mantissa = text.substr(0, e);
    mantissa.erase(std::remove(mantissa.begin(), mantissa.end(), '.'), mantissa.end());
    bool negative = mantissa[0] == '-';
    if (negative)
        mantissa.erase(0, 1);
    // mantissa is d1 d2 ... with the point after d1, so after 1 + power digits.
    int point = 1 + power;
    while (static_cast<int>(mantissa.size()) < point)
        mantissa += '0';
    if (point <= 0) {
        mantissa = std::string(static_cast<std::size_t>(1 - point), '0').append(mantissa);
        point = 1;
    }
    std::string number = mantissa.substr(0, static_cast<std::size_t>(point));
    std::string fraction = mantissa.substr(static_cast<std::size_t>(point));
    return (negative ? "-" : "") + number + (fraction.empty() ? "" : "." + fraction) + scale_factor(exponent);
}

// V(a,b) as a SPICE expression, ground left out.
std::string voltage_between(const std::string& plus, const std::string& minus)
{
    if (minus == amplifier_minus)
        return "V(" + plus + ")";
    if (plus == amplifier_minus)
        return "-V(" + minus + ")";
    return "V(" + plus + "," + minus + ")";
}

std::string lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The names already taken, as SPICE compares them: without case. A name
// the netlist adds takes `_2`, `_3` ... after it where the network has it
// already (a netlist of the builder's own may hold "RL1" or a node "sum").
class Names {
public:
    void take(const std::string& name) { taken_.insert(lower(name)); }

    std::string unique(const std::string& name)
    {
        std::string chosen = name;
        for (int n = 2; taken_.contains(lower(chosen)); ++n)
            chosen = name + "_" + std::to_string(n);
        take(chosen);
        return chosen;
    }

private:
    std::set<std::string> taken_;
};

// The names of the network's nodes and of its elements.
struct NetworkNames {
    Names nodes, elements;
};

NetworkNames names_of(const Design& design, const DesignValues& values)
{
    NetworkNames names;
    names.elements.take("Vin");
    names.elements.take("Bsum");
    for (const NetworkPart& part : design.network->parts) {
        names.nodes.take(part.a);
        names.nodes.take(part.b);
        names.elements.take(part.name);
    }
    for (const DriverPlace& driver : design.network->drivers)
        for (const ModelElement& element : driver_model(driver, values)) {
            names.nodes.take(element.a);
            names.nodes.take(element.b);
            names.elements.take(element.name);
        }
    return names;
}

// The parts, a coil with a resistance as the resistor R<coil> from the coil's
// first node to a node of its own, "<coil>_dcr", and the coil from there on,
// as the response builds it.
// A part left out: a wire between its nodes, or nothing in its place.
std::string left_out_line(const NetworkPart& part, LeftOut left_out, NetworkNames& names)
{
    if (left_out == LeftOut::open)
        return printed("* %s left out: an open\n", part.name);
    std::string wire = names.elements.unique(std::string("R") + part.name + "_wire");
    return printed("* %s left out: a wire, %s\n%s %s %s 1u\n", part.name, wire.c_str(), wire.c_str(), part.a, part.b);
}

std::string parts(const Design& design, const DesignValues& values, const PreferredChoice* preferred,
                  const CoilResistance& resistance, NetworkNames& names, const std::map<std::string, LeftOut>& left_out)
{
    std::map<std::string, double> coils;
    for (const auto& [name, ohms] : coil_resistances(design, preferred ? preferred->values : values, resistance))
        coils[name] = ohms;
    std::string text;
    for (const NetworkPart& part : design.network->parts) {
        if (auto out = left_out.find(part.name); out != left_out.end()) {
            text += left_out_line(part, out->second, names);
            continue;
        }
        std::string a = part.a;
        if (auto coil = coils.find(part.name); coil != coils.end()) {
            std::string resistor = names.elements.unique("R" + coil->first);
            std::string between = names.nodes.unique(coil->first + "_dcr");
            check_value(resistor, coil->second);
            text += resistor + " " + a + " " + between + " " + spice_float(coil->second) + "\n";
            a = between;
        }
        text += part_line(part, a, values, preferred);
    }
    return text;
}

std::string drivers(const Design& design, const DesignValues& values, NetworkNames& names)
{
    std::string text, sum;
    for (const DriverPlace& driver : design.network->drivers) {
        std::vector<ModelElement> model = driver_model(driver, values);
        if (model.empty()) {
            text += printed("* %s: no model; the network alone across the source\n", role_name(driver.role));
            continue;
        }
        text +=
            printed("* %s (%s), + terminal at node %s\n", role_name(driver.role), pass_name(driver.pass), driver.plus);
        for (const ModelElement& element : model) {
            check_value(element.name, element.value);
            text += element.name + " " + element.a + " " + element.b + " " + spice_number(element.value) + "\n";
        }
        if (driver.pass == Pass::full)
            continue;
        std::string term = voltage_between(driver.plus, driver.minus);
        sum += sum.empty() || term[0] == '-' ? term : "+" + term;
    }
    if (sum.empty())
        return text;
    std::string node = names.nodes.unique("sum");
    std::string at = node == "sum" ? "" : " (node " + node + ")";
    return text + "* the acoustic sum" + at + ": every driver's voltage from its + terminal to its - terminal\nBsum " +
           node + " 0 V=" + sum + "\n";
}

// SPICE programs read ASCII: a byte of another character, from a title or a
// name read as Latin-1 or UTF-8, is written as _xHH, so that names stay apart.
std::string ascii(const std::string& text)
{
    std::string out;
    for (char c : text)
        out +=
            static_cast<unsigned char>(c) < 0x80 ? std::string(1, c) : printed("_x%02x", static_cast<unsigned char>(c));
    return out;
}
}

std::string spice_netlist(const NetworkTitle& network, const Design& design, const DesignValues& values,
                          const PreferredChoice* preferred, const CoilResistance& resistance,
                          const std::vector<std::string>& notes, const std::map<std::string, LeftOut>& left_out)
{
    std::string text = title(network, values, preferred) + input_comments(design, values);
    for (const std::string& note : notes)
        text.append("* ").append(note).append("\n");
    if (preferred)
        text += printed("* the parts as %s preferred values, the exact value beside each\n",
                        series_name(preferred->series));
    NetworkNames names = names_of(design, values);
    text += "Vin in 0 DC 0 AC 1\n";
    text += parts(design, values, preferred, resistance, names, left_out);
    text += drivers(design, values, names);
    // The response's own grid: 24 points an octave from 20 Hz (the last just below 20 kHz).
    return ascii(text + ".ac oct 24 20 20k\n.end\n");
}

std::string spice_netlist(const Design& design, const DesignValues& values, std::optional<Series> series,
                          const CoilResistance& resistance, const std::vector<std::string>& notes,
                          const std::map<std::string, LeftOut>& left_out)
{
    std::optional<PreferredChoice> nearest = series ? std::optional(nearest_choice(values, *series)) : std::nullopt;
    return spice_netlist(*design_title(design), design, values, nearest ? &*nearest : nullptr, resistance, notes,
                         left_out);
}

}  // namespace tarrowby
