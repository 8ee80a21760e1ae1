// The window resized from outside, smaller and larger three times: after
// each size, and after a pointer move that redraws a part of it, the frame
// the X server shows is the one the renderer draws afresh from the same
// scene: no stale or black pixels, nothing shifted or cut off.
#include "real_steps.h"

namespace real_input {
namespace {

TEST_F(RealInput, ResizedFramesMatchAFreshDraw) {
    auto& w = *this->w;
    ASSERT_FALSE(request_row(w, "List orders").empty());
    // The whole window on the screen, so that all of it can be read back.
    w.x->place(0, 0);
    ASSERT_TRUE(w.settle());

    Size const sizes[] = {{860, 600}, {1200, 860}, {820, 560}, {1240, 900}, {900, 620}, {1100, 780}};
    int step = 0;
    for (Size s : sizes) {
        ++step;
        ASSERT_TRUE(w.resize(s)) << "no frame of " << s.width << "x" << s.height;
        // A partial redraw after the size change: the hover of a row.
        auto const row = request_row(w, step % 2 ? "List orders" : "Get order");
        ASSERT_FALSE(row.empty());
        w.hover(*w.centre(row));
        auto shown = w.read_back();
        ASSERT_TRUE(shown) << shown.error().message;
        auto fresh = w.fresh_frame();
        ASSERT_TRUE(fresh) << fresh.error().message;
        auto const d = compare_frames(*shown, *fresh);
        EXPECT_TRUE(d.same_size) << "step " << step << ": read back " << shown->width << "x" << shown->height
                                 << ", drawn " << fresh->width << "x" << fresh->height;
        EXPECT_EQ(d.pixels, 0u) << "step " << step << " (" << s.width << "x" << s.height << "): " << d.pixels
                                << " pixels differ, the first at " << (d.first ? d.first->x : -1) << ","
                                << (d.first ? d.first->y : -1);
        if (d.pixels || !d.same_size) {
            RealWindow::save_png("real-input-resize-shown-" + std::to_string(step), *shown);
            RealWindow::save_png("real-input-resize-fresh-" + std::to_string(step), *fresh);
        }
    }
}

}  // namespace
}  // namespace real_input
