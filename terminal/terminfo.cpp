/*
 * Wraps the terminfo lookups, which answer from the terminal last set up, so
 * load_terminal_description must succeed first. Strings come back as copies without padding, and
 * an absent capability and one of the wrong kind give the same result.
 */
#include "terminal/terminfo.h"

#include <string>
#include <term.h>
#include <unistd.h>

namespace tarrowby {

bool load_terminal_description(const char* term)
{
    int error = 0;
    // Given a place for the error, setupterm returns on failure instead of printing a message and
    // exiting.
    return setupterm(term, STDOUT_FILENO, &error) == 0;
}

namespace {
// Without the padding ($<5>, $<2*/>) that slow terminals once needed: nothing here waits for a terminal.
std::string without_padding(std::string text)
{
    for (std::size_t at = text.find("$<"); at != std::string::npos; at = text.find("$<", at)) {
        std::size_t end = text.find('>', at);
        if (end == std::string::npos || text.find_first_not_of("0123456789.*/", at + 2) != end)
            ++at;
        else
            text.erase(at, end - at + 1);
    }
    return text;
}
}  // namespace

std::string terminal_string(const char* name)
{
    const char* value = tigetstr(name);
    if (value == nullptr || value == reinterpret_cast<const char*>(-1))
        return {};
    return without_padding(value);
}

bool terminal_flag(const char* name) { return tigetflag(name) > 0; }

int terminal_number(const char* name)
{
    int value = tigetnum(name);
    return value >= 0 ? value : -1;
}

std::string with_parameters(const std::string& capability, int first, int second)
{
    if (capability.empty())
        return {};
    const char* result = tiparm(capability.c_str(), first, second);
    return result != nullptr ? without_padding(result) : std::string{};
}

}  // namespace tarrowby
