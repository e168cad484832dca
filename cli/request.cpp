/*
 * Turns argc and argv into a request ready to be answered, a text to print, or a usage error. The
 * arguments are looked over once before CLI11 parses them; then the flags given are checked
 * against each other, and their readers fill one Request in stages, before the design is known and
 * after it. The first error ends the work. The changed network is built last, since it takes in
 * what all the readers have stored, and a message too long for its line is shortened on the way
 * out.
 */
#include "cli/request.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>
#include <tuple>

#include "cli/flags.h"
#include "cli/output_flags.h"
#include "cli/usage.h"
#include "output/design_list.h"
#include "version/version.h"

namespace tarrowby {

namespace {
// A message's columns after "tarrowby: ", within 80.
constexpr std::size_t message_columns = 70;

const char* const formats_text = "\nFormats:\n"
                                 "  --svg     SVG 1.1 with a viewBox, every word as text, the generic monospace\n"
                                 "            font only: the schematic drawn black on white with every part's\n"
                                 "            name and value (--svg=screen: its cells in their colours), or the\n"
                                 "            plot\n"
                                 "  --csv     RFC 4180: frequency_hz, then each curve's _db (or _ohms) and\n"
                                 "            _phase_deg, named as in the JSON with spaces as underscores,\n"
                                 "            and a crossover's amplifier_load_ohms and _phase_deg\n"
                                 "  --spice   a netlist for ngspice and other SPICE programs: the parts by their\n"
                                 "            schematic names, the drivers as the response's models (a\n"
                                 "            crossover's as Rtweeter, Rmidrange, Rwoofer, their sum as node\n"
                                 "            sum), .ac oct 24 20 20k; with --parts the exact values as comments\n";

// The designs and their entries come from the design table through design_list and entry_glossary,
// so they follow a change there. The other paragraphs are fixed text and must be kept in step by
// hand with the flag readers and with value_error.
std::string footer()
{
    return "Designs: KEY  NAME  each VALUE as NAME:LENGTH, in the order the entry screen\n"
           "asks for them:\n" +
           design_list() + "\nValues:\n" + entry_glossary() + formats_text +
           "\nA VALUE is digits with at most one point, at most LENGTH characters; 0, 00 or .\n"
           "mean zero, which is computed as 0.000001; a frequency or an impedance must be\n"
           "above 0.\n"
           "\n--color=auto colours when standard output is a terminal and NO_COLOR is unset\n"
           "or empty.\n"
           "\n--zma and --frd go with --response and --fit. ROLE is tweeter, midrange or\n"
           "woofer for a crossover, driver for I, R and N. A .zma file has lines of\n"
           "frequency_hz ohms [phase_deg], a .frd file lines of frequency_hz level_db\n"
           "[phase_deg]; without phase, the minimum phase is used.\n"
           "\n--netlist FILE (- for standard input) reads a SPICE netlist: R, L and C\n"
           "between nodes, the source V... IN 0 AC 1 and the drivers Rtweeter, Rmidrange,\n"
           "Rwoofer (first node +). A --set VALUE is in uF, mH or ohms, or has an SI prefix\n"
           "and unit: 6.8u, 6.8uF, 1800u, 1.8mH, 2R2, 4k7. --pad takes DB off at the typed\n"
           "impedance; --delay takes 80.5us, 0.0805ms or 27.6mm (at 343 m/s), negative\n"
           "values bringing the driver forward.\n"
           "\n--baffle WxH (metres, or millimetres ending in mm) puts the drivers on the\n"
           "front of their box: each needs --at ROLE=X,Y, its centre from the front's lower\n"
           "left corner in the same units. --listen R[,H,V] sets the listener R m from the\n"
           "tweeter, H degrees right and V up (2 m on axis). --bsc ROLE=DB puts a shelf of\n"
           "DB, Rb_ROLE beside Lb_ROLE, before the section, centred at 115 Hz m / W.\n"
           "\nExit status: 0 on success, 1 when the output cannot be written or the values\n"
           "give no response, 2 on a usage error or a file that is refused.\n"
           "See also: man tarrowby";
}

std::string key_list()
{
    std::string keys;
    // The blank goes before each key but the first. The std::string around it is needed: a char
    // added to a plain literal would move the pointer instead of joining text.
    for (const Design& design : designs())
        keys += std::string(keys.empty() ? "" : " ") + shown_key(design);
    return keys;
}

std::string entry_names(const Design& design)
{
    std::string names;
    for (const Entry& entry : design.entries)
        names += std::string(names.empty() ? "" : " ") + entry.name;
    return names;
}

// Display columns of UTF-8 text.
std::size_t columns_of(const std::string& text)
{
    // Counts the bytes that start a character by leaving out UTF-8 continuation bytes, whose top
    // bits are 10: the two bytes C2 B1 of a plus-minus sign count as one column.
    return static_cast<std::size_t>(std::count_if(
        text.begin(), text.end(), [](char byte) { return (static_cast<unsigned char>(byte) & 0xC0) != 0x80; }));
}

// "the crossover frequency takes ..., got "-2500"", or with the entry's short
// name ("f_c takes ...") where the description leaves too little room for the
// value typed: the value is what the user has to see whole.
std::string entry_error(const Entry& entry, const std::string& complaint, const std::string& text)
{
    std::string described = std::string("the ") + entry.description + " " + complaint + got(text);
    std::string named = std::string(entry.name) + " " + complaint + got(text);
    // The short name is used only where it helps. With 75 columns for the description and 60 for
    // the name, the name wins; with 130 and 110 neither fits, so the description stays and
    // fitted() cuts the end.
    if (columns_of(described) <= message_columns || columns_of(named) > message_columns)
        return described;  // whole, or with a value too long for any line, shortened
    return named;
}

// A frequency or an impedance of zero, which the entry screens compute as
// 0.000001, gives nothing a builder can use: a capacitor of 13266666496 uF.
bool must_be_above_zero(const Entry& entry)
{
    // The units are compared as exact text, so an entry whose unit is spelled in another way in
    // the design table would no longer be held above zero.
    return std::strcmp(entry.unit, "Hz") == 0 || std::strcmp(entry.unit, "ohms") == 0;
}

// The entry field's rules: digits and at most one point, at most a field's length.
std::optional<std::string> value_error(const Entry& entry, const std::string& text)
{
    // Has to come first: all_of is true for an empty text, which would pass the test of its
    // characters.
    if (text.empty())
        return entry_error(entry, "needs a value", text);
    // Takes ASCII digits whatever the locale, so a sign, a comma or an exponent such as "1e3" is
    // refused.
    auto digit_or_point = [](char c) { return c == '.' || (c >= '0' && c <= '9'); };
    if (!std::all_of(text.begin(), text.end(), digit_or_point) || std::count(text.begin(), text.end(), '.') > 1)
        return entry_error(entry, "takes digits and at most one point", text);
    // Only digits and points are left by now, so the size in bytes is the number of characters.
    if (text.size() > static_cast<std::size_t>(entry.field_length))
        return entry_error(entry, "takes at most " + std::to_string(entry.field_length) + " characters", text);
    // Zero is found from the text without converting it: "0", "00", "." and "0.0" have no digit
    // from 1 to 9, while "0.5" has one and passes.
    if (must_be_above_zero(entry) && text.find_first_of("123456789") == std::string::npos)
        return entry_error(entry, std::string("must be above 0 ") + entry.unit, text);
    return std::nullopt;
}

// Works on its own copy of the request and returns it filled, so on an error the half-filled copy
// is gone and the caller's request is unchanged.
CommandLine design_and_values(Request request, const std::vector<std::string>& arguments)
{
    if (arguments.empty())
        return UsageError{"a DESIGN is needed, a menu key (" + key_list() + "), and its values"};
    const std::string& key = arguments[0];
    // A key of any length but one, such as "12", is refused without a lookup. The cast keeps a
    // byte above 127 from reaching find_design as a negative number where char is signed.
    const Design* design = key.size() == 1 ? find_design(static_cast<unsigned char>(key[0])) : nullptr;
    if (design == nullptr)
        return UsageError{"DESIGN is a menu key (" + key_list() + ")" + got(arguments[0])};
    std::size_t wanted = design->entries.size();
    std::string takes = std::string("design ") + shown_key(*design) + " takes " + std::to_string(wanted) + " values (" +
                        entry_names(*design) + ")";
    // The key takes the first place, so the values number size() - 1, which cannot wrap because an
    // empty list was refused above. With three wanted and two given, entries[2] is the one
    // missing; with five given, the first extra is arguments[4].
    if (arguments.size() - 1 < wanted) {
        const Entry& missing = design->entries[arguments.size() - 1];
        return UsageError{takes + "; " + missing.name + " is missing"};
    }
    if (arguments.size() - 1 > wanted)
        return UsageError{takes + ", got an extra \"" + shown(arguments[wanted + 1]) + "\""};
    request.design = design;
    request.title = design_title(*design);
    for (std::size_t i = 0; i < wanted; ++i) {
        // Checked in the order of the entries, so the first wrong value is the one reported, and
        // request.entries keeps the same indexes as design->entries.
        if (auto error = value_error(design->entries[i], arguments[i + 1]))
            return UsageError{*error};
        request.entries.push_back(entry_value(arguments[i + 1]));
    }
    // Needs the full list of entries, so it waits until each of them has passed.
    request.values = compute_design(*design, request.entries);
    return request;
}

// CLI11 takes "-5" for a value but "-.5" for an unknown option.
std::optional<std::string> negative_value_error(int argc, const char* const* argv)
{
    for (int i = 1; i < argc; ++i)
        if (argv[i][0] == '-' && (argv[i][1] == '.' || (argv[i][1] >= '0' && argv[i][1] <= '9')))
            return "a VALUE takes digits and at most one point" + got(argv[i]);
    return std::nullopt;
}

// An option given "=" and nothing: its own check's message, or what it takes.
std::string empty_value_error(CLI::Option& option, const std::string& name)
{
    std::string empty;
    try {
        // get_validator throws OptionNotFound for an option without a validator, which leads to
        // the message made from the type name. Otherwise the validator's own complaint about the
        // empty text is used.
        return name + ": " + (*option.get_validator())(empty);
    } catch (const CLI::OptionNotFound&) {
        return name + ": takes " + option.get_type_name() + got("");
    }
}

// CLI11 would read "--json=maybe" as the flag and take the argument after
// "--parts=" as its value.
std::optional<std::string> attached_value_error(CLI::App& app, int argc, const char* const* argv)
{
    // Runs on the raw arguments before the parse, as the '=' has to be seen where it was typed. It
    // stops at "--", after which nothing is an option any more.
    for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        std::string argument = argv[i];
        // The first '=' ends the name, so "--dcr=L1=0.3" is looked up as "--dcr". Names CLI11 does
        // not know are passed over and left for the parse to report.
        std::size_t equals = argument.find('=');
        if (argument.rfind("--", 0) != 0 || equals == std::string::npos)
            continue;
        std::string name = argument.substr(0, equals);
        CLI::Option* option = app.get_option_no_throw(name);
        if (option == nullptr)
            continue;
        // Settled before the general tests below: "--svg=" has a message of its own, and a style
        // after the '=' is left for later.
        if (name == "--svg") {
            if (equals + 1 == argument.size())
                return svg_style_error("");
            continue;
        }
        // An expected maximum of 0 is how CLI11 marks a flag that takes no value, so any attached
        // text is an error.
        if (option->get_expected_max() == 0)
            return name + " takes no value" + got(argument);
        if (equals + 1 == argument.size())
            return empty_value_error(*option, name);
    }
    return std::nullopt;
}

// CLI11's messages on one line, starting in lower case after "tarrowby: ",
// an argument they quote shown as every message shows what it got.
std::string one_line(std::string message)
{
    std::replace(message.begin(), message.end(), '\n', ' ');
    message = shown(message, message.size());
    // Only a capital not followed by another capital or a blank is lowered: "The" becomes "the",
    // while "DESIGN" and "A value" stay as they are.
    if (!message.empty() && message[0] >= 'A' && message[0] <= 'Z' && (message.size() < 2 || message[1] > 'Z'))
        message[0] = static_cast<char>(message[0] - 'A' + 'a');
    return message;
}
// A flag that takes NAME=VALUE given as "NAME VALUE" (a blank for the
// '='): its NAME is taken for the whole, and VALUE for the design.
std::optional<UsageError> pair_error(const Flag& flag, const GivenFlags& given)
{
    // The placeholder itself decides: "NAME=OHMS" has an '=' and is checked. Changing that text in
    // a flag's record to one without '=' would turn the check off.
    if (!flag.repeatable || flag.value == nullptr || std::strchr(flag.value, '=') == nullptr)
        return std::nullopt;
    for (const std::string& value : given.values(flag))
        if (value.find('=') == std::string::npos)
            return UsageError{std::string(flag.name) + " takes " + flag.value + got(value)};
    return std::nullopt;
}

// CLI11's "--color: At Most 1 required but received 2" and "--seed: 1
// required S missing" in the program's own words.
std::string mismatch_message(CLI::App& app, const CLI::ArgumentMismatch& error)
{
    // Relies on CLI11 putting the option's name before the first colon. If the text found there is
    // no option, the library's message is passed on as it is. A count above 1 means a repeated
    // flag; otherwise its value is lacking.
    std::string what = error.what();
    std::string name = what.substr(0, what.find(':'));
    CLI::Option* option = app.get_option_no_throw(name);
    if (option == nullptr)
        return one_line(what);
    if (option->count() > 1)
        return name + " is given " + std::to_string(option->count()) + " times; give it once";
    return name + " needs a value (" + option->get_type_name() + ")";
}

// The first flag given with a request it does not go with.
std::optional<UsageError> flags_together_error(const Request& request, const GivenFlags& given)
{
    // Filled by position, so the six values must keep the order of the fields of Asked. The third
    // is false for --svg=screen alone.
    Asked asked{request.subject,
                request.format,
                given.value("--svg") != "screen",
                given.given("--fit"),
                given.given("--tolerance"),
                given.given("--baffle")};
    for (const Flag& flag : flags())
        if (given.given(flag))
            if (auto error = goes_with_error(flag, asked))
                return UsageError{*error};
    return std::nullopt;
}

// Every flag given that is read at that time, in the order of the records.
std::optional<UsageError> read_flags(Reading reading, const GivenFlags& given, Request& request)
{
    // A reader may count on those of earlier records with the same reading time having run, which
    // read_trials and read_seed need. The order on the command line plays no part, and flags
    // without a reader are skipped.
    for (const Flag& flag : flags())
        if (flag.reading == reading && flag.read != nullptr && given.given(flag))
            if (auto error = flag.read(flag, given.values(flag), request))
                return error;
    return std::nullopt;
}

// One line of at most 70 columns (80 with "tarrowby: " before it): a message
// longer than that ends in a long argument, which is shortened.
std::string fitted(std::string message)
{
    std::replace(message.begin(), message.end(), '\n', ' ');
    const std::size_t columns = message_columns;
    auto starts_a_character = [](char byte) { return (static_cast<unsigned char>(byte) & 0xC0) != 0x80; };
    std::size_t count = 0, cut = message.size();
    // The cut falls at the start of the 67th character, so 66 are kept and no UTF-8 character is
    // split. With the four columns of the dots and the quote that makes 70. The count goes on to
    // the end, to tell whether a cut is needed at all.
    for (std::size_t i = 0; i < message.size(); ++i)
        if (starts_a_character(message[i]) && count++ == columns - 4)
            cut = i;
    if (count <= columns)
        return message;
    // The closing quote of the argument goes with the cut text and is put back after the dots.
    bool quoted = message.back() == '"';
    return message.substr(0, cut) + (quoted ? "...\"" : "...");
}

CommandLine read_command_line(int argc, const char* const* argv)
{
    CLI::App app{"tarrowby: loudspeaker crossover calculator for the text terminal", "tarrowby"};
    app.formatter(std::make_shared<Help>());
    // Set on the formatter just installed; done before that line, it would go to the one being
    // replaced.
    app.get_formatter()->column_width(24);
    app.footer(footer());
    app.set_help_flag("-h,--help", "print this help and exit");
    app.set_version_flag("-V,--version", "tarrowby " TARROWBY_VERSION, "print the version and exit");
    GivenFlags given(app);
    std::vector<std::string> arguments;
    app.add_option("DESIGN VALUE", arguments, "a menu key (1 to 8, I, R, N, either case), its values")->type_name("");

    if (auto error = attached_value_error(app, argc, argv))
        return UsageError{*error};
    // ParseError is the base of the other exceptions caught here, so its handler must stay last or
    // it would take them all. Help and version leave from here, before a design is asked for.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        return Information{app.help()};
    } catch (const CLI::CallForVersion& version) {
        return Information{std::string(version.what()) + "\n"};
    } catch (const CLI::ExtrasError& error) {
        // A negative number typed as a value reaches CLI11 as an unknown option; it gets the
        // message about values, and other leftovers get the library's own.
        return UsageError{negative_value_error(argc, argv).value_or(one_line(error.what()))};
    } catch (const CLI::ArgumentMismatch& error) {
        return UsageError{mismatch_message(app, error)};
    } catch (const CLI::ParseError& error) {
        return UsageError{one_line(error.what())};
    }
    for (const Flag& flag : flags())
        if (auto error = pair_error(flag, given))
            return *error;
    // Answered before the request is begun, so it needs no design.
    if (given.given("--list-flags"))
        return Information{flags_json()};

    Request request;
    // Comes before the checks below, which depend on the subject and the format of the request.
    if (auto error = choose_output(request, given))
        return *error;
    if (auto error = flags_together_error(request, given))
        return *error;
    if (request.subject == Subject::list) {
        if (!arguments.empty())
            return UsageError{"--list takes no design or values" + got(arguments[0])};
    } else if (given.given("--netlist") && !arguments.empty())
        return UsageError{"--netlist takes the place of DESIGN VALUE..." + got(arguments[0])};
    // A netlist has to be in the request after this pass, since the choice between it and DESIGN
    // VALUE is made just below.
    if (auto error = read_flags(Reading::before_the_design, given, request))
        return *error;
    // The list goes out with neither design nor network, so its writer must not use them.
    if (request.subject == Subject::list)
        return request;
    // A netlist's request must already carry its design and values, as design_and_values is not
    // run for it.
    CommandLine command_line = request.netlist ? CommandLine(request) : design_and_values(request, arguments);
    // Null when design_and_values gave an error, which is then returned untouched. The pointer
    // leads into command_line, so the readers must write through it: `request` is by now an older
    // copy that is not returned.
    if (Request* chosen = std::get_if<Request>(&command_line)) {
        // Two full passes over the records: a flag read with every part finds what all the flags
        // of the first pass have stored, wherever it stands in the list.
        for (Reading reading : {Reading::with_the_design, Reading::with_every_part})
            if (auto error = read_flags(reading, given, *chosen))
                return *error;
        // Takes the builder's changes as they stand here, so a reader run after this would not
        // reach the network.
        chosen->network = std::make_shared<const ChangedDesign>(*chosen->design, chosen->values, chosen->changes);
    }
    return command_line;
}
}

CommandLine parse_command_line(int argc, const char* const* argv)
{
    CommandLine command_line = read_command_line(argc, argv);
    // The pointer leads into the variant, so the message is shortened in place. A file's refusal
    // keeps its full length.
    if (UsageError* error = std::get_if<UsageError>(&command_line); error && !error->of_a_file)
        error->message = fitted(error->message);
    return command_line;
}

}  // namespace tarrowby
