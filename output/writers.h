// Every writer of the command line, in one table: what each prints (its
// subject), the flag that chooses its format and the help line of that flag.
// A new output is a row here and its writer in writers.cpp; the command line
// makes a flag record of each row that first names a flag
// (cli/output_flags.cpp), and its help line, which subjects it goes with and
// the page's listing follow from the record.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>

#include "analysis/networks.h"
#include "analysis/parts.h"
#include "analysis/response.h"
#include "changes/changes.h"
#include "design/designs.h"
#include "fit/fit.h"
#include "output/network_title.h"

namespace tarrowby {

enum class Subject { schematic, response, list };
enum class Format { text, json, svg, csv, spice };

// What a writer prints from: a network (a design's or the builder's own,
// named by its title) with its values worked out (or fitted), its preferred
// parts, its drivers' files read and its real parts. No network for the list.
struct WriterInput {
    const Design* design = nullptr;  // the network and what the analysis reads beside it
    std::shared_ptr<const NetworkTitle> title = nullptr;
    DesignValues values;
    std::optional<Series> parts;
    DriverFiles files;
    RealParts real;
    bool svg_of_screen = false;   // the schematic's SVG as its cells on the console, not drawn
    BuilderChanges changes = {};  // the design's network already has them: for the notes and the JSON
    // A fit of the parts to the files: the values are the fitted ones, and
    // the series, if any, is the fit's (its values chosen by search).
    std::optional<FitOutcome> fit = std::nullopt;
    // The response already worked out, where several outputs of one run share
    // it (the tolerance trials and the fit's curves done once); none otherwise.
    std::shared_ptr<const Response> response = nullptr;
};

// Prints the whole text of standard output; `colours` for a format that can
// show them. Throws std::domain_error when the values give no finite response.
using Write = std::string (*)(const WriterInput& input, bool colours);

struct Writer {
    Subject subject;
    Format format;
    const char* flag;  // chooses the format; nullptr for text, which is printed unless a flag says otherwise
    const char* help;  // the flag's help line, on the first row that names the flag
    Write write;
};

// The response the response's writers print: `input.response` where it is
// given, else worked out from the input.
Response response_of(const WriterInput& input);

// The rows in the order the help lists their flags.
std::span<const Writer> writers();

// The writer of a subject in a format, or nullptr where the two do not go together.
const Writer* writer_for(Subject subject, Format format);

}  // namespace tarrowby
