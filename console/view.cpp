#include "console/view.h"

#include <algorithm>

void View::place(const Screen& screen, int window_rows)
{
    int shown = std::min(window_rows, screen.rows());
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
    top_ = std::clamp(top_ + rows, 1, std::max(1, screen.rows() - window_rows + 1));
}
