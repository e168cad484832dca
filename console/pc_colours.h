// The sixteen colours of the PC text console, by their numbers.
#pragma once

namespace tarrowby {

namespace pc {
inline constexpr int black = 0;
inline constexpr int blue = 1;
inline constexpr int green = 2;
inline constexpr int cyan = 3;
inline constexpr int red = 4;
inline constexpr int magenta = 5;
inline constexpr int brown = 6;
inline constexpr int light_grey = 7;
inline constexpr int dark_grey = 8;
inline constexpr int light_blue = 9;
inline constexpr int light_green = 10;
inline constexpr int light_cyan = 11;
inline constexpr int light_red = 12;
inline constexpr int light_magenta = 13;
inline constexpr int yellow = 14;
inline constexpr int white = 15;

// The ANSI colour number (0 black, 1 red ... 7 white) of PC colour 0-7 or of
// its bright twin 8-15: terminals number red 1 and blue 4, the PC the other way.
constexpr int ansi_colour(int pc_colour)
{
    constexpr int ansi_of[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    return ansi_of[pc_colour & 7];
}

// The colour as 0xRRGGBB, as a PC's display shows it: 0xAA for a colour's
// own component, 0x55 added for a bright one, and brown's green halved.
constexpr unsigned rgb(int pc_colour)
{
    constexpr unsigned rgb_of[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                                     0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
    return rgb_of[pc_colour & 15];
}
}

}  // namespace tarrowby
