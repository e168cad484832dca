// The SGR sequences (select graphic rendition) that show PC colours on a
// terminal, for text written to one: what the command line prints and the
// plot draws. Inline, so that a library without the console may use them.
#pragma once

#include <string>
#include <vector>

#include "console/pc_colours.h"

namespace tarrowby {

namespace sgr {
inline constexpr int reset = 0;

// 30-37 for PC colours 0-7, 90-97 for their bright twins 8-15.
constexpr int foreground(int pc_colour) { return (pc_colour < 8 ? 30 : 90) + pc::ansi_colour(pc_colour); }
// 40-47 for PC colours 0-7, 100-107 for 8-15 (the console's screens keep
// their backgrounds to 0-7; a plot's shading may take dark grey).
constexpr int background(int pc_colour) { return (pc_colour < 8 ? 40 : 100) + pc::ansi_colour(pc_colour); }

// ESC [ the parameters, separated by ';', then 'm'.
inline std::string sequence(const std::vector<int>& parameters)
{
    std::string text = "\x1b[";
    for (int parameter : parameters) {
        if (text.size() > 2)
            text += ';';
        text += std::to_string(parameter);
    }
    return text + "m";
}
}

}  // namespace tarrowby
