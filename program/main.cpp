#include <clocale>

#include "cli/command_line.h"
#include "console/console_device.h"
#include "console/platform.h"
#include "shell/menu.h"

int main(int argc, char** argv)
{
    using namespace tarrowby;
    // Any argument is the command line, which leaves the terminal alone.
    if (argc > 1) {
        std::vector<std::string> arguments = command_line_arguments(argc, argv);
        std::vector<const char*> pointers{argv[0]};
        for (const std::string& argument : arguments)
            pointers.push_back(argument.c_str());
        return run_command_line(static_cast<int>(pointers.size()), pointers.data());
    }
    // Only the character set follows the user's locale: numbers are always
    // read and printed with a decimal point.
    std::setlocale(LC_CTYPE, "");
    ConsoleDevice* terminal = start_console_device();
    if (terminal == nullptr)
        return 1;
    console_attach(*terminal);
    Screen screen;
    run_menu(screen);
}
