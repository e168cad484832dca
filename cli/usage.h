// The usage text and the help's list of options, made from the flag records
// (flags.h): a flag's form, its help line and its place in the usage's
// groups are the record's.
#pragma once

#include <CLI/CLI.hpp>
#include <string>

namespace tarrowby {

// The usage text that opens the help: how the program is started for each
// output, then the flags in their groups, each spelled as spelled() does.
std::string usage_text();

// CLI11's help with the usage text above its list of options, each option
// by its name and form alone (never CLI11's "--svg{drawn}").
class Help : public CLI::Formatter {
public:
    std::string make_usage(const CLI::App*, std::string) const override;
    std::string make_option_name(const CLI::Option* option, bool positional) const override;
};

}  // namespace tarrowby
