// The bytes the terminal's output sends for each frame, played on a small
// terminal of the test's own (the sequences the xterm-256color and
// tmux-256color descriptions use), and compared cell by cell with the frame.
#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "console/cp437.h"
#include "terminal/output.h"
#include "terminal/terminfo.h"

namespace tarrowby {

namespace {

// Serves both as a cell on the screen and as the pen that new characters are drawn with.
struct ShownCell {
    char32_t glyph = U' ';
    int fg = -1;  // -1: the terminal's own colour
    int bg = -1;
    bool bold = false;
    bool reverse = false;
};

// What the terminal shows after the bytes: cursor moves, SGR, erases, the
// line-drawing set, UTF-8, wrapping at the right margin as xterm does.
class PlayedTerminal {
public:
    // bce says whether an erase fills with the background currently set or with the terminal's
    // own. Rows and columns count from 0 here.
    PlayedTerminal(int rows, int columns, bool bce) : rows_(rows), columns_(columns), bce_(bce)
    {
        cells_.assign(static_cast<std::size_t>(rows * columns), ShownCell{});
    }

    // Cursor, pen and character set carry over from one call to the next, so frames must be played
    // in the order they were made. A sequence may not be split between calls: the bounds-checked
    // reads throw when its end is missing.
    void play(const std::string& bytes)
    {
        for (std::size_t at = 0; at < bytes.size();) {
            unsigned char byte = static_cast<unsigned char>(bytes[at]);
            if (byte == 0x1b)
                at = escape(bytes, at + 1);
            else if (byte < 0x20) {
                control(byte);
                ++at;
            } else
                at = character(bytes, at);
        }
    }

    const ShownCell& at(int row, int column) const { return cells_[static_cast<std::size_t>(row * columns_ + column)]; }
    int row() const { return row_; }
    int column() const { return column_; }
    bool cursor_visible() const { return cursor_visible_; }

private:
    void control(unsigned char byte)
    {
        switch (byte) {
        case '\r': column_ = 0, pending_wrap_ = false; break;
        // Moves straight down without returning to column 0. On the last row the cursor stays
        // where it is, since this model does not scroll.
        case '\n': row_ = std::min(row_ + 1, rows_ - 1); break;
        case '\b': column_ = std::max(0, column_ - 1), pending_wrap_ = false; break;
        // Stops lie every 8 columns: from column 5 to 8, from 8 to 16, and never beyond the last
        // column.
        case '\t': column_ = std::min(columns_ - 1, (column_ / 8 + 1) * 8), pending_wrap_ = false; break;
        // Shift out and shift in, the control bytes that turn the line-drawing set on and off.
        case 0x0e: line_set_ = true; break;
        case 0x0f: line_set_ = false; break;
        case 0x07: break;
        default: ADD_FAILURE() << "control byte " << int{byte};
        }
    }

    // Starts at the byte after ESC and returns the position after the whole sequence, where play
    // goes on.
    std::size_t escape(const std::string& bytes, std::size_t at)
    {
        char kind = bytes.at(at);
        if (kind == '(') {
            // ESC ( 0 selects the line-drawing set; another letter, such as the B of ASCII, leaves
            // it.
            line_set_ = bytes.at(at + 1) == '0';
            return at + 2;
        }
        // Reverse index: up one row, here without scrolling at the top.
        if (kind == 'M') {
            row_ = std::max(0, row_ - 1);
            return at + 1;
        }
        // Keypad modes, which change nothing on the screen.
        if (kind == '=' || kind == '>')
            return at + 1;
        EXPECT_EQ(kind, '[');
        std::size_t end = at + 1;
        bool private_mode = bytes.at(end) == '?';
        if (private_mode)
            ++end;
        // Starts with one 0 so that ESC[m reads as SGR 0, the reset. ESC[31;40H gives 31 and 40,
        // as each semicolon opens a new number.
        std::vector<int> numbers{0};
        // Tells a sequence without digits from one that states a 0, since the list holds a 0
        // either way.
        bool given = false;
        for (; bytes.at(end) >= '0' && bytes.at(end) <= ';'; ++end)
            if (bytes[end] == ';') {
                numbers.push_back(0);
            } else {
                numbers.back() = numbers.back() * 10 + (bytes[end] - '0');
                given = true;
            }
        char final = bytes.at(end);
        if (private_mode) {
            // Private mode 25 is the cursor's visibility, h to show and l to hide. Other private
            // modes are accepted without effect.
            if (numbers[0] == 25)
                cursor_visible_ = final == 'h';
        } else {
            sequence(final, numbers, given);
        }
        return end + 1;
    }

    void sequence(char final, const std::vector<int>& n, bool given)
    {
        // A move without a number, or with 0, goes one step.
        int count = given ? std::max(1, n[0]) : 1;
        pending_wrap_ = false;
        switch (final) {
        // Addresses count from 1 and cells from 0, so ESC[31;40H goes to row 30, column 39.
        // Without numbers the cursor goes to the top left corner.
        case 'H': row_ = given ? std::max(1, n[0]) - 1 : 0, column_ = n.size() > 1 ? std::max(1, n[1]) - 1 : 0; break;
        case 'A': row_ = std::max(0, row_ - count); break;
        case 'B': row_ = std::min(rows_ - 1, row_ + count); break;
        case 'C': column_ = std::min(columns_ - 1, column_ + count); break;
        case 'D': column_ = std::max(0, column_ - count); break;
        case 'G': column_ = std::min(columns_ - 1, count - 1); break;
        // K clears from the cursor to the end of its row, J on to the end of the screen; the last
        // argument is the row after the last one erased.
        case 'K': erase(row_, column_, row_ + 1); break;
        case 'J': erase(row_, column_, rows_); break;
        case 'm': sgr(n); break;
        case 'h':
        case 'l': break;
        // Something the model does not know fails the test, so output cannot start using a
        // sequence whose effect goes unchecked.
        default: ADD_FAILURE() << "sequence ending in " << final;
        }
    }

    void sgr(const std::vector<int>& n)
    {
        // Parameters take effect from left to right, so a 0 clears only what came before it. 93;44
        // sets foreground 93 - 90 + 8 = 11 and background 4.
        for (std::size_t i = 0; i < n.size(); ++i) {
            int p = n[i];
            if (p == 0)
                pen_ = ShownCell{};
            else if (p == 1)
                pen_.bold = true;
            else if (p == 7)
                pen_.reverse = true;
            else if (p >= 30 && p <= 37)
                pen_.fg = p - 30;
            else if (p >= 90 && p <= 97)
                pen_.fg = p - 90 + 8;
            else if (p >= 40 && p <= 47)
                pen_.bg = p - 40;
            else if (p >= 100 && p <= 107)
                pen_.bg = p - 100 + 8;
            else if (p == 39)
                pen_.fg = -1;
            else if (p == 49)
                pen_.bg = -1;
            else
                ADD_FAILURE() << "SGR " << p;
        }
    }

    void erase(int row, int column, int to_row)
    {
        ShownCell blank;
        // Only the background is taken from the pen; glyph, foreground and attributes go back to
        // their defaults.
        if (bce_)
            blank.bg = pen_.bg;
        for (int r = row; r < to_row; ++r)
            for (int c = r == row ? column : 0; c < columns_; ++c)
                cells_[static_cast<std::size_t>(r * columns_ + c)] = blank;
    }

    std::size_t character(const std::string& bytes, std::size_t at)
    {
        unsigned char first = static_cast<unsigned char>(bytes[at]);
        // The lead byte gives the length, and the mask below keeps its payload: 5 bits of two
        // bytes, 4 of three, 3 of four. The bytes E2 94 80 give 2, then 0x94, then 0x2500, the
        // horizontal line.
        int length = first < 0x80 ? 1 : first < 0xe0 ? 2 : first < 0xf0 ? 3 : 4;
        char32_t glyph = length == 1 ? first : first & (0x3f >> (length - 1));
        for (int i = 1; i < length; ++i)
            glyph = glyph << 6 | (static_cast<unsigned char>(bytes.at(at + static_cast<std::size_t>(i))) & 0x3f);
        if (line_set_ && glyph >= 0x60 && glyph <= 0x7e)
            glyph = U'\u2500' + glyph;  // the line-drawing set, kept apart from text by its offset
        // The wrap happens only when another character arrives. A glyph in the last column
        // therefore leaves the cursor on that column, and filling the bottom right cell does not
        // move it.
        if (pending_wrap_) {
            column_ = 0;
            row_ = std::min(rows_ - 1, row_ + 1);
            pending_wrap_ = false;
        }
        ShownCell cell = pen_;
        cell.glyph = glyph;
        cells_[static_cast<std::size_t>(row_ * columns_ + column_)] = cell;
        if (column_ == columns_ - 1)
            pending_wrap_ = true;
        else
            ++column_;
        return at + static_cast<std::size_t>(length);
    }

    int rows_;
    int columns_;
    bool bce_;
    std::vector<ShownCell> cells_;
    // Colours and attributes for the characters to come. Its own glyph stays a blank; character()
    // sets the glyph in a copy.
    ShownCell pen_;
    int row_ = 0;
    int column_ = 0;
    // Set after a glyph in the last column, while column_ still names that column. Carriage
    // return, backspace, tab and the sequences that reach sequence() clear it.
    bool pending_wrap_ = false;
    bool line_set_ = false;
    bool cursor_visible_ = true;
};

// The glyph the played terminal shows for a code page 437 byte: UTF-8's, or outside it the
// line-drawing set's VT100 character (offset as PlayedTerminal keeps it) or the plain stand-in.
char32_t glyph_shown(unsigned char glyph, bool utf8)
{
    if (utf8)
        return cp437_to_unicode(glyph);
    // 196 gives 'q', 0x71, and so 0x2571, the very value PlayedTerminal stores for a q sent in the
    // line-drawing set. A q sent as text stays 0x71 and would not match.
    static const std::pair<unsigned char, char> line_drawing[] = {
        {196, 'q'}, {179, 'x'}, {194, 'w'}, {193, 'v'}, {191, 'k'}, {217, 'j'},
        {218, 'l'}, {192, 'm'}, {180, 'u'}, {195, 't'}, {197, 'n'}, {178, 'a'},
    };
    for (auto [pc, vt100] : line_drawing)
        if (pc == glyph)
            return U'\u2500' + static_cast<char32_t>(vt100);
    return static_cast<unsigned char>(TerminalOutput::plain_glyph(glyph));
}

struct Terminal {
    const char* term;
    bool utf8;
};

// Each test runs once for every terminal description, with and without UTF-8.
class Output : public ::testing::TestWithParam<Terminal> {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running without capabilities.
        ASSERT_TRUE(load_terminal_description(GetParam().term));
        caps_ = described_capabilities(GetParam().utf8);
    }

    // Sends the frame and checks every cell of the window, the cursor and its shape.
    std::string send_and_check(TerminalOutput& output, PlayedTerminal& shown, const Frame& frame, bool whole = false)
    {
        // The output sends only what differs from the frame before, so the same output and the
        // same played terminal must go together through a test. The first frame is sent whole, as
        // nothing is known about the terminal yet.
        std::string bytes = output.frame(frame, whole);
        shown.play(bytes);
        for (int row = 0; row < frame.window.rows; ++row)
            for (int column = 0; column < frame.window.columns; ++column) {
                const ShownCell& got = shown.at(row, column);
                SCOPED_TRACE("row " + std::to_string(row) + " column " + std::to_string(column));
                // Window cells beyond the frame must be blank, on black or on the terminal's own
                // background.
                if (row >= frame.rows || column >= frame.columns) {
                    EXPECT_EQ(got.glyph, U' ');
                    EXPECT_TRUE(got.bg == -1 || got.bg == 0);
                    continue;
                }
                const Cell& cell = frame.at(row, column);
                TerminalColours colours = terminal_colours(cell, ColourDepth::sixteen);
                char32_t glyph = glyph_shown(cell.glyph, GetParam().utf8);
                // Judged by the character and not by the byte. Foreground is compared only where a
                // glyph makes it visible, which leaves the output free to skip colour changes for
                // blanks.
                bool blank = cp437_to_unicode(cell.glyph) == U' ';
                EXPECT_EQ(got.glyph, blank ? U' ' : glyph);
                EXPECT_EQ(got.bg, colours.bg);
                if (!blank) {
                    EXPECT_EQ(got.fg, colours.fg);
                }
            }
        // With the cursor out of view its position does not matter, only that it is hidden, which
        // is checked next.
        if (frame.cursor_in_view) {
            EXPECT_EQ(shown.row(), frame.cursor_row);
            EXPECT_EQ(shown.column(), frame.cursor_column);
        }
        EXPECT_EQ(shown.cursor_visible(), frame.cursor_visible);
        return bytes;
    }

    TerminalCapabilities caps_;
};

// Copies the top rows of a screen into a frame, changing from counting by 1 to counting by 0. A
// 25-row screen in a 50-row window gives a frame of 25 rows, and the rest of the window stays
// outside it.
Frame frame_of(const Screen& screen, int window_rows)
{
    Frame frame;
    frame.window = {window_rows, Screen::columns};
    frame.rows = std::min(window_rows, screen.rows());
    frame.columns = Screen::columns;
    for (int row = 1; row <= frame.rows; ++row)
        for (int column = 1; column <= Screen::columns; ++column)
            frame.cells.push_back(screen.at(row, column));
    frame.cursor_row = screen.cursor_row() - 1;
    frame.cursor_column = screen.cursor_column() - 1;
    // The frame has the screen's full width, so only the row can put the cursor out of view.
    frame.cursor_in_view = frame.cursor_row < frame.rows;
    frame.cursor_visible = screen.cursor_visible() && frame.cursor_in_view;
    return frame;
}

// Words, wires and blanks in all the colours, the way the screens have them.
Screen random_screen(std::mt19937& random, int rows)
{
    static const unsigned char glyphs[] = {'A', 'z', '7', '.', ' ', ' ', ' ', 196, 179,
                                           218, 191, 192, 217, 195, 180, 178, 2};
    Screen screen;
    screen.reset(rows, 7, 0);
    // The glyphs are one byte each, so their size less one is the last index. Both ends of these
    // distributions are included.
    std::uniform_int_distribution<int> glyph(0, sizeof glyphs - 1), fg(0, 15), bg(0, 7), run(1, 30), odds(0, 9);
    // The outer loop has no step: the run inside moves the column on, and its second condition
    // cuts the run at the right edge.
    for (int row = 1; row <= rows; ++row)
        for (int column = 1; column <= Screen::columns;) {
            int length = run(random);
            // One pair of colours for the whole run; the background is black in at least eight of
            // ten runs, as it is on most of a screen.
            Cell cell{glyphs[glyph(random)], static_cast<std::uint8_t>(fg(random)),
                      static_cast<std::uint8_t>(odds(random) < 8 ? 0 : bg(random))};
            for (int i = 0; i < length && column <= Screen::columns; ++i, ++column) {
                // In three of ten cells a new glyph is drawn, so equal glyphs also stand side by
                // side.
                if (odds(random) < 3)
                    cell.glyph = glyphs[glyph(random)];
                screen.put(row, column, cell);
            }
        }
    screen.move_cursor(std::uniform_int_distribution<int>(1, rows)(random),
                       std::uniform_int_distribution<int>(1, Screen::columns)(random));
    screen.show_cursor(odds(random) < 5);
    return screen;
}

// A few cells changed, as typing into a field does.
Screen with_a_few_changes(Screen screen, std::mt19937& random)
{
    // The screen is a copy, so the caller's stays as it was. The five places are drawn
    // independently and may coincide.
    std::uniform_int_distribution<int> row(1, screen.rows()), column(1, Screen::columns);
    for (int i = 0; i < 5; ++i)
        screen.put(row(random), column(random), Cell{'x', 14, 1});
    return screen;
}

TEST_P(Output, ShowsEveryFrameOfASessionCellForCell)
{
    // A fixed seed makes a failure repeatable.
    std::mt19937 random(20);
    TerminalOutput output(caps_);
    PlayedTerminal shown(50, 80, caps_.background_erase);
    send_and_check(output, shown, frame_of(random_screen(random, 25), 50), true);
    for (int step = 0; step < 12; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        // Steps 0, 3, 6 and 9 have 25 rows and the others 50, so the session both shrinks and
        // grows the screen.
        Screen screen = random_screen(random, step % 3 == 0 ? 25 : 50);
        send_and_check(output, shown, frame_of(screen, 50));
        send_and_check(output, shown, frame_of(with_a_few_changes(screen, random), 50));
        // Later frames build on what is already shown, so after one wrong frame they would only
        // repeat its errors.
        if (HasFailure())
            return;
    }
}

TEST_P(Output, ASmallerScreenLeavesTheRowsBelowItBlank)
{
    std::mt19937 random(3);
    TerminalOutput output(caps_);
    PlayedTerminal shown(50, 80, caps_.background_erase);
    // Fills all 50 rows first, so that rows 26 to 50 hold something the smaller screen has to
    // clear.
    send_and_check(output, shown, frame_of(random_screen(random, 50), 50), true);
    Screen menu;
    menu.reset(25, 7, 0);
    menu.write("THIS PROGRAM CALCULATES");
    send_and_check(output, shown, frame_of(menu, 50));
}

TEST_P(Output, SendsNothingForAFrameAlreadyShownAndLittleForOneCell)
{
    std::mt19937 random(5);
    Screen screen = random_screen(random, 50);
    TerminalOutput output(caps_);
    PlayedTerminal shown(50, 80, caps_.background_erase);
    send_and_check(output, shown, frame_of(screen, 50), true);
    // Not even a cursor move may be sent when nothing has changed.
    EXPECT_EQ(output.frame(frame_of(screen, 50), false), "");
    screen.put(30, 40, Cell{'q', 15, 4});
    std::string bytes = send_and_check(output, shown, frame_of(screen, 50));
    // ESC[31;40H, ESC[97;44m, the glyph, the cursor back: a cursor address each way at most.
    EXPECT_LE(bytes.size(), 2 * 9 + 8 + 1 + 6) << testing::PrintToString(bytes);
}

TEST_P(Output, SetsBothColoursInOneSequence)
{
    Screen screen;
    screen.reset(25, 7, 0);
    screen.set_fg(14);
    screen.set_bg(1);
    screen.write("AB");
    screen.set_fg(12);
    screen.set_bg(4);
    screen.write("CD");
    TerminalOutput output(caps_);
    PlayedTerminal shown(25, 80, caps_.background_erase);
    std::string bytes = send_and_check(output, shown, frame_of(screen, 25), true);
    // PC colours and SGR number blue and red the other way round: 14 on 1 becomes 93;44, and 12 on
    // 4 becomes 91;41.
    EXPECT_NE(bytes.find("\x1b[93;44mAB"), std::string::npos) << testing::PrintToString(bytes);
    EXPECT_NE(bytes.find("\x1b[91;41mCD"), std::string::npos) << testing::PrintToString(bytes);
    // Looks for a sequence with a single colour directly followed by another one, such as ESC[93m
    // and then ESC[44m, which would be two sequences for one change.
    EXPECT_FALSE(std::regex_search(bytes, std::regex("\x1b\\[(3|4|9|10)[0-9]m\x1b\\[(3|4|9|10)[0-9]m")))
        << testing::PrintToString(bytes);
}

TEST_P(Output, ErasesOnlyWhereTheTerminalErasesInTheColourSet)
{
    std::mt19937 random(8);
    TerminalOutput output(caps_);
    PlayedTerminal shown(50, 80, caps_.background_erase);
    send_and_check(output, shown, frame_of(random_screen(random, 50), 50), true);
    Screen blank;
    blank.reset(50, 7, 0);
    std::string bytes = send_and_check(output, shown, frame_of(blank, 50));
    // Without background_erase an erased cell takes the terminal's own background whatever colour
    // is set, so the blanks have to be sent as characters there. Either erase, to the end of the
    // row or of the screen, counts.
    bool erased = bytes.find("\x1b[K") != std::string::npos || bytes.find("\x1b[J") != std::string::npos;
    EXPECT_EQ(erased, caps_.background_erase) << testing::PrintToString(bytes);
}

TEST_P(Output, SendsOnlyAsciiOutsideUtf8)
{
    std::mt19937 random(13);
    TerminalOutput output(caps_);
    PlayedTerminal shown(50, 80, caps_.background_erase);
    std::string bytes = send_and_check(output, shown, frame_of(random_screen(random, 50), 50), true);
    bool only_ascii =
        std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    // Checks both directions: outside UTF-8 no byte reaches 0x80, while with UTF-8 the line glyphs
    // of the random screen must produce some.
    EXPECT_EQ(only_ascii, !GetParam().utf8);
}

// The frame comes between a key and its screen: even a tall screen of which every cell changes, the
// worst there is, is worked out within 25 ms in a build with sanitizers (about 2 ms without). The
// best of five rounds counts, so that a machine busy with other work does not fail it.
TEST_P(Output, WorksOutAWholeScreenQuickly)
{
    std::mt19937 random(21);
    std::vector<Frame> frames;
    for (int i = 0; i < 10; ++i)
        frames.push_back(frame_of(random_screen(random, 50), 50));
    // Starts at the largest duration so that the first round always replaces it.
    auto best = std::chrono::steady_clock::duration::max();
    for (int round = 0; round < 5; ++round) {
        // A new output in each round, so that all five do the same work from the same start.
        TerminalOutput output(caps_);
        auto started = std::chrono::steady_clock::now();
        for (const Frame& frame : frames)
            output.frame(frame, false);
        // Divided by the ten frames, so the limit applies to the average frame of a round.
        best = std::min(best, (std::chrono::steady_clock::now() - started) / static_cast<int>(frames.size()));
    }
    EXPECT_LT(best, std::chrono::milliseconds(25));
}

INSTANTIATE_TEST_SUITE_P(Terminal, Output,
                         ::testing::Values(Terminal{"xterm-256color", true}, Terminal{"tmux-256color", true},
                                           Terminal{"xterm-256color", false}, Terminal{"tmux-256color", false}),
                         [](const auto& info) {
                             // The suffix keeps the two entries of one terminal apart, and the
                             // hyphens go because GoogleTest does not allow them in names:
                             // "xterm-256color" with UTF-8 becomes "xterm256colorUtf8".
                             std::string name = std::string(info.param.term) + (info.param.utf8 ? "Utf8" : "C");
                             name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
                             return name;
                         });

}  // namespace

}  // namespace tarrowby
