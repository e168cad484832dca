#include "output/fit_report.h"

#include "output/summary.h"
#include "types/printed.h"

namespace tarrowby {

namespace {

// A value as the fit found it: three significant digits, about as far as the fit converges.
std::string value_text(double value, const std::string& unit) { return printed("%.3g %s", value, unit.c_str()); }

bool is_pad_resistor(const FittedPart& part) { return part.name.find('_') != std::string::npos; }

// A warning where the fitted parts resonate into a load no amplifier should see.
std::string load_warning(const FitOutcome& outcome)
{
    if (outcome.lowest_load.ohms >= outcome.load_floor_ohms)
        return "";
    return printed("warning: the fitted parts load the amplifier with as little as %.2f ohms\n"
                   "  at %s, below %.2f ohms (80 %% of the lowest typed impedance or of the\n"
                   "  network's own lowest load): a resonance of the parts between the fit's\n"
                   "  frequencies; do not build this network before its load is checked\n",
                   outcome.lowest_load.ohms, hz_text(outcome.lowest_load.hz).c_str(), outcome.load_floor_ohms);
}
}

std::vector<Curve> target_curves(const FitOutcome& outcome)
{
    const FitTargets& targets = outcome.targets;
    std::vector<Curve> curves;
    for (std::size_t d = 0; d < targets.roles.size(); ++d)
        curves.push_back(
            {targets.roles[d] + " target", curve_role(*role_named(targets.roles[d])), false, targets.driver_db[d], {}});
    curves.push_back({"sum target", CurveRole::sum, false, targets.sum_db, {}});
    return curves;
}

std::string fit_summary_text(const FitOutcome& outcome)
{
    const FitTargets& targets = outcome.targets;
    std::string text =
        printed("fit: %.2f dB -> %.2f dB from the target over %s - %s", outcome.before_db, outcome.after_db,
                hz_text(targets.range_hz.first).c_str(), hz_text(targets.range_hz.second).c_str());
    if (outcome.preferred_db)
        text += printed(" (%s: %.2f dB)", series_name(*outcome.series), *outcome.preferred_db);
    text += printed("\ntarget level: %.2f dB SPL\n", targets.level_db);
    std::string heading = printed("   %-12s %-12s %-13s%s", "part", "start", "fitted",
                                  outcome.series ? series_name(*outcome.series) : "");
    text += heading.erase(heading.find_last_not_of(' ') + 1) + "\n";
    for (const FittedPart& part : outcome.parts) {
        std::string fitted = part.fixed ? "kept" : value_text(part.fitted, part.unit);
        std::string preferred = part.preferred ? preferred_text(*part.preferred) + " " + part.unit : "";
        std::string line = printed("   %-12s %-12s %-13s%s", part.name.c_str(),
                                   value_text(part.start, part.unit).c_str(), fitted.c_str(), preferred.c_str());
        line.erase(line.find_last_not_of(' ') + 1);
        text += line + "\n";
    }
    for (const FittedPad& pad : outcome.pads)
        text += printed("%s: an L-pad started at %.2f dB (Rs_%s in series, Rp_%s across)\n", pad.role.c_str(),
                        pad.start_db, pad.role.c_str(), pad.role.c_str());
    return text + load_warning(outcome);
}

nlohmann::ordered_json fit_json(const FitOutcome& outcome)
{
    using json = nlohmann::ordered_json;
    json parts = json::array(), preferred_parts = json::array(), pads = json::array();
    for (const FittedPart& part : outcome.parts) {
        if (!is_pad_resistor(part))
            parts.push_back({{"name", part.name}, {"value", part.fitted}, {"unit", part.unit}});
        if (part.preferred)
            preferred_parts.push_back({{"name", part.name}, {"value", part.preferred->value()}, {"unit", part.unit}});
    }
    for (const FittedPad& pad : outcome.pads)
        pads.push_back({{"role", pad.role}, {"series_ohms", pad.series_ohms}, {"shunt_ohms", pad.shunt_ohms}});
    json fit = {{"level_db", outcome.targets.level_db},
                {"range_hz", {outcome.targets.range_hz.first, outcome.targets.range_hz.second}},
                {"before_db", outcome.before_db},
                {"after_db", outcome.after_db},
                {"parts", parts},
                {"pads", pads},
                {"lowest_load", {{"ohms", outcome.lowest_load.ohms}, {"hz", outcome.lowest_load.hz}}},
                {"load_floor_ohms", outcome.load_floor_ohms}};
    if (outcome.preferred_db)
        fit["preferred"] = {
            {"series", series_name(*outcome.series)}, {"after_db", *outcome.preferred_db}, {"parts", preferred_parts}};
    return fit;
}

}  // namespace tarrowby
