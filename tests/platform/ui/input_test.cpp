/*
 * These tests send simulated input to small element trees in a TestApp window and check which
 * listeners run, in what order, and what is painted. The listeners write into locals of the test
 * that they hold by reference, so those locals are declared before the window. Expected results
 * follow from the box sizes and positions in each tree. Time moves only when a test advances the
 * clock, which makes click counting and tooltip delays repeatable.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/div.h"
#include "platform/ui/elements.h"
#include "platform/ui/harness.h"

namespace platform::ui {
namespace {

using Log = std::vector<std::string>;

// An outer box with an inner one, both logging both phases of mouse-down.
AnyElement nested(Log& log, bool stop_inner_capture, bool stop_inner_bubble) {
    // The returned listener copies the label and the stop flag, since both are gone by the time an
    // event arrives, but refers to the caller's log.
    auto record = [&log](std::string what, bool stop) {
        return [&log, what, stop](MouseDownEvent const&, Window& w, App&) {
            log.push_back(what);
            if (stop) w.stop_propagation();
        };
    };
    return div()
        .id("outer")
        .size(200)
        .capture_mouse_down(MouseButton::Left, record("outer capture", false))
        .on_mouse_down(MouseButton::Left, record("outer bubble", false))
        .child(div()
                   .id("inner")
                   .size(50)
                   .capture_mouse_down(MouseButton::Left, record("inner capture", stop_inner_capture))
                   .on_mouse_down(MouseButton::Left, record("inner bubble", stop_inner_bubble)))
        .into_any();
}

// The press at (10, 10) lies in both boxes. Stopping in the capture phase cancels the bubble phase
// as well, while stopping in the inner bubble spares only the outer one.
TEST(Mouse, CaptureRunsRootFirstThenBubbleInnermostFirst) {
    struct Case {
        const char* name;
        bool stop_capture, stop_bubble;
        Log expected;
    };
    Case cases[] = {
        {"no stop", false, false, {"outer capture", "inner capture", "inner bubble", "outer bubble"}},
        {"stop in capture", true, false, {"outer capture", "inner capture"}},
        {"stop in bubble", false, true, {"outer capture", "inner capture", "inner bubble"}},
    };
    for (auto const& c : cases) {
        TestApp t;
        Log log;
        auto w = t.open_window({400, 400},
                               [&](Window&, App&) { return nested(log, c.stop_capture, c.stop_bubble); });
        w.mouse_down({10, 10});
        EXPECT_EQ(log, c.expected) << c.name;
        log.clear();
        // This point is in the outer box but beyond the 50 wide inner one. It also shows that a
        // stop lasts for one event and does not carry over to the next press.
        w.mouse_down({100, 100});
        EXPECT_EQ(log, (Log{"outer capture", "outer bubble"})) << c.name;
    }
}

// Both boxes on top come later in the tree, but only the occluding one blocks. At (30, 30) the
// overlay swallows the press, while at (80, 30) it passes through the plain box to the one below.
TEST(Mouse, OccludingBoxHidesWhatIsBelowIt) {
    TestApp t;
    Log log;
    auto w = t.open_window({400, 400}, [&](Window&, App&) {
        return div()
            .size_full()
            .child(div().id("under").size(100).on_mouse_down(
                MouseButton::Left, [&](auto const&, Window&, App&) { log.push_back("under"); }))
            .child(div().id("overlay").absolute().top(0).left(0).size(60).occlude())
            .child(div().id("passive").absolute().top(0).left(60).size(60))
            .into_any();
    });
    w.mouse_down({30, 30});
    EXPECT_TRUE(log.empty());
    w.mouse_down({80, 30});
    EXPECT_EQ(log, Log{"under"});
}

TEST(Mouse, ClicksCountRepeatsCloseInTimeAndPlace) {
    TestApp t;
    std::vector<int> counts;
    auto w = t.open_window({200, 200}, [&](Window&, App&) {
        return div()
            .id("button")
            .size(100)
            .on_click([&](ClickEvent const& e, Window&, App&) { counts.push_back(e.click_count()); })
            .into_any();
    });
    w.click({10, 10});
    w.click({11, 10});
    w.click({12, 11});
    t.advance_clock(std::chrono::seconds(1));
    w.click({12, 11});
    w.click({60, 60});
    // The first three clicks are near each other and count up to 3. The fourth is at the same
    // place but a second later, and the fifth comes at once but far away, so each starts again at
    // 1.
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 3, 1, 1}));
    // Pressing on the button and releasing elsewhere is no click.
    w.mouse_down({10, 10});
    w.mouse_up({150, 150});
    // The release at (150, 150) is outside the 100 wide button, so the count stays at five.
    EXPECT_EQ(counts.size(), 5u);
}

// A double-click is told by the presses' own times: a loop slowed between
// them handles the second late, yet it is still the second click; a press
// with no time of its own counts from when it is handled, and one stamped
// after that from then.
TEST(Mouse, ClicksCountByThePressesOwnTimes) {
    using std::chrono::milliseconds;
    struct Case {
        char const* name;
        // The second press: its own time and when it is handled, after the
        // first, which is pressed and handled at once.
        std::optional<milliseconds> pressed;
        milliseconds handled;
        int count;
        // The time the listener should be given, as an offset from the first press. It equals the
        // press's own time unless that is absent or later than the handling, when it is the
        // handling time.
        milliseconds seen;
    };
    // The gap between press times decides: 120 ms still makes a second click and 900 ms does not,
    // even when both are handled at 2000 ms. A stamp of 3000 ms handled at 120 ms is taken as 120
    // ms and so counts as 2.
    Case const cases[] = {
        {"pressed soon, handled late", milliseconds(120), milliseconds(2000), 2, milliseconds(120)},
        {"pressed late, handled late", milliseconds(900), milliseconds(2000), 1, milliseconds(900)},
        {"pressed soon, handled at once", milliseconds(120), milliseconds(120), 2, milliseconds(120)},
        {"no time of its own, handled late", std::nullopt, milliseconds(2000), 1, milliseconds(2000)},
        {"no time of its own, handled soon", std::nullopt, milliseconds(120), 2, milliseconds(120)},
        {"stamped after it is handled", milliseconds(3000), milliseconds(120), 2, milliseconds(120)},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        TestApp t;
        std::vector<int> counts;
        std::vector<Duration> times;
        auto w = t.open_window({200, 200}, [&](Window&, App&) {
            return div()
                .id("button")
                .size(100)
                .on_mouse_down(MouseButton::Left,
                               [&](MouseDownEvent const& e, Window&, App&) {
                                   counts.push_back(e.click_count);
                                   // A missing time becomes -1, which matches no expected value,
                                   // so the window must fill in a time for presses that come
                                   // without one.
                                   times.push_back(e.time.value_or(Duration(-1)));
                               })
                .into_any();
        });
        // The events below go straight to the window instead of through the harness's mouse
        // helpers, so a frame is drawn first for them to land on.
        w.draw();
        auto const start = t.dispatcher->now();
        // Both presses are sent with a click count of 1, so the 2 some cases expect has to be
        // worked out by the window.
        w.window().dispatch_mouse_down({MouseButton::Left, {10, 10}, {}, 1, start});
        w.window().dispatch_mouse_up({MouseButton::Left, {10, 10}, {}, 1});
        // Moves the clock to the moment the second press is handled; the press itself may carry an
        // earlier or later time.
        t.advance_clock(c.handled);
        std::optional<Duration> pressed;
        if (c.pressed) pressed = start + *c.pressed;
        w.window().dispatch_mouse_down({MouseButton::Left, {11, 10}, {}, 1, pressed});
        EXPECT_EQ(counts, (std::vector<int>{1, c.count}));
        EXPECT_EQ(times, (std::vector<Duration>{start, start + c.seen}));
    }
}

// A box's release-anywhere listener hears its button come up off the box,
// over a box that hides it and outside the window; the plain one only over it.
TEST(Mouse, AReleaseAnywhereIsHeardOffTheBoxAndOutsideTheWindow) {
    struct Case {
        const char* name;
        Point at;
        MouseButton button;
        Log expected;
    };
    // The box covers 0 to 100 and the cover 150 to 250 across, in a window 300 wide and high. Over
    // the box both listeners run, the anywhere one first.
    Case const cases[] = {
        {"over the box", {50, 50}, MouseButton::Left, {"anywhere", "over"}},
        {"elsewhere in the window", {200, 250}, MouseButton::Left, {"anywhere"}},
        {"over a box that hides it", {200, 50}, MouseButton::Left, {"anywhere"}},
        {"below the window", {50, 500}, MouseButton::Left, {"anywhere"}},
        {"left of the window", {-20, 50}, MouseButton::Left, {"anywhere"}},
        {"the other button, off the box", {200, 250}, MouseButton::Right, {}},
    };
    for (auto const& c : cases) {
        TestApp t;
        Log log;
        auto w = t.open_window({300, 300}, [&](Window&, App&) {
            auto note = [&log](std::string what) {
                return [&log, what](MouseUpEvent const&, Window&, App&) { log.push_back(what); };
            };
            return div()
                .size_full()
                .child(div()
                           .id("box")
                           .size(100)
                           .on_mouse_up(MouseButton::Left, note("over"))
                           .on_mouse_up_anywhere(MouseButton::Left, note("anywhere")))
                .child(div().id("cover").absolute().top(0).left(150).size(100).occlude())
                .into_any();
        });
        // The press starts on the box in each case and uses the button that is later released, so
        // only the place of release and the button vary.
        w.mouse_down({50, 50}, c.button);
        w.mouse_up(c.at, c.button);
        EXPECT_EQ(log, c.expected) << c.name;
    }
}

Hsla kRed = rgb(0xff0000), kBlue = rgb(0x0000ff), kGreen = rgb(0x00ff00);

// Lists quad backgrounds in scene order, where a parent comes before its child. A box without a
// background adds no entry, as the expected lists show.
std::vector<Hsla> backgrounds(Scene const& s) {
    std::vector<Hsla> out;
    for (auto const* q : s.all<QuadPrimitive>()) out.push_back(q->background);
    return out;
}

TEST(Mouse, HoverPressedAndGroupHoverStyles) {
    TestApp t;
    auto w = t.open_window({300, 300}, [&](Window&, App&) {
        return div()
            .flex_col()
            .child(div()
                       .id("row")
                       .group("row")
                       .h(40)
                       .bg(kRed)
                       .hover([](StyleRefinement& s) { s.bg(kBlue); })
                       .active([](StyleRefinement& s) { s.bg(kGreen); })
                       .child(div().size(10).bg(kRed).group_hover("row",
                                                                  [](StyleRefinement& s) { s.bg(kBlue); })))
            .into_any();
    });
    EXPECT_EQ(backgrounds(w.scene()), (std::vector<Hsla>{kRed, kRed}));
    // The row stretches across the window, so (200, 20) is over it but far from its 10 wide child.
    // The child can only turn blue through the group.
    w.mouse_move({200, 20});
    EXPECT_EQ(backgrounds(w.scene()), (std::vector<Hsla>{kBlue, kBlue}));
    w.mouse_down({200, 20});
    // The pointer is still over the row, so the pressed style has to win over the hover style.
    EXPECT_EQ(backgrounds(w.scene())[0], kGreen);
    w.mouse_up({200, 20});
    w.mouse_move({200, 200});
    EXPECT_EQ(backgrounds(w.scene()), (std::vector<Hsla>{kRed, kRed}));
}

TEST(Mouse, HoverCallbacksTooltipsAndCursor) {
    TestApp t;
    Log log;
    int built = 0;
    auto w = t.open_window({300, 300}, [&](Window&, App&) {
        return div()
            .id("icon")
            .size(20)
            .cursor_pointer()
            .on_hover([&](bool h, Window&, App&) { log.push_back(h ? "in" : "out"); })
            .tooltip([&](Window&, App&) {
                ++built;
                return div().w(80).h(20).child(text("Close tab")).into_any();
            })
            .into_any();
    });
    w.mouse_move({5, 5});
    EXPECT_EQ(log, Log{"in"});
    EXPECT_EQ(t.platform->cursor, CursorStyle::PointingHand);
    EXPECT_FALSE(w.window().tooltip_visible());
    // The tooltip waits for the pointer to rest, so the clock has to move on and a frame be drawn
    // before it can be seen.
    t.advance_clock(std::chrono::milliseconds(500));
    w.draw();
    ASSERT_TRUE(w.window().tooltip_visible());
    // With the pointer at (5, 5), the tooltip keeps its x and sits 20 lower.
    EXPECT_EQ(w.window().tooltip_bounds()->origin, (Point{5, 25}));
    // A lower bound, since the builder may run again for each frame drawn.
    EXPECT_GE(built, 1);
    w.mouse_move({250, 250});
    EXPECT_EQ(log, (Log{"in", "out"}));
    EXPECT_FALSE(w.window().tooltip_visible());
    EXPECT_EQ(t.platform->cursor, CursorStyle::Arrow);
}

// A tooltip names no size of its own: it is as large as its text, not a bar
// across the window, and it stays inside the window near the right edge.
TEST(Mouse, TooltipTakesTheSizeOfItsContent) {
    TestApp t;
    auto w = t.open_window({600, 300}, [&](Window&, App&) {
        return div()
            .child(div().id("icon").absolute().left(560).top(5).size(20).tooltip([](Window&, App&) {
                return div().flex_col().px(8).py(6).child(text("Close tab")).into_any();
            }))
            .into_any();
    });
    // The pointer is 30 short of the right edge, too little for the padded text, so the tooltip
    // has to move left to fit.
    w.mouse_move({570, 10});
    t.advance_clock(std::chrono::milliseconds(500));
    w.draw();
    ASSERT_TRUE(w.window().tooltip_visible());
    Bounds tip = *w.window().tooltip_bounds();
    // The horizontal padding alone takes 16, so anything wider shows that the text was measured.
    EXPECT_GT(tip.size.width, 16.f);
    EXPECT_LT(tip.size.width, 200.f);
    EXPECT_LT(tip.size.height, 60.f);
    EXPECT_LE(tip.origin.x + tip.size.width, 600.f);
    EXPECT_GT(tip.origin.x, 300.f);
}

TEST(Mouse, WheelScrollsTheInnermostScrollableAndClampsToItsContent) {
    TestApp t;
    // Lives outside the builder so that the scroll offset outlasts each rebuilt tree and the test
    // can read it.
    ScrollHandle handle;
    auto w = t.open_window({300, 300}, [&](Window&, App&) {
        Div list = div().id("list").flex_col().w(200).h(100).overflow_y_scroll().track_scroll(handle);
        // Without this the rows could be squeezed to fit the 100 high list, leaving nothing to
        // scroll.
        for (int i = 0; i < 10; ++i) list.child(div().id(ElementId("row", i)).h(30).flex_shrink_0());
        return div().size_full().child(std::move(list)).into_any();
    });
    w.scroll({10, 10}, {0, -45});
    EXPECT_EQ(handle.offset().y, -45);
    // Row 2 starts at 60 in the content, and 60 - 45 leaves it at 15.
    EXPECT_EQ(w.bounds(ElementId("row", 2))->origin.y, 15);
    w.scroll({10, 10}, {0, -1000});
    // Ten rows of 30 make 300 of content in a view of 100, so the offset stops at -200 however far
    // the wheel turns.
    EXPECT_EQ(handle.offset().y, -200);
    handle.scroll_to_item(1);
    // A new frame is asked for so that the bounds read next reflect the scroll request. Row 1
    // starts at 30, which puts the offset at -30.
    w.window().refresh();
    EXPECT_EQ(w.bounds(ElementId("row", 1))->origin.y, 0);
    // Outside the list nothing scrolls.
    w.scroll({200, 250}, {0, 50});
    EXPECT_EQ(handle.offset().y, -30);
}

// The drag payload. A drop target names the type it accepts, here through on_drop<Card>.
struct Card {
    int index;
};

TEST(Mouse, DragCarriesAPayloadToAMatchingDropTarget) {
    TestApp t;
    std::vector<int> dropped;
    auto w = t.open_window({400, 200}, [&](Window&, App&) {
        return div()
            .flex_row()
            .child(div().id("card").size(50).on_drag(Card{3},
                                                     [](Window&, App&) { return div().size(10).into_any(); }))
            .child(div().id("bin").size(50).ml(100).on_drop<Card>(
                [&](Card const& c, Window&, App&) { dropped.push_back(c.index); }))
            .into_any();
    });
    // The bin starts at 150, after the 50 wide card and a margin of 100, so the drag ends inside
    // it.
    w.drag({10, 10}, {170, 20});
    EXPECT_EQ(dropped, std::vector<int>{3});
    // A press and release without moving is no drag.
    w.click({10, 10});
    // A release over the bin delivers nothing unless a drag is under way, and the click before it
    // never moved far enough to begin one.
    w.mouse_up({170, 20});
    EXPECT_EQ(dropped.size(), 1u);
}

TEST(Mouse, ModifierChangesReachListeners) {
    TestApp t;
    std::vector<bool> shifts;
    auto w = t.open_window({100, 100}, [&](Window&, App&) {
        return div()
            .size(10)
            .on_modifiers_changed(
                [&](ModifiersChangedEvent const& e, Window&, App&) { shifts.push_back(e.modifiers.shift); })
            .into_any();
    });
    Modifiers shift;
    shift.shift = true;
    w.modifiers(shift);
    // Repeating the same modifiers is no change, so three calls give two entries. The pointer was
    // never moved over the box, so the listener does not depend on hovering.
    w.modifiers(shift);
    w.modifiers({});
    EXPECT_EQ(shifts, (std::vector<bool>{true, false}));
}

TEST(Mouse, InvisibleBoxKeepsItsSpaceButTakesNoInput) {
    TestApp t;
    int clicks = 0;
    auto w = t.open_window({100, 100}, [&](Window&, App&) {
        return div()
            .flex_row()
            .child(div().id("ghost").size(30).invisible().bg(kRed).on_click(
                [&](auto const&, Window&, App&) { ++clicks; }))
            .child(div().id("after").size(30).bg(kBlue))
            .into_any();
    });
    // The neighbour still starts at 30, after the space kept for the invisible box.
    EXPECT_EQ(w.bounds("after")->origin.x, 30);
    w.click({10, 10});
    EXPECT_EQ(clicks, 0);
    // Only the visible box is painted; the red background of the invisible one is left out of the
    // scene.
    EXPECT_EQ(backgrounds(w.scene()), std::vector<Hsla>{kBlue});
}

}  // namespace
}  // namespace platform::ui
