// Opens the input gallery in a real window, types into each of its inputs
// and writes what a person would see to input_gallery.png (or the file
// VELMOR_GALLERY_PNG names), to be looked at.
#include <gtest/gtest.h>

#include <cstdlib>

#include "input/actions.h"
#include "input/gallery.h"
#include "platform/ui/image/image.h"
#include "platform/ui/window/window_fixture.h"

namespace input {
namespace {

using platform::ui::testing::RealWindowTest;
using namespace platform::ui;

class TextInputGalleryWindow : public RealWindowTest {};

TEST_F(TextInputGalleryWindow, TypedIntoEachInputAndWrittenToAPng) {
    setenv("VELMOR_INPUT_GALLERY", "1", 1);
    Window* w = render_input_gallery(*app);
    unsetenv("VELMOR_INPUT_GALLERY");
    ASSERT_NE(w, nullptr);
    settle(100);
    char const* typed[] = {"Typed here", " ok", " never", " (read only)", "\n// typed line"};
    for (int i = 0; i < 5; ++i) {
        auto b = w->bounds_of(ElementId("gallery-frame", i));
        ASSERT_TRUE(b) << i;
        // Click near the frame's right end so that the caret goes to the end.
        Point p{b->right() - 12, b->top() + 12};
        if (i == 4) p = {b->left() + 12, b->bottom() - 12};
        w->dispatch_mouse_down({MouseButton::Left, p, {}, 1});
        w->dispatch_mouse_up({MouseButton::Left, p, {}, 1});
        settle();
        // To the end of the body, then a new line there.
        if (i == 4) w->dispatch_action(AnyAction::of(text_input::MoveToEnd{}));
        w->dispatch_text_input(typed[i]);
        settle();
    }
    settle(100);
    auto shot = runtime->screenshot(*w);
    ASSERT_TRUE(shot) << shot.error().message;
    EXPECT_EQ(shot->width, 720);
    EXPECT_EQ(shot->height, 640);
    // The gallery's dark background fills the corner.
    auto corner = at(*shot, 3, 3);
    EXPECT_LT(corner.r, 50);
    EXPECT_LT(corner.b, 60);
    char const* out = std::getenv("VELMOR_GALLERY_PNG");
    ASSERT_TRUE(image::write_png(out ? out : "input_gallery.png", *shot));
}

}  // namespace
}  // namespace input
