#include <clocale>

#include "console/console_device.h"
#include "shell/menu.h"
#include "console/platform.h"

int main()
{
    // Only the character set follows the user's locale: numbers are always
    // read and printed with a decimal point.
    std::setlocale(LC_CTYPE, "");
    ConsoleDevice* terminal = start_console_device();
    if (terminal == nullptr)
        return 1;
    console_attach(*terminal);
    run_menu();
}
