// What a command line asks for, read and checked before anything is printed:
// a plain request, apart from the work of answering it. What to print (the
// subject) is apart from how to print it (the format); the flags are the
// records of flags.h.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "analysis/baffle.h"
#include "analysis/networks.h"
#include "analysis/parts.h"
#include "analysis/tolerance.h"
#include "changes/changes.h"
#include "design/designs.h"
#include "drivers/netlist.h"
#include "fit/fit.h"
#include "output/writers.h"
#include "types/measure.h"

namespace tarrowby {

enum class Colouring { automatic, always, never };

// A measured file given for a driver: --zma ROLE=FILE or --frd ROLE=FILE.
struct DriverFile {
    Measure kind;
    DriverRole role;
    std::string file;  // UTF-8
};

// A fit of the parts to the driver files.
struct FitAsked {
    std::vector<std::string> hold;                            // parts kept as the design has them
    std::optional<double> level_db;                           // the target level, in place of the lowest driver's
    std::optional<Alignment> alignment;                       // the target, in place of the design's
    std::vector<double> cutoffs_hz;                           // a netlist's target's: F, or F_LO and F_HI
    std::map<std::string, std::pair<double, double>> ranges;  // where a driver is counted, by role
    std::optional<double> min_load_ohms;                      // the load's floor, in place of its own
};

// A netlist read for the command line: the design that stands for it in the
// analysis (no menu key, its title for a name, no entries, nothing to
// compute, no schematic of its own) and its title, which the writers name it by.
struct NetlistDesign {
    NetlistDesign(Netlist read, std::string file);
    NetlistDesign(const NetlistDesign&) = delete;
    NetlistDesign& operator=(const NetlistDesign&) = delete;

    std::string file;  // as given, "-" for standard input
    Netlist netlist;
    Design design;
    std::shared_ptr<const NetworkTitle> title;
};

// The drivers' places on a baffle and the listener, as --at (each place as
// given, for its messages) and --listen read them.
struct BaffleLayout {
    std::vector<BafflePlace> places;
    std::vector<std::string> given;
    Listener listener;
};

struct Request {
    Subject subject = Subject::schematic;
    Format format = Format::text;
    Colouring colouring = Colouring::automatic;
    const Design* design = nullptr;                // for every subject but the list
    std::shared_ptr<const NetworkTitle> title;     // what the writers name the network by: the design or the netlist
    std::vector<float> entries;                    // one per entry of the design, as its entry field reads them
    DesignValues values;                           // the design's, as the entries give them, or the netlist's
    std::optional<Series> parts;                   // the preferred values of this series beside the exact ones
    std::vector<DriverFile> driver_files;          // measured drivers for the response
    CoilResistance coil_resistance;                // in series with the coils
    std::optional<Tolerance> tolerance;            // for bands of the response
    bool svg_of_screen = false;                    // --svg=screen: the schematic's cells, not its drawing
    BuilderChanges changes;                        // parts set, pads, drivers inverted or delayed
    std::shared_ptr<const NetlistDesign> netlist;  // with --netlist: `design` is its design
    std::optional<FitAsked> fit;                   // the parts fitted to the driver files
    BaffleLayout baffle_layout;                    // --at and --listen, read for --baffle to make its change of
    // The network the request is of, with the builder's changes made: worked
    // out once, when every flag is read; none for the list.
    std::shared_ptr<const ChangedDesign> network;
};

// Help or version: printed to standard output, exit status 0.
struct Information {
    std::string text;
};

// A usage error: one line for standard error (without the program's name),
// at most 70 columns, exit status 2.
struct UsageError {
    std::string message;
    // A file's refusal ("FILE: line N: ...") is printed whole, as a refused
    // driver file is, whatever the length of the file's name.
    bool of_a_file = false;
};

using CommandLine = std::variant<Request, Information, UsageError>;

CommandLine parse_command_line(int argc, const char* const* argv);

}  // namespace tarrowby
