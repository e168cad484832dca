#include "cli/command_line.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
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
    // NO_COLOR set to nothing counts as not set. It matters only for automatic colouring, since
    // always and never have returned above.
    const char* no_color = std::getenv("NO_COLOR");
    return standard_output_is_console() && (no_color == nullptr || *no_color == '\0');
}

// How far the tolerance trials have come, on standard error, once they have
// taken a second: one line rewritten in place, and wiped when they end.
class ProgressLine {
public:
    using Clock = std::chrono::steady_clock;
    explicit ProgressLine(Clock::time_point start) : start_(start) {}
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;
    ~ProgressLine()
    {
        if (shown_)
            std::fprintf(stderr, "\r%*s\r", static_cast<int>(std::strlen(line_)), "");
    }

    void tell(double fraction, Clock::time_point now)
    {
        using namespace std::chrono_literals;
        if (now - start_ < 1s || (shown_ && now - last_ < 200ms))
            return;
        std::snprintf(line_, sizeof line_, "tarrowby: tolerance trials %3d %% done", static_cast<int>(fraction * 100));
        std::fprintf(stderr, "\r%s", line_);
        std::fflush(stderr);
        shown_ = true;
        last_ = now;
    }

private:
    Clock::time_point start_, last_;
    bool shown_ = false;
    char line_[64] = "";  // a fixed text and three digits
};

int print(const std::string& text)
{
    if (!print_to_standard_output(text)) {
        std::fprintf(stderr, "tarrowby: cannot write to standard output: %s\n", std::strerror(errno));
        return 1;
    }
    return 0;
}

// The status of answering a request with `write`, which returns the status
// of printing: a refusal printed as one line on standard error, after the
// progress line, where there is one, is wiped.
int answering(const std::function<int()>& write, std::optional<ProgressLine>& progress)
{
    try {
        int status = write();
        progress.reset();
        return status;
    } catch (const FitRefused& refused) {
        progress.reset();
        std::fprintf(stderr, "tarrowby: --fit: %s\n", refused.what());
        return 2;
    } catch (const MeasurementError& refused) {
        progress.reset();
        std::fprintf(stderr, "tarrowby: %s\n", refused.what());
        return 2;
    } catch (const std::domain_error& error) {
        progress.reset();
        std::fprintf(stderr, "tarrowby: these values give no response: %s\n", error.what());
        return 1;
    } catch (const std::exception& error) {
        progress.reset();
        std::fprintf(stderr, "tarrowby: %s\n", error.what());
        return 1;
    }
}

// The tolerance trials' progress on standard error, where that is a console.
void show_progress(Request& request, std::optional<ProgressLine>& progress)
{
    if (!request.tolerance || !standard_error_is_console())
        return;
    ProgressLine& line = progress.emplace(ProgressLine::Clock::now());
    request.tolerance->progress = [&line](double fraction) { line.tell(fraction, ProgressLine::Clock::now()); };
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
    Request& request = std::get<Request>(asked);
    std::optional<ProgressLine> progress;
    show_progress(request, progress);
    std::string output;
    int status = answering(
        [&] {
            output = answer(request, use_colours(request.colouring));
            return 0;
        },
        progress);
    return status != 0 ? status : print(output);
}

int run_for_each_output(int argc, const char* const* argv, std::span<const Writer* const> writers)
{
    std::variant<Request, int> asked = request_of(argc, argv);
    if (const int* status = std::get_if<int>(&asked))
        return *status;
    int printing = 0;
    std::optional<ProgressLine> progress;
    return answering(
        [&] {
            answer_each(std::get<Request>(asked), writers, false, [&](const std::string& output) {
                if (printing == 0)
                    printing = print(std::to_string(output.size()) + "\n" + output);
            });
            return printing;
        },
        progress);
}

}  // namespace tarrowby
