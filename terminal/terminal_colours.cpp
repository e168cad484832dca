#include "terminal/terminal_colours.h"

#include "console/pc_colours.h"

namespace tarrowby {

TerminalColours terminal_colours(const Cell& cell, ColourDepth depth)
{
    bool bright = cell.fg >= 8;
    if (depth == ColourDepth::none) {
        // The entry field is the only thing drawn on a background: reverse video shows where typing goes.
        bool reverse = cell.bg != 0;
        return {7, 0, bright && !reverse, reverse};
    }
    short fg = static_cast<short>(pc::ansi_colour(cell.fg));
    if (bright && depth == ColourDepth::sixteen)
        fg = static_cast<short>(fg + 8);
    return {fg, static_cast<short>(pc::ansi_colour(cell.bg)), bright && depth == ColourDepth::eight, false};
}

}  // namespace tarrowby
