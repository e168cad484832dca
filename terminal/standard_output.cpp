// Standard output on Linux: a terminal shows UTF-8 and SGR as they are written.
#include <cstdio>
#include <unistd.h>

#include "console/platform.h"

namespace tarrowby {

bool standard_output_is_console() { return isatty(STDOUT_FILENO) == 1; }

bool standard_error_is_console() { return isatty(STDERR_FILENO) == 1; }

bool print_to_standard_output(std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), stdout);
    return std::fflush(stdout) == 0 && !std::ferror(stdout);
}

}  // namespace tarrowby
