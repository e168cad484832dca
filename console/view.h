// Which rows of the screen model a window shorter than the screen shows: the
// view follows the cursor, and the page keys scroll it by a window's height.
// Shared by every device whose window can be shorter than 50 rows.
#pragma once

#include "console/screen.h"

namespace tarrowby {

class View {
public:
    // The first screen row in view for a window of the given height.
    int top() const { return top_; }
    // Puts the cursor's row in view, unless the user has scrolled away from it
    // and the screen shows the same since: a key that changes nothing (a bell
    // aside) leaves the view where the user put it.
    void place(const Screen& screen, int window_rows);
    // Scrolls by the given number of rows (negative: up) and stops following the cursor.
    void scroll_by(int rows, const Screen& screen, int window_rows);

private:
    int top_ = 1;
    bool following_ = true;
    Screen placed_;
};

// Whether two screens show the same cells and cursor; the bells rung do not count.
bool same_picture(const Screen& a, const Screen& b);

}  // namespace tarrowby
