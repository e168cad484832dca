// Runs the program in-process against the screen model with scripted keys, to
// learn what a screen shows without looking at the terminal output.
#pragma once

#include <optional>
#include <string>

#include "console/screen.h"

namespace tarrowby {

struct ModelScreen {
    Screen screen;                 // as the program waits for the next key
    int pause_after_key_ms;        // all the pauses it took after the last key (the spinner)
    int last_pause_ms;             // the last of them, just before the screen was shown
    std::optional<Screen> before;  // what was shown before it (the spinner's last frame), none at start-up
};

// Starts at the menu, types the keys and returns the screen the program shows
// once it has used them all; nothing when the program ended instead.
std::optional<ModelScreen> model_screen_after(const std::string& keys);

}  // namespace tarrowby
