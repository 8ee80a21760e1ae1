// The text input's pointer listeners as the window routes them: a drag that
// leaves the input, the release outside it, and presses of the other
// buttons (the wheel at the end of its range is in element_test.cpp).
#include <gtest/gtest.h>

#include <string>

#include "input_fixture.h"

namespace input {
namespace {

using platform::ui::Bounds;
using platform::ui::MouseButton;
using testing::InputFixture;

TEST(widgets_text_input, ADragLeavingTheInputKeepsSelectingUntilTheRelease) {
    InputFixture f;
    f.open(TextInputMode::single_line(), "hello world");
    f.w->mouse_down(f.at(0));
    Bounds const b = f.input_bounds();
    f.w->mouse_move({b.right() + 80, b.bottom() + 120});
    f.w->draw();
    EXPECT_EQ(f.selection().end, 11u);
    f.w->mouse_up({b.right() + 80, b.bottom() + 120});
    auto const after = f.selection();
    // A later move without a button changes nothing.
    f.w->mouse_move(f.at(2));
    f.w->draw();
    EXPECT_EQ(f.selection().start, after.start);
    EXPECT_EQ(f.selection().end, after.end);
}

TEST(widgets_text_input, OnlyTheLeftButtonPlacesTheCaret) {
    InputFixture f;
    f.open(TextInputMode::single_line(), "hello world");
    f.select(3, 3);
    f.w->draw();
    for (auto button : {MouseButton::Right, MouseButton::Middle}) {
        f.w->click(f.at(8), button);
        EXPECT_EQ(f.caret(), 3u);
    }
    f.w->click(f.at(8));
    EXPECT_EQ(f.caret(), 8u);
}

}  // namespace
}  // namespace input
