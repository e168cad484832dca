// The command line on Windows, read again as the wide string it is, so that
// a file name may hold any character.
#include <windows.h>

#include <shellapi.h>

#include "console/platform.h"

namespace tarrowby {

namespace {
std::string utf8_of(const wchar_t* wide)
{
    int length = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), length, nullptr, nullptr);
    text.resize(text.size() - 1);
    return text;
}
}

std::vector<std::string> command_line_arguments(int argc, char** argv)
{
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    if (wide == nullptr || count != argc) {
        arguments.assign(argv + (argc > 0 ? 1 : 0), argv + argc);
    } else {
        for (int i = 1; i < count; ++i)
            arguments.push_back(utf8_of(wide[i]));
    }
    LocalFree(wide);
    return arguments;
}

}  // namespace tarrowby
