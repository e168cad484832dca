#include "output/writers.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "output/csv.h"
#include "output/design_list.h"
#include "output/fit_report.h"
#include "output/json.h"
#include "output/parts_list.h"
#include "output/plot.h"
#include "output/schematic_text.h"
#include "output/spice.h"
#include "output/summary.h"
#include "output/svg.h"
#include "types/printed.h"

namespace tarrowby {

namespace {
nlohmann::ordered_json quantity_list(const std::vector<Quantity>& quantities)
{
    // An explicit array, so that a design without quantities dumps as [] and not as null.
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    // The double of the stored float: exactly the number the schematic prints
    // from, so that its conversion gives the schematic's digits, ties included.
    for (const Quantity& quantity : quantities) {
        list.push_back(
            {{"name", quantity.name}, {"value", static_cast<double>(quantity.value)}, {"unit", quantity.unit}});
        // The "set" key is present only when true; a reader has to take its absence as false.
        if (quantity.as_set)
            list.back()["set"] = true;
    }
    return list;
}

// What the builder changed beyond the values, as lines under a schematic or
// a summary, each change's own note, said of the network as changed.
std::string changes_text(const WriterInput& input) { return input.changes.notes(*input.design->network, input.values); }

// The design's notes that hold for the network as wired: where --invert has
// turned a driver the design draws reversed the right way round, the
// sentences of its notes on that reversal no longer do.
std::vector<std::string> design_notes(const WriterInput& input)
{
    const Design* as_designed = find_design(input.design->key);
    bool reversal_undone = false;
    for (std::size_t d = 0; as_designed && d < input.design->network->drivers.size(); ++d)
        reversal_undone = reversal_undone || (fed_at(as_designed->network->drivers[d], '-') &&
                                              fed_at(input.design->network->drivers[d], '+'));
    std::vector<std::string> notes;
    for (const char* note : input.design->notes) {
        std::string kept, text = note;
        for (std::size_t at = 0; at < text.size();) {
            std::size_t end = std::min(text.find(". ", at), text.size() - 1) + 1;
            std::string sentence = text.substr(at, end - at);
            if (!(reversal_undone && (sentence.find("revers") != std::string::npos)))
                kept += (kept.empty() ? "" : " ") + sentence;
            at = text.find_first_not_of(' ', end);
            at = at == std::string::npos ? text.size() : at;
        }
        if (!kept.empty())
            notes.push_back(kept);
    }
    return notes;
}

// Splits at the newlines and drops them. A newline at the very end adds no empty line, but blank
// lines in between are kept: "a\n\nb\n" gives "a", "" and "b".
std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        // Without a further newline find gives npos; the min turns that into the text's end.
        // Otherwise `end + 1` would wrap to 0 and the loop would start over for ever.
        std::size_t end = std::min(text.find('\n', at), text.size());
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

// Each driver's terminals as wired, by the nodes the netlist names, and the
// one the amplifier's + reaches ("+", "-", or null where neither is on ground).
nlohmann::ordered_json drivers_json(const NetworkDescription& network)
{
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const DriverPlace& driver : network.drivers) {
        const char* fed = fed_terminal(driver);
        list.push_back({{"role", role_name(driver.role)},
                        {"plus_node", driver.plus},
                        {"minus_node", driver.minus},
                        {"amplifier_plus_reaches", fed ? nlohmann::ordered_json(fed) : nlohmann::ordered_json()}});
    }
    return list;
}

// The design's key and name and its inputs, which every JSON object starts with.
nlohmann::ordered_json design_and_inputs(const WriterInput& input)
{
    nlohmann::ordered_json json;
    auto [what, named] = input.title->json();
    json[what] = std::move(named);
    json["inputs"] = quantity_list(input.values.inputs);
    json.update(input.changes.json());
    json["drivers"] = drivers_json(*input.design->network);
    return json;
}

// The preferred values the network is built with: those a fit's search
// chose, or the nearest of the series asked for; none without a series.
std::optional<PreferredChoice> preferred_choice(const WriterInput& input)
{
    if (!input.fit)
        return input.parts ? std::optional(nearest_choice(input.values, *input.parts)) : std::nullopt;
    if (!input.fit->series || !input.fit->preferred)
        return std::nullopt;
    PreferredChoice choice{*input.fit->series, {}, *input.fit->preferred};
    for (const FittedPart& part : input.fit->parts)
        if (part.preferred)
            choice.numbers.emplace(part.name, *part.preferred);
    return choice;
}

// The list of preferred parts printed under the schematic and the response.
std::string parts_text(const WriterInput& input)
{
    // Needs `input.parts` to be set, since both arguments dereference it; fit_or_parts_text tests
    // that before it calls.
    return preferred_parts_text(preferred_parts(input.values, *input.parts), *input.parts);
}

// The response; with a fit, the targets it aimed at beside the curves, and
// the curves of the preferred values its search chose, where it has them.
Response worked_out_response(const WriterInput& input)
{
    if (!input.fit)
        return design_response(*input.design, input.values, input.parts, input.files, input.real);
    const std::optional<DesignValues>& preferred = input.fit->preferred;
    Response response = design_response(*input.design, input.values, input.fit->series, input.files, input.real,
                                        preferred ? &*preferred : nullptr);
    response.targets = target_curves(*input.fit);
    return response;
}

// What follows the schematic or the response: what a fit found, or the preferred parts.
std::string fit_or_parts_text(const WriterInput& input)
{
    // The fit goes first: when there is one, the list of preferred parts is not printed, even with
    // a series set.
    if (input.fit)
        return fit_summary_text(*input.fit);
    return input.parts ? parts_text(input) : "";
}

// The JSON with the fit's object, where there is one.
std::string with_fit(nlohmann::ordered_json json, const WriterInput& input)
{
    // A string that is not UTF-8 is a fault elsewhere; it is written with
    // U+FFFD in its bytes' place rather than ending the program.
    if (!input.fit)
        return json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
    json["fit"] = fit_json(*input.fit);
    // A part the fit left out has no value: a wire or an open in its place.
    if (json.contains("components"))
        for (auto& component : json["components"])
            for (const FittedPart& part : input.fit->parts)
                if (part.left_out && component["name"] == part.name) {
                    component["value"] = nullptr;
                    component["left_out"] = left_out_name(*part.left_out);
                }
    return json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

// The interactive program's schematic is rows of glyphs that do not know
// which part each symbol is: a part the fit left out stays drawn there, at
// the value of what stands in its place, and these lines under the drawing
// say so. The drawn picture (--svg) draws the network as built.
std::string left_out_in_rows(const WriterInput& input)
{
    std::string text;
    if (input.fit && input.title->rows_draw_the_parts())
        for (const std::string& note : left_out_notes(*input.fit))
            text += " Note: the drawing is the design's; build it with " + note + "\n";
    return text;
}

// The network's heading (a design's schematic as the interactive program
// draws it, a netlist's title), then the parts list and what the builder changed.
std::string schematic_as_text(const WriterInput& input, bool colours)
{
    std::map<std::string, LeftOut> left_out = input.fit ? left_out_parts(*input.fit) : std::map<std::string, LeftOut>{};
    std::string heading = input.title->text_heading(input.values, colours);
    if (std::string notes = left_out_in_rows(input); !notes.empty())
        heading += "\n" + notes;
    std::string text = heading + "\n" + parts_list_text(*input.design, input.values, colours, left_out);
    std::string changes = changes_text(input);
    if (!changes.empty())
        text.append("\n").append(changes);
    std::string below = fit_or_parts_text(input);
    return below.empty() ? text : text + "\n" + below;
}

// The design, its inputs and its components; with a series, each component
// also with its preferred value and deviation in per cent.
std::string schematic_as_json(const WriterInput& input, bool)
{
    nlohmann::ordered_json json = design_and_inputs(input);
    // Has to be filled before the preferred parts are added, since those go into the objects
    // already in this list, matched by component name.
    json["components"] = quantity_list(input.values.components);
    if (input.parts)
        add_preferred_parts(json["components"], preferred_parts(input.values, *input.parts));
    return with_fit(json, input);
}

// The plot, a blank line and the summary (and the preferred parts, with a series).
std::string response_as_text(const WriterInput& input, bool colours)
{
    Response response = response_of(input);
    std::string text = render_plot(response, colours) + "\n" + summary_text(response) + changes_text(input);
    std::string below = fit_or_parts_text(input);
    return below.empty() ? text : text + "\n" + below;
}

std::string response_as_json(const WriterInput& input, bool)
{
    nlohmann::ordered_json json = design_and_inputs(input);
    json.update(response_json(response_of(input)));
    return with_fit(json, input);
}

std::string schematic_as_svg(const WriterInput& input, bool)
{
    std::string changes = changes_text(input);
    if (!input.svg_of_screen) {
        // A line that continues the one before (indented) joins it, for the drawing to set; the text's
        // margin goes. The fit's summary keeps its indents, which line up its tables.
        std::vector<std::string> notes;
        for (const std::string& line : lines_of(changes))
            if (line.starts_with("  ") && !notes.empty())
                notes.back().append(" ").append(line, 2);
            else
                notes.push_back(line.substr(std::min(line.find_first_not_of(' '), line.size())));
        if (input.fit)
            for (const std::string& line : lines_of(fit_summary_text(*input.fit)))
                notes.push_back(line);
        std::optional<PreferredChoice> preferred = preferred_choice(input);
        DrawnExtras extras{std::nullopt, input.real.coil_resistance, input.design->network, notes};
        extras.preferred = preferred ? &*preferred : nullptr;
        extras.design_notes = design_notes(input);
        if (input.fit)
            extras.left_out = left_out_parts(*input.fit);
        return schematic_svg(drawn_schematic(*input.title, *input.design, input.values, extras));
    }
    std::vector<Screen::Row> rows = input.title->screen_rows(input.values);
    if (std::string notes = left_out_in_rows(input); !notes.empty()) {
        rows.emplace_back();
        for (const Screen::Row& row : text_rows(notes))
            rows.push_back(row);
    }
    if (!changes.empty()) {
        rows.emplace_back();
        for (const Screen::Row& row : text_rows(changes))
            rows.push_back(row);
    }
    if (std::string below = fit_or_parts_text(input); !below.empty()) {
        rows.emplace_back();
        for (const Screen::Row& row : text_rows(below))
            rows.push_back(row);
    }
    return screen_svg(rows, input.design->name);
}

std::string response_as_svg(const WriterInput& input, bool)
{
    std::string below = changes_text(input), more = fit_or_parts_text(input);
    if (!more.empty())
        below.append(below.empty() ? "" : "\n").append(more);
    return response_svg(response_of(input), below);
}

// Curves only: the builder's changes and the fit's summary are not passed on, so a fit shows here
// only through what response_of puts in the Response.
std::string response_as_csv(const WriterInput& input, bool) { return response_csv(response_of(input)); }

std::string network_as_spice(const WriterInput& input, bool)
{
    std::vector<std::string> notes;
    for (const std::string& line : lines_of(changes_text(input)))
        notes.push_back(line.substr(line.find_first_not_of(' ')));
    if (input.fit) {
        notes.push_back(printed("the parts were fitted to measured drivers: %.2f dB -> %.2f dB from the target;",
                                input.fit->before_db, input.fit->after_db));
        notes.push_back("the drivers here are resistors of their typed impedances");
    }
    std::map<std::string, LeftOut> left_out = input.fit ? left_out_parts(*input.fit) : std::map<std::string, LeftOut>{};
    std::optional<PreferredChoice> preferred = preferred_choice(input);
    return spice_netlist(*input.title, *input.design, input.values, preferred ? &*preferred : nullptr,
                         input.real.coil_resistance, notes, left_out);
}

// The one writer that ignores its input, which is why the list can be asked for without a design.
std::string list_as_text(const WriterInput&, bool) { return design_list(); }

// Each pair of subject and format stands here at most once. Where two rows share a flag, only the
// first carries the help line. A pair without a row, such as the list as JSON, is one that
// writer_for answers with nullptr.
const Writer writer_table[] = {
    {Subject::schematic, Format::text, nullptr, nullptr, schematic_as_text},
    {Subject::response, Format::text, nullptr, nullptr, response_as_text},
    {Subject::list, Format::text, nullptr, nullptr, list_as_text},
    {Subject::schematic, Format::json, "--json", "print the inputs and components as JSON instead", schematic_as_json},
    {Subject::response, Format::json, "--json", nullptr, response_as_json},
    {Subject::schematic, Format::svg, "--svg", "print an SVG picture instead", schematic_as_svg},
    {Subject::response, Format::svg, "--svg", nullptr, response_as_svg},
    {Subject::response, Format::csv, "--csv", "print the response's curves as CSV (with --response)", response_as_csv},
    {Subject::schematic, Format::spice, "--spice", "print the network as a SPICE netlist", network_as_spice},
};
}

std::span<const Writer> writers() { return writer_table; }

Response response_of(const WriterInput& input) { return input.response ? *input.response : worked_out_response(input); }

// The pointer leads into the static table: it stays valid for the whole run and is not the
// caller's to free.
const Writer* writer_for(Subject subject, Format format)
{
    for (const Writer& writer : writer_table)
        if (writer.subject == subject && writer.format == format)
            return &writer;
    return nullptr;
}

}  // namespace tarrowby
