#include "cli/command_line.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "cli/options.h"
#include "cli/outputs.h"
#include "console/platform.h"

namespace {
bool use_colours(Colouring colouring)
{
    if (colouring != Colouring::automatic)
        return colouring == Colouring::always;
    const char* no_color = std::getenv("NO_COLOR");
    return standard_output_is_console() && (no_color == nullptr || *no_color == '\0');
}

DesignValues computed(const Options& options) { return compute_design(*options.design, options.entries); }

std::string schematic_text(const Options& options)
{
    DesignValues values = computed(options);
    std::string text = rows_as_text(schematic_rows(*options.design, values), use_colours(options.colouring));
    return options.parts ? text + "\n" + parts_text(values, *options.parts) : text;
}

std::string output_of(const Options& options)
{
    switch (options.output) {
    case Output::schematic:
        if (options.response)
            return response_text(*options.design, computed(options), options.parts, use_colours(options.colouring));
        return schematic_text(options);
    case Output::json:
        if (options.response)
            return response_json_text(*options.design, computed(options), options.parts);
        return design_json(*options.design, computed(options), options.parts);
    case Output::list: return design_list();
    }
    return {};
}

int print(const std::string& text)
{
    if (!write_standard_output(text)) {
        std::fprintf(stderr, "tarrowby: cannot write to standard output: %s\n", std::strerror(errno));
        return 1;
    }
    return 0;
}
}

int run_command_line(int argc, const char* const* argv)
{
    CommandLine command_line = parse_command_line(argc, argv);
    if (const UsageError* error = std::get_if<UsageError>(&command_line)) {
        std::fprintf(stderr, "tarrowby: %s\n", error->message.c_str());
        return 2;
    }
    if (const Information* information = std::get_if<Information>(&command_line))
        return print(information->text);
    std::string output;
    try {
        output = output_of(std::get<Options>(command_line));
    } catch (const std::domain_error& error) {
        std::fprintf(stderr, "tarrowby: these values give no response: %s\n", error.what());
        return 1;
    }
    return print(output);
}
