#include <clocale>

#include "cli/command_line.h"
#include "console/console_device.h"
#include "console/platform.h"
#include "shell/menu.h"

int main(int argc, char** argv)
{
    // Any argument is the command line, which leaves the terminal alone.
    if (argc > 1)
        return run_command_line(argc, argv);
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
