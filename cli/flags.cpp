/*
 * Joins the flag records of five kinds into one table, built on first use and kept for the life of
 * the program, and answers questions from it. GivenFlags registers an option with CLI11 for each
 * record; its answers mean something only once CLI11 has parsed, because CLI11 writes the values
 * straight into strings the object owns. Records are matched there by address, so a copy of a Flag
 * is not found. goes_with_error holds the rules on which flags combine, and flags_json puts the
 * same question to it for every writer in turn, so the listing follows the rules the messages
 * state.
 */
#include "cli/flags.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "analysis/parts.h"
#include "cli/builder_flags.h"
#include "cli/driver_files.h"
#include "cli/fit_flags.h"
#include "cli/output_flags.h"
#include "cli/part_flags.h"
#include "output/design_list.h"
#include "types/printed.h"

namespace tarrowby {

std::string spelled(const Flag& flag)
{
    // A flag with `bare` but no `value`, such as --svg, is also spelled by its name alone.
    if (flag.value == nullptr)
        return flag.name;
    return std::string(flag.name) + (flag.repeatable ? " " : "=") + flag.value;
}

std::string got(std::string_view text) { return ", got \"" + shown(text) + "\""; }

std::string listed(const std::vector<std::string>& names, const char* last, const char* between)
{
    std::string list;
    // The joiner goes in front of each name: nothing before the first, `last` before the final
    // one, `between` before the others. Three names give "a, b or c" and two give "a or b"; a
    // single name stands alone because i == 0 is tested first.
    for (std::size_t i = 0; i < names.size(); ++i)
        list.append(i == 0 ? "" : i + 1 == names.size() ? last : between).append(names[i]);
    return list;
}

std::string network_name(const Request& request) { return request.title->called(); }

namespace {
bool same_letters(std::string_view a, std::string_view b)
{
    // The sizes are compared first because std::equal reads as many characters of b as a has. The
    // casts are needed because std::tolower is undefined for a negative char.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}
}

std::optional<std::string> name_among(const std::vector<std::string>& names, std::string_view given)
{
    // An exact match is looked for in the whole list before case is ignored, so with both "c1" and
    // "C1" among the names each is still found as itself.
    for (const std::string& name : names)
        if (name == given)
            return name;
    for (const std::string& name : names)
        if (same_letters(name, given))
            return name;
    return std::nullopt;
}

std::optional<double> flag_number(std::string_view text)
{
    // Keeps out what strtod would otherwise accept: leading blanks, "inf", "nan" and hexadecimal
    // such as "0x10".
    if (text.empty() || text.find_first_not_of("0123456789.+-eE") != std::string_view::npos)
        return std::nullopt;
    std::string number(text);
    char* end = nullptr;
    double value = std::strtod(number.c_str(), &end);
    // "1e" leaves strtod stopped at the e and "+" converts nothing, so neither ends at the
    // terminator; "1e999" overflows to infinity and fails the second test.
    if (*end != '\0' || !std::isfinite(value))
        return std::nullopt;
    return value;
}

namespace {
std::vector<Flag> all_flags()
{
    std::vector<Flag> all;
    // The order of this list is the order in which flags() is walked, so it also decides which of
    // two clashing flags choose_output meets first.
    for (std::vector<Flag> kind : {output_flags(), driver_file_flags(), part_flags(), builder_flags(), fit_flags()})
        all.insert(all.end(), kind.begin(), kind.end());
    return all;
}
}

const std::vector<Flag>& flags()
{
    // The vector must not change or move once built: GivenFlags keeps pointers to its elements,
    // and the validators keep references to them.
    static const std::vector<Flag> all = all_flags();
    return all;
}

const Flag& flag_named(std::string_view name)
{
    for (const Flag& flag : flags())
        if (name == flag.name)
            return flag;
    throw std::logic_error("no flag is named " + std::string(name));
}

namespace {
// CLI11's check of a value against the record's choices: its message, or empty.
std::string choice_error(const Flag& flag, const std::string& text)
{
    // For a flag with choice_leads, "lr4:2500" is checked as "lr4"; without a colon, find gives
    // npos and the whole text is checked. The message still quotes the full text.
    std::string_view chosen = text;
    if (flag.choice_leads)
        chosen = chosen.substr(0, chosen.find(':'));
    for (std::string_view choice : flag.choices)
        if (chosen == choice || (flag.either_case && same_letters(chosen, choice)))
            return {};
    return "takes " + listed(std::vector<std::string>(flag.choices.begin(), flag.choices.end())) + got(text);
}
}

GivenFlags::GivenFlags(CLI::App& app)
{
    // Reserved first: CLI11 keeps the address of each value it reads into.
    reads_.reserve(flags().size());
    for (const Flag& flag : flags()) {
        Read& read = reads_.emplace_back(Read{&flag, nullptr, {}, {}});
        // The branches differ in where the value lands. A flag with `bare` uses CLI11's
        // "--name{default}" form, which stores the default when no value is attached; a plain flag
        // stores nothing and is only counted. A repeatable one collects into `values`, and
        // allow_extra_args(false) makes each use take one value, so that "--set A=1 B=2" does not
        // swallow the second word.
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
        // CLI11 leaves options in the empty group out of its help but still parses them.
        if (flag.hidden)
            read.option->group("");
        if (!flag.choices.empty())
            read.option->check(
                CLI::Validator([&flag](std::string& text) { return choice_error(flag, text); }, "", flag.value));
    }
}

const GivenFlags::Read& GivenFlags::read(const Flag& flag) const
{
    // Compares addresses, not names: pass a record from flags() or flag_named(), as anything else
    // throws.
    for (const Read& read : reads_)
        if (read.flag == &flag)
            return read;
    throw std::logic_error(std::string("the flag ") + flag.name + " is not among the flags read");
}

bool GivenFlags::given(const Flag& flag) const
{
    const Read& read = this->read(flag);
    if (flag.value == nullptr && flag.bare == nullptr)
        return read.option->count() > 0;
    if (flag.bare != nullptr)
        return read.option->count() > 0 || !read.value.empty();
    // An empty value, given as an argument of its own, is as if the flag were not given.
    return !read.value.empty() || !read.values.empty();
}

std::vector<std::string> GivenFlags::values(const Flag& flag) const
{
    const Read& read = this->read(flag);
    if (flag.repeatable)
        return read.values;
    if (flag.value == nullptr && flag.bare == nullptr)
        return {};
    // One element even when the flag was not given, and then an empty string, so a reading can
    // call front() but given() has to be asked first.
    return {read.value};
}

const std::string& GivenFlags::value(std::string_view name) const { return read(flag_named(name)).value; }

// For a flag that needs another flag, only the presence of that other flag is checked here, not
// the output; a caller that wants the full answer must follow needs(), as goes_with does.
std::optional<std::string> goes_with_error(const Flag& flag, const Asked& asked)
{
    std::string name = flag.name;
    switch (flag.goes_with) {
    case GoesWith::anything: return std::nullopt;
    case GoesWith::a_design:
        if (asked.subject == Subject::list)
            return "--list and " + name + " do not go together";
        return std::nullopt;
    case GoesWith::the_response:
        if (asked.subject != Subject::response)
            return name + " goes with --response";
        return std::nullopt;
    case GoesWith::measured_drivers:
        // A fit's files are what the parts are fitted to, for every output.
        if (asked.fit)
            return std::nullopt;
        if (asked.format == Format::spice)
            return "a netlist holds resistive drivers only: " + name + " goes with --response";
        if (asked.subject != Subject::response)
            return name + " goes with --response";
        return std::nullopt;
    case GoesWith::coils_shown:
        // For the schematic, --spice and a drawn --svg pass, while --json, plain text and
        // --svg=screen are refused.
        if (asked.subject != Subject::response && asked.format != Format::spice &&
            !(asked.format == Format::svg && asked.drawn))
            return name + " goes with --response, --spice or --svg";
        return std::nullopt;
    case GoesWith::analysed_network:
        if (asked.subject == Subject::list)
            return "--list and " + name + " do not go together";
        if (asked.subject == Subject::schematic && asked.format == Format::svg && !asked.drawn)
            return name + " has no screen to picture: --svg draws it";
        return std::nullopt;
    case GoesWith::a_tolerance:
        if (!asked.tolerance)
            return name + " goes with --tolerance";
        return std::nullopt;
    case GoesWith::a_fit:
        if (!asked.fit)
            return name + " goes with --fit";
        return std::nullopt;
    case GoesWith::a_baffle:
        if (!asked.baffle)
            return name + " goes with --baffle";
        return std::nullopt;
    }
    return std::nullopt;
}

const char* needs(const Flag& flag)
{
    // These cases mirror the ones in goes_with_error that test for a companion flag; a new one of
    // that sort has to be added to both.
    switch (flag.goes_with) {
    case GoesWith::a_tolerance: return "--tolerance";
    case GoesWith::a_fit: return "--fit";
    case GoesWith::a_baffle: return "--baffle";
    default: return nullptr;
    }
}

namespace {
// "schematic", "schematic --json", "response --csv": an output by its flags.
std::string output_name(const Writer& writer)
{
    std::string name = writer.subject == Subject::schematic  ? "schematic"
                       : writer.subject == Subject::response ? "response"
                                                             : "list";
    return writer.flag ? name + " " + writer.flag : name;
}

// Whether the flag goes with the writer's output, with the flags it needs given.
bool goes_with(const Flag& flag, const Writer& writer)
{
    // Companion flags are taken as given, so a flag such as --trials passes the first check for
    // every writer; the recursion then asks about --tolerance, whose own rule decides the output.
    // It ends at a flag that needs nothing, so needs must not form a loop.
    Asked asked{writer.subject, writer.format, true, true, true, true};
    if (goes_with_error(flag, asked))
        return false;
    const char* needed = needs(flag);
    return needed == nullptr || goes_with(flag_named(needed), writer);
}

nlohmann::ordered_json page_json(const Flag& flag)
{
    // A null pointer becomes JSON null, which marks a flag the page does not offer.
    if (flag.page.label == nullptr)
        return nullptr;
    nlohmann::ordered_json page = {{"label", flag.page.label}};
    if (flag.page.placeholder)
        page["placeholder"] = flag.page.placeholder;
    page["list"] = flag.page.list;
    return page;
}
}

std::string flags_json()
{
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const Flag& flag : flags()) {
        if (flag.hidden)
            continue;
        nlohmann::ordered_json outputs = nlohmann::ordered_json::array();
        for (const Writer& writer : writers())
            if (goes_with(flag, writer))
                outputs.push_back(output_name(writer));
        nlohmann::ordered_json choices = nlohmann::ordered_json::array();
        for (std::string_view choice : flag.choices)
            choices.push_back(choice);
        const char* needed = needs(flag);
        // Each inner pair starts with a string, so nlohmann::json reads the braces as one object,
        // and ordered_json keeps the keys in this order.
        list.push_back({{"flag", flag.name},
                        {"value", flag.value ? nlohmann::ordered_json(flag.value) : nullptr},
                        {"help", flag.help},
                        {"repeatable", flag.repeatable},
                        {"choices", choices},
                        {"outputs", outputs},
                        {"needs", needed ? nlohmann::ordered_json(needed) : nullptr},
                        {"page", page_json(flag)}});
    }
    return list.dump() + "\n";
}

}  // namespace tarrowby
