// Standard output on Windows. A console shows UTF-8 and SGR colours only with
// its output code page set to UTF-8 and virtual terminal processing on, so both
// are set for the write and put back after it; anything else (a pipe, a file)
// gets the bytes as they are, lines ended by a line feed as on Linux.
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "console/platform.h"

namespace tarrowby {

namespace {
HANDLE output() { return GetStdHandle(STD_OUTPUT_HANDLE); }
}

bool standard_output_is_console()
{
    DWORD mode = 0;
    return GetConsoleMode(output(), &mode) != 0;
}

bool standard_error_is_console()
{
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

bool print_to_standard_output(std::string_view text)
{
    DWORD mode = 0;
    if (!GetConsoleMode(output(), &mode)) {
        _setmode(_fileno(stdout), _O_BINARY);
        std::fwrite(text.data(), 1, text.size(), stdout);
        return std::fflush(stdout) == 0 && !std::ferror(stdout);
    }
    UINT code_page = GetConsoleOutputCP();
    SetConsoleOutputCP(CP_UTF8);
    SetConsoleMode(output(), mode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
    bool written = true;
    for (std::size_t at = 0; at < text.size() && written;) {
        DWORD count = 0;
        DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(text.size() - at, 1 << 16));
        written = WriteFile(output(), text.data() + at, chunk, &count, nullptr) && count > 0;
        at += count;
    }
    SetConsoleMode(output(), mode);
    SetConsoleOutputCP(code_page);
    return written;
}

}  // namespace tarrowby
