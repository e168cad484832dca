/*
 * Builds the text report on an analysed response by appending lines to one string in a fixed
 * order, from the range and the table of edges down to the response's own note. A block whose data
 * are absent adds nothing, so one function serves crossovers, impedances and notches alike. The
 * helpers before it turn frequencies, edges and tolerance bands into words. Lines end in a
 * newline, and the picture writer splits the text at them.
 */
#include "output/summary.h"

#include "drivers/formats.h"
#include "types/printed.h"

namespace tarrowby {

// The formats change just below the round numbers, where rounding would carry into another digit:
// 99.96 at one decimal would read "100.0 Hz", so it takes no decimals and reads "100 Hz"; likewise
// 9996 reads "10.0 kHz", not "10.00 kHz".
std::string hz_text(double hz)
{
    if (hz >= 1000)
        return printed(hz >= 9995 ? "%.1f kHz" : "%.2f kHz", hz / 1000);
    return printed(hz >= 99.95 ? "%.0f Hz" : "%.1f Hz", hz);
}

namespace {

// An end of the range, as the axis labels it where files do not narrow it.
std::string range_end_text(double hz) { return hz == 20 ? "20 Hz" : hz == 20000 ? "20 kHz" : hz_text(hz); }

// A missing edge lies outside the analysed range, so the range's end stands in for it as "< 20 Hz"
// or "> 20 kHz". Where the level was not reached at all, a high-pass edge must be above the range
// and a low-pass edge below it. Passes other than high and low show both edges, as in "300 Hz -
// 3.00 kHz".
std::string edge_text(const Edges& edges, Pass pass, std::pair<double, double> range)
{
    auto side = [](const std::optional<double>& hz, const std::string& beyond) { return hz ? hz_text(*hz) : beyond; };
    std::string below = "< " + range_end_text(range.first), above = "> " + range_end_text(range.second);
    if (!edges.reached)
        return pass == Pass::high ? above : pass == Pass::low ? below : "not reached";
    std::string lower = side(edges.lower_hz, below);
    std::string upper = side(edges.upper_hz, above);
    if (pass == Pass::high)
        return lower;
    if (pass == Pass::low)
        return upper;
    return lower + " - " + upper;
}

std::string widest_band_text(const ToleranceBands& tolerance, Measure measure)
{
    const WidestBand& w = tolerance.widest;
    // A band of levels, of the voltage or of the sound, is as wide in dB either way.
    std::string band = measure == Measure::impedance ? ohms_number(w.p5, 2) + " - " + ohms_number(w.p95, 2) + " ohms"
                                                     : printed("\u00b1%.2f dB", (w.p95 - w.p5) / 2);
    return printed("%s: %s at %s with %s %% parts", w.name.c_str(), band.c_str(), hz_text(w.at_hz).c_str(),
                   shortest_number(tolerance.tolerance.percent).c_str());
}
}

std::string summary_text(const Response& response)
{
    std::string text;
    if (response.files)
        text += printed("range: %s - %s, where every file has data\n", range_end_text(response.range_hz.first).c_str(),
                        range_end_text(response.range_hz.second).c_str());
    if (!response.sections.empty())
        text += printed("%-16s %-20s %-20s %s\n", "", "-3 dB", "-6 dB", "peak");
    for (const SectionSummary& s : response.sections) {
        std::string peak = signed_number(s.peak_db, 2) + " dB at " + hz_text(s.peak_hz);
        text += printed(
            "%-16s %-20s %-20s %s", s.name.c_str(), edge_text(s.minus_3db, s.pass, response.range_hz).c_str(),
            edge_text(s.minus_6db, s.pass, response.range_hz).c_str(), s.pass == Pass::band ? peak.c_str() : "");
        // Rows without a peak end in column padding. The trim stops at the last character that is
        // not a blank, so the newline of the row before protects the earlier lines.
        text.erase(text.find_last_not_of(' ') + 1);
        text += "\n";
    }
    for (const SumSummary& s : response.sums)
        text += s.name + ": " + signed_number(s.deviation_db, 2) + " dB at " + hz_text(s.at_hz) + "\n";
    if (response.measure == Measure::sound_pressure) {
        text += "levels, the median over each pass band, from which the dB above are taken:\n";
        for (const SectionSummary& s : response.sections)
            text += printed("  %s %.2f dB%s\n", s.name.c_str(), s.level_db, s.measured_sound ? " SPL" : "");
        for (const SumSummary& s : response.sums)
            text += printed("  %s %.2f dB SPL\n", s.name.c_str(), s.level_db);
    }
    for (const SectionSummary& s : response.sections)
        if (s.coil_loss)
            text += s.name + ": " + signed_number(s.coil_loss->db, 2) + " dB at " + hz_text(s.coil_loss->at_hz) +
                    " from coil resistance\n";
    for (const BaffleStep& step : response.baffle_steps)
        text += printed("%s: baffle step %.1f dB\n", step.role.c_str(), step.db);
    // A response with a notch tuning has its impedance figures labelled as the lowest, others as
    // the peak.
    bool notch = response.notch_tuning_hz.has_value();
    for (const ImpedanceSummary& s : response.impedances)
        text += printed("%s: %s %s ohms at %s\n", s.name.c_str(), notch ? "lowest" : "peak",
                        ohms_number(s.ohms, 2).c_str(), hz_text(s.at_hz).c_str());
    for (const ImpedanceSummary& s : response.lowest_loads)
        text += printed("%s: lowest %s ohms at %s\n", s.name.c_str(), ohms_number(s.ohms, 2).c_str(),
                        hz_text(s.at_hz).c_str());
    for (const MeasuredImpedance& m : response.measured_impedances) {
        if (!m.netlist_element.empty()) {
            text += printed("%s: its impedance file in place of %s, %.1f ohms in the netlist\n", m.role.c_str(),
                            m.netlist_element.c_str(), m.typed_ohms);
            continue;
        }
        text += printed("%s: %.1f ohms typed", m.role.c_str(), m.typed_ohms);
        // The word "measured" appears only in the first crossover's phrase; the loop then switches
        // to the shorter format, even if that first one had no measurement. A line may read
        // "woofer: 8.0 ohms typed, 7.2 ohms measured at 500 Hz, 9.1 ohms at 3.00 kHz".
        const char* measured = ", %s ohms measured at %s";
        for (const auto& [hz, ohms] : m.at_crossovers) {
            if (ohms)
                text += printed(measured, ohms_number(*ohms, 1).c_str(), hz_text(hz).c_str());
            else
                text += printed(", not measured at %s", hz_text(hz).c_str());
            measured = ", %s ohms at %s";
        }
        text += "\n";
    }
    for (const DerivedPhase& d : response.derived_phases)
        text += printed("%s: its .%s file has no phase; the minimum phase of its %s is used\n", d.role.c_str(),
                        format_of(d.kind).name, quantity_of(d.kind).magnitude);
    if (response.sound_across_compensation)
        text += "driver: the network across it leaves its voltage, and so its sound, as measured\n";
    if (notch)
        text += printed("notch tuned to %s\n", hz_text(*response.notch_tuning_hz).c_str());
    if (response.tolerance)
        text += widest_band_text(*response.tolerance, response.measure) + "\n";
    if (!response.note.empty())
        text += response.note + "\n";
    return text;
}

}  // namespace tarrowby
