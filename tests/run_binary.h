// The real binary run with arguments, its outputs kept apart.
#pragma once

#include <string>

namespace tarrowby {

struct BinaryRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs TARROWBY_BINARY with the arguments (split at spaces by the shell) and
// standard input from /dev/null.
BinaryRun run_tarrowby(const std::string& arguments);
// Runs a shell command; gives its standard output and error together, or
// "exit status N: " and them when it fails.
std::string run_command(const std::string& command);
// A file name under the test's temporary folder, new for each call.
std::string temporary_file(const std::string& suffix);

}  // namespace tarrowby
