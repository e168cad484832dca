// The fewest bytes a terminal could be sent to show a screen, from the screen
// model alone: what the program's real output is measured against.
#pragma once

#include <optional>

#include "console/screen.h"

namespace tarrowby {

struct ScreenCost {
    long glyph_bytes = 0;   // UTF-8 bytes of the visible cells
    long colour_bytes = 0;  // one SGR per run of equal colours among them
    long move_bytes = 0;    // one cursor address per row that shows anything
    long visible_cells = 0;
    long total() const { return glyph_bytes + colour_bytes + move_bytes; }
};

// A cell is visible when its glyph is not blank or its background is not the
// black a cleared terminal shows.
bool is_visible(const Cell& cell);
ScreenCost lower_bound_of(const Screen& screen);

// The blanks on black of a screen that a terminal without background-colour
// erase (bce) has to be sent one by one: those the screen shown before had
// not as blanks on black, every one when nothing was shown before.
long black_blanks_to_overwrite(const Screen& screen, const std::optional<Screen>& before);

}  // namespace tarrowby
