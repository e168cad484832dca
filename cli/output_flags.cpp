/*
 * Defines the records for what is printed and how, with the functions that read their values into
 * the request, and settles which output was asked for. The format flags come from the writers'
 * table, so the same table that supplies them also decides, through writer_for, which pairs of
 * subject and format are accepted. choose_output has to run before the reading of --svg, which
 * looks at the subject it sets.
 */
#include "cli/output_flags.h"

#include <cctype>

namespace tarrowby {

std::string svg_style_error(const std::string& style) { return "--svg takes no value or =screen" + got(style); }

namespace {
std::optional<UsageError> read_colouring(const Flag&, const std::vector<std::string>& values, Request& request)
{
    const std::string& colouring = values.front();
    // Anything but "always" and "never" falls to automatic; the record's choices have already
    // limited the rest to "auto".
    request.colouring = colouring == "always"  ? Colouring::always
                        : colouring == "never" ? Colouring::never
                                               : Colouring::automatic;
    return std::nullopt;
}

std::optional<UsageError> read_series(const Flag&, const std::vector<std::string>& values, Request& request)
{
    // The choices match in either case but leave the text as typed, so "e12" is raised to "E12"
    // before the lookup.
    std::string name = values.front();
    for (char& c : name)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    request.parts = series_named(name);
    return std::nullopt;
}

// "--svg" draws the schematic, "--svg=screen" pictures its cells as the console shows them.
std::optional<UsageError> read_svg_style(const Flag&, const std::vector<std::string>& values, Request& request)
{
    const std::string& style = values.front();
    if (style.empty() || style == "drawn")
        return std::nullopt;
    if (style != "screen")
        return UsageError{svg_style_error(style)};
    // Relies on the subject already being chosen: read too early, it would still be the default
    // schematic and --response would slip through.
    if (request.subject != Subject::schematic)
        return UsageError{"--svg=screen goes with a design's schematic"};
    request.svg_of_screen = true;
    return std::nullopt;
}
}

std::vector<Flag> output_flags()
{
    std::vector<Flag> all = {
        {.name = "--color",
         .value = "WHEN",
         .help = "colour the output: auto (the default), always or never",
         .read = read_colouring,
         .reading = Reading::before_the_design,
         .choices = {"auto", "always", "never"}},
        {.name = "--response",
         .value = nullptr,
         .help = "print the response instead (with --json, as data)",
         .subject = Subject::response},
        {.name = "--parts",
         .value = "SERIES",
         .help = "add the preferred parts of E6, E12 or E24",
         .goes_with = GoesWith::a_design,
         .read = read_series,
         .reading = Reading::before_the_design,
         .choices = {"E6", "E12", "E24"},
         .either_case = true,
         .page = {"Preferred parts"},
         .usage = "(E6, E12, E24) adds preferred parts to a design's output"},
    };
    // A writer without help adds no record. When several writers share a flag, only one may carry
    // the help, since CLI11 throws on an option name added twice.
    for (const Writer& writer : writers())
        if (writer.help != nullptr)
            all.push_back({.name = writer.flag, .value = nullptr, .help = writer.help, .format = writer.format});
    // --svg draws the schematic, and --svg=screen pictures its cells as the console shows them.
    for (Flag& flag : all)
        if (flag.format == Format::svg) {
            // The loop above fills in only name, help and format, so the reading is attached here.
            // With `bare`, --svg alone reaches it as "drawn".
            flag.read = read_svg_style;
            flag.reading = Reading::before_the_design;
            flag.bare = "drawn";
        }
    all.push_back({.name = "--list",
                   .value = nullptr,
                   .help = "list the designs and the values each takes",
                   .subject = Subject::list});
    // Has neither subject nor format, so choose_output passes over it.
    all.push_back({.name = "--list-flags",
                   .value = "FORMAT",
                   .help = "print the flags as data",
                   .choices = {"json"},
                   .hidden = true});
    return all;
}

std::optional<UsageError> choose_output(Request& request, const GivenFlags& given)
{
    const Flag* format = nullptr;
    const Flag* subject = nullptr;
    for (const Flag& flag : flags()) {
        if ((!flag.format && !flag.subject) || !given.given(flag))
            continue;
        // A reference to one of the two pointers, so that the assignment below records this flag
        // under its own kind. One format and one subject may stand together; a second of either
        // kind is refused, as with --response and --list.
        const Flag*& chosen = flag.format ? format : subject;
        if (chosen) {
            // --list goes with nothing, and is named first where it is refused.
            bool list_first = flag.subject == Subject::list;
            return UsageError{std::string(list_first ? flag.name : chosen->name) + " and " +
                              (list_first ? chosen->name : flag.name) + " do not go together"};
        }
        chosen = &flag;
        if (flag.format)
            request.format = *flag.format;
        else
            request.subject = *flag.subject;
    }
    // Each flag is fine alone but no writer serves the pair. The request has already been changed
    // by then, so it is not to be used after an error.
    if (format && subject && writer_for(request.subject, request.format) == nullptr)
        return UsageError{std::string(format->name) + " and " + subject->name + " do not go together"};
    // With no subject flag the request keeps the subject it came with; for the default schematic,
    // a format that has no writer there is pointed to --response.
    if (format && !subject && writer_for(request.subject, request.format) == nullptr)
        return UsageError{std::string(format->name) + " goes with --response"};
    return std::nullopt;
}

}  // namespace tarrowby
