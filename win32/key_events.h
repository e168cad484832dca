// The PC keys of a Win32 console key event.
#pragma once

#include <windows.h>

#include <vector>

#include "console/pc_keys.h"

namespace tarrowby {

// A character as its code page 437 code, a key without one (arrows, F-keys, Alt+letter) by its PC scan
// code, once for each repeat. Enter, keypad Enter and Ctrl+J are all Enter. Nothing for a key release, a
// modifier alone or a character outside code page 437.
std::vector<PcKey> pc_keys(const KEY_EVENT_RECORD& key);

}  // namespace tarrowby
