/*
 * Runs shell commands for the tests and hands back what they wrote: a run sends its output to
 * fresh temporary files, waits for the shell to finish, reads the files whole and then removes
 * them.
 */
#include "tests/run_binary.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace tarrowby {

namespace {
std::string contents(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}
}

std::string temporary_file(const std::string& suffix)
{
    // The process number keeps tests running side by side apart, the counter the calls within one
    // process: a first call for ".svg" in process 812 gives a name ending in tarrowby_812_1.svg.
    static int files = 0;
    std::string file =
        testing::TempDir() + "tarrowby_" + std::to_string(getpid()) + "_" + std::to_string(++files) + suffix;
    // One left by an earlier run of the same process number (a named pipe would make mkfifo fail) goes.
    std::remove(file.c_str());
    return file;
}

BinaryRun run_tarrowby(const std::string& arguments)
{
    std::string out = temporary_file(".out"), err = temporary_file(".err");
    std::string command = std::string(TARROWBY_BINARY) + " " + arguments + " </dev/null >" + out + " 2>" + err;
    int status = std::system(command.c_str());
    // A shell that did not exit normally counts as -1, which no exit status (0 to 255) can be.
    BinaryRun run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, contents(out), contents(err)};
    std::remove(out.c_str());
    std::remove(err.c_str());
    return run;
}

std::string run_command(const std::string& command)
{
    std::string output = temporary_file(".log");
    int status = std::system((command + " >" + output + " 2>&1").c_str());
    std::string text = contents(output);
    std::remove(output.c_str());
    return status == 0 ? text : "exit status " + std::to_string(status) + ": " + text;
}

}  // namespace tarrowby
