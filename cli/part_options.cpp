/*
 * Takes the flags for coil resistances and tolerance as plain text and turns them into checked
 * numbers in the options. add_part_flags runs before CLI11 parses and binds each flag to a string;
 * read_part_flags runs afterwards, once the subject, format and design are known. An empty string
 * stands for a flag not given. The first error found is returned, and the options may by then be
 * partly filled, so they are of use only when no error comes back.
 */
#include "cli/part_options.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "cli/outputs.h"
#include "types/printed.h"

namespace tarrowby {

namespace {
// A coil's resistance beyond a gigaohm is no coil's, and the network's nodal
// analysis loses the rest of the network beside it.
constexpr double most_ohms = 1e9;

// A number as written: digits, a point, a sign or an exponent, and nothing after it.
std::optional<double> number_of(const std::string& text)
{
    // The set of characters keeps out what strtod would accept by itself: leading blanks,
    // hexadecimal, "inf" and "nan".
    if (text.empty() || text.find_first_not_of("0123456789.+-eE") != std::string::npos)
        return std::nullopt;
    char* end = nullptr;
    double value = std::strtod(text.c_str(), &end);
    // Text left over means the characters were allowed but not their order: "1.2.3" stops at the
    // second point, and "e" converts nothing. "1e999" overflows to infinity and is refused as
    // well.
    if (*end != '\0' || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// A whole number of digits alone, within the range of std::uint64_t.
std::optional<std::uint64_t> whole_number_of(const std::string& text)
{
    // Without this test strtoull would take "-1" and wrap it round to 2^64 - 1.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    // strtoull sets errno on overflow but doesn't clear it on success, so an old ERANGE would
    // refuse a good number.
    errno = 0;
    unsigned long long value = std::strtoull(text.c_str(), nullptr, 10);
    if (errno == ERANGE)
        return std::nullopt;
    return static_cast<std::uint64_t>(value);
}

std::string got(const std::string& text) { return ", got \"" + shown(text) + "\""; }

std::string listed(const std::vector<std::string>& names)
{
    std::string list;
    for (const std::string& name : names)
        list += (list.empty() ? "" : " ") + name;
    return list;
}

std::optional<UsageError> read_coil_resistance(const PartFlags& flags, Options& options)
{
    std::vector<std::string> coils = coil_names(*options.design);
    std::string design = std::string("design ") + shown_key(*options.design);
    for (const std::string& given : flags.dcr) {
        std::size_t equals = given.find('=');
        // The first equals sign divides the text, and a name must stand before it. "L1=0.5=2"
        // passes here with the value "0.5=2", which number_of then refuses, as it does an empty
        // value.
        if (equals == std::string::npos || equals == 0)
            return UsageError{"--dcr: takes NAME=OHMS, a coil and its resistance" + got(given)};
        std::string name = given.substr(0, equals), value = given.substr(equals + 1);
        // Names are compared exactly, case included.
        if (std::find(coils.begin(), coils.end(), name) == coils.end())
            return UsageError{"--dcr: " + name + " is not a coil of " + design +
                              (coils.empty() ? ", which has none" : " (" + listed(coils) + ")")};
        std::optional<double> ohms = number_of(value);
        // No coil has less than a milliohm, and a resistance far below it leaves the network's equations
        // no better than their rounding; one beyond a gigaohm is no coil's, and the analysis loses the rest
        // of the network beside it.
        if (!ohms || *ohms < 0 || (*ohms > 0 && *ohms < 1e-3) || *ohms > most_ohms)
            return UsageError{"--dcr: the resistance of " + name + " is 0 or 0.001 to 1e9 ohms" + got(value)};
        // emplace leaves an existing entry alone and reports that it added nothing, which catches
        // a coil named twice, even with equal values.
        if (!options.coil_resistance.ohms.emplace(name, *ohms).second)
            return UsageError{"--dcr: " + name + " is given twice"};
    }
    if (!flags.dcr_per_mh.empty()) {
        std::optional<double> ohms = number_of(flags.dcr_per_mh);
        // Zero is let through by itself, below the smallest positive value: 0 and 0.001 pass,
        // 0.0005 does not.
        if (!ohms || *ohms < 0 || (*ohms > 0 && *ohms < 1e-3) || *ohms > most_ohms)
            return UsageError{"--dcr-per-mh: takes 0 or 0.001 to 1e9 ohms" + got(flags.dcr_per_mh)};
        options.coil_resistance.ohms_per_mh = *ohms;
    }
    return std::nullopt;
}

std::optional<UsageError> read_tolerance(const PartFlags& flags, Options& options)
{
    std::optional<double> percent = number_of(flags.tolerance);
    if (!percent || *percent < 0 || *percent >= 50)
        return UsageError{"--tolerance: takes a percentage from 0 to below 50" + got(flags.tolerance)};
    // Starts with the default trials and seed, which stay unless their flags are given.
    Tolerance tolerance{*percent + 0.0};  // -0 is 0
    if (!flags.trials.empty()) {
        std::optional<std::uint64_t> trials = whole_number_of(flags.trials);
        // The upper limit is checked before the cast below, so the number fits an int. Only digits
        // count as a whole number: "1e3" is refused.
        if (!trials || *trials < 1 || *trials > 100000)
            return UsageError{"--trials: takes a whole number from 1 to 100000" + got(flags.trials)};
        tolerance.trials = static_cast<int>(*trials);
    }
    if (!flags.seed.empty()) {
        std::optional<std::uint64_t> seed = whole_number_of(flags.seed);
        if (!seed)
            return UsageError{"--seed: takes 0 to 2^64 - 1" + got(flags.seed)};
        tolerance.seed = *seed;
    }
    // Stored only after the trials and seed have passed, so an error leaves the options without a
    // tolerance.
    options.tolerance = tolerance;
    return std::nullopt;
}
}

// CLI11 keeps references to these strings and writes to them when it parses, so the flags must
// outlive the parsing.
void add_part_flags(CLI::App& app, PartFlags& flags)
{
    // An option bound to a vector would otherwise go on taking the arguments after its value; this
    // way each --dcr takes one, and more coils need the flag again.
    app.add_option("--dcr", flags.dcr, "give a coil its DC resistance (repeatable)")
        ->allow_extra_args(false)
        ->type_name("NAME=OHMS");
    app.add_option("--dcr-per-mh", flags.dcr_per_mh, "give every coil not named a resistance per mH")
        ->type_name("OHMS");
    app.add_option("--tolerance", flags.tolerance, "draw every part within +-PERCENT: bands of the response")
        ->type_name("PERCENT");
    app.add_option("--trials", flags.trials, "the draws of the network for the bands (default 1000)")->type_name("N");
    app.add_option("--seed", flags.seed, "the seed of the draws (default 1)")->type_name("S");
}

std::optional<UsageError> read_part_flags(const PartFlags& flags, Options& options)
{
    bool coil_flags = !flags.dcr.empty() || !flags.dcr_per_mh.empty();
    // The schematic as text or JSON shows no coil resistance, nor do the screen's cells under
    // --svg=screen, so the flags are refused there.
    bool takes_coils = options.subject == Subject::response || options.format == Format::spice ||
                       (options.format == Format::svg && !options.svg_of_screen);
    // Which flags go together is settled before any value is read. With both coil flags given, the
    // message names --dcr.
    if (coil_flags && !takes_coils)
        return UsageError{std::string(flags.dcr.empty() ? "--dcr-per-mh" : "--dcr") +
                          " goes with --response, --spice or --svg"};
    bool tolerance = !flags.tolerance.empty();
    if (tolerance && options.subject != Subject::response)
        return UsageError{"--tolerance goes with --response"};
    if (!tolerance && (!flags.trials.empty() || !flags.seed.empty()))
        return UsageError{std::string(flags.trials.empty() ? "--seed" : "--trials") + " goes with --tolerance"};
    // Coils are read before the tolerance, so with a mistake in both the coil's is the one
    // reported.
    if (coil_flags)
        if (auto error = read_coil_resistance(flags, options))
            return error;
    if (tolerance)
        return read_tolerance(flags, options);
    return std::nullopt;
}

}  // namespace tarrowby
