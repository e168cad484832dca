// The command line parsed and answered in-process, as the program would, and
// the refusals its tests tabulate.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "cli/answer.h"

namespace tarrowby {

CommandLine parsed(const std::vector<std::string>& arguments);
// What the program prints on standard output for arguments it takes, without colour.
std::string printed(const std::vector<std::string>& arguments);

// Arguments the command line refuses, and the one line it refuses them with.
struct Refusal {
    std::vector<std::string> arguments;
    const char* message;
};
void PrintTo(const Refusal& refusal, std::ostream* os);

}  // namespace tarrowby
