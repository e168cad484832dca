// The command line on Linux: the arguments are the bytes they were given as, UTF-8 in a UTF-8 locale.
#include "console/platform.h"

namespace tarrowby {

std::vector<std::string> command_line_arguments(int argc, char** argv)
{
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

}  // namespace tarrowby
