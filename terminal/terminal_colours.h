// How a cell's PC colours show on a terminal: as ANSI colour numbers (the
// numbers curses' COLOR_ constants stand for), with bold for the bright
// foregrounds of an eight-colour terminal, or, without colours, as bold and
// reverse video.
#pragma once

#include "console/screen.h"

namespace tarrowby {

struct TerminalColours {
    short fg = 7;
    short bg = 0;
    bool bold = false;
    bool reverse = false;
    bool operator==(const TerminalColours&) const = default;
};

enum class ColourDepth { none, eight, sixteen };

TerminalColours terminal_colours(const Cell& cell, ColourDepth depth);

}  // namespace tarrowby
