// The overlay scrollbar: its geometry over a table of viewports and offsets,
// a thumb drag over a real scroll handle pinned at both ends, a thumb
// taken below its top that stays under the pointer, and a drag whose content
// came to fit that ends at its release.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "components/scrollbars.h"
#include "platform/ui/div.h"
#include "platform/ui/elements.h"
#include "platform/ui/harness.h"

namespace components {
namespace {

namespace pui = platform::ui;

TEST(scrollbar_geometry, FollowsViewportOffsetAndMinimumThumb) {
    float const nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        float viewport, max, distance;
        bool visible;
        float thumb_offset, thumb_length;
    };
    Case const cases[] = {
        {"nothing to scroll", 400, 0, 0, false, 0, 0},
        {"negative zero max", 400, -0.f, 0, false, 0, 0},
        {"an 8 px viewport", 8, 100, 0, false, 0, 0},
        {"no viewport", 0, 100, 0, false, 0, 0},
        {"NaN viewport", nan, 100, 0, false, 0, 0},
        {"half visible, at top", 408, 408, 0, true, 4, 200},
        {"half visible, at bottom", 408, 408, 408, true, 204, 200},
        {"past the end clamps", 408, 408, 9000, true, 204, 200},
        {"above the top clamps", 408, 408, -50, true, 4, 200},
        {"NaN distance reads as top", 408, 408, nan, true, 4, 200},
        {"very long content: 25 px", 108, 1e6f, 0, true, 4, 25},
        {"thumb never over the track", 20, 1, 0, true, 4, 12},
    };
    for (auto const& c : cases) {
        auto g = scrollbar_geometry(50, c.viewport, c.max, c.distance);
        EXPECT_EQ(g.visible, c.visible) << c.name;
        if (!c.visible) continue;
        EXPECT_EQ(g.origin, 50) << c.name;
        EXPECT_NEAR(g.thumb_offset, c.thumb_offset, 1e-3) << c.name;
        EXPECT_NEAR(g.thumb_length, c.thumb_length, 1e-3) << c.name;
    }
}

// A 200 px box scrolling 1,000 px of content, with the scrollbar over it.
struct Scrolled {
    pui::TestApp t;
    pui::ScrollHandle handle;
    ScrollbarDrag drag;
    int hover_off = 0;
    float content = 1000;
    pui::TestWindow w = t.open_window({300, 300}, [this](pui::Window&, pui::App&) {
        ScrollbarHooks hooks{[this](pui::App&) { return drag; },
                             [this](ScrollbarDrag d, pui::App&) { drag = d; },
                             [this](bool on, pui::App&) { hover_off += on ? 0 : 1; }};
        return pui::div()
            .id("area")
            .relative_position()
            .w(200)
            .h(200)
            .child(pui::div().id("content").size_full().overflow_y_scroll().track_scroll(handle).child(
                pui::div().w(200).h(content)))
            .child(render_scrollbar("bar", handle_scroll_source(handle), {{}, pui::kBlack, 1}, hooks))
            .into_any();
    });
};

TEST(scrollbar_drag, MovesTheContentAndPinsAtBothEnds) {
    Scrolled s;
    s.w.draw();
    auto bar = s.w.bounds("bar");
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->size.width, 14);
    EXPECT_EQ(s.handle.max_offset().height, 800);
    // Thumb: 200/1000 of a 192 px track = 38.4 px, from y 4.
    float const x = bar->right() - 7;
    s.w.mouse_down({x, 10});
    EXPECT_EQ(s.drag.dragging, 1u);
    EXPECT_NEAR(s.drag.grab_offset, 6, 1e-3);
    s.w.mouse_up({x, 10});
    s.w.drag({x, 10}, {x, 5000});
    EXPECT_NEAR(-s.handle.offset().y, 800, 1e-3);
    EXPECT_EQ(s.drag, ScrollbarDrag{});
    // Released outside the bar: its owner hears the pointer left.
    EXPECT_GE(s.hover_off, 1);
    s.w.draw();
    float const bottom_thumb = 4 + (192 - 38.4f) + 5;
    s.w.drag({x, bottom_thumb}, {x, -5000});
    EXPECT_NEAR(-s.handle.offset().y, 0, 1e-3);
}

// The thumb taken well below its top stays under the pointer at the point
// it was taken, from the first move on, whichever way the pointer goes.
TEST(scrollbar_drag, TheThumbKeepsWhereItWasTakenFromTheFirstMove) {
    struct Case {
        char const* name;
        float start;  // scrolled before the press
        float grab;   // from the thumb's top
        float move;   // the pointer's first move
    };
    Case const cases[] = {
        {"down from the top, taken near its bottom", 0, 30, 10},
        {"down from the top, taken in its middle", 0, 19, 1},
        {"up from the middle", 400, 25, -12},
        {"down from the middle, taken just below its top", 400, 2, 20},
    };
    for (auto const& c : cases) {
        Scrolled s;
        s.w.draw();
        s.handle.set_offset({0, -c.start});
        s.w.window().refresh();
        s.w.draw();
        ASSERT_NEAR(-s.handle.offset().y, c.start, 1e-3) << c.name;
        auto const bar = *s.w.bounds("bar");
        float const x = bar.right() - 7;
        auto const before = scrollbar_geometry_for_handle(bar, s.handle);
        ASSERT_TRUE(before.visible) << c.name;
        ASSERT_LT(c.grab, before.thumb_length) << c.name;
        float const y = bar.top() + before.thumb_offset + c.grab;
        s.w.mouse_down({x, y});
        ASSERT_EQ(s.drag.dragging, 1u) << c.name;
        EXPECT_NEAR(s.drag.grab_offset, c.grab, 1e-3) << c.name;
        s.w.mouse_move({x, y + c.move});
        auto const after = scrollbar_geometry_for_handle(bar, s.handle);
        EXPECT_NEAR(after.thumb_offset, before.thumb_offset + c.move, 0.5f) << c.name;
        EXPECT_NEAR(y + c.move - (bar.top() + after.thumb_offset), c.grab, 0.5f)
            << c.name << ": the thumb left the pointer";
        // 800 px of content over 153.6 px of travel.
        EXPECT_NEAR(-s.handle.offset().y, c.start + c.move * 800 / (192 - 38.4f), 1) << c.name;
        s.w.mouse_up({x, y + c.move});
    }
}

TEST(scrollbar_drag, APressOffTheThumbStartsNoDrag) {
    Scrolled s;
    s.w.draw();
    auto bar = *s.w.bounds("bar");
    s.w.mouse_down({bar.right() - 7, 150});
    EXPECT_EQ(s.drag.dragging, 0u);
    s.w.mouse_up({bar.right() - 7, 150});
}

// The content comes to fit while the thumb is held: the release, wherever it
// is, still ends the drag, and once the content is long again a press off the
// thumb and a move with the button held scroll nothing.
TEST(scrollbar_drag, AReleaseEndsTheDragOfContentThatCameToFit) {
    struct Case {
        char const* name;
        pui::Point release;
    };
    Case const cases[] = {
        {"over the bar", {193, 100}},
        {"over the content", {50, 100}},
        {"outside the window", {193, 900}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Scrolled s;
        s.w.draw();
        auto const bar = *s.w.bounds("bar");
        float const x = bar.right() - 7;
        s.w.mouse_down({x, 10});
        ASSERT_EQ(s.drag.dragging, 1u);
        s.w.mouse_move({x, 30});
        ASSERT_GT(-s.handle.offset().y, 0);
        s.content = 100;
        s.w.window().refresh();
        s.w.draw();
        ASSERT_FALSE(scrollbar_geometry_for_handle(bar, s.handle).visible) << "the content still overflows";
        s.w.mouse_move({x, 60});
        s.w.mouse_up(c.release);
        EXPECT_EQ(s.drag, ScrollbarDrag{}) << "the release did not end the drag";

        s.content = 1000;
        s.w.window().refresh();
        s.w.draw();
        ASSERT_TRUE(scrollbar_geometry_for_handle(bar, s.handle).visible);
        float const offset = -s.handle.offset().y;
        s.w.mouse_down({50, 20});
        s.w.mouse_move({50, 120});
        EXPECT_EQ(-s.handle.offset().y, offset) << "a move with no thumb taken scrolled";
        s.w.mouse_up({50, 120});
    }
}

}  // namespace
}  // namespace components
