#include "cli/flags.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <cstring>

#include "analysis/parts.h"

namespace tarrowby {

std::optional<Series> series_of(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return series_named(text);
}

namespace {
std::string colouring_error(const std::string& text)
{
    if (text == "auto" || text == "always" || text == "never")
        return {};
    return "takes auto, always or never, got \"" + text + "\"";
}

std::string series_error(const std::string& text)
{
    if (series_of(text))
        return {};
    return "takes E6, E12 or E24, got \"" + text + "\"";
}

const Flag flags_before_formats[] = {
    {"--color", "WHEN", "colour the output: auto (the default), always or never", GoesWith::anything, false,
     colouring_error},
    {"--response", nullptr, "print the response instead (with --json, as data)", GoesWith::anything, false, nullptr,
     Subject::response},
    {"--parts", "SERIES", "add the preferred parts of E6, E12 or E24", GoesWith::a_design, false, series_error},
};

const Flag flags_after_formats[] = {
    {"--list", nullptr, "list the designs and the values each takes", GoesWith::anything, false, nullptr,
     Subject::list},
    {"--zma", "ROLE=FILE", "with --response: ROLE's driver is the impedance in FILE", GoesWith::measured_drivers, true},
    {"--frd", "ROLE=FILE", "with --response: ROLE's driver sounds as FILE says", GoesWith::measured_drivers, true},
    {"--dcr", "NAME=OHMS", "give a coil its DC resistance (repeatable)", GoesWith::coils_shown, true},
    {"--dcr-per-mh", "OHMS", "give every coil not named a resistance per mH", GoesWith::coils_shown},
    {"--tolerance", "PERCENT", "draw every part within +-PERCENT: bands of the response", GoesWith::the_response},
    {"--trials", "N", "the draws of the network for the bands (default 1000)", GoesWith::a_tolerance},
    {"--seed", "S", "the seed of the draws (default 1)", GoesWith::a_tolerance},
    {"--set", "NAME=VALUE", "use VALUE for the part NAME (repeatable)", GoesWith::a_design, true},
    {"--pad", "ROLE=DB", "an L-pad that takes DB off ROLE's level", GoesWith::a_design, true},
    {"--invert", "ROLE", "wire ROLE's driver the other way round", GoesWith::a_design, true},
    {"--delay", "ROLE=TIME", "delay ROLE's sound by TIME (us, ms, or mm)", GoesWith::a_design, true},
    {"--baffle", "WxH", "the drivers on a front W x H metres (or 400x640mm)", GoesWith::a_design},
    {"--at", "ROLE=X,Y", "ROLE's centre on the front, from its lower left", GoesWith::a_baffle, true},
    {"--listen", "R[,H,V]", "the listener R m out, H deg right, V deg up (2,0,0)", GoesWith::a_baffle},
    {"--bsc", "ROLE=DB", "baffle step compensation of DB before ROLE's section", GoesWith::a_baffle, true},
    {"--netlist", "FILE", "the network in FILE (- for input) for DESIGN", GoesWith::a_design},
    {"--fit", nullptr, "fit a crossover's parts to the --zma and --frd files", GoesWith::a_design},
    {"--hold", "NAME,...", "with --fit: keep these parts as the design has them", GoesWith::a_fit, true},
    {"--level", "DB", "with --fit: the target level in dB SPL", GoesWith::a_fit},
};

std::vector<Flag> all_flags()
{
    std::vector<Flag> all(std::begin(flags_before_formats), std::end(flags_before_formats));
    for (const Writer& writer : writers())
        if (writer.help != nullptr)
            // --svg draws the schematic, and --svg=screen pictures its cells as the console shows them.
            all.push_back({writer.flag, nullptr, writer.help, GoesWith::anything, false, nullptr, std::nullopt,
                           writer.format, writer.format == Format::svg ? "drawn" : nullptr});
    all.insert(all.end(), std::begin(flags_after_formats), std::end(flags_after_formats));
    return all;
}
}

const std::vector<Flag>& flags()
{
    static const std::vector<Flag> all = all_flags();
    return all;
}

GivenFlags::GivenFlags(CLI::App& app)
{
    // Reserved first: CLI11 keeps the address of each value it reads into.
    reads_.reserve(flags().size());
    for (const Flag& flag : flags()) {
        Read& read = reads_.emplace_back(Read{&flag, nullptr, {}, {}});
        if (flag.bare != nullptr)
            read.option = app.add_flag(std::string(flag.name) + "{" + flag.bare + "}", read.value, flag.help);
        else if (flag.value == nullptr)
            read.option = app.add_flag(flag.name, flag.help);
        else if (flag.repeatable)
            read.option = app.add_option(flag.name, read.values, flag.help)->allow_extra_args(false);
        else
            read.option = app.add_option(flag.name, read.value, flag.help);
        if (flag.value != nullptr)
            read.option->type_name(flag.value);
        if (flag.check != nullptr)
            read.option->check(CLI::Validator(flag.check, "", flag.value));
    }
}

const GivenFlags::Read& GivenFlags::read(const char* name) const
{
    return *std::find_if(reads_.begin(), reads_.end(),
                         [&](const Read& read) { return std::strcmp(read.flag->name, name) == 0; });
}

bool GivenFlags::given(const char* name) const
{
    const Read& flag = read(name);
    if (flag.flag->value == nullptr)
        return flag.option->count() > 0;
    // An empty value, given as an argument of its own, is as if the flag were not given.
    return !flag.value.empty() || !flag.values.empty();
}

const std::string& GivenFlags::value(const char* name) const { return read(name).value; }

const std::vector<std::string>& GivenFlags::values(const char* name) const { return read(name).values; }

const char* GivenFlags::form(const char* name) const { return read(name).flag->value; }

std::optional<std::string> goes_with_error(const Flag& flag, Subject subject, Format format, const GivenFlags& given)
{
    std::string name = flag.name;
    switch (flag.goes_with) {
    case GoesWith::anything: return std::nullopt;
    case GoesWith::a_design:
        if (subject == Subject::list)
            return "--list and " + name + " do not go together";
        return std::nullopt;
    case GoesWith::the_response:
        if (subject != Subject::response)
            return name + " goes with --response";
        return std::nullopt;
    case GoesWith::measured_drivers:
        // A fit's files are what the parts are fitted to, for every output.
        if (given.given("--fit"))
            return std::nullopt;
        if (format == Format::spice)
            return "a netlist holds resistive drivers only: " + name + " goes with --response";
        if (subject != Subject::response)
            return name + " goes with --response";
        return std::nullopt;
    case GoesWith::coils_shown:
        if (subject != Subject::response && format != Format::spice &&
            !(format == Format::svg && given.value("--svg") != "screen"))
            return name + " goes with --response, --spice or --svg";
        return std::nullopt;
    case GoesWith::a_tolerance:
        if (!given.given("--tolerance"))
            return name + " goes with --tolerance";
        return std::nullopt;
    case GoesWith::a_fit:
        if (!given.given("--fit"))
            return name + " goes with --fit";
        return std::nullopt;
    case GoesWith::a_baffle:
        if (!given.given("--baffle"))
            return name + " goes with --baffle";
        return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace tarrowby
