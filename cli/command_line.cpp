#include "cli/command_line.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <variant>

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

// The status of answering a request with `write`, which returns the status
// of printing: a refusal printed as one line on standard error.
int answering(const std::function<int()>& write)
{
    try {
        return write();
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
}

// The request of a command line, or its exit status where it asks for none
// (help, version, a usage error), printed.
std::variant<Request, int> request_of(int argc, const char* const* argv)
{
    CommandLine command_line = parse_command_line(argc, argv);
    if (const UsageError* error = std::get_if<UsageError>(&command_line)) {
        std::fprintf(stderr, "tarrowby: %s\n", error->message.c_str());
        return 2;
    }
    if (const Information* information = std::get_if<Information>(&command_line))
        return print(information->text);
    return std::get<Request>(std::move(command_line));
}
}

int run_command_line(int argc, const char* const* argv)
{
    std::variant<Request, int> asked = request_of(argc, argv);
    if (const int* status = std::get_if<int>(&asked))
        return *status;
    const Request& request = std::get<Request>(asked);
    std::string output;
    int status = answering([&] {
        output = answer(request, use_colours(request.colouring));
        return 0;
    });
    return status != 0 ? status : print(output);
}

int run_for_each_output(int argc, const char* const* argv, std::span<const Writer* const> writers)
{
    std::variant<Request, int> asked = request_of(argc, argv);
    if (const int* status = std::get_if<int>(&asked))
        return *status;
    int printing = 0;
    return answering([&] {
        answer_each(std::get<Request>(asked), writers, false, [&](const std::string& output) {
            if (printing == 0)
                printing = print(std::to_string(output.size()) + "\n" + output);
        });
        return printing;
    });
}

}  // namespace tarrowby
