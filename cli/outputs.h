// What the command line prints, each as the whole text of standard output:
// one writer for each subject in each format it can be printed in.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "analysis/parts.h"
#include "analysis/response.h"
#include "cli/options.h"
#include "console/screen.h"
#include "design/design.h"

namespace tarrowby {

// The schematic's rows as the interactive program draws them, without the
// question that follows: the rows scrolled off the top first, then the screen
// down to its last row that shows anything.
std::vector<Screen::Row> schematic_rows(const Design& design, const DesignValues& values);
// The rows as UTF-8 lines, trailing blanks trimmed; with colours as SGR
// sequences, reset at the end of each row.
std::string rows_as_text(const std::vector<Screen::Row>& rows, bool colours);

// One JSON object: the design, its inputs and its components; with a series,
// each component also with its preferred value and deviation in per cent.
std::string design_json(const Design& design, const DesignValues& values, std::optional<Series> parts = std::nullopt);
// The list of preferred parts printed under the schematic.
std::string parts_text(const DesignValues& values, Series parts);

// What the network does: the plot, a blank line and the summary (and the
// preferred parts, with a series), or the same as one JSON object; with
// files, of the drivers measured; the network with the coil resistances of
// `real`, and its bands with a tolerance. Throws std::domain_error when the
// values give no finite response.
std::string response_text(const Design& design, const DesignValues& values, std::optional<Series> parts, bool colours,
                          const DriverFiles& files = {}, const RealParts& real = {});
std::string response_json_text(const Design& design, const DesignValues& values, std::optional<Series> parts,
                               const DriverFiles& files = {}, const RealParts& real = {});

// One line per design: key, name and its entries as NAME:LENGTH.
std::string design_list();
// The entries of every design, each once: name, description and unit.
std::string entry_glossary();

// The menu key as the menu shows it: '1' to '8', 'I', 'R', 'N'.
char shown_key(const Design& design);

// Prints the subject of the options in their format; `colours` for a format
// that can show them.
using Writer = std::string (*)(const Options& options, bool colours);
// The writer of a subject in a format, or nullptr where the two do not go together.
Writer writer_for(Subject subject, Format format);

}  // namespace tarrowby
