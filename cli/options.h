// What a command line asks for, read and checked before anything is printed:
// what to print (the subject) apart from how to print it (the format). A new
// format is a Format here, its flag in options.cpp and its writers in
// outputs.cpp.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "analysis/networks.h"
#include "analysis/parts.h"
#include "analysis/tolerance.h"
#include "cli/driver_files.h"
#include "design/design.h"

namespace tarrowby {

enum class Subject { schematic, response, list };
enum class Format { text, json, svg, csv, spice };
enum class Colouring { automatic, always, never };

// A fit of the parts to the driver files.
struct FitAsked {
    std::vector<std::string> hold;   // parts kept as the design has them
    std::optional<double> level_db;  // the target level, in place of the lowest driver's
};

struct Options {
    Subject subject = Subject::schematic;
    Format format = Format::text;
    Colouring colouring = Colouring::automatic;
    const Design* design = nullptr;        // for every subject but the list
    std::vector<float> entries;            // one per entry of the design, as its entry field reads them
    std::optional<Series> parts;           // the preferred values of this series beside the exact ones
    std::vector<DriverFile> driver_files;  // measured drivers for the response
    CoilResistance coil_resistance;        // in series with the coils
    std::optional<Tolerance> tolerance;    // for bands of the response
    std::optional<FitAsked> fit;           // the parts fitted to the driver files
    bool svg_of_screen = false;            // --svg=screen: the schematic's cells, not its drawing
};

// Help or version: printed to standard output, exit status 0.
struct Information {
    std::string text;
};

// A usage error: one line for standard error (without the program's name),
// at most 70 columns, exit status 2.
struct UsageError {
    std::string message;
};

using CommandLine = std::variant<Options, Information, UsageError>;

CommandLine parse_command_line(int argc, const char* const* argv);

}  // namespace tarrowby
