#include "terminal/colours.h"

namespace {
// PC colour numbers 0-7 (blue is 1, red 4) as ANSI numbers (red is 1, blue 4).
constexpr short ansi_of[8] = {0, 4, 2, 6, 1, 5, 3, 7};
}

TerminalColours terminal_colours(const Cell& cell, ColourDepth depth)
{
    bool bright = cell.fg >= 8;
    if (depth == ColourDepth::none) {
        // The entry field is the only thing drawn on a background: reverse video shows where typing goes.
        bool reverse = cell.bg != 0;
        return {7, 0, bright && !reverse, reverse};
    }
    short fg = ansi_of[cell.fg & 7];
    if (bright && depth == ColourDepth::sixteen)
        fg = static_cast<short>(fg + 8);
    return {fg, ansi_of[cell.bg & 7], bright && depth == ColourDepth::eight, false};
}
