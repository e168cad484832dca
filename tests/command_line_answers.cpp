/*
 * Turns the arguments into an argv behind the program name "tarrowby" and parses it in this
 * process; printed() then answers the request uncoloured, and its std::get throws when parsing
 * gave something other than a Request.
 */
#include "tests/command_line_answers.h"

#include <variant>

namespace tarrowby {

CommandLine parsed(const std::vector<std::string>& arguments)
{
    std::vector<const char*> argv{"tarrowby"};
    for (const std::string& argument : arguments)
        argv.push_back(argument.c_str());
    return parse_command_line(static_cast<int>(argv.size()), argv.data());
}

std::string printed(const std::vector<std::string>& arguments)
{
    CommandLine command_line = parsed(arguments);
    return answer(std::get<Request>(command_line), false);
}

void PrintTo(const Refusal& refusal, std::ostream* os)
{
    for (const std::string& argument : refusal.arguments)
        *os << argument << " ";
}

}  // namespace tarrowby
