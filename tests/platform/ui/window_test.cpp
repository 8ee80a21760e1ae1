/*
 * Opens windows on a test app, steers them with pointer moves, file drops and close requests, then
 * reads back the scene, the platform's record or the window's state. The builder passed to
 * open_window returns the root element. Where builders and handlers capture test locals by
 * reference, those locals carry results out and must outlive the calls.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/div.h"
#include "platform/ui/elements.h"
#include "platform/ui/harness.h"

namespace platform::ui {
namespace {

// A gauge written against the three phases directly: its layout is measured,
// it adds its own hit area in prepaint and paints two quads.
class Gauge : public Element {
public:
    Gauge(float value, std::vector<std::string>* log) : value_(value), log_(log) {}
    layout::NodeId request_layout(Window& w, App&) override {
        log_->push_back("request_layout");
        // A width already settled by layout wins; otherwise the gauge takes the width offered, up
        // to 120: offered 80 it is 80 wide, offered 392 it is 120.
        node =
            w.request_measured_layout(style_, [](std::optional<float> kw, std::optional<float>, Size avail) {
                return Size{kw.value_or(std::min(avail.width, 120.f)), 12};
            });
        return node;
    }
    void prepaint(Window& w, App&, Bounds bounds) override {
        log_->push_back("prepaint");
        // Kept for paint, which asks whether this area is hovered, so prepaint has to run first.
        hitbox_ = w.insert_hitbox(bounds, false);
        w.set_cursor_style(hitbox_, CursorStyle::ResizeLeftRight);
    }
    void paint(Window& w, App&, Bounds bounds) override {
        log_->push_back("paint");
        w.paint_quad({bounds, {}, rgb(0x333333), {}, kTransparent, false, {}});
        Bounds fill = bounds;
        // The value is a plain fraction and is not clamped: 0.25 of 120 gives 30, and above 1 the
        // fill would run past the track.
        fill.size.width *= value_;
        w.paint_quad(
            {fill, {}, w.is_hovered(hitbox_) ? rgb(0x66aaff) : rgb(0x3377cc), {}, kTransparent, false, {}});
    }

private:
    float value_;
    // Borrowed, so the vector must outlive the element.
    std::vector<std::string>* log_;
    LayoutStyle style_;
    HitboxId hitbox_ = 0;
};

TEST(CustomElement, RunsItsPhasesInOrderWithMeasuredLayout) {
    TestApp t;
    std::vector<std::string> log;
    auto w = t.open_window({400, 100}, [&](Window&, App&) {
        return div().flex_row().items_start().p(4).child(Gauge(0.25f, &log)).into_any();
    });
    EXPECT_EQ(log, (std::vector<std::string>{"request_layout", "prepaint", "paint"}));
    auto quads = w.scene().all<QuadPrimitive>();
    ASSERT_EQ(quads.size(), 2u);
    // Padding of 4 sets the origin, and items_start keeps the measured height of 12 instead of
    // stretching the gauge to the row.
    EXPECT_EQ(quads[0]->bounds, bounds(4, 4, 120, 12));
    EXPECT_EQ(quads[1]->bounds.size.width, 30);
    w.mouse_move({10, 10});
    EXPECT_EQ(t.platform->cursor, CursorStyle::ResizeLeftRight);
    // Paint picks the fill colour, so the new one appears only if the move led to a repaint.
    EXPECT_EQ(w.scene().all<QuadPrimitive>()[1]->background, rgb(0x66aaff));
}

TEST(Window, CloseRequestMayKeepTheWindowOpen) {
    TestApp t;
    bool dirty_document = true;
    auto w = t.open_window({100, 100}, [](Window&, App&) { return div().into_any(); });
    w.window().on_should_close([&](Window&, App&) { return !dirty_document; });
    EXPECT_FALSE(w.window().request_close());
    EXPECT_EQ(t.app->windows().size(), 1u);
    dirty_document = false;
    EXPECT_TRUE(w.window().request_close());
    // Pending work runs before the window list is checked, so removal need not happen inside
    // request_close.
    t.run_until_parked();
    EXPECT_TRUE(t.app->windows().empty());
    EXPECT_TRUE(t.platform->windows.back()->closed);
}

TEST(Window, CaptionAreasFileDropsAndHoverableTooltips) {
    TestApp t;
    std::vector<std::string> dropped;
    auto w = t.open_window({300, 200}, [&](Window&, App&) {
        return div()
            .size_full()
            .flex_col()
            .child(div()
                       .id("title-bar")
                       .h(30)
                       .flex_row()
                       .justify_end()
                       .window_control_area(WindowControlArea::Drag)
                       .child(div().id("close").size(30).window_control_area(WindowControlArea::Close)))
            .child(
                div()
                    .id("drop-zone")
                    .flex_1()
                    .on_drop<ExternalPaths>([&](ExternalPaths const& p, Window&, App&) { dropped = p.paths; })
                    .child(div().id("info").size(20).hoverable_tooltip(
                        [](Window&, App&) { return div().w(100).h(40).into_any(); })))
            .into_any();
    });
    w.draw();
    // The title bar spans y 0 to 30 and its button x 270 to 300, so the second point lies in both
    // areas and the inner one wins. The third falls in the drop zone, which declares no area.
    EXPECT_EQ(w.window().window_control_area_at({10, 10}), WindowControlArea::Drag);
    EXPECT_EQ(w.window().window_control_area_at({290, 10}), WindowControlArea::Close);
    EXPECT_FALSE(w.window().window_control_area_at({10, 100}));

    w.window().dispatch_file_drop({100, 100}, {"/tmp/a.json", "/tmp/b.yaml"});
    EXPECT_EQ(dropped, (std::vector<std::string>{"/tmp/a.json", "/tmp/b.yaml"}));

    // Inside the 20 by 20 info box, whose corner is at (0, 30) below the title bar.
    w.mouse_move({5, 35});
    t.advance_clock(kTooltipDelay);
    w.draw();
    ASSERT_TRUE(w.window().tooltip_visible());
    Bounds tip = *w.window().tooltip_bounds();
    // Moving onto the tooltip keeps it; moving away closes it.
    w.mouse_move({tip.left() + 50, tip.top() + 10});
    EXPECT_TRUE(w.window().tooltip_visible());
    w.mouse_move({250, 150});
    EXPECT_FALSE(w.window().tooltip_visible());
}

}  // namespace
}  // namespace platform::ui
