// The terminal's output: turns each frame into the fewest bytes this terminal
// needs to show it, from the cells it was sent last. Moves are chosen by their
// cost (a cursor address, the cells in between written again, CR and LF), the
// colours change by one SGR for foreground and background together, and blanks
// are erased in black only where the terminal erases in the colour set (bce);
// elsewhere they are written. Outside a UTF-8 locale the line glyphs come from
// the terminal's line-drawing set. Plain code: the capabilities are strings
// from the terminal's description.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "console/presenter.h"
#include "terminal/terminal_colours.h"

namespace tarrowby {

// What the output needs of the terminal, by the terminfo names in brackets.
struct TerminalCapabilities {
    std::string cursor_address;          // cup
    std::string cursor_home;             // home
    std::string carriage_return;         // cr
    std::string cursor_down;             // cud1: used only as it is "\n"
    std::string cursor_left;             // cub1: used only as it is "\b"
    std::string cursor_right_by;         // cuf
    std::string cursor_left_by;          // cub
    std::string cursor_up;               // cuu1
    std::string cursor_up_by;            // cuu
    std::string column_address;          // hpa
    std::string clear_screen;            // clear
    std::string clear_to_end_of_line;    // el
    std::string clear_to_end_of_screen;  // ed
    std::string normal;                  // sgr0
    std::string foreground;              // setaf
    std::string background;              // setab
    std::string bold;                    // bold
    std::string reverse;                 // rev
    std::string cursor_invisible;        // civis
    std::string cursor_normal;           // cnorm
    std::string line_set_on;             // smacs
    std::string line_set_off;            // rmacs
    std::string line_glyphs;             // acsc
    std::string bell;                    // bel
    std::string tab;                     // ht: used only as it is "\t", with tab stops every 8 columns
    int tab_stops = 0;                   // it
    bool background_erase = false;       // bce
    bool wraps = false;                  // am
    bool wraps_late = false;             // xenl: past the last column the cursor waits to wrap
    ColourDepth depth = ColourDepth::none;
    bool utf8 = true;
};

// From the description loaded with load_terminal_description.
TerminalCapabilities described_capabilities(bool utf8);

class TerminalOutput {
public:
    explicit TerminalOutput(TerminalCapabilities capabilities);

    // The bytes that make the terminal show the frame. `whole`: what it shows now is not known.
    std::string frame(const Frame& frame, bool whole);
    // Bytes written outside the frames (the terminal's modes) leave the colours and the cursor unknown.
    // After the terminal has been given back (a stop): it shows anything, its cursor as the restore left it.
    void forget()
    {
        known_ = false;
        cursor_visible_ = true;
    }

    // A cell's glyph as this terminal is sent it, the line-drawing set aside.
    static char plain_glyph(unsigned char glyph);

private:
    // A cell as the terminal shows it; colours -1 are the terminal's own.
    struct Look {
        unsigned char glyph = ' ';
        short fg = -1;
        short bg = -1;
        bool bold = false;
        bool reverse = false;
        bool known = false;
        bool operator==(const Look&) const = default;
    };
    struct Want {
        Look look;
        bool any_blank = false;  // beyond the frame's cells: any blank will do
    };
    struct Pen {
        short fg = -1;
        short bg = -1;
        bool bold = false;
        bool reverse = false;
        bool line_set = false;
    };

    // Everything the bytes sent so far have made the terminal: tried ways are undone with it.
    struct State {
        std::string out;
        std::vector<Look> shown;
        Pen pen;
        int cursor_row;
        int cursor_column;
        bool cursor_visible;
    };
    State state() const { return {out_, shown_, pen_, cursor_row_, cursor_column_, cursor_visible_}; }
    void set_state(State state);

    void draw(const std::vector<Want>& wants);
    void draw_columns(const std::vector<Want>& wants, int shortest_run);
    void start_over(int rows, int columns);
    Look look_of(const Cell& cell) const;
    static bool is_blank(const Look& look) { return look.glyph == ' '; }
    bool satisfied(const Look& shown, const Want& want) const;
    bool erasable(const Want& want, short erase_bg) const;
    short erase_background() const;

    void draw_row(int row, const std::vector<Want>& wants);
    void write_row(int row, const Want* want, int from, int to);
    int rows_erasable_from(const std::vector<Want>& wants, short erase_bg) const;
    void erase_to_end(int row, int column, const std::string& capability, int to_row);
    void write_cell(int row, int column, const Want& want);
    void set_pen(const Look& look);
    void set_erase_pen(short erase_bg);
    std::string glyph_bytes(unsigned char glyph, bool& needs_line_set) const;
    std::string colours(std::optional<short> fg, std::optional<short> bg) const;

    void move_to(int row, int column);
    std::optional<std::string> vertical_move(int row) const;
    std::optional<std::string> forward(int row, int from, int to) const;
    std::optional<std::string> forward_without_tabs(int row, int from, int to) const;
    std::optional<std::string> written_again(int row, int from, int to) const;
    void place_cursor(const Frame& frame);
    const std::string& parameters(const std::string& capability, int first, int second = 0) const;

    Look& shown(int row, int column) { return shown_[static_cast<std::size_t>(row * columns_ + column)]; }
    const Look& shown(int row, int column) const { return shown_[static_cast<std::size_t>(row * columns_ + column)]; }

    TerminalCapabilities caps_;
    char line_set_glyph_[256] = {};  // the terminal's character for a line glyph, 0 where it has none
    std::string out_;
    bool known_ = false;
    int rows_ = 0;
    int columns_ = 0;
    std::vector<Look> shown_;
    Pen pen_;
    int cursor_row_ = -1;         // -1: not known
    int cursor_column_ = -1;      // -1 with a known row: waiting to wrap past the last column
    bool cursor_visible_ = true;  // as a shell leaves it
    mutable std::unordered_map<std::uint64_t, std::string> parameters_;
};

}  // namespace tarrowby
