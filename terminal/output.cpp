#include "terminal/output.h"

#include <algorithm>
#include <optional>

#include "console/cp437.h"
#include "terminal/terminfo.h"

namespace tarrowby {

namespace {
// The line glyphs of code page 437 and the VT100 line-drawing characters that stand for them in acsc.
constexpr std::pair<unsigned char, char> line_drawing[] = {
    {196, 'q'}, {179, 'x'}, {194, 'w'}, {193, 'v'}, {191, 'k'}, {217, 'j'},
    {218, 'l'}, {192, 'm'}, {180, 'u'}, {195, 't'}, {197, 'n'}, {178, 'a'},
};

// Blanks to the bottom this many or more are erased rather than written, where erasing can do it.
constexpr int cells_worth_an_erase = 7;

// The parameters of an SGR sequence (ESC [ ... m), to put two into one.
std::optional<std::string> sgr_parameters(const std::string& sequence)
{
    if (sequence.size() < 3 || sequence.compare(0, 2, "\x1b[") != 0 || sequence.back() != 'm')
        return std::nullopt;
    std::string parameters = sequence.substr(2, sequence.size() - 3);
    if (!std::all_of(parameters.begin(), parameters.end(), [](char c) { return (c >= '0' && c <= '9') || c == ';'; }))
        return std::nullopt;
    return parameters;
}
}  // namespace

TerminalCapabilities described_capabilities(bool utf8)
{
    TerminalCapabilities c;
    c.cursor_address = terminal_string("cup");
    c.cursor_home = terminal_string("home");
    c.carriage_return = terminal_string("cr");
    c.cursor_down = terminal_string("cud1");
    c.cursor_left = terminal_string("cub1");
    c.cursor_right_by = terminal_string("cuf");
    c.cursor_left_by = terminal_string("cub");
    c.cursor_up = terminal_string("cuu1");
    c.cursor_up_by = terminal_string("cuu");
    c.column_address = terminal_string("hpa");
    c.clear_screen = terminal_string("clear");
    c.clear_to_end_of_line = terminal_string("el");
    c.clear_to_end_of_screen = terminal_string("ed");
    c.normal = terminal_string("sgr0");
    c.foreground = terminal_string("setaf");
    c.background = terminal_string("setab");
    c.bold = terminal_string("bold");
    c.reverse = terminal_string("rev");
    c.cursor_invisible = terminal_string("civis");
    c.cursor_normal = terminal_string("cnorm");
    c.line_set_on = terminal_string("smacs");
    c.line_set_off = terminal_string("rmacs");
    c.line_glyphs = terminal_string("acsc");
    c.bell = terminal_string("bel");
    c.tab = terminal_string("ht");
    c.tab_stops = terminal_number("it");
    c.background_erase = terminal_flag("bce");
    c.wraps = terminal_flag("am");
    c.wraps_late = terminal_flag("xenl");
    int colours = terminal_number("colors");
    if (!c.foreground.empty() && !c.background.empty() && colours >= 8)
        c.depth = colours >= 16 ? ColourDepth::sixteen : ColourDepth::eight;
    c.utf8 = utf8;
    return c;
}

TerminalOutput::TerminalOutput(TerminalCapabilities capabilities) : caps_(std::move(capabilities))
{
    if (caps_.carriage_return.empty())
        caps_.carriage_return = "\r";
    if (caps_.utf8 || caps_.line_set_on.empty())
        return;
    const std::string& pairs = caps_.line_glyphs;
    for (std::size_t at = 0; at + 1 < pairs.size(); at += 2)
        for (auto [glyph, vt100] : line_drawing)
            if (pairs[at] == vt100)
                line_set_glyph_[glyph] = pairs[at + 1];
}

char TerminalOutput::plain_glyph(unsigned char glyph)
{
    switch (glyph) {
    case 196: return '-';
    case 179: return '|';
    case 178: return '#';
    case 2: return '@';
    }
    if (glyph >= 32 && glyph < 127)
        return static_cast<char>(glyph);
    return glyph >= 179 && glyph <= 218 ? '+' : '?';
}

std::string TerminalOutput::frame(const Frame& frame, bool whole)
{
    out_.clear();
    bool resized = frame.window.rows != rows_ || frame.window.columns != columns_;
    if (whole || !known_ || resized)
        start_over(frame.window.rows, frame.window.columns);
    std::vector<Want> wants(static_cast<std::size_t>(rows_ * columns_));
    for (int row = 0; row < rows_; ++row)
        for (int column = 0; column < columns_; ++column) {
            Want& want = wants[static_cast<std::size_t>(row * columns_ + column)];
            if (row < frame.rows && column < frame.columns)
                want.look = look_of(frame.at(row, column));
            else
                want.any_blank = true;
        }
    // What changed, or everything from a cleared screen; row by row, or the columns of equal glyphs
    // (the wires of a schematic) first: whichever is shortest. A few changed cells go row by row.
    long changed = 0;
    for (int row = 0; row < rows_; ++row)
        for (int column = 0; column < columns_; ++column)
            changed += satisfied(shown(row, column), wants[static_cast<std::size_t>(row * columns_ + column)]) ? 0 : 1;
    bool few = changed < columns_;
    bool may_clear = !caps_.clear_screen.empty() && !whole && known_ && !resized && !few;
    State before = state();
    std::optional<State> best;
    for (bool clear : {false, true}) {
        if (clear && !may_clear)
            continue;
        // 0: row by row; else the runs down a column at least this long first.
        for (int shortest_run : {0, 3}) {
            if (few && shortest_run > 0)
                continue;
            set_state(before);
            if (clear)
                start_over(rows_, columns_);
            if (shortest_run > 0)
                draw_columns(wants, shortest_run);
            draw(wants);
            place_cursor(frame);
            if (!best || out_.size() < best->out.size())
                best = state();
        }
    }
    set_state(std::move(*best));
    return out_;
}

// Runs of one glyph down a column, each written top to bottom: a line feed and a backspace lead from
// one cell of a run to the next.
void TerminalOutput::draw_columns(const std::vector<Want>& wants, int shortest_run)
{
    struct Run {
        int row, column, length;
    };
    std::vector<Run> runs;
    auto want_at = [&](int row, int column) -> const Want& {
        return wants[static_cast<std::size_t>(row * columns_ + column)];
    };
    auto in_run = [&](int row, int column, const Look& look) {
        const Want& want = want_at(row, column);
        return !want.any_blank && want.look == look && !satisfied(shown(row, column), want);
    };
    for (int column = 0; column < columns_; ++column)
        for (int row = 0; row < rows_;) {
            const Want& first = want_at(row, column);
            int length = 0;
            if (!first.any_blank && !is_blank(first.look))
                while (row + length < rows_ && in_run(row + length, column, first.look))
                    ++length;
            if (length >= shortest_run)
                runs.push_back({row, column, length});
            row += std::max(length, 1);
        }
    std::sort(runs.begin(), runs.end(),
              [](const Run& a, const Run& b) { return a.row != b.row ? a.row < b.row : a.column < b.column; });
    for (const Run& run : runs)
        for (int row = run.row; row < run.row + run.length; ++row)
            write_cell(row, run.column, want_at(row, run.column));
}

void TerminalOutput::set_state(State state)
{
    out_ = std::move(state.out);
    shown_ = std::move(state.shown);
    pen_ = state.pen;
    cursor_row_ = state.cursor_row;
    cursor_column_ = state.cursor_column;
    cursor_visible_ = state.cursor_visible;
}

void TerminalOutput::draw(const std::vector<Want>& wants)
{
    int erase_from = rows_erasable_from(wants, erase_background());
    for (int row = 0; row < erase_from; ++row)
        draw_row(row, wants);
    if (erase_from < rows_) {
        int column = 0;
        while (satisfied(shown(erase_from, column), wants[static_cast<std::size_t>(erase_from * columns_ + column)]))
            ++column;
        erase_to_end(erase_from, column, caps_.clear_to_end_of_screen, rows_);
    }
}

// The terminal cleared in the colours erasing gives, the cursor home, the colours known.
void TerminalOutput::start_over(int rows, int columns)
{
    rows_ = std::max(0, rows);
    columns_ = std::max(0, columns);
    shown_.assign(static_cast<std::size_t>(rows_ * columns_), Look{});
    out_ += caps_.normal;
    pen_ = Pen{};
    known_ = true;
    cursor_row_ = -1;
    cursor_column_ = -1;
    if (caps_.clear_screen.empty())
        return;
    set_erase_pen(erase_background());
    out_ += caps_.clear_screen;
    Look blank{' ', -1, caps_.background_erase ? pen_.bg : short{-1}, false, false, true};
    std::fill(shown_.begin(), shown_.end(), blank);
    cursor_row_ = 0;
    cursor_column_ = 0;
}

TerminalOutput::Look TerminalOutput::look_of(const Cell& cell) const
{
    TerminalColours colours = terminal_colours(cell, caps_.depth);
    bool coloured = caps_.depth != ColourDepth::none;
    Look look{
        cell.glyph, coloured ? colours.fg : short{-1}, coloured ? colours.bg : short{-1}, colours.bold, colours.reverse,
        true};
    if (cp437_to_unicode(cell.glyph) == U' ') {
        look.glyph = ' ';
        look.fg = -1;  // a blank shows its background only
        look.bold = false;
    }
    return look;
}

bool TerminalOutput::satisfied(const Look& shown, const Want& want) const
{
    if (!shown.known)
        return false;
    if (want.any_blank)
        return is_blank(shown) && !shown.reverse && (shown.bg == -1 || shown.bg == 0);
    return shown == want.look;
}

// Erasing leaves blanks in the background set where the terminal has bce, else in its own.
short TerminalOutput::erase_background() const
{
    return caps_.background_erase && caps_.depth != ColourDepth::none ? 0 : -1;
}

bool TerminalOutput::erasable(const Want& want, short erase_bg) const
{
    if (want.any_blank)
        return true;
    return is_blank(want.look) && !want.look.reverse && want.look.bg == erase_bg;
}

// The first row from which every row to the bottom is erased at once, or rows_.
int TerminalOutput::rows_erasable_from(const std::vector<Want>& wants, short erase_bg) const
{
    if (caps_.clear_to_end_of_screen.empty())
        return rows_;
    auto row_erasable = [&](int row) {
        for (int column = 0; column < columns_; ++column)
            if (!erasable(wants[static_cast<std::size_t>(row * columns_ + column)], erase_bg))
                return false;
        return true;
    };
    int first = rows_;
    while (first > 0 && row_erasable(first - 1))
        --first;
    int changed = 0;
    int first_changed_row = rows_;
    for (int row = first; row < rows_; ++row)
        for (int column = 0; column < columns_; ++column)
            if (!satisfied(shown(row, column), wants[static_cast<std::size_t>(row * columns_ + column)])) {
                ++changed;
                first_changed_row = std::min(first_changed_row, row);
            }
    return changed >= cells_worth_an_erase ? first_changed_row : rows_;
}

// The row's changed cells written, or those before its blank end written and the end erased, whichever
// is shorter; the erase may start where the blanks start or at the first changed one.
void TerminalOutput::draw_row(int row, const std::vector<Want>& wants)
{
    const Want* want = &wants[static_cast<std::size_t>(row * columns_)];
    auto changed = [&](int column) { return !satisfied(shown(row, column), want[column]); };
    short erase_bg = erase_background();
    int erasable_from = columns_;
    while (erasable_from > 0 && erasable(want[erasable_from - 1], erase_bg))
        --erasable_from;
    int first_changed = erasable_from;
    while (first_changed < columns_ && !changed(first_changed))
        ++first_changed;
    if (caps_.clear_to_end_of_line.empty() || first_changed == columns_) {
        write_row(row, want, 0, columns_);
        return;
    }
    // Each way changes only this row's cells, the pen, the cursor and what is appended to the bytes.
    struct RowState {
        std::string appended;
        std::vector<Look> looks;
        Pen pen;
        int cursor_row;
        int cursor_column;
    };
    auto row_begin = shown_.begin() + row * columns_;
    const std::size_t length = out_.size();
    auto keep = [&]() {
        return RowState{out_.substr(length), std::vector<Look>(row_begin, row_begin + columns_), pen_, cursor_row_,
                        cursor_column_};
    };
    auto take = [&](const RowState& state) {
        out_.resize(length);
        out_ += state.appended;
        std::copy(state.looks.begin(), state.looks.end(), row_begin);
        pen_ = state.pen;
        cursor_row_ = state.cursor_row;
        cursor_column_ = state.cursor_column;
    };
    RowState before = keep();
    write_row(row, want, 0, columns_);
    RowState best = keep();
    for (int erase_at : {erasable_from, first_changed}) {
        take(before);
        write_row(row, want, 0, erase_at);
        erase_to_end(row, erase_at, caps_.clear_to_end_of_line, row + 1);
        if (out_.size() - length < best.appended.size())
            best = keep();
    }
    take(best);
}

void TerminalOutput::write_row(int row, const Want* want, int from, int to)
{
    for (int column = from; column < to; ++column)
        if (!satisfied(shown(row, column), want[column]))
            write_cell(row, column, want[column]);
}

// Erases from the cell to the end of its row, and with ED every row down to to_row.
void TerminalOutput::erase_to_end(int row, int column, const std::string& capability, int to_row)
{
    move_to(row, column);
    set_erase_pen(erase_background());
    out_ += capability;
    Look blank{' ', -1, caps_.background_erase ? pen_.bg : short{-1}, false, false, true};
    for (int r = row; r < to_row; ++r)
        for (int c = r == row ? column : 0; c < columns_; ++c)
            shown(r, c) = blank;
}

void TerminalOutput::set_erase_pen(short erase_bg)
{
    if (!caps_.background_erase)
        return;
    if (pen_.reverse) {
        out_ += caps_.normal;
        pen_ = Pen{};
    }
    if (erase_bg >= 0 && pen_.bg != erase_bg) {
        out_ += colours(std::nullopt, erase_bg);
        pen_.bg = erase_bg;
    }
}

void TerminalOutput::write_cell(int row, int column, const Want& want)
{
    bool last_column = column == columns_ - 1;
    if (caps_.wraps && !caps_.wraps_late && last_column && row == rows_ - 1)
        return;  // the terminal would scroll
    move_to(row, column);
    Look look = want.look;
    if (want.any_blank) {
        bool blank_pen = !pen_.reverse && (pen_.bg == -1 || pen_.bg == 0);
        look = Look{' ', -1, blank_pen ? pen_.bg : erase_background(), false, false, true};
    }
    set_pen(look);
    bool line_set = false;
    std::string bytes = glyph_bytes(look.glyph, line_set);
    if (!is_blank(look) && line_set != pen_.line_set) {
        out_ += line_set ? caps_.line_set_on : caps_.line_set_off;
        pen_.line_set = line_set;
    }
    out_ += bytes;
    shown(row, column) = look;
    if (!last_column)
        cursor_column_ = column + 1;
    else if (caps_.wraps_late)
        cursor_column_ = -1;
    else if (caps_.wraps && row + 1 < rows_)
        cursor_row_ = row + 1, cursor_column_ = 0;
    else if (caps_.wraps)
        cursor_row_ = -1;
}

// Changes only what differs: a blank needs its background, a glyph its colours too.
void TerminalOutput::set_pen(const Look& look)
{
    bool blank = is_blank(look);
    bool bold = blank ? pen_.bold : look.bold;
    short fg = blank ? pen_.fg : look.fg;
    bool to_terminal_colours = (fg == -1 && pen_.fg != -1) || (look.bg == -1 && pen_.bg != -1);
    if ((pen_.bold && !bold) || (pen_.reverse && !look.reverse) || to_terminal_colours) {
        out_ += caps_.normal;
        pen_ = Pen{};
    }
    if (bold && !pen_.bold) {
        out_ += caps_.bold;
        pen_.bold = true;
    }
    if (look.reverse && !pen_.reverse) {
        out_ += caps_.reverse;
        pen_.reverse = true;
    }
    std::optional<short> new_fg = fg != pen_.fg ? std::optional<short>(fg) : std::nullopt;
    std::optional<short> new_bg = look.bg != pen_.bg ? std::optional<short>(look.bg) : std::nullopt;
    out_ += colours(new_fg, new_bg);
    pen_.fg = fg;
    pen_.bg = look.bg;
}

// One SGR for both colours where the terminal's sequences are SGRs.
std::string TerminalOutput::colours(std::optional<short> fg, std::optional<short> bg) const
{
    std::string set_fg = fg ? parameters(caps_.foreground, *fg) : std::string{};
    std::string set_bg = bg ? parameters(caps_.background, *bg) : std::string{};
    if (!set_fg.empty() && !set_bg.empty()) {
        std::optional<std::string> fg_parameters = sgr_parameters(set_fg);
        std::optional<std::string> bg_parameters = sgr_parameters(set_bg);
        if (fg_parameters && bg_parameters)
            return "\x1b[" + *fg_parameters + ";" + *bg_parameters + "m";
    }
    return set_fg + set_bg;
}

std::string TerminalOutput::glyph_bytes(unsigned char glyph, bool& needs_line_set) const
{
    needs_line_set = false;
    if (caps_.utf8)
        return utf8_glyph(glyph);
    if (line_set_glyph_[glyph] != 0) {
        needs_line_set = true;
        return std::string(1, line_set_glyph_[glyph]);
    }
    return std::string(1, plain_glyph(glyph));
}

// The cheapest way there: a cursor address, CR, LF and up, backspaces or a move left, a move right, tabs,
// or the cells in between written again.
void TerminalOutput::move_to(int row, int column)
{
    if (cursor_row_ == row && cursor_column_ == column)
        return;
    std::string best = parameters(caps_.cursor_address, row, column);
    auto consider = [&](const std::optional<std::string>& way) {
        if (way && (best.empty() || way->size() < best.size()))
            best = *way;
    };
    if (row == 0 && column == 0 && !caps_.cursor_home.empty())
        consider(caps_.cursor_home);
    if (std::optional<std::string> vertical = vertical_move(row)) {
        if (std::optional<std::string> right = forward(row, 0, column))
            consider(caps_.carriage_return + *vertical + *right);
        if (cursor_column_ >= 0 && column >= cursor_column_) {
            if (std::optional<std::string> right = forward(row, cursor_column_, column))
                consider(*vertical + *right);
        } else if (cursor_column_ >= 0) {
            int left = cursor_column_ - column;
            if (caps_.cursor_left == "\b")
                consider(*vertical + std::string(static_cast<std::size_t>(left), '\b'));
            if (!caps_.cursor_left_by.empty())
                consider(*vertical + parameters(caps_.cursor_left_by, left));
        }
        if (!caps_.column_address.empty())
            consider(*vertical + parameters(caps_.column_address, column));
    }
    out_ += best;
    cursor_row_ = row;
    cursor_column_ = column;
}

// From the cursor's row to the row, keeping the column: line feeds down, the capabilities up.
std::optional<std::string> TerminalOutput::vertical_move(int row) const
{
    if (cursor_row_ < 0)
        return std::nullopt;
    if (row >= cursor_row_) {
        if (row > cursor_row_ && caps_.cursor_down != "\n")
            return std::nullopt;
        return std::string(static_cast<std::size_t>(row - cursor_row_), '\n');
    }
    int up = cursor_row_ - row;
    std::optional<std::string> best;
    if (!caps_.cursor_up_by.empty())
        best = parameters(caps_.cursor_up_by, up);
    if (!caps_.cursor_up.empty() && (!best || caps_.cursor_up.size() * static_cast<std::size_t>(up) < best->size())) {
        std::string ups;
        for (int i = 0; i < up; ++i)
            ups += caps_.cursor_up;
        best = ups;
    }
    return best;
}

std::optional<std::string> TerminalOutput::forward(int row, int from, int to) const
{
    std::optional<std::string> best = forward_without_tabs(row, from, to);
    if (from == to || caps_.tab != "\t" || caps_.tab_stops != 8)
        return best;
    // Tabs to a tab stop, then on (or back) from there.
    std::string tabs;
    for (int stop = (from / 8 + 1) * 8; stop < columns_; stop += 8) {
        tabs += '\t';
        if (stop > to) {
            if (caps_.cursor_left == "\b" &&
                (!best || tabs.size() + static_cast<std::size_t>(stop - to) < best->size()))
                best = tabs + std::string(static_cast<std::size_t>(stop - to), '\b');
            break;
        }
        std::optional<std::string> rest = forward_without_tabs(row, stop, to);
        if (rest && (!best || tabs.size() + rest->size() < best->size()))
            best = tabs + *rest;
    }
    return best;
}

std::optional<std::string> TerminalOutput::forward_without_tabs(int row, int from, int to) const
{
    if (from == to)
        return std::string{};
    std::optional<std::string> best;
    if (!caps_.cursor_right_by.empty())
        best = parameters(caps_.cursor_right_by, to - from);
    std::optional<std::string> again = written_again(row, from, to);
    if (again && (!best || again->size() <= best->size()))
        best = again;
    return best;
}

// The cells from `from` to `to` as they are shown, where the pen writes them as they are.
std::optional<std::string> TerminalOutput::written_again(int row, int from, int to) const
{
    std::string bytes;
    for (int column = from; column < to; ++column) {
        const Look& look = shown(row, column);
        if (!look.known || look.bg != pen_.bg || look.reverse != pen_.reverse)
            return std::nullopt;
        bool line_set = false;
        std::string glyph = glyph_bytes(look.glyph, line_set);
        if (!is_blank(look) && (look.fg != pen_.fg || look.bold != pen_.bold || line_set != pen_.line_set))
            return std::nullopt;
        bytes += glyph;
        if (bytes.size() > 8)
            return std::nullopt;  // a cursor address is shorter
    }
    return bytes;
}

// tparm for each move and colour tried would cost more than all the rest: each result is kept, by the
// capability's place among the capabilities and the two parameters (none as large as 2^20).
const std::string& TerminalOutput::parameters(const std::string& capability, int first, int second) const
{
    auto place =
        static_cast<std::uint64_t>(reinterpret_cast<const char*>(&capability) - reinterpret_cast<const char*>(&caps_));
    std::uint64_t key = place << 40 | (static_cast<std::uint64_t>(first) & 0xfffff) << 20 |
                        (static_cast<std::uint64_t>(second) & 0xfffff);
    auto found = parameters_.find(key);
    if (found == parameters_.end())
        found = parameters_.emplace(key, with_parameters(capability, first, second)).first;
    return found->second;
}

// A cursor the terminal cannot hide waits, while the screen's is out of view, where the frame parks it
// rather than wherever the last cell written left it: beside a drawing it looks like part of it.
void TerminalOutput::place_cursor(const Frame& frame)
{
    if (frame.cursor_in_view && frame.cursor_row < rows_ && frame.cursor_column < columns_)
        move_to(frame.cursor_row, frame.cursor_column);
    else if (caps_.cursor_invisible.empty() && frame.parking_row < rows_ && frame.parking_column < columns_)
        move_to(frame.parking_row, frame.parking_column);
    if (frame.cursor_visible != cursor_visible_) {
        out_ += frame.cursor_visible ? caps_.cursor_normal : caps_.cursor_invisible;
        cursor_visible_ = frame.cursor_visible;
    }
}

}  // namespace tarrowby
