// The PC key codes of a Win32 console key event.
#pragma once

#include <windows.h>

#include <vector>

// A character as its code page 437 code, a key without one (arrows, F-keys, Alt+letter) as 0 and its PC
// scan code, once for each repeat. Nothing for a key release, a modifier alone or a character outside
// code page 437.
std::vector<int> pc_key_codes(const KEY_EVENT_RECORD& key);
