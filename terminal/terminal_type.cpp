#include "terminal/terminal_type.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <term.h>

#include <cstdio>
#include <unistd.h>

bool terminal_type_usable(const char* term)
{
    if (term == nullptr || *term == '\0') {
        std::fprintf(stderr, "tarrowby: TERM is unset, so the terminal type is unknown; %s\n", use_the_command_line);
        return false;
    }
    int error = 0;
    if (setupterm(term, STDOUT_FILENO, &error) != OK) {
        std::fprintf(stderr, "tarrowby: unknown terminal type '%s'; %s\n", term, use_the_command_line);
        return false;
    }
    const char* cup = tigetstr("cup");
    bool places_cursor = cup != nullptr && cup != reinterpret_cast<const char*>(-1);
    del_curterm(cur_term);
    if (!places_cursor) {
        std::fprintf(stderr, "tarrowby: the terminal type '%s' cannot place the cursor; %s\n", term,
                     use_the_command_line);
        return false;
    }
    return true;
}
