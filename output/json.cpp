/*
 * Builds the JSON document of a response, and marks preferred values on a list of components
 * passed in. response_json gives the keys in the order they are set, which ordered_json keeps, and
 * leaves out the loads, coils and tolerance when there are none. The summary is one object keyed
 * by name to which several lists contribute: some set a whole entry and others add fields to one,
 * so their order matters.
 */
#include "output/json.h"

#include "drivers/formats.h"

namespace tarrowby {

using json = nlohmann::ordered_json;

namespace {
// An absent frequency becomes null, so the key is there for each edge the section's kind has.
json optional_hz(const std::optional<double>& hz) { return hz ? json(*hz) : json(nullptr); }

json edges_json(const Edges& edges, Pass pass)
{
    json side = json::object();
    // A low pass has only an upper edge and a high pass only a lower one; any other kind gets
    // both.
    if (pass != Pass::low)
        side["lower"] = optional_hz(edges.lower_hz);
    if (pass != Pass::high)
        side["upper"] = optional_hz(edges.upper_hz);
    side["reached"] = edges.reached;
    return side;
}

json summary_json(const Response& response)
{
    json summary = json::object();
    bool spl = response.measure == Measure::sound_pressure;
    for (const SectionSummary& s : response.sections) {
        // Sets the whole entry, so it must come before the baffle steps, measurements and phases
        // below, which add to an entry that may have the same name.
        summary[s.name] = {{"pass", pass_name(s.pass)},
                           {"minus_3db_hz", edges_json(s.minus_3db, s.pass)},
                           {"minus_6db_hz", edges_json(s.minus_6db, s.pass)},
                           {"peak_db", s.peak_db},
                           {"peak_hz", s.peak_hz}};
        if (spl)
            summary[s.name][s.measured_sound ? "level_db_spl" : "level_db"] = s.level_db;
        if (s.coil_loss)
            summary[s.name]["coil_resistance"] = {{"loss_db", s.coil_loss->db}, {"at_hz", s.coil_loss->at_hz}};
    }
    // Adds to the section's entry where the role is also its name; otherwise operator[] makes a
    // new entry.
    for (const BaffleStep& step : response.baffle_steps)
        summary[step.role]["baffle_step_db"] = step.db;
    for (const SumSummary& s : response.sums) {
        summary[s.name] = {{"max_deviation_db", s.deviation_db}, {"at_hz", s.at_hz}};
        if (spl)
            summary[s.name]["level_db_spl"] = s.level_db;
    }
    for (const ImpedanceSummary& s : response.lowest_loads)
        summary[s.name] = {{"min_ohms", s.ohms}, {"at_hz", s.at_hz}};
    for (const MeasuredImpedance& m : response.measured_impedances) {
        json at = json::array();
        // A crossover with no measured value keeps its place, with null ohms.
        for (const auto& [hz, ohms] : m.at_crossovers)
            at.push_back({{"hz", hz}, {"ohms", ohms ? json(*ohms) : json(nullptr)}});
        summary[m.role][m.netlist_element.empty() ? "typed_ohms" : "netlist_ohms"] = m.typed_ohms;
        summary[m.role]["measured_ohms"] = at;
    }
    for (const DerivedPhase& d : response.derived_phases)
        summary[d.role][std::string(format_of(d.kind).name) + "_phase"] = "minimum phase";
    // The same field, s.ohms, is a lowest value when there is a notch tuning and a peak otherwise;
    // only the key tells the reader which.
    const char* extreme = response.notch_tuning_hz ? "min_ohms" : "peak_ohms";
    for (const ImpedanceSummary& s : response.impedances)
        summary[s.name] = {{extreme, s.ohms}, {"at_hz", s.at_hz}};
    if (response.notch_tuning_hz)
        summary["notch_tuning_hz"] = *response.notch_tuning_hz;
    if (!response.note.empty())
        summary["note"] = response.note;
    return summary;
}

json curves_json(const std::vector<Curve>& list, const char* magnitude)
{
    json curves = json::array();
    for (const Curve& curve : list) {
        curves.push_back({{"name", curve.name}, {magnitude, curve.magnitude}, {"phase_deg", curve.phase_deg}});
        // A preferred curve carries its baffle here too, unlike in the CSV's columns.
        if (!curve.baffle_db.empty()) {
            curves.back()["baffle_db"] = curve.baffle_db;
            curves.back()["baffle_phase_deg"] = curve.baffle_phase_deg;
        }
    }
    return curves;
}

json tolerance_json(const ToleranceBands& tolerance, Measure measure)
{
    // With a measure key of "db" these are "p5_db" and "p95_db", used for the curves and the
    // widest band alike.
    std::string p5 = std::string("p5_") + measure_key(measure), p95 = std::string("p95_") + measure_key(measure);
    json curves = json::array();
    for (const Band& band : tolerance.bands)
        curves.push_back({{"name", band.name}, {p5, band.p5}, {p95, band.p95}});
    const WidestBand& w = tolerance.widest;
    return {{"percent", tolerance.tolerance.percent},
            {"trials", tolerance.tolerance.trials},
            {"seed", tolerance.tolerance.seed},
            {"curves", curves},
            {"widest", {{"name", w.name}, {p5, w.p5}, {p95, w.p95}, {"at_hz", w.at_hz}}}};
}
}

json response_json(const Response& response)
{
    const char* magnitude = measure_key(response.measure);
    json out = {{"frequencies", response.frequencies},
                {"range_hz", {response.range_hz.first, response.range_hz.second}},
                {"curves", curves_json(response.curves, magnitude)}};
    if (!response.loads.empty())
        out["amplifier_load"] = curves_json(response.loads, "ohms");
    out["summary"] = summary_json(response);
    if (!response.coil_resistances.empty()) {
        json coils = json::array();
        for (const auto& [name, ohms] : response.coil_resistances)
            coils.push_back({{"name", name}, {"ohms", ohms}});
        out["coil_resistance"] = coils;
    }
    if (response.tolerance)
        out["tolerance"] = tolerance_json(*response.tolerance, response.measure);
    return out;
}

void add_preferred_parts(json& components, const std::vector<PreferredPart>& parts)
{
    // Matched by name: a component with no such part stays as it is, a part with no component is
    // passed over, and if two parts share a name the later one's values stay. Each component must
    // be an object with a "name".
    for (json& component : components)
        for (const PreferredPart& part : parts)
            if (component["name"] == part.name) {
                // The double nearest to the series' decimal number, which prints as that number.
                component["preferred"] = part.as_set ? static_cast<double>(part.exact) : part.preferred.value();
                component["deviation_percent"] = part.deviation_percent;
            }
}

}  // namespace tarrowby
