// Standard output in the browser: the page collects its bytes, and nobody reads
// them on a console (emscripten's isatty answers 1 for its streams, so it is
// not asked).
#include <cstdio>

#include "console/platform.h"

namespace tarrowby {

bool standard_output_is_console() { return false; }

bool standard_error_is_console() { return false; }

bool print_to_standard_output(std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), stdout);
    return std::fflush(stdout) == 0 && !std::ferror(stdout);
}

}  // namespace tarrowby
