/*
 * Chooses which screen row stands at the top of the window. place follows the cursor until
 * scroll_by turns that off, and resumes once the picture differs from the copy last stored.
 */
#include "console/view.h"

#include <algorithm>

namespace tarrowby {

void View::place(const Screen& screen, int window_rows)
{
    if (!same_picture(screen, placed_))
        following_ = true;
    placed_ = screen;
    int shown = std::min(window_rows, screen.rows());
    // With 50 rows and 24 shown, the last possible top is 27.
    int last_top = screen.rows() - shown + 1;
    if (following_) {
        if (screen.cursor_row() < top_)
            top_ = screen.cursor_row();
        if (screen.cursor_row() >= top_ + shown)
            top_ = screen.cursor_row() - shown + 1;
    }
    top_ = std::clamp(top_, 1, last_top);
}

void View::scroll_by(int rows, const Screen& screen, int window_rows)
{
    following_ = false;
    // Without this copy, the next place could take an earlier change for a new one and undo the
    // scroll.
    placed_ = screen;
    top_ = std::clamp(top_ + rows, 1, std::max(1, screen.rows() - window_rows + 1));
}

bool same_picture(const Screen& a, const Screen& b)
{
    if (a.rows() != b.rows() || a.cursor_row() != b.cursor_row() || a.cursor_column() != b.cursor_column() ||
        a.cursor_visible() != b.cursor_visible())
        return false;
    for (int row = 1; row <= a.rows(); ++row)
        for (int column = 1; column <= Screen::columns; ++column)
            if (!(a.at(row, column) == b.at(row, column)))
                return false;
    return true;
}

}  // namespace tarrowby
