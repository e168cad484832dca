/*
 * Stands in for keyboard and clock: the program under test takes its keys from a queue, and pauses
 * only add to a count of milliseconds. Running out of keys or ending the program throws.
 * run_script turns the first into an empty result and the second into the exit status.
 */
#include "tests/scripted_console.h"

namespace tarrowby {

ScriptedConsole::ScriptedConsole() { console_attach(*this); }

ScriptedConsole& ScriptedConsole::type(std::string_view keys)
{
    // Going through unsigned char keeps bytes from 128 up positive.
    for (char c : keys)
        keys_.push_back(static_cast<unsigned char>(c));
    return *this;
}

ScriptedConsole& ScriptedConsole::press(const std::vector<int>& codes)
{
    keys_.insert(keys_.end(), codes.begin(), codes.end());
    return *this;
}

// The script's codes as keys: key::extended and the code after it are one key.
PcKey ScriptedConsole::wait_key(const Screen&)
{
    if (keys_.empty())
        throw OutOfKeys{};
    int code = keys_.front();
    keys_.pop_front();
    ++keys_read_;
    if (code != key::extended)
        return PcKey::character(code);
    // The prefix is already taken and counted when its scan code is missing.
    if (keys_.empty())
        throw OutOfKeys{};
    int scan_code = keys_.front();
    keys_.pop_front();
    ++keys_read_;
    return PcKey::extended_key(scan_code);
}

void ScriptedConsole::pause(int milliseconds, const Screen& screen)
{
    pauses_.push_back(milliseconds);
    clock_ms_ += milliseconds;
    screen_at_last_pause_ = screen;
}

void ScriptedConsole::end_program(int status, const Screen&) { throw ProgramEnded{status}; }

std::optional<int> run_script(const std::function<void()>& part)
{
    try {
        part();
    } catch (const OutOfKeys&) {
        return std::nullopt;
    } catch (const ProgramEnded& ended) {
        return ended.status;
    }
    return std::nullopt;
}

}  // namespace tarrowby
