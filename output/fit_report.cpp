/*
 * Puts a fit's outcome into text for a reader and into JSON, and hands its left-out parts and its
 * targets on as notes, a map and curves. The text and the JSON are each built from the same
 * FitOutcome, with its optional values deciding which lines or keys appear. The series is read
 * wherever a preferred error or, in the text, a preferred load is set, so it must be set along
 * with them.
 */
#include "output/fit_report.h"

#include "output/summary.h"
#include "types/printed.h"

namespace tarrowby {

namespace {

// A value as the fit found it: three significant digits, about as far as the fit converges.
std::string value_text(double value, const std::string& unit) { return printed("%.3g %s", value, unit.c_str()); }

// Told by the underscore in names such as Rs_tweeter, so no other part may have one in its name:
// fit_json would leave it out of "parts".
bool is_pad_resistor(const FittedPart& part) { return part.name.find('_') != std::string::npos; }

std::string range_text(std::pair<double, double> range) { return hz_text(range.first) + " - " + hz_text(range.second); }

std::string load_text(const LowestLoad& load)
{
    return printed("%.2f ohms at %s", load.ohms, hz_text(load.hz).c_str());
}

// "lr4 at 2.50 kHz" or "lr2 at 400 Hz and 4.00 kHz".
std::string target_text(const FitTargets& targets)
{
    // Needs at least one cutoff. Of more than two, only the first and the last would be shown.
    std::string text = std::string(alignment_name(targets.alignment)) + " at " + hz_text(targets.cutoffs_hz.front());
    if (targets.cutoffs_hz.size() > 1)
        text += " and " + hz_text(targets.cutoffs_hz.back());
    return text;
}

// Where each driver and the sum were counted, one a line.
std::string counted_text(const FitTargets& targets)
{
    std::string text;
    // The label goes on the first line only, while text is still empty; later lines get nine
    // spaces there, which keeps the names aligned.
    auto line = [&](const std::string& name, std::pair<double, double> range) {
        text += printed("%-9s%-10s%s\n", text.empty() ? "counted:" : "", name.c_str(), range_text(range).c_str());
    };
    for (std::size_t d = 0; d < targets.roles.size(); ++d)
        line(targets.roles[d], targets.counted_hz[d]);
    line("sum", targets.sum_counted_hz);
    return text;
}

// A part's fitted value, or what it was left out as.
std::string fitted_text(const FittedPart& part)
{
    // Tested before fixed, so a part left out reads so even when it is also fixed.
    if (part.left_out)
        return std::string("left out");
    return part.fixed ? "kept" : value_text(part.fitted, part.unit);
}
}

std::string left_out_text(const std::string& name, LeftOut left_out)
{
    return name + " left out: " + (left_out == LeftOut::wire ? "a wire" : "an open");
}

std::vector<std::string> left_out_notes(const FitOutcome& outcome)
{
    std::vector<std::string> notes;
    for (const FittedPart& part : outcome.parts)
        if (part.left_out)
            notes.push_back(left_out_text(part.name, *part.left_out));
    return notes;
}

std::map<std::string, LeftOut> left_out_parts(const FitOutcome& outcome)
{
    // Keyed by name, so of two parts with one name the later would stay, and sorted by name, where
    // the notes keep the order of the outcome's parts.
    std::map<std::string, LeftOut> parts;
    for (const FittedPart& part : outcome.parts)
        if (part.left_out)
            parts[part.name] = *part.left_out;
    return parts;
}

std::vector<Curve> target_curves(const FitOutcome& outcome)
{
    const FitTargets& targets = outcome.targets;
    std::vector<Curve> curves;
    // Roles and target levels share the index d. The result of role_named is dereferenced, so each
    // role must be a name it knows.
    for (std::size_t d = 0; d < targets.roles.size(); ++d)
        curves.push_back(
            {targets.roles[d] + " target", curve_role(*role_named(targets.roles[d])), false, targets.driver_db[d], {}});
    curves.push_back({"sum target", CurveRole::sum, false, targets.sum_db, {}});
    return curves;
}

std::string fit_summary_text(const FitOutcome& outcome)
{
    const FitTargets& targets = outcome.targets;
    std::string text = printed("fit: %.2f dB -> %.2f dB from the target over %s", outcome.before_db, outcome.after_db,
                               range_text(targets.range_hz).c_str());
    if (outcome.preferred_db)
        text += printed(" (%s: %.2f dB)", series_name(*outcome.series), *outcome.preferred_db);
    // Starts with the line break because the bracket with the preferred error may still follow on
    // the first line; the table's heading does the same after the loads.
    text += printed("\ntarget: %s, level %.2f dB SPL\n", target_text(targets).c_str(), targets.level_db);
    text += counted_text(targets);
    text += printed("amplifier load: lowest %s, floor %.2f ohms", load_text(outcome.lowest_load).c_str(),
                    outcome.load_floor_ohms);
    if (outcome.preferred_lowest_load)
        text += printed("\namplifier load with %s: lowest %s", series_name(*outcome.series),
                        load_text(*outcome.preferred_lowest_load).c_str());
    std::string heading = printed("\n   %-12s %-12s %-13s%s", "part", "start", "fitted",
                                  outcome.series ? series_name(*outcome.series) : "");
    // With no series the last column is empty; this cuts the padding that the fixed widths leave
    // at the line's end.
    text += heading.erase(heading.find_last_not_of(' ') + 1) + "\n";
    for (const FittedPart& part : outcome.parts) {
        std::string preferred = part.preferred ? preferred_text(*part.preferred) + " " + part.unit : "";
        std::string line =
            printed("   %-12s %-12s %-13s%s", part.name.c_str(), value_text(part.start, part.unit).c_str(),
                    fitted_text(part).c_str(), preferred.c_str());
        line.erase(line.find_last_not_of(' ') + 1);
        text += line + "\n";
    }
    for (const std::string& note : left_out_notes(outcome))
        text += note + "\n";
    // The ratio is the factor the fit reached: a part that went from 4.7 to 47 reads "10 times its
    // start". The start must not be 0.
    for (const FittedPart& part : outcome.parts)
        if (part.at_limit)
            text += printed("%s is at its limit, %.3g times its start\n", part.name.c_str(), part.fitted / part.start);
    for (const FittedPad& pad : outcome.pads)
        text += printed("%s: an L-pad of %.2f dB (Rs_%s in series, Rp_%s across)\n", pad.role.c_str(),
                        pad.attenuation_db, pad.role.c_str(), pad.role.c_str());
    return text;
}

nlohmann::ordered_json fit_json(const FitOutcome& outcome)
{
    using json = nlohmann::ordered_json;
    const FitTargets& targets = outcome.targets;
    json parts = json::array(), preferred_parts = json::array(), pads = json::array(), at_limit = json::array();
    for (const FittedPart& part : outcome.parts) {
        // A pad's resistors are given under "pads" by role, so they are kept out of "parts"; they
        // still count among the preferred parts and those at a limit.
        if (!is_pad_resistor(part)) {
            json entry = {{"name", part.name}, {"value", part.fitted}, {"unit", part.unit}};
            if (part.left_out) {
                // The key stays, as null, so that each entry has a value; "left_out" tells what
                // stands in the part's place.
                entry["value"] = nullptr;
                entry["left_out"] = left_out_name(*part.left_out);
            }
            parts.push_back(entry);
        }
        if (part.preferred)
            preferred_parts.push_back({{"name", part.name}, {"value", part.preferred->value()}, {"unit", part.unit}});
        if (part.at_limit)
            at_limit.push_back(part.name);
    }
    for (const FittedPad& pad : outcome.pads)
        pads.push_back({{"role", pad.role},
                        {"series_ohms", pad.series_ohms},
                        {"shunt_ohms", pad.shunt_ohms},
                        {"attenuation_db", pad.attenuation_db}});
    json counted = json::object();
    // Two numbers in braces become a JSON array, [low, high]; a braced list becomes an object only
    // when each element is a pair that starts with a string.
    for (std::size_t d = 0; d < targets.roles.size(); ++d)
        counted[targets.roles[d]] = {targets.counted_hz[d].first, targets.counted_hz[d].second};
    counted["sum"] = {targets.sum_counted_hz.first, targets.sum_counted_hz.second};
    auto load_json = [](const LowestLoad& load) { return json{{"ohms", load.ohms}, {"hz", load.hz}}; };
    json fit = {{"target", alignment_name(targets.alignment)},
                {"level_db", targets.level_db},
                {"range_hz", {targets.range_hz.first, targets.range_hz.second}},
                {"counted_hz", counted},
                {"before_db", outcome.before_db},
                {"after_db", outcome.after_db},
                {"parts", parts},
                {"pads", pads},
                {"lowest_load", load_json(outcome.lowest_load)},
                {"load_floor_ohms", outcome.load_floor_ohms},
                {"at_limit", at_limit}};
    // The preferred parts are gathered above in either case and written only here. The series and
    // the preferred load must both be set when preferred_db is.
    if (outcome.preferred_db)
        fit["preferred"] = {{"series", series_name(*outcome.series)},
                            {"after_db", *outcome.preferred_db},
                            {"lowest_load", load_json(*outcome.preferred_lowest_load)},
                            {"parts", preferred_parts}};
    return fit;
}

}  // namespace tarrowby
