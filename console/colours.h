// The sixteen colours of the PC text console, by their numbers.
#pragma once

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
}
