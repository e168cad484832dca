// PC colours on terminals of sixteen, eight and no colours.
#include <gtest/gtest.h>

#include "terminal/terminal_colours.h"

namespace tarrowby {

namespace {
// The glyph is the same throughout, as these tests vary the colours alone.
Cell cell(int fg, int bg) { return Cell{'x', static_cast<std::uint8_t>(fg), static_cast<std::uint8_t>(bg)}; }

// ANSI numbers: black 0, red 1, green 2, yellow 3, blue 4, magenta 5, cyan 6, white 7, bright +8.
TEST(TerminalColours, PcColoursBecomeAnsiColours)
{
    EXPECT_EQ(terminal_colours(cell(7, 0), ColourDepth::sixteen), (TerminalColours{7, 0, false, false}));
    // PC 14 has the low bits 6, which are ANSI 3, and bright adds 8, giving 11; PC background 1 is
    // ANSI 4.
    EXPECT_EQ(terminal_colours(cell(14, 1), ColourDepth::sixteen), (TerminalColours{11, 4, false, false}));
    // Red and blue are both set in 5, so exchanging them leaves the number as it was.
    EXPECT_EQ(terminal_colours(cell(5, 0), ColourDepth::sixteen), (TerminalColours{5, 0, false, false}));
    EXPECT_EQ(terminal_colours(cell(12, 4), ColourDepth::sixteen), (TerminalColours{9, 1, false, false}));
    EXPECT_EQ(terminal_colours(cell(8, 0), ColourDepth::sixteen), (TerminalColours{8, 0, false, false}));
    // Exchanging the red and blue bits turns 3 into 6 and 6 into 3.
    EXPECT_EQ(terminal_colours(cell(3, 6), ColourDepth::sixteen), (TerminalColours{6, 3, false, false}));
}

TEST(TerminalColours, BrightForegroundsAreBoldOnEightColours)
{
    // The ANSI foreground 11 loses its 8 and gets bold instead, leaving 3.
    EXPECT_EQ(terminal_colours(cell(14, 1), ColourDepth::eight), (TerminalColours{3, 4, true, false}));
    EXPECT_EQ(terminal_colours(cell(10, 0), ColourDepth::eight), (TerminalColours{2, 0, true, false}));
    EXPECT_EQ(terminal_colours(cell(2, 0), ColourDepth::eight), (TerminalColours{2, 0, false, false}));
}

TEST(TerminalColours, WithoutColoursABackgroundIsReverseAndBrightIsBold)
{
    // With a background set, reverse alone is expected, even though foreground 14 is bright.
    EXPECT_EQ(terminal_colours(cell(14, 1), ColourDepth::none), (TerminalColours{7, 0, false, true}));
    EXPECT_EQ(terminal_colours(cell(15, 0), ColourDepth::none), (TerminalColours{7, 0, true, false}));
    EXPECT_EQ(terminal_colours(cell(7, 0), ColourDepth::none), (TerminalColours{7, 0, false, false}));
}
}

}  // namespace tarrowby
