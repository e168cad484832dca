// The view of a 50-row screen in a 24-row window.
#include <gtest/gtest.h>

#include <string>

#include "console/view.h"

namespace tarrowby {

namespace {
Screen schematic_with_cursor_at_the_bottom()
{
    Screen screen;
    screen.reset(50, 7, 0);
    screen.write(std::string(49, '\n'));
    return screen;
}

TEST(View, FollowsTheCursor)
{
    Screen screen = schematic_with_cursor_at_the_bottom();
    View view;
    view.place(screen, 24);
    EXPECT_EQ(view.top(), 27);
}

TEST(View, StaysWhereThePageKeysPutItWhileTheScreenShowsTheSame)
{
    Screen screen = schematic_with_cursor_at_the_bottom();
    View view;
    view.place(screen, 24);
    view.scroll_by(-24, screen, 24);
    view.place(screen, 24);
    EXPECT_EQ(view.top(), 3);
    screen.write("\a");  // a wrong key in a field rings, and changes nothing else
    view.place(screen, 24);
    EXPECT_EQ(view.top(), 3);
}

TEST(View, ComesBackToTheCursorWhenTheScreenChanges)
{
    Screen screen = schematic_with_cursor_at_the_bottom();
    View view;
    view.place(screen, 24);
    view.scroll_by(-48, screen, 24);
    view.place(screen, 24);
    EXPECT_EQ(view.top(), 1);
    screen.write("7");
    view.place(screen, 24);
    EXPECT_EQ(view.top(), 27);
}
}

}  // namespace tarrowby
