// Every flag of the command line, one record each: its name, the form of its
// value, its help line, what it goes with, how it is read into the request
// (and checked) and how the web page offers it. The help and usage text
// (usage.h), CLI11's options, the checks of which flags go together and the
// listing the page's option table is made from (--list-flags=json) are all
// built from the records. A new flag is a record beside its reading, in the
// file of its kind (output_flags.cpp, driver_files.cpp, part_flags.cpp,
// builder_flags.cpp, fit_flags.cpp), which all_flags() in flags.cpp gathers.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/parts.h"
#include "cli/request.h"
#include "output/writers.h"
#include "types/printed.h"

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
    analysed_network,  // all but the list and --svg=screen: a network of the builder's own has no screen
    a_tolerance,       // --tolerance
    a_fit,             // --fit
    a_baffle,          // --baffle
};

// When a flag is read into the request. Within each, in the order of the records.
enum class Reading {
    before_the_design,  // what is printed and how, and a netlist in place of the design
    with_the_design,    // checked against the design (or the netlist) and its values
    with_every_part,    // once every flag that adds a part (a pad's resistors) is read
};

// How the web page's form offers a flag: a field with this label (a box for
// a flag without a value, a choice for a flag with `choices`).
struct OnThePage {
    const char* label = nullptr;        // nullptr: the page does not offer it
    const char* placeholder = nullptr;  // the field's hint, "C1=4.7u"
    bool list = false;                  // several values in the field, one flag each
};

struct Flag;

// Reads the flag's values (as given, in order; none for a flag without one)
// into the request; the usage error where one is wrong.
using ReadFlag = std::optional<UsageError> (*)(const Flag& flag, const std::vector<std::string>& values,
                                               Request& request);

struct Flag {
    const char* name;
    const char* value;  // the form of its value in the help ("WHEN"); nullptr for a flag that takes none
    const char* help;
    GoesWith goes_with = GoesWith::anything;
    bool repeatable = false;  // given once for each of several values
    ReadFlag read = nullptr;  // nullptr for a flag that chooses the output (its subject or format)
    Reading reading = Reading::with_the_design;
    std::vector<std::string_view> choices = {};  // the only values it takes, in the words of the help
    bool either_case = false;                    // its choices taken in either case, "e12" as "E12"
    // A choice may be followed by ":" and more, which the flag's reading
    // checks ("lr4:2500"); the choice alone is what CLI11 checks.
    bool choice_leads = false;
    std::optional<Subject> subject = std::nullopt;  // what the flag prints in place of the schematic
    std::optional<Format> format = std::nullopt;    // how the flag prints it
    // For a flag that may take a value ("--svg=screen"): its value given bare.
    const char* bare = nullptr;
    OnThePage page = {};
    // In the usage text's list of flags: "" for a flag listed with the ones
    // after it, up to the last of its group, which has the words that follow
    // the group ("adds preferred parts ..."); nullptr for a flag not listed.
    const char* usage = nullptr;
    bool hidden = false;  // read, but left out of the help
};

// The flag as the usage text spells it with its value: "--parts=SERIES" for
// a flag given once, "--set NAME=VALUE" for one given once for each value.
std::string spelled(const Flag& flag);

// ", got "TEXT"", the text quoted as every message quotes what it got (shown()).
std::string got(std::string_view text);

// Names as a message lists them: "tweeter, midrange or woofer" by default,
// "C1 C2 L1" with blanks for both.
std::string listed(const std::vector<std::string>& names, const char* last = " or ", const char* between = ", ");

// "design 3" or "the netlist": the request's network as a message names it.
std::string network_name(const Request& request);

// The name among `names` that `given` is, in either case ("c1" is C1), as
// `names` spell it; nullopt where it is none of them.
std::optional<std::string> name_among(const std::vector<std::string>& names, std::string_view given);

// A flag's number as written: digits, a point, a sign or an exponent, and
// nothing after it; nullopt for anything else or a number that is not finite.
std::optional<double> flag_number(std::string_view text);

// The records in the order of the help: the format flags of the writers'
// table among them.
const std::vector<Flag>& flags();
// The record of that name; throws std::logic_error for a name no record has.
const Flag& flag_named(std::string_view name);

// The flags as CLI11 read them: whether each was given, and its values.
class GivenFlags {
public:
    // Adds an option to `app` for every record.
    explicit GivenFlags(CLI::App& app);

    // A flag with a value is given when its value is not empty.
    bool given(const Flag& flag) const;
    bool given(std::string_view name) const { return given(flag_named(name)); }
    // Every value given, in order: one for a flag given once, none for a
    // flag without a value.
    std::vector<std::string> values(const Flag& flag) const;
    // The value of a flag given once; empty when it is not given.
    const std::string& value(std::string_view name) const;

private:
    struct Read {
        const Flag* flag;
        CLI::Option* option = nullptr;
        std::string value;
        std::vector<std::string> values;
    };
    const Read& read(const Flag& flag) const;
    std::vector<Read> reads_;
};

// What the other flags ask for, against which a flag is checked.
struct Asked {
    Subject subject = Subject::schematic;
    Format format = Format::text;
    bool drawn = true;  // an --svg drawn, not pictured as the screen's cells
    bool fit = false;
    bool tolerance = false;
    bool baffle = false;
};

// Where a flag given does not go with what the others ask for, the message
// that says so.
std::optional<std::string> goes_with_error(const Flag& flag, const Asked& asked);

// The flag another flag needs ("--tolerance" for --trials), or nullptr.
const char* needs(const Flag& flag);

// The records as one JSON array, for --list-flags=json: each flag's name,
// value, help, whether it repeats, its choices, the outputs it goes with
// ("schematic", "schematic --json", "response --csv", ...), the flag it
// needs and how the page offers it.
std::string flags_json();

}  // namespace tarrowby
