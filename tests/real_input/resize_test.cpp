// The window resized from outside, smaller and larger three times: after
// each size, and after a pointer move that redraws a part of it, the frame
// the X server shows is the one the renderer draws afresh from the same
// scene: no stale or black pixels, nothing shifted or cut off. Also the
// frame of each new size on its own.
#include "real_steps.h"

namespace real_input {
namespace {

// What the X server shows against the window's scene drawn afresh; both
// saved as "<name>-shown-<step>" and "<name>-fresh-<step>" when they differ.
void expect_shown_as_drawn(RealWindow& w, int step, Size s, std::string const& name) {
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
        RealWindow::save_png(name + "-shown-" + std::to_string(step), *shown);
        RealWindow::save_png(name + "-fresh-" + std::to_string(step), *fresh);
    }
}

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
        ASSERT_NO_FATAL_FAILURE(expect_shown_as_drawn(w, step, s, "real-input-resize"));
    }
}

// The frame a resize itself puts up, before anything else redraws: each
// size comes after a hover drawn as a part of the last frame, so the GL
// driver's back buffer has to take the new size from a buffer kept at the
// old one.
TEST_F(RealInput, TheFrameOfEachNewSizeMatchesAFreshDraw) {
    auto& w = *this->w;
    ASSERT_FALSE(request_row(w, "List orders").empty());
    w.x->place(0, 0);
    ASSERT_TRUE(w.settle());

    Size const sizes[] = {{900, 640}, {1180, 840}, {860, 600}, {1100, 780}};
    int step = 0;
    for (Size s : sizes) {
        ++step;
        auto const row = request_row(w, step % 2 ? "Get order" : "List orders");
        ASSERT_FALSE(row.empty());
        w.hover(*w.centre(row));
        ASSERT_TRUE(w.resize(s)) << "no frame of " << s.width << "x" << s.height;
        ASSERT_NO_FATAL_FAILURE(expect_shown_as_drawn(w, step, s, "real-input-resize-frame"));
    }
}

}  // namespace
}  // namespace real_input
