// What a command line asks for, read and checked before anything is printed.
// A new option is a field here, its flag in options.cpp and, when it selects
// what is printed, an Output and a case in run_command_line.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "design/design.h"
#include "response/parts.h"

enum class Output { schematic, json, list };
enum class Colouring { automatic, always, never };

struct Options {
    Output output = Output::schematic;
    Colouring colouring = Colouring::automatic;
    const Design* design = nullptr;  // for the schematic and the JSON
    std::vector<float> entries;      // one per entry of the design, as its entry field reads them
    bool response = false;           // what the network does, in place of the schematic
    std::optional<Series> parts;     // the preferred values of this series beside the exact ones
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
