// A console device for tests: keys come from a script and time from a virtual
// clock, so a whole design runs in microseconds against the screen model.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "console/console_device.h"
#include "console/pc_keys.h"

namespace tarrowby {

struct OutOfKeys {};
struct ProgramEnded {
    int status;
};

// Extended keys as the console delivers them: 0, then the scan code.
namespace key {
inline const std::vector<int> page_up{extended, scan::page_up};
inline const std::vector<int> page_down{extended, scan::page_down};
inline const std::vector<int> insert{extended, scan::insert};
inline const std::vector<int> f1{extended, scan::f1};
inline const std::vector<int> cursor_left{extended, scan::left};
inline const std::vector<int> alt_f7{extended, scan::alt_f1 + 6};
inline const std::vector<int> alt_2{extended, scan::alt_1 + 1};
}

class ScriptedConsole final : public ConsoleDevice {
public:
    // Attaches itself to the console; its screen starts blank, 80x25.
    ScriptedConsole();

    // The screen the test draws into and the program under test is given.
    Screen& screen() { return screen_; }

    // Each character is one key; "\r" is Enter, "\x1b" Escape, "\b" Backspace.
    ScriptedConsole& type(std::string_view keys);
    ScriptedConsole& press(const std::vector<int>& codes);

    PcKey wait_key(const Screen& screen) override;
    void pause(int milliseconds, const Screen& screen) override;
    [[noreturn]] void end_program(int status, const Screen& screen) override;

    std::size_t keys_left() const { return keys_.size(); }
    const std::vector<int>& pauses() const { return pauses_; }
    long clock_ms() const { return clock_ms_; }
    // The screen as it stood during the latest pause (the spinner's last frame, say).
    const Screen& screen_at_last_pause() const { return screen_at_last_pause_; }
    // How many key codes the program has read so far (an extended key is two).
    int keys_read() const { return keys_read_; }

private:
    Screen screen_;
    std::deque<int> keys_;
    std::vector<int> pauses_;
    long clock_ms_ = 0;
    Screen screen_at_last_pause_;
    int keys_read_ = 0;
};

// Runs part of the program until the script runs out of keys or the program
// ends; gives the exit status when it ended.
std::optional<int> run_script(const std::function<void()>& part);

}  // namespace tarrowby
