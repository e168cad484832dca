/*
 * Tells whether a terminal type will do, stopping at the first reason against it: no name, no
 * description, no cursor addressing. The order matters, since a capability can only be looked up
 * once the description is loaded.
 */
#include "terminal/terminal_type.h"

#include <cstdio>

#include "terminal/terminfo.h"

namespace tarrowby {

bool terminal_type_usable(const char* term)
{
    if (term == nullptr || *term == '\0') {
        std::fprintf(stderr, "tarrowby: TERM is unset, so the terminal type is unknown; %s\n", use_the_command_line);
        return false;
    }
    if (!load_terminal_description(term)) {
        std::fprintf(stderr, "tarrowby: unknown terminal type '%s'; %s\n", term, use_the_command_line);
        return false;
    }
    if (terminal_string("cup").empty()) {
        std::fprintf(stderr, "tarrowby: the terminal type '%s' cannot place the cursor; %s\n", term,
                     use_the_command_line);
        return false;
    }
    return true;
}

}  // namespace tarrowby
