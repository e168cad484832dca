// The command line run again and again in one process, as the web page's
// engine runs it in its worker: `command_line_runs RUNS ARGUMENTS...` runs
// `tarrowby ARGUMENTS` RUNS times, its output to standard output as the
// program's, and writes the milliseconds of each run to standard error, one a
// line. bench/page_cost.mjs sets them beside the page's; not part of the test
// suite.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "cli/command_line.h"

int main(int argc, char** argv)
{
    int runs = argc > 2 ? std::atoi(argv[1]) : 0;
    if (runs <= 0) {
        std::fprintf(stderr, "usage: command_line_runs RUNS ARGUMENTS...\n");
        return 2;
    }
    std::vector<const char*> arguments{argv[0]};
    arguments.insert(arguments.end(), argv + 2, argv + argc);
    std::vector<double> milliseconds;
    for (int run = 0; run < runs; ++run) {
        auto start = std::chrono::steady_clock::now();
        int status = tarrowby::run_command_line(static_cast<int>(arguments.size()), arguments.data());
        milliseconds.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        if (status != 0)
            return status;
    }
    for (double ms : milliseconds)
        std::fprintf(stderr, "%.4f\n", ms);
}
