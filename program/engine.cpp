// The engine of the web page: the command line alone, which the page runs with
// its arguments and with the driver files it was given in memory. Given
// --each-shown first, it prints everything the page shows of a response's
// command line from one run (cli/command_line.h): the parts as JSON, the
// schematic's SVG, the response's SVG, its text and its JSON.
#include <string_view>

#include "cli/command_line.h"

int main(int argc, char** argv)
{
    using namespace tarrowby;
    if (argc > 1 && std::string_view(argv[1]) == "--each-shown") {
        const Writer* const shown[] = {
            writer_for(Subject::schematic, Format::json), writer_for(Subject::schematic, Format::svg),
            writer_for(Subject::response, Format::svg), writer_for(Subject::response, Format::text),
            writer_for(Subject::response, Format::json)};
        return run_for_each_output(argc - 1, argv + 1, shown);
    }
    return run_command_line(argc, argv);
}
