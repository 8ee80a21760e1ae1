// The title bar's builders and handlers: app menu rows with and without a
// shortcut, the press that closes open menus before its action, the
// caption that ends in "…", caption buttons by what the window offers and
// their red close hover, and the frame band: edges, tiling, the press that
// starts a resize, the pointer moves that redraw, the hit test handed to
// the window system, the brand, the tab strip's wheel and the add button.
#include <gtest/gtest.h>

#include "platform/ui/fake_platform.h"
#include "ui/chrome/chrome_support.h"
#include "ui/chrome/titlebar.h"
#include "ui/chrome/window_frame.h"

namespace ui::chrome {
namespace {

namespace pui = platform::ui;
using pui::ResizeEdge;
using testing::ChromeFixture;

// The pointers belong to the window's current scene, so call this again after a draw instead of
// keeping the result.
template <class P>
std::vector<P const*> primitives(pui::TestWindow& w) {
    return w.scene().all<P>();
}

// Returns the background of the first quad with exactly these bounds, or nothing if there is none.
// The hover tests use the empty result as "no fill was painted".
std::optional<pui::Hsla> quad_colour_at(pui::TestWindow& w, pui::Bounds b) {
    for (auto const* q : primitives<pui::QuadPrimitive>(w))
        if (q->bounds == b) return q->background;
    return std::nullopt;
}

// Copies the strings in scene order, so the result stays valid after the next draw.
std::vector<std::string> texts(pui::TestWindow& w) {
    std::vector<std::string> out;
    for (auto const* t : primitives<pui::TextPrimitive>(w)) out.push_back(t->text);
    return out;
}

// Adds to the fixture what it takes to open a window with given options, such as client
// decorations, and to reach the fake platform's record of that window.
struct Bar : ChromeFixture {
    pui::TestWindow open_with(pui::Size size, pui::WindowOptions options,
                              std::function<AnyElement(ViewContext const&)> view) {
        // The builder captures this fixture by pointer and the view by copy. The fixture therefore
        // has to outlive the window, while the caller's view object need not, though whatever that
        // view captured by reference must.
        return t.open_window(
            size,
            [this, view](pui::Window& w, pui::App& ui) {
                return with_view_context(ui.read(app), app.downgrade(), w, ui, slots, view);
            },
            options);
    }
    // Gives the window opened last, so call it only once a window is open; with several open it
    // would not reach the earlier ones.
    pui::FakeWindowState& fake() { return *t.platform->windows.back(); }
};

TEST(widgets_titlebar, MenuRowsShortcutsAndTheirPress) {
    Bar f;
    std::vector<std::string> ran;
    auto w = f.open({400, 300}, [&](ViewContext const& cx) {
        return pui::div()
            .flex_col()
            .w(260)
            .child(render_app_menu_item("Open Settings", "Ctrl-,", cx,
                                        [&](app::VelmorApp& v, pui::Window&, auto&) {
                                            // Recorded in order, so the test can tell which action
                                            // ran and how often.
                                            ran.push_back("settings");
                                            // An action that opens a menu keeps it open.
                                            v.toggle_method_menu();
                                        }))
            .child(
                render_app_menu_item("Check for Updates", std::nullopt, cx,
                                     [&](app::VelmorApp&, pui::Window&, auto&) { ran.push_back("updates"); }))
            .into_any();
    });
    w.draw();
    // A row's id is its label, so bounds, click_on and center all find it by the text it shows.
    auto row = *w.bounds("Open Settings");
    EXPECT_FLOAT_EQ(row.size.height, 28);
    EXPECT_FLOAT_EQ(row.size.width, 260);
    auto t = texts(w);
    // The exact list also proves that the row without a shortcut draws no empty text in its place.
    EXPECT_EQ(t, (std::vector<std::string>{"Open Settings", "Ctrl-,", "Check for Updates"}));
    // The shortcut keeps to the right end, inside the 8 px padding.
    for (auto const* p : primitives<pui::TextPrimitive>(w))
        if (p->text == "Ctrl-,") {
            // The text's right end is its origin plus the line's width. For a row from 0 to 260
            // that has to come to 252, within half a pixel for glyph widths.
            EXPECT_NEAR(p->origin.x + p->line.width, row.right() - 8, 0.5);
            EXPECT_EQ(p->runs.front().font.family, "JetBrains Mono");
        }

    // A different menu from the one the action opens, so that closing and opening can be told
    // apart below.
    f.model().toggle_code_language_menu();
    w.draw();
    EXPECT_TRUE(w.click_on("Open Settings"));
    EXPECT_EQ(ran, std::vector<std::string>{"settings"});
    // Together these two fix the order: open menus close first and the action runs second. The
    // other way round, the method menu that the action has just opened would be closed again.
    EXPECT_FALSE(f.read().transient.code_language_menu);
    EXPECT_TRUE(f.read().transient.method_menu);
    w.click(*w.center("Check for Updates"), pui::MouseButton::Right);
    // A right press runs nothing, so the count stays at the one left press.
    EXPECT_EQ(ran.size(), 1u);
}

TEST(widgets_titlebar, LongCaptionsEndInAnEllipsisAndPressesRunTheAction) {
    Bar f;
    // The second counter belongs to the row around the buttons and counts the presses that get
    // past them.
    int presses = 0, below = 0;
    auto w = f.open({600, 200}, [&](ViewContext const& cx) {
        return pui::div()
            .flex_row()
            .on_mouse_down(pui::MouseButton::Left, [&](auto const&, pui::Window&, pui::App&) { ++below; })
            .child(render_titlebar_button("titlebar-workspace", std::string(60, 'W'), cx,
                                          [&](app::VelmorApp&, auto&) { ++presses; }))
            .child(render_titlebar_button("titlebar-project", "API", cx, [](app::VelmorApp&, auto&) {}))
            .into_any();
    });
    w.draw();
    auto ws = *w.bounds("titlebar-workspace");
    // Sixty wide letters need far more room than this, so the caption runs into the button's
    // maximum width.
    EXPECT_FLOAT_EQ(ws.size.width, 180);
    EXPECT_FLOAT_EQ(ws.size.height, 26);
    bool cut = false;
    // The flag starts out false, so a caption that is not drawn fails the test just as an uncut
    // one does.
    for (auto const& s : texts(w))
        if (s.starts_with("WW")) cut = s.ends_with("…");
    EXPECT_TRUE(cut);
    // A short caption keeps its own width; 180 is a limit and not a fixed size.
    EXPECT_LT(w.bounds("titlebar-project")->size.width, 180);
    EXPECT_TRUE(w.click_on("titlebar-workspace"));
    EXPECT_EQ(presses, 1);
    // The button must stop the press it handles, or the row below would count it too.
    EXPECT_EQ(below, 0);
}

TEST(widgets_titlebar, CaptionButtonsByWhatTheWindowOffers) {
    Bar f;
    // The middle button is chosen from the window's state on each build, which is why the test
    // looks it up as "maximize" first and as "restore" later.
    auto w = f.open({400, 100}, [&](ViewContext const& cx) {
        return pui::div()
            .flex_row()
            .h(40)
            .child(render_caption_button(CaptionButton::Minimize, cx))
            .child(render_caption_button(zoom_caption_button(cx.window), cx))
            .child(render_caption_button(CaptionButton::Close, cx))
            .into_any();
    });
    auto& state = *f.t.platform->windows.back();
    state.can_maximize = false;
    // The platform state changes outside the model, so nothing asks for a rebuild by itself.
    // Without this notify the draw could show buttons built from the old state.
    f.t.app->notify(f.app.id());
    w.draw();
    auto const roles = Roles::from(f.read().themes.active_palette());
    for (auto id : {"minimize", "maximize", "close"}) {
        auto b = w.bounds(id);
        ASSERT_TRUE(b) << id;
        EXPECT_FLOAT_EQ(b->size.width, 36);
        // The buttons fill the 40 px row in height and set only their width.
        EXPECT_FLOAT_EQ(b->size.height, 40);
    }
    // Takes the first icon whose centre lies in the box, and transparent if there is none, which
    // matches none of the colours expected below.
    auto icon_colour = [&](pui::Bounds b) {
        for (auto const* s : primitives<pui::SvgPrimitive>(w))
            if (b.contains(s->bounds.center())) return s->color;
        return pui::kTransparent;
    };
    auto const max_box = *w.bounds("maximize");
    auto const close_box = *w.bounds("close");
    // The control that is not offered is still drawn and keeps its size, but in the placeholder
    // colour instead of the muted one.
    EXPECT_EQ(icon_colour(max_box), roles.text_placeholder);
    EXPECT_EQ(icon_colour(*w.bounds("minimize")), roles.text_muted);
    // No hover style where the control is not offered; the close red on
    // any palette.
    w.mouse_move(max_box.center());
    EXPECT_FALSE(quad_colour_at(w, max_box));
    EXPECT_EQ(icon_colour(max_box), roles.text_placeholder);
    w.mouse_move(close_box.center());
    // Guards the dereference on the next line, as the lookup is empty when the hover fill is
    // missing.
    ASSERT_TRUE(quad_colour_at(w, close_box));
    EXPECT_EQ(*quad_colour_at(w, close_box), pui::rgba(0xe81120ff));
    EXPECT_EQ(icon_colour(close_box), pui::rgba(0xffffffff));
    // The button also reports its area to the window, so that the window system can treat it as a
    // real close control.
    EXPECT_EQ(w.window().window_control_area_at(close_box.center()), pui::WindowControlArea::Close);

    // The press lands on the button but must change nothing while maximizing is not offered.
    w.click(max_box.center());
    EXPECT_FALSE(state.maximized);
    w.click(w.bounds("minimize")->center());
    EXPECT_TRUE(state.minimized);
    state.can_maximize = true;
    f.t.app->notify(f.app.id());
    w.draw();
    // The same button works after the state change and a rebuild, so its state is read anew and
    // not kept from the first build.
    w.click(w.bounds("maximize")->center());
    EXPECT_TRUE(state.maximized);
    f.t.app->notify(f.app.id());
    w.draw();
    // The id changes along with the window's state, so a lookup of "maximize" would find nothing
    // from here on.
    EXPECT_TRUE(w.bounds("restore"));
    // Close asks the window, which may stay open (a sync to finish first).
    int asked = 0;
    // Returning false refuses the close. One call and a window that is still open show that the
    // button asks and does not close by itself.
    w.window().on_should_close([&](pui::Window&, pui::App&) {
        ++asked;
        return false;
    });
    w.click(w.bounds("close")->center());
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(state.closed);
}

// A caption button under an overlay: one that covers the whole window (a
// dialog's backdrop) leaves it live, as a system caption is, and takes no
// press there; a menu or popover over it keeps its own presses.
TEST(widgets_titlebar, CaptionButtonsUnderAnOverlay) {
    struct Case {
        char const* what;
        pui::Bounds overlay;
        // Decides three things below: whether close shows its hover fill, whether it asks the
        // window, and whether minimize works.
        bool closes;
        // Of the presses on close, on minimize and below the bar.
        int overlay_presses;
    };
    // Three presses are made. A backdrop gets only the last one, at (100, 80). The menu covers x
    // 300 to 400 and y 0 to 60, so it takes the two on the buttons and misses the last. The second
    // case shows that a 1 px inset on each side still counts as covering the window.
    std::vector<Case> const cases = {
        {"a dialog's backdrop over the whole window", pui::bounds(0, 0, 400, 100), true, 1},
        {"a backdrop inside the window's frame", pui::bounds(1, 1, 398, 98), true, 1},
        {"a menu over the caption buttons", pui::bounds(300, 0, 100, 60), false, 2},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        // A new fixture for each case, so the minimized state and the counters start afresh.
        Bar f;
        int overlay_presses = 0;
        auto w = f.open({400, 100}, [&](ViewContext const& cx) {
            // The overlay is the second child and so lies above the bar. Being absolute it takes
            // no room in the layout, and the buttons stay in the same place in every case.
            return pui::div()
                .size_full()
                .child(pui::div()
                           .flex_row()
                           .justify_end()
                           .w_full()
                           .h(40)
                           .child(render_caption_button(CaptionButton::Minimize, cx))
                           .child(render_caption_button(CaptionButton::Close, cx)))
                .child(pui::div()
                           .id("overlay")
                           .absolute()
                           .left(c.overlay.origin.x)
                           .top(c.overlay.origin.y)
                           .w(c.overlay.size.width)
                           .h(c.overlay.size.height)
                           .occlude()
                           .on_mouse_down(pui::MouseButton::Left,
                                          [&](pui::MouseDownEvent const&, pui::Window& win, pui::App&) {
                                              // Counts the presses that the overlay receives
                                              // itself; whatever a caption button takes does not
                                              // show up here.
                                              ++overlay_presses;
                                              win.stop_propagation();
                                          }))
                .into_any();
        });
        auto& state = *f.t.platform->windows.back();
        int asked = 0;
        // Refusing the close keeps the window open for the presses that follow.
        w.window().on_should_close([&](pui::Window&, pui::App&) {
            ++asked;
            return false;
        });
        auto const close_box = *w.bounds("close");
        // Makes sure the case tests what it says. Two 36 px buttons at the right end of 400 px put
        // close at 364 to 400 with its centre at (382, 20), which each overlay covers.
        ASSERT_TRUE(c.overlay.contains(close_box.center()));
        w.mouse_move(close_box.center());
        EXPECT_EQ(quad_colour_at(w, close_box).has_value(), c.closes) << "the hover look";
        w.click(close_box.center());
        EXPECT_EQ(asked, c.closes ? 1 : 0);
        // A press goes to the button or to the overlay, one of them and not both.
        EXPECT_EQ(overlay_presses, c.closes ? 0 : 1);
        w.click(w.bounds("minimize")->center());
        EXPECT_EQ(state.minimized, c.closes);
        // Elsewhere the overlay takes the press as before.
        w.click({100, 80});
        // The count runs over all three presses: 0 + 0 + 1 for a backdrop, 1 + 1 + 0 for the menu.
        EXPECT_EQ(overlay_presses, c.overlay_presses);
    }
}

TEST(widgets_window_frame, BandWidthSnapsToDevicePixels) {
    struct Case {
        float scale, band;
    };
    // The band is 10 px wide, cut to whole device pixels. At 1.25 it would be 12.5 device pixels,
    // so 12 are used, and 12 / 1.25 is 9.6. At 1.5 it is 15 already and stays 10. A scale that is
    // zero, negative, NaN or infinite cannot be divided by and gives the plain 10.
    Case const cases[] = {{1, 10},
                          {2, 10},
                          {1.25f, 9.6f},
                          {1.5f, 10},
                          {0, 10},
                          {-1, 10},
                          {std::numeric_limits<float>::quiet_NaN(), 10},
                          {std::numeric_limits<float>::infinity(), 10}};
    for (auto c : cases) EXPECT_NEAR(frame_band_width(c.scale), c.band, 1e-4) << c.scale;
}

TEST(widgets_window_frame, PressesOnTheBandStartAResize) {
    Bar f;
    pui::WindowOptions o;
    // window_frame has a value only when the window draws its own decorations, so without this
    // option no handler would be attached.
    o.decorations = pui::WindowDecorations::Client;
    auto w = f.open_with({800, 600}, o, [&](ViewContext const& cx) {
        auto d = pui::div().id("window-backdrop").size_full().relative_position();
        // The handlers, the cursor and the hit test all take the frame of this build, so a change
        // of tiling reaches them only with the next build.
        if (auto frame = window_frame(cx.window)) {
            d.on_mouse_down(pui::MouseButton::Left, frame_press_handler(*frame))
                .on_mouse_move(frame_move_handler(cx.entity, *frame))
                .child(render_frame_cursor(cx, *frame));
            install_frame_hit_test(cx.window, *frame);
        }
        return std::move(d).into_any();
    });
    auto& state = f.fake();
    struct Case {
        pui::Tiling tiling;
        pui::Point at;
        std::optional<ResizeEdge> edge;
    };
    pui::Tiling left_tiled;
    left_tiled.left = true;
    pui::Tiling top_tiled;
    top_tiled.top = true;
    // The window is 800 by 600, so (797, 300) lies 3 px from the right edge and (2, 598) in the
    // bottom left corner. Tiling at the top switches the top edge off, while tiling at the left
    // alone leaves the top left corner working.
    Case const cases[] = {
        {{}, {3, 3}, ResizeEdge::TopLeft},      {left_tiled, {3, 3}, ResizeEdge::TopLeft},
        {{}, {400, 4}, ResizeEdge::Top},        {top_tiled, {400, 4}, std::nullopt},
        {{}, {797, 300}, ResizeEdge::Right},    {{}, {400, 300}, std::nullopt},
        {{}, {2, 598}, ResizeEdge::BottomLeft},
    };
    for (auto const& c : cases) {
        state.tiling = c.tiling;
        // The tiling is set on the fake window and not in the model, so the rebuild has to be
        // asked for before the frame can follow it.
        f.t.app->notify(f.app.id());
        w.draw();
        // The fake platform records its calls as text. Clearing them here makes the count below
        // cover this one press.
        f.t.platform->calls.clear();
        w.click(c.at);
        auto starts = std::count_if(f.t.platform->calls.begin(), f.t.platform->calls.end(),
                                    [](auto const& s) { return s.starts_with("start_window_resize"); });
        EXPECT_EQ(starts, c.edge ? 1 : 0) << c.at.x << "," << c.at.y;
        // Checked first, because the next line calls it.
        ASSERT_TRUE(state.resize_hit_test);
        // The press handler and the hit test are separate paths to the same answer and must agree
        // at every point.
        EXPECT_EQ(state.resize_hit_test(c.at), c.edge);
    }
    // Maximized: the band does not resize.
    state.tiling = {};
    // With the tiling cleared, (400, 4) is a point that started a resize in the table above, so
    // only the maximized state can hold it back.
    state.maximized = true;
    f.t.platform->calls.clear();
    w.click({400, 4});
    EXPECT_TRUE(f.t.platform->calls.empty() ||
                !f.t.platform->calls.back().starts_with("start_window_resize"));
}

TEST(widgets_window_frame, MovesRedrawOnlyWhenTheEdgeChanges) {
    Bar f;
    pui::WindowOptions o;
    o.decorations = pui::WindowDecorations::Client;
    int builds = 0;
    auto w = f.open_with({800, 600}, o, [&](ViewContext const& cx) {
        // Counts how often the view is built, which is how the test sees whether a move asked for
        // a redraw.
        ++builds;
        auto d = pui::div().id("window-backdrop").size_full().relative_position();
        if (auto frame = window_frame(cx.window))
            d.on_mouse_move(frame_move_handler(cx.entity, *frame)).child(render_frame_cursor(cx, *frame));
        return std::move(d).into_any();
    });
    // The pointer enters (the window redraws what it hovers).
    w.mouse_move({290, 290});
    w.draw();
    // Taken after the pointer has entered and that redraw is done, so that it does not count
    // against the moves below.
    int const first = builds;
    // Before any edge: moves over the interior never redraw.
    w.mouse_move({300, 300});
    w.mouse_move({310, 320});
    w.draw();
    // draw() builds the view again only if something asked for it, so an equal count means that
    // neither move did.
    EXPECT_EQ(builds, first);
    EXPECT_FALSE(f.read().chrome.last_resize_edge);
    // Onto the right edge: a redraw, and the cursor for that edge.
    w.mouse_move({797, 300});
    w.draw();
    EXPECT_GT(builds, first);
    // At x 797 the pointer is 3 px from the right edge of the 800 px window, well inside the 10 px
    // band.
    EXPECT_EQ(f.read().chrome.last_resize_edge, ResizeEdge::Right);
    EXPECT_EQ(w.window().cursor(), pui::CursorStyle::ResizeLeftRight);
    int const on_edge = builds;
    // Along the same edge: no redraw.
    w.mouse_move({797, 320});
    // One pixel further in is still the band, so the edge stays the same.
    w.mouse_move({796, 340});
    w.draw();
    EXPECT_EQ(builds, on_edge);
    // Into the interior: a redraw drops the cursor; the edge stays recorded.
    w.mouse_move({400, 300});
    w.draw();
    EXPECT_GT(builds, on_edge);
    // The recorded edge is the last one touched, not the one under the pointer now; code that
    // reads it must not take it as proof that the pointer is on the band.
    EXPECT_EQ(f.read().chrome.last_resize_edge, ResizeEdge::Right);
    EXPECT_NE(w.window().cursor(), pui::CursorStyle::ResizeLeftRight);
}

TEST(widgets_window_frame, ServerDecorationsHaveNoFrame) {
    Bar f;
    // Starts as true, so the test also fails if the view is not built at all.
    bool framed = true;
    auto w = f.open({800, 600}, [&](ViewContext const& cx) {
        framed = window_frame(cx.window).has_value();
        return pui::div().size_full().into_any();
    });
    w.draw();
    EXPECT_FALSE(framed);
}

TEST(widgets_window_frame, BrandWheelAndAddButton) {
    Bar f;
    // Counts the left presses that reach the row behind; the brand and the add button each have to
    // stop theirs.
    int below = 0;
    auto w = f.open({800, 200}, [&](ViewContext const& cx) {
        return pui::div()
            .flex_row()
            .size_full()
            .on_mouse_down(pui::MouseButton::Left, [&](auto const&, pui::Window&, pui::App&) { ++below; })
            .child(pui::div()
                       .id("titlebar-brand")
                       .w(60)
                       .h(30)
                       .on_mouse_down(pui::MouseButton::Left, brand_press_handler(cx.entity))
                       .child(pui::text("Velmor")))
            .child(pui::div()
                       .id("titlebar-tabs-scroll")
                       .w(300)
                       .h(30)
                       .on_scroll_wheel(tab_strip_wheel_handler(cx.entity)))
            .child(pui::div()
                       .id("request-tab-add-button")
                       .w(30)
                       .h(30)
                       .on_mouse_down(pui::MouseButton::Left, tab_add_press_handler(cx.entity)))
            .into_any();
    });
    w.draw();
    // Opened first to show that a press on the brand closes the other menus as well as opening its
    // own.
    f.model().toggle_method_menu();
    EXPECT_TRUE(w.click_on("titlebar-brand"));
    EXPECT_TRUE(f.read().transient.app_menu);
    EXPECT_FALSE(f.read().transient.method_menu);
    // The second press has to leave the menu closed. A handler that closed all menus and then
    // opened its own regardless would fail here.
    EXPECT_TRUE(w.click_on("titlebar-brand"));
    EXPECT_FALSE(f.read().transient.app_menu);

    // Turning the wheel over the strip marks it as scrolled by hand, and the last check below
    // relies on that mark being set.
    w.scroll(*w.center("titlebar-tabs-scroll"), {0, -40});
    EXPECT_TRUE(f.read().pages.strip_scrolled_by_hand);

    // Compared with the count before the press, so the test does not depend on how many tabs the
    // fixture starts with.
    auto const before = f.read().tabs.tabs.size();
    EXPECT_TRUE(w.click_on("request-tab-add-button"));
    EXPECT_EQ(f.read().tabs.tabs.size(), before + 1);
    // Covers both presses on the brand and the one on the add button.
    EXPECT_EQ(below, 0);
    // Opening a tab lets the strip follow the active tab again.
    EXPECT_FALSE(f.read().pages.strip_scrolled_by_hand);
}

}  // namespace
}  // namespace ui::chrome
