// The flags for the network the builder has: parts set to the values on
// hand (--set), L-pads (--pad), drivers wired the other way round (--invert)
// or delayed (--delay), and a network of the builder's own (--netlist). Read
// as text by CLI11 and checked here, against the network, so that every
// message names the flag and what it got.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/options.h"

namespace CLI {
class App;
}

namespace tarrowby {

struct BuilderFlags {
    std::vector<std::string> set;  // "C1=4.7u", as given
    std::vector<std::string> pad;  // "tweeter=4"
    std::vector<std::string> invert;
    std::vector<std::string> delay;  // "tweeter=27.6mm"
    std::string netlist;             // a file, or "-" for standard input

    bool changes_anything() const { return !set.empty() || !pad.empty() || !invert.empty() || !delay.empty(); }
};

// Adds --set, --pad, --invert, --delay and --netlist, read into `flags`.
void add_builder_flags(CLI::App& app, BuilderFlags& flags);

// Reads the netlist into the options: the usage error of a file that cannot
// be read or is refused ("FILE: line N: ..."), or where it does not go.
std::optional<UsageError> read_netlist_flag(const BuilderFlags& flags, Options& options);

// Checks the changes against the options' network (the design's with its
// values, or the netlist's) and sets them; the usage error where one is wrong.
std::optional<UsageError> read_builder_flags(const BuilderFlags& flags, Options& options);

// The network the options are of, as the analysis takes a design's: the
// design's with the values its entries give, or the netlist's, with the
// builder's changes.
class OptionsNetwork {
public:
    explicit OptionsNetwork(const Options& options);
    OptionsNetwork(const OptionsNetwork&) = delete;
    OptionsNetwork& operator=(const OptionsNetwork&) = delete;

    const Design& design() const { return design_; }
    const DesignValues& values() const { return changed_.values; }
    const NetworkDescription& network() const { return changed_.network.description; }

private:
    ChangedNetwork changed_;
    Design design_;
};

}  // namespace tarrowby
