#include "cli/command_line.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "cli/answer.h"
#include "cli/request.h"
#include "console/platform.h"
#include "drivers/measurement.h"
#include "fit/fit.h"

namespace tarrowby {

namespace {
bool use_colours(Colouring colouring)
{
    if (colouring != Colouring::automatic)
        return colouring == Colouring::always;
    const char* no_color = std::getenv("NO_COLOR");
    return standard_output_is_console() && (no_color == nullptr || *no_color == '\0');
}

int print(const std::string& text)
{
    if (!print_to_standard_output(text)) {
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
    const Request& request = std::get<Request>(command_line);
    std::string output;
    try {
        output = answer(request, use_colours(request.colouring));
    } catch (const FitRefused& refused) {
        std::fprintf(stderr, "tarrowby: --fit: %s\n", refused.what());
        return 2;
    } catch (const MeasurementError& refused) {
        std::fprintf(stderr, "tarrowby: %s\n", refused.what());
        return 2;
    } catch (const std::domain_error& error) {
        std::fprintf(stderr, "tarrowby: these values give no response: %s\n", error.what());
        return 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "tarrowby: %s\n", error.what());
        return 1;
    }
    return print(output);
}

}  // namespace tarrowby
