// Every flag of the command line, one record each, as the help lists them:
// its name, the form of its value, its help line and what it goes with. The
// help, CLI11's options and the checks of which flags go together are built
// from the records. A new flag is a record here and its reading where the
// request is made (request.cpp); a new format's flag is a row of the writers'
// table (output/writers.h).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "analysis/parts.h"
#include "output/writers.h"

namespace CLI {
class App;
class Option;
}

namespace tarrowby {

// What a flag goes with; where it is given with anything else, the message
// says what it goes with.
enum class GoesWith {
    anything,
    a_design,          // every subject but the list
    the_response,      // --response alone
    measured_drivers,  // --response, and never a netlist, which holds resistive drivers only; or --fit
    coils_shown,       // --response, --spice or a drawn --svg, which name or hold the coils' resistances
    a_tolerance,       // --tolerance
    a_fit,             // --fit
    a_baffle,          // --baffle
};

struct Flag {
    const char* name;
    const char* value;  // the form of its value in the help ("WHEN"); nullptr for a flag that takes none
    const char* help;
    GoesWith goes_with = GoesWith::anything;
    bool repeatable = false;                             // given once for each of several values
    std::string (*check)(const std::string&) = nullptr;  // why CLI11 refuses a value, or empty for a good one
    std::optional<Subject> subject = std::nullopt;       // what the flag prints in place of the schematic
    std::optional<Format> format = std::nullopt;         // how the flag prints it
    const char* bare = nullptr;  // for a flag that may take a value ("--svg=screen"), its value given bare
};

// The series of --parts: E6, E12 or E24, in either case.
std::optional<Series> series_of(std::string text);

// The records in the order of the help: the format flags of the writers'
// table among them.
const std::vector<Flag>& flags();

// The flags as CLI11 read them: whether each was given, and its values.
class GivenFlags {
public:
    // Adds an option to `app` for every record.
    explicit GivenFlags(CLI::App& app);

    // A flag with a value is given when its value is not empty.
    bool given(const char* name) const;
    // The value of a flag given once; empty when it is not given.
    const std::string& value(const char* name) const;
    // Every value of a repeatable flag, in the order given.
    const std::vector<std::string>& values(const char* name) const;
    // The form of a flag's value, as the help shows it ("ROLE=FILE").
    const char* form(const char* name) const;

private:
    struct Read {
        const Flag* flag;
        CLI::Option* option = nullptr;
        std::string value;
        std::vector<std::string> values;
    };
    const Read& read(const char* name) const;
    std::vector<Read> reads_;
};

// Where a flag given does not go with what the others ask for, the message
// that says so.
std::optional<std::string> goes_with_error(const Flag& flag, Subject subject, Format format, const GivenFlags& given);

}  // namespace tarrowby
