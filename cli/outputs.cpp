/*
 * Turns the checked options of a command line into the whole text of standard output. writer_for
 * finds the function for a subject and a format in one table, and that function returns its text
 * as a string. Every writer but the list's runs the fit first where one is asked for, then takes
 * the fitted or the computed values, and hands them to the renderer of its format. The writers
 * share no state, so each works the values out again from the options. The functions outside the
 * unnamed namespaces take a design and its values instead, and know nothing of a fit.
 */
#include "cli/outputs.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <nlohmann/json.hpp>

#include "analysis/response.h"
#include "console/console.h"
#include "console/cp437.h"
#include "console/sgr.h"
#include "fit/fit.h"
#include "output/csv.h"
#include "output/fit_report.h"
#include "output/json.h"
#include "output/parts_list.h"
#include "output/plot.h"
#include "output/spice.h"
#include "output/svg.h"
#include "types/printed.h"

namespace tarrowby {

namespace {
// The foreground is left out on purpose: a space shows none of it, so a space in any text colour
// on background 0 is blank.
bool is_blank(const Cell& cell) { return cell.glyph == ' ' && cell.bg == 0; }

bool row_is_blank(const Screen::Row& row) { return std::all_of(row.begin(), row.end(), is_blank); }

// Colours are written only where they change. An A in 7 on 0, a space in 12 on 0 and a B in 7 on 0
// give one sequence, before the A: the space's foreground is passed over, so the B still matches
// the 7 last sent.
std::string row_as_text(const Screen::Row& row, bool colours)
{
    // The base of the reverse iterator is one past the last cell that shows something. In a blank
    // row it is the row's start, so the loop doesn't run and the text is empty.
    auto end = std::find_if(row.rbegin(), row.rend(), [](const Cell& cell) { return !is_blank(cell); }).base();
    std::string text;
    // No cell has colour -1, so the first cell written sends both its colours, even when it is a
    // space.
    int fg = -1, bg = -1;
    for (auto cell = row.begin(); cell != end; ++cell) {
        if (colours) {
            // A blank shows only its background.
            bool new_fg = cell->glyph != ' ' ? cell->fg != fg : fg < 0;
            bool new_bg = cell->bg != bg;
            std::vector<int> parameters;
            // The assignment inside the call also records the colour as the one now in force,
            // which the next cells are compared with.
            if (new_fg)
                parameters.push_back(sgr::foreground(fg = cell->fg));
            if (new_bg)
                parameters.push_back(sgr::background(bg = cell->bg));
            if (!parameters.empty())
                text += sgr::sequence(parameters);
        }
        text += utf8_glyph(cell->glyph);
    }
    // A foreground still at -1 means that no sequence was sent, so a blank row needs no reset.
    if (colours && fg >= 0)
        text += sgr::sequence({sgr::reset});
    return text;
}

// Lines of ASCII text as screen rows in the console's start-up colours.
std::vector<Screen::Row> text_rows(const std::string& text)
{
    std::vector<Screen::Row> rows;
    for (std::size_t at = 0; at < text.size();) {
        // Without a further newline find gives npos, and the minimum turns that into the end of
        // the text.
        std::size_t end = std::min(text.find('\n', at), text.size());
        Screen::Row& row = rows.emplace_back();
        // A line longer than a row is cut at the row's width, and the cells after a shorter one
        // keep their starting state. Each byte fills one cell, which is why the text has to be
        // ASCII.
        for (std::size_t i = at; i < end && i - at < row.size(); ++i)
            row[i - at].glyph = static_cast<std::uint8_t>(text[i]);
        // Stepping over the newline means that a final one adds no row, while an empty line in the
        // middle still gets its own: "a\n\nb" makes three rows.
        at = end + 1;
    }
    return rows;
}

nlohmann::ordered_json quantity_list(const std::vector<Quantity>& quantities)
{
    // Made an array from the start, so that no quantities print as [] and not as null.
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    // The double of the stored float: exactly the number the schematic prints
    // from, so that its conversion gives the schematic's digits, ties included.
    for (const Quantity& quantity : quantities)
        list.push_back(
            {{"name", quantity.name}, {"value", static_cast<double>(quantity.value)}, {"unit", quantity.unit}});
    return list;
}

// "f_c:6 Z_h:3 Z_l:3": each entry's name and field length.
std::string entry_list(const Design& design)
{
    std::string list;
    for (const Entry& entry : design.entries)
        list.append(list.empty() ? "" : " ").append(entry.name).append(":").append(std::to_string(entry.field_length));
    return list;
}
}

// The cast to unsigned char comes first because toupper is undefined for a negative char.
char shown_key(const Design& design) { return static_cast<char>(std::toupper(static_cast<unsigned char>(design.key))); }

std::vector<Screen::Row> schematic_rows(const Design& design, const DesignValues& values)
{
    Screen screen;
    con_text_mode(screen, text_mode_80x50);
    design.draw(screen, values);
    // A copy of the scrolled rows, to which the screen's own rows are added below, so the result
    // reads from top to bottom.
    std::vector<Screen::Row> rows = screen.scrolled_off();
    for (int row = 1; row <= screen.rows(); ++row) {
        Screen::Row& copy = rows.emplace_back();
        // The screen counts rows and columns from 1, a row's cells from 0.
        for (int column = 1; column <= Screen::columns; ++column)
            copy[static_cast<std::size_t>(column - 1)] = screen.at(row, column);
    }
    // Only blank rows at the end go; those between drawn rows stay. A drawing that shows nothing
    // leaves no rows at all.
    while (!rows.empty() && row_is_blank(rows.back()))
        rows.pop_back();
    return rows;
}

std::string rows_as_text(const std::vector<Screen::Row>& rows, bool colours)
{
    std::string text;
    for (const Screen::Row& row : rows)
        text += row_as_text(row, colours) + "\n";
    return text;
}

std::string design_json(const Design& design, const DesignValues& values, std::optional<Series> parts)
{
    nlohmann::ordered_json json;
    // The key is made a string of one character, since the JSON library would store a plain char
    // as a number.
    json["design"] = {{"key", std::string(1, shown_key(design))}, {"name", design.name}};
    json["inputs"] = quantity_list(values.inputs);
    json["components"] = quantity_list(values.components);
    // Extends the components where they stand in the object, so it has to come after the line that
    // fills them.
    if (parts)
        add_preferred_parts(json["components"], preferred_parts(values, *parts));
    return json.dump() + "\n";
}

std::string parts_text(const DesignValues& values, Series parts)
{
    return preferred_parts_text(preferred_parts(values, parts), parts);
}

std::string response_text(const Design& design, const DesignValues& values, std::optional<Series> parts, bool colours,
                          const DriverFiles& files, const RealParts& real)
{
    // The series goes into the response as well as into the list of parts below, so the summary
    // and the list speak of the same one.
    Response response = design_response(design, values, parts, files, real);
    std::string text = render_plot(response, colours) + "\n" + summary_text(response);
    return parts ? text + "\n" + parts_text(values, *parts) : text;
}

std::string response_json_text(const Design& design, const DesignValues& values, std::optional<Series> parts,
                               const DriverFiles& files, const RealParts& real)
{
    nlohmann::ordered_json json;
    json["design"] = {{"key", std::string(1, shown_key(design))}, {"name", design.name}};
    json["inputs"] = quantity_list(values.inputs);
    // Merges the response's members into this object beside the design and inputs, not under a
    // name of their own. A member of the same name would replace the one already here.
    json.update(response_json(design_response(design, values, parts, files, real)));
    return json.dump() + "\n";
}

namespace {
// Reads through the design pointer, so it is only for subjects that have a design; the list has
// none.
DesignValues computed(const Options& options) { return compute_design(*options.design, options.entries); }

// The fit the options ask for, of the design's values to their driver files.
std::optional<FitOutcome> fit_of(const Options& options)
{
    if (!options.fit)
        return std::nullopt;
    // The fit starts from the values computed from the entries. It is given the series itself,
    // because shown_series keeps that from the outputs once there is a fit.
    FitRequest request{options.design,
                       computed(options),
                       read_driver_files(options.driver_files),
                       options.coil_resistance,
                       options.fit->hold,
                       options.fit->level_db,
                       options.parts,
                       false};
    return fit_parts(request);
}

// The values every output shows: the fitted ones where a fit is asked for.
DesignValues shown_values(const Options& options, const std::optional<FitOutcome>& fit)
{
    // The fit must have been run before this is called; its outcome is passed in so that one
    // writer doesn't fit twice.
    return fit ? fit->fitted : computed(options);
}

// The series the outputs show beside the values: none with a fit, whose
// summary gives the values of the series it chose and their error.
std::optional<Series> shown_series(const Options& options) { return options.fit ? std::nullopt : options.parts; }

// The JSON text with the fit's object added where there is one.
std::string with_fit(const std::string& json, const std::optional<FitOutcome>& fit)
{
    if (!fit)
        return json;
    // Parsed as ordered JSON so that the members keep their order, with the fit last; the plain
    // type would sort them by name. Parsing drops the final newline, which is put back below.
    nlohmann::ordered_json object = nlohmann::ordered_json::parse(json);
    object["fit"] = fit_json(*fit);
    return object.dump() + "\n";
}

// Lines of text under a picture: the preferred parts, or what a fit found.
std::string text_below(const Options& options, const DesignValues& values, const std::optional<FitOutcome>& fit)
{
    // The fit comes first: with both a fit and a series, only the fit's summary is given. The text
    // is empty when neither is asked for, and callers test for that.
    if (fit)
        return fit_summary_text(*fit);
    return options.parts ? parts_text(values, *options.parts) : "";
}

// Splits as text_rows does, but cuts no line: "a\nb\n" gives two strings, without an empty third.
std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = std::min(text.find('\n', at), text.size());
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

std::string schematic_as_text(const Options& options, bool colours)
{
    std::optional<FitOutcome> fit = fit_of(options);
    DesignValues values = shown_values(options, fit);
    std::string text = rows_as_text(schematic_rows(*options.design, values), colours) + "\n" +
                       parts_list_text(*options.design, values, colours);
    std::string below = text_below(options, values, fit);
    // The blank line is added only with something to follow it, so plain output doesn't end in an
    // empty line.
    return below.empty() ? text : text + "\n" + below;
}

// The unnamed bool is there to match Writer; JSON has no colours to switch.
std::string schematic_as_json(const Options& options, bool)
{
    std::optional<FitOutcome> fit = fit_of(options);
    return with_fit(design_json(*options.design, shown_values(options, fit), shown_series(options)), fit);
}

RealParts real_parts(const Options& options) { return {options.coil_resistance, options.tolerance}; }

// The response the options ask for: with their driver files and real parts.
// The response of these values; with a fit, the targets it aimed at beside the curves.
Response options_response(const Options& options, const DesignValues& values,
                          const std::optional<FitOutcome>& fit = std::nullopt)
{
    Response response = design_response(*options.design, values, shown_series(options),
                                        read_driver_files(options.driver_files), real_parts(options));
    // design_response is told nothing of the fit, so its targets are put into the finished
    // response.
    if (fit)
        response.targets = target_curves(*fit);
    return response;
}

std::string response_as_text(const Options& options, bool colours)
{
    std::optional<FitOutcome> fit = fit_of(options);
    // The two paths differ because response_text has no way to take targets. With a fit the
    // response is built here, and the fit's summary stands where the preferred parts would.
    if (!fit)
        return response_text(*options.design, computed(options), options.parts, colours,
                             read_driver_files(options.driver_files), real_parts(options));
    Response response = options_response(options, fit->fitted, fit);
    return render_plot(response, colours) + "\n" + summary_text(response) + "\n" + fit_summary_text(*fit);
}

std::string response_as_json(const Options& options, bool)
{
    std::optional<FitOutcome> fit = fit_of(options);
    return with_fit(response_json_text(*options.design, shown_values(options, fit), shown_series(options),
                                       read_driver_files(options.driver_files), real_parts(options)),
                    fit);
}

std::string schematic_as_svg(const Options& options, bool)
{
    std::optional<FitOutcome> fit = fit_of(options);
    DesignValues values = shown_values(options, fit);
    std::string below = text_below(options, values, fit);
    if (!options.svg_of_screen) {
        // The drawing gets the series through these extras, so text below it becomes notes only
        // with a fit; otherwise the preferred parts would be handed over twice.
        DrawnExtras extras{shown_series(options), options.coil_resistance};
        if (fit)
            extras.notes = lines_of(below);
        return schematic_svg(drawn_schematic(*options.design, values, extras));
    }
    std::vector<Screen::Row> rows = schematic_rows(*options.design, values);
    if (!below.empty()) {
        // One blank row parts the screen from the text. The text is turned into cells too, so it
        // is cut at the screen's width.
        rows.emplace_back();
        for (const Screen::Row& row : text_rows(below))
            rows.push_back(row);
    }
    return screen_svg(rows, options.design->name);
}

std::string response_as_svg(const Options& options, bool)
{
    std::optional<FitOutcome> fit = fit_of(options);
    DesignValues values = shown_values(options, fit);
    return response_svg(options_response(options, values, fit), text_below(options, values, fit));
}

std::string response_as_csv(const Options& options, bool)
{
    std::optional<FitOutcome> fit = fit_of(options);
    return response_csv(options_response(options, shown_values(options, fit), fit));
}

std::string network_as_spice(const Options& options, bool)
{
    std::optional<FitOutcome> fit = fit_of(options);
    std::string netlist =
        spice_netlist(*options.design, shown_values(options, fit), shown_series(options), options.coil_resistance);
    if (!fit)
        return netlist;
    // After the title line, which SPICE reads as no element.
    std::string note = printed("* the parts were fitted to measured drivers: %.2f dB -> %.2f dB from the target;\n"
                               "* the drivers here are resistors of their typed impedances\n",
                               fit->before_db, fit->after_db);
    // The first newline ends the title line, and the note goes right behind it. Its lines start
    // with an asterisk, which makes them SPICE comments.
    return netlist.insert(netlist.find('\n') + 1, note);
}

// Leaves the options unread, as their design is null for this subject.
std::string list_as_text(const Options&, bool) { return design_list(); }

struct Output {
    Subject subject;
    Format format;
    Writer write;
};

// A pair without a row can't be printed: the response has no netlist and the list has text alone.
// A new pair needs only its function and a row here.
const Output outputs[] = {
    {Subject::schematic, Format::text, schematic_as_text}, {Subject::schematic, Format::json, schematic_as_json},
    {Subject::response, Format::text, response_as_text},   {Subject::response, Format::json, response_as_json},
    {Subject::schematic, Format::svg, schematic_as_svg},   {Subject::response, Format::svg, response_as_svg},
    {Subject::response, Format::csv, response_as_csv},     {Subject::schematic, Format::spice, network_as_spice},
    {Subject::list, Format::text, list_as_text},
};
}

Writer writer_for(Subject subject, Format format)
{
    for (const Output& output : outputs)
        if (output.subject == subject && output.format == format)
            return output.write;
    // The caller has to test for this before calling the writer.
    return nullptr;
}

std::string design_list()
{
    // The names line up where the longest list of values still fits 80
    // columns; a longer name is followed by its values after two blanks.
    std::size_t values_width = 0;
    // The widest list of values has to be known before the names are measured, hence separate
    // passes over the designs.
    for (const Design& design : designs())
        values_width = std::max(values_width, entry_list(design).size());
    std::size_t name_width = 0;
    // The 3 is the key and two blanks, the 2 the gap before the values. If the widest list took 30
    // columns, names of up to 45 would count, as 3 + 45 + 2 + 30 is 80.
    for (const Design& design : designs())
        if (3 + std::strlen(design.name) + 2 + values_width <= 80)
            name_width = std::max(name_width, std::strlen(design.name));
    std::string text;
    for (const Design& design : designs()) {
        std::string line = std::string(1, shown_key(design)) + "  " + design.name;
        // The maximum lets resize add blanks but never cut a name longer than the common width.
        line.resize(std::max(line.size(), 3 + name_width), ' ');
        text += line + "  " + entry_list(design) + "\n";
    }
    return text;
}

std::string entry_glossary()
{
    std::vector<std::string> seen;
    std::string text;
    for (const Design& design : designs())
        for (const Entry& entry : design.entries) {
            // Designs share entry names, and the first design to use one supplies its description
            // and unit; later ones are passed over.
            if (std::find(seen.begin(), seen.end(), entry.name) != seen.end())
                continue;
            seen.emplace_back(entry.name);
            std::string line = "  " + std::string(entry.name);
            // Descriptions start after 11 columns. Two are the indent, so a name may have up to 8
            // characters and still leave a blank.
            line.resize(11, ' ');
            line += entry.description;
            // An empty unit, for a plain number, gets no brackets. The unit must not be null, as
            // its first character is read.
            if (*entry.unit)
                line += std::string(" (") + entry.unit + ")";
            text += line + "\n";
        }
    return text;
}

}  // namespace tarrowby
