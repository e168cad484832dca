/*
 * Writes the usage part of the help: fixed lines for the ways to start the program, then the flags
 * in groups made from their records. flag_groups gathers flags until one brings the words for its
 * group, and wrapped breaks each group into lines. Help puts the result in place of CLI11's own
 * usage.
 */
#include "cli/usage.h"

#include "cli/flags.h"

namespace tarrowby {

namespace {
// How the program is started for each output.
const char* const invocations = "Usage: tarrowby                                 the interactive menu\n"
                                "       tarrowby [--color=WHEN] DESIGN VALUE...  the schematic as text\n"
                                "       tarrowby --json DESIGN VALUE...          its inputs and parts as JSON\n"
                                "       tarrowby --svg DESIGN VALUE...           the schematic as an SVG picture\n"
                                "       tarrowby --spice DESIGN VALUE...         its network as a SPICE netlist\n"
                                "       tarrowby --response DESIGN VALUE...      its response as plot and summary\n"
                                "       tarrowby --response --json|--svg|--csv DESIGN VALUE...\n"
                                "                                                the response as JSON, SVG or CSV\n"
                                "       tarrowby --response --netlist FILE       the response of your own network\n"
                                "       tarrowby --list                          the designs and their values\n";

constexpr std::size_t usage_columns = 80;
const char* const group_indent = "       ";
const char* const continued_indent = "         ";

// The words laid out on lines of at most 80 columns, the first after
// `group_indent`, the others after `continued_indent`.
std::string wrapped(const std::string& words)
{
    std::string text, line = group_indent;
    bool line_has_words = false;
    for (std::size_t at = 0; at < words.size();) {
        // For the last word find gives npos, which min brings down to the end of the text; `at`
        // then passes the size and the loop ends.
        std::size_t end = std::min(words.find(' ', at), words.size());
        std::string word = words.substr(at, end - at);
        at = end + 1;
        // Lines stop at 79 columns: after 70, a word of 8 still fits with its blank and a word of
        // 9 moves down. A word too long for any line stands alone and is not broken.
        if (line_has_words && line.size() + 1 + word.size() > usage_columns - 1) {
            text += line + "\n";
            line = continued_indent;
            line_has_words = false;
        }
        line += (line_has_words ? " " : "") + word;
        line_has_words = true;
    }
    return text + line + "\n";
}

// Each group of flags with its words: "--zma ROLE=FILE, --frd ROLE=FILE give
// ...". A flag that needs another of its group is in brackets after it.
std::string flag_groups()
{
    std::string text, group;
    for (const Flag& flag : flags()) {
        // A null usage leaves the flag out, while an empty one below keeps it in the group for a
        // later flag to describe. The last flag of a group must have words, as what is left in
        // `group` at the end is not printed.
        if (flag.usage == nullptr)
            continue;
        const char* needed = needs(flag);
        if (group.empty())
            group = spelled(flag);
        else if (needed != nullptr && group.find(needed) != std::string::npos)
            group += " [" + spelled(flag) + "]";
        else
            group += ", " + spelled(flag);
        if (*flag.usage == '\0')
            continue;
        // Words that start with a colon follow the last flag without a blank.
        text += wrapped(group + (*flag.usage == ':' ? "" : " ") + flag.usage);
        group.clear();
    }
    return text;
}
}

std::string usage_text() { return invocations + flag_groups(); }

std::string Help::make_usage(const CLI::App*, std::string) const { return usage_text(); }

std::string Help::make_option_name(const CLI::Option* option, bool positional) const
{
    std::string name = CLI::Formatter::make_option_name(option, positional);
    // Cuts off the part in braces that CLI11 adds to a flag with a default value; without a brace,
    // find gives npos and the whole name is kept.
    return name.substr(0, name.find('{'));
}

}  // namespace tarrowby
