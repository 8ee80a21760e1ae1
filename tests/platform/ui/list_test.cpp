/*
 * Drives lists, anchored and deferred layers, animations and canvases through a test window and
 * checks the bounds, scene and callbacks that result. Each test creates a TestApp, opens a window
 * with a render closure, then alternates input, scroll requests or clock steps with a redraw
 * before it reads results. The window closures capture the test's locals by reference, so a
 * changed local shows up at the next redraw, and counters or logs reveal what a frame built.
 * Scroll positions live in a handle or state object outside the element tree, since the closure
 * returns a new tree on each render.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/div.h"
#include "platform/ui/elements.h"
#include "platform/ui/harness.h"
#include "platform/ui/list.h"

namespace platform::ui {
namespace {

// The view is 200 px high and a row 20 px, so ten rows fit. The counter goes up for each element
// the callback builds, whether it is shown or only measured.
TEST(UniformList, HundredThousandRowsBuildOnlyWhatIsInView) {
    TestApp t;
    UniformListScrollHandle handle;
    std::size_t rendered = 0;
    std::vector<std::size_t> clicked;
    auto w = t.open_window({300, 200}, [&](Window&, App&) {
        return div()
            .size_full()
            .child(uniform_list("rows", 100'000,
                                [&](std::size_t begin, std::size_t end, Window&, App&) {
                                    std::vector<AnyElement> out;
                                    // The range is half-open: end itself is not built. One element
                                    // is pushed per index, in index order.
                                    for (std::size_t i = begin; i < end; ++i) {
                                        ++rendered;
                                        out.push_back(
                                            div()
                                                .id(ElementId("row", static_cast<std::int64_t>(i)))
                                                .h(20)
                                                .on_click([&clicked, i](auto const&, Window&, App&) {
                                                    clicked.push_back(i);
                                                })
                                                .into_any());
                                    }
                                    return out;
                                })
                       .track_scroll(handle))
            .into_any();
    });
    // Row 0 is built once more to measure the row height.
    EXPECT_EQ(rendered, 11u);
    EXPECT_EQ(w.bounds(ElementId("row", 9))->origin.y, 180);
    // Row 10 would start at 10 * 20 = 200, exactly on the lower edge, so it is not built and has
    // no bounds.
    EXPECT_FALSE(w.bounds(ElementId("row", 10)));

    rendered = 0;
    // A negative delta moves towards later rows. 1,000,000 / 20 is exactly row 50,000, which
    // therefore starts at y 0. The largest offset is 2,000,000 - 200 = 1,999,800, so nothing is
    // clamped here.
    w.scroll({10, 10}, {0, -1'000'000});
    EXPECT_LE(rendered, 12u);
    EXPECT_EQ(handle.offset(), 1'000'000);
    EXPECT_EQ(w.bounds(ElementId("row", 50'000))->origin.y, 0);

    // Without a strategy the list scrolls just far enough: a row below the view ends at the lower
    // edge, so its top is 200 - 20 = 180. The refresh lays the rows out again before their bounds
    // are read.
    handle.scroll_to_item(99'999);
    w.window().refresh();
    EXPECT_EQ(w.bounds(ElementId("row", 99'999))->origin.y, 180);
    EXPECT_EQ(handle.offset(), 100'000 * 20 - 200);
    // The last row now covers y 180 to 200, so a click at 190 must report that row and not the one
    // first built at this position.
    w.click({10, 190});
    EXPECT_EQ(clicked, std::vector<std::size_t>{99'999});

    // Top puts the row at y 0 instead of stopping as soon as it is visible.
    handle.scroll_to_item(500, ScrollStrategy::Top);
    w.window().refresh();
    EXPECT_EQ(w.bounds(ElementId("row", 500))->origin.y, 0);
}

struct Feed {
    std::vector<float> heights;
};

// Heights repeat as 10, 20, 30, 40, 50. The state is given only the item count and learns heights
// by building items, so the count and the feed have to change together.
TEST(List, VariableHeightsMeasureAsTheyShowAndSpliceKeepsTheTop) {
    TestApp t;
    Feed feed;
    for (int i = 0; i < 1000; ++i) feed.heights.push_back(10.f + static_cast<float>(i % 5) * 10.f);
    ListState state(feed.heights.size());
    std::size_t rendered = 0;
    auto w = t.open_window({200, 100}, [&](Window&, App&) {
        return div()
            .size_full()
            .child(list(state,
                        [&](std::size_t ix, Window&, App&) {
                            ++rendered;
                            return div()
                                .id(ElementId("item", static_cast<std::int64_t>(ix)))
                                .h(feed.heights[ix])
                                .into_any();
                        }))
            .into_any();
    });
    // 10 + 20 + 30 + 40 = 100 fills the view.
    EXPECT_EQ(rendered, 4u);
    EXPECT_EQ(state.measured_height(3), 40.f);
    // Item 4 would start at y 100, on the lower edge, so it has not been built and its height is
    // still unknown.
    EXPECT_FALSE(state.measured_height(4));
    EXPECT_EQ(w.bounds(ElementId("item", 3))->origin.y, 60);

    w.scroll({5, 5}, {0, -35});
    // Items 0 and 1 take 10 + 20 = 30 of the 35 px, which leaves the view 5 px into item 2. The
    // offset is an item index plus the pixels hidden above the view.
    EXPECT_EQ(state.logical_scroll_top(), (ListOffset{2, 5}));
    EXPECT_EQ(w.bounds(ElementId("item", 2))->origin.y, -5);

    // Two new items above the top keep the same item at the top.
    feed.heights.insert(feed.heights.begin(), {15.f, 15.f});
    // Replaces no items at index 0 with two new ones. The heights are inserted first because the
    // next render indexes them with the new numbering. The top item moves from index 2 to 4 and
    // keeps its 5 px.
    state.splice(0, 0, 2);
    w.window().refresh();
    EXPECT_EQ(state.logical_scroll_top(), (ListOffset{4, 5}));
    EXPECT_EQ(w.bounds(ElementId("item", 4))->origin.y, -5);

    // Item 20 lies below the view, so the list moves only until the item's lower edge meets the
    // view's at 100.
    state.scroll_to_reveal_item(20);
    w.window().refresh();
    auto b = w.bounds(ElementId("item", 20));
    ASSERT_TRUE(b);
    EXPECT_EQ(b->bottom(), 100);

    // Scrolling far past the end stops with the last row at the bottom.
    for (int i = 0; i < 200; ++i) w.scroll({5, 5}, {0, -1000});
    // There are now 1,002 items, and the last one is the former item 999. All heights add up to
    // 30,030 px, far less than the 200,000 px of scrolling asked for.
    EXPECT_EQ(w.bounds(ElementId("item", 1001))->bottom(), 100);
}

TEST(Anchored, SwitchesCornerToStayInsideTheWindow) {
    TestApp t;
    // Read by the closure at each render, so assigning a new point and refreshing moves the menu.
    Point at{10, 10};
    auto w = t.open_window({300, 200}, [&](Window&, App&) {
        return div()
            .size_full()
            .child(deferred(anchored().position(at).child(div().id("menu").w(100).h(80))).priority(1))
            .into_any();
    });
    EXPECT_EQ(w.bounds("menu"), bounds(10, 10, 100, 80));
    // 280 + 100 passes the width of 300 and 190 + 80 passes the height of 200, so the lower right
    // corner goes to the point: 280 - 100 = 180 and 190 - 80 = 110.
    at = {280, 190};
    w.window().refresh();
    EXPECT_EQ(w.bounds("menu"), bounds(180, 110, 100, 80));
    // Each axis is decided separately: 20 + 80 = 100 fits, so only the horizontal side switches.
    at = {280, 20};
    w.window().refresh();
    EXPECT_EQ(w.bounds("menu"), bounds(180, 20, 100, 80));
}

// The two coloured boxes overlap at the window's corner. Without deferral the later sibling would
// paint over the popup.
TEST(Deferred, DrawsAboveLaterSiblingsAndTakesTheMouseFirst) {
    TestApp t;
    std::vector<std::string> log;
    auto w = t.open_window({300, 200}, [&](Window&, App&) {
        return div()
            .size_full()
            .child(div().relative_position().size(100).child(
                deferred(div()
                             .id("popup")
                             .absolute()
                             .top(0)
                             .left(0)
                             .size(50)
                             .bg(rgb(0xff0000))
                             .occlude()
                             .on_mouse_down(MouseButton::Left,
                                            [&](auto const&, Window&, App&) { log.push_back("popup"); }))
                    .priority(2)))
            .child(div()
                       .id("later")
                       .absolute()
                       .top(0)
                       .left(0)
                       .size(80)
                       .bg(rgb(0x0000ff))
                       .on_mouse_down(MouseButton::Left,
                                      [&](auto const&, Window&, App&) { log.push_back("later"); }))
            .into_any();
    });
    // Quads come in paint order, so the last one is topmost. The containers have no background and
    // add no quad, which leaves two.
    auto quads = w.scene().all<QuadPrimitive>();
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(quads.back()->background, rgb(0xff0000));
    // The point lies in both boxes. The popup occludes what is below it, so the other handler must
    // not log anything.
    w.mouse_down({10, 10});
    EXPECT_EQ(log, std::vector<std::string>{"popup"});
}

// Each draw passes the current progress to the closure, which records it, so the last entry
// belongs to the latest frame.
TEST(Animation, ProgressFollowsVirtualTimeAndFramesStopAtTheEnd) {
    TestApp t;
    std::vector<float> seen;
    auto w = t.open_window({100, 100}, [&](Window&, App&) {
        return into_any(
            animate("fade", Animation{std::chrono::milliseconds(100), false, linear}, [&](float d) {
                seen.push_back(d);
                return div().size(10).opacity(d).into_any();
            }));
    });
    EXPECT_EQ(seen.back(), 0.f);
    // An unfinished animation asks for another frame, which keeps the window dirty.
    EXPECT_TRUE(w.window().is_dirty());
    t.advance_clock(std::chrono::milliseconds(50));
    w.draw();
    EXPECT_FLOAT_EQ(seen.back(), 0.5f);
    // 50 + 80 = 130 ms is past the 100 ms duration: progress stops at 1 and no further frame is
    // requested.
    t.advance_clock(std::chrono::milliseconds(80));
    w.draw();
    EXPECT_EQ(seen.back(), 1.f);
    EXPECT_FALSE(w.window().is_dirty());
}

TEST(Window, NextFrameCallbacksCanvasAndPerIdState) {
    TestApp t;
    std::vector<std::string> log;
    Bounds painted;
    int frame_counter_value = 0;
    auto w = t.open_window({200, 100}, [&](Window& win, App&) {
        // State is looked up by this id and survives the rebuilding of the tree, so the counter
        // reaches 2 on the second draw. The push is matched by a pop before the elements are
        // built.
        GlobalId gid = win.push_id("panel");
        int& frames = win.use_state<int>(gid);
        frame_counter_value = ++frames;
        win.pop_id();
        return div()
            .size_full()
            .p(10)
            .child(canvas(
                       [&](Bounds b, Window&, App&) {
                           log.push_back("prepaint");
                           painted = b;
                       },
                       [&](Bounds b, Window& win2, App&) {
                           win2.paint_path({{b.origin, {b.right(), b.bottom()}}, {}, kBlack, 1});
                       })
                       .size_full())
            .into_any();
    });
    // Padding of 10 on each side leaves 200 - 20 = 180 by 100 - 20 = 80 for the canvas.
    EXPECT_EQ(painted, bounds(10, 10, 180, 80));
    EXPECT_EQ(w.scene().all<PathPrimitive>().size(), 1u);
    w.window().on_next_frame([&](Window&, App&) { log.push_back("next frame"); });
    w.draw();
    // Opening the window gives the first prepaint and the draw the second; the callback's entry
    // follows that of the frame it waited for.
    EXPECT_EQ(log, (std::vector<std::string>{"prepaint", "prepaint", "next frame"}));
    EXPECT_EQ(frame_counter_value, 2);
}

// Millions of rows down, offsets pass what a float holds to the pixel; the
// rows in view still sit one row height apart.
TEST(UniformList, RowsFarDownALongListKeepEvenSpacing) {
    TestApp t;
    UniformListScrollHandle handle;
    std::size_t const count = 8'000'000;
    auto w = t.open_window({300, 230}, [&](Window&, App&) {
        return div()
            .size_full()
            .child(uniform_list(
                       "rows", count,
                       [](std::size_t begin, std::size_t end, Window&, App&) {
                           std::vector<AnyElement> out;
                           for (std::size_t i = begin; i < end; ++i)
                               out.push_back(
                                   div().id(ElementId("row", static_cast<std::int64_t>(i))).h(23).into_any());
                           return out;
                       })
                       .track_scroll(handle))
            .into_any();
    });
    // This row starts at 7,642,894 * 23 = 175,786,562 px, where neighbouring float values are 16
    // apart. Tops rounded to float before the scroll offset is subtracted would differ by 16 or 32
    // instead of 23.
    handle.scroll_to_item(7'642'894, ScrollStrategy::Center);
    w.window().refresh();
    std::vector<float> tops;
    for (std::int64_t i = 7'642'890; i <= 7'642'898; ++i)
        if (auto b = w.bounds(ElementId("row", i))) tops.push_back(b->origin.y);
    // Rows without bounds are skipped above, so this minimum keeps the spacing loop from passing
    // with nothing to compare. Ten rows fit in 230 px, and the nine looked up surround the centred
    // one.
    ASSERT_GE(tops.size(), 8u);
    for (std::size_t i = 1; i < tops.size(); ++i) EXPECT_FLOAT_EQ(tops[i] - tops[i - 1], 23) << i;
}

}  // namespace
}  // namespace platform::ui
