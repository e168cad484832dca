/*
 * Runs the menu in-process on a console that feeds it scripted keys. When a key is wanted and none
 * is left, the console stores a snapshot and throws, which unwinds run_menu so the caller can read
 * it. A program that ends first unwinds the same way but yields nothing.
 */
#include "bench/model_run.h"

#include <deque>

#include "console/console_device.h"
#include "shell/menu.h"

namespace tarrowby {

namespace {

struct KeysUsedUp {};
struct ProgramEnded {};

class ModelConsole final : public ConsoleDevice {
public:
    explicit ModelConsole(const std::string& keys) : keys_(keys.begin(), keys.end()) { console_attach(*this); }

    PcKey wait_key(const Screen& screen) override
    {
        if (keys_.empty()) {
            // last_shown_ still holds the screen of the previous key wait or pause, since this
            // path leaves before updating it. Pauses of 100 then 50 ms since the last key give 150
            // and 50 here.
            shown_ = ModelScreen{screen, pause_after_key_ms_, last_pause_ms_, last_shown_};
            throw KeysUsedUp{};
        }
        last_shown_ = screen;
        pause_after_key_ms_ = 0;
        last_pause_ms_ = 0;
        // Where char is signed, byte 0xE9 would otherwise become negative instead of 233.
        int key = static_cast<unsigned char>(keys_.front());
        keys_.pop_front();
        return PcKey::character(key);
    }

    void pause(int milliseconds, const Screen& screen) override
    {
        last_shown_ = screen;
        pause_after_key_ms_ += milliseconds;
        last_pause_ms_ = milliseconds;
    }

    [[noreturn]] void end_program(int, const Screen&) override { throw ProgramEnded{}; }

    const std::optional<ModelScreen>& shown() const { return shown_; }

private:
    std::deque<char> keys_;
    int pause_after_key_ms_ = 0;
    int last_pause_ms_ = 0;
    std::optional<ModelScreen> shown_;
    std::optional<Screen> last_shown_;
};

}  // namespace

std::optional<ModelScreen> model_screen_after(const std::string& keys)
{
    ModelConsole console(keys);
    Screen screen;
    try {
        run_menu(screen);
    } catch (const KeysUsedUp&) {
        return console.shown();
    } catch (const ProgramEnded&) {
    }
    return std::nullopt;
}

}  // namespace tarrowby
