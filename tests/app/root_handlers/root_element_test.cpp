// The root element's presses, releases and pointer moves, and the gate of
// the application command listeners.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "root_support.h"

namespace app::root_handlers::testing {
namespace {

using model::DragKind;

TEST(RootHandlersPointer, ReleaseEndsAPanelDragWithOneSaveAndNothingElse) {
    Root r;
    // Both drags are set at once, and a release deals with one of them. The panel drag goes first
    // and saves the new sizes; the selection drag waits for the next release and saves nothing.
    r.with([&](VelmorApp& a) {
        a.layout.drag.kind = DragKind::Sidebar;
        a.response_ui.drag = true;
        a.response_ui.drag_anchor = 3;
    });
    auto const before = r.saves();
    r.with([&](VelmorApp& a, AppContext& cx) { root_left_up(a, cx); });
    EXPECT_EQ(r.get().layout.drag.kind, DragKind::None);
    EXPECT_EQ(r.saves(), before + 1);
    EXPECT_TRUE(r.get().response_ui.drag) << "the same release does not also end the selection";

    r.with([&](VelmorApp& a, AppContext& cx) { root_left_up(a, cx); });
    EXPECT_FALSE(r.get().response_ui.drag);
    EXPECT_EQ(r.saves(), before + 1);
}

// x of column `c` of the body's text after a gutter of `gutter` px.
float column(float gutter, int c) { return gutter + 6.75f * static_cast<float>(c) + 1; }

TEST(RootHandlersPointer, APressInTheBodyClosesAMenuAndStartsASelection) {
    Root r;
    r.show_body(9);
    r.with([&](VelmorApp& a) {
        a.transient.method_menu = true;
        a.code_copied = true;
        a.focus_field(Tag::Url);
        a.response_ui.selection = std::pair<std::size_t, std::size_t>{1, 4};
    });
    // The list starts at y 100 and its rows are 20 px high, so 125 is in row 1. x is 38.5 + 3 *
    // 6.75 + 1 = 59.75, just inside column 3. A line takes 41 bytes with its line feed, which puts
    // the anchor at 41 + 3 = 44.
    r.with([&](VelmorApp& a, AppContext& cx) { root_left_down(a, {column(38.5f, 3), 125}, r.win(), cx); });
    auto const& a = r.get();
    EXPECT_FALSE(a.transient.method_menu);
    EXPECT_TRUE(a.response_ui.drag);
    EXPECT_EQ(a.response_ui.drag_anchor, 44u) << "row 1, column 3";
    // The press drops the old selection and sets only the anchor. A new range needs a move away
    // from it.
    EXPECT_FALSE(a.response_ui.selection);
    EXPECT_FALSE(a.focus.focused_field);
    EXPECT_FALSE(a.code_copied);
    EXPECT_TRUE(a.root_focus.is_focused(r.win())) << "the window's keys did not go to the root";

    // Outside the body only the menus close.
    r.with([&](VelmorApp& a) {
        a.transient.method_menu = true;
        a.response_ui.drag = false;
    });
    r.with([&](VelmorApp& a, AppContext& cx) { root_left_down(a, {500, 50}, r.win(), cx); });
    EXPECT_FALSE(r.get().transient.method_menu);
    EXPECT_FALSE(r.get().response_ui.drag);
}

TEST(RootHandlersPointer, ARightPressOpensTheCopyMenuBelowThePanelHead) {
    struct Case {
        char const* name;
        Point at;
        bool has_response;
        bool opens;
    } const cases[] = {
        {"over the body itself", {100, 150}, true, true},
        {"over the body's place without a response", {100, 150}, false, false},
        {"in the 41 px head", {500, 541}, true, false},
        {"just below the head", {500, 542}, true, true},
        {"below the head without a response", {500, 600}, false, false},
        {"outside the panel", {900, 600}, true, false},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Root r;
        if (c.has_response) r.show_body(3);
        r.with([&](VelmorApp& a) {
            // The list covers x 0 to 400 and y 100 to 400, the panel x 450 to 750 and y 500 to
            // 800. They lie apart, so each case tests one of them. The head takes in y 541, and
            // 542 is the first press below it.
            a.response_ui.body_scroll.state().bounds = Bounds{{0, 100}, {400, 300}};
            a.response_ui.panel_bounds = Bounds{{450, 500}, {300, 300}};
            a.transient.method_menu = true;
        });
        r.with([&](VelmorApp& a, AppContext& cx) { root_right_down(a, c.at, r.win(), cx); });
        EXPECT_EQ(r.get().transient.response_body_menu.has_value(), c.opens);
        // The method menu closes only when the copy menu takes its place. A right press that opens
        // nothing leaves it as it was.
        EXPECT_EQ(r.get().transient.method_menu, !c.opens);
    }
}

TEST(RootHandlersPointer, TheDefaultTabsResponseCountsWithoutAnActiveTab) {
    Root r;
    r.with([&](VelmorApp& a) {
        // With no tab left, the response is looked up on a default tab. The point 500, 600 is in
        // the panel below its head, so the missing response is the one thing that keeps the menu
        // shut.
        a.tabs.tabs.clear();
        a.tabs.active_id.reset();
        a.response_ui.panel_bounds = Bounds{{450, 500}, {300, 300}};
    });
    r.with([&](VelmorApp& a, AppContext& cx) { root_right_down(a, {500, 600}, r.win(), cx); });
    EXPECT_FALSE(r.get().transient.response_body_menu) << "the default tab has no response";
}

TEST(RootHandlersPointer, APanelDragWinsOverASelectionDragLeftSet) {
    Root r;
    r.with([&](VelmorApp& a) {
        a.layout.content_width = 1400;
        // The drag began at x 100 with a width of 260, so at x 150 the sidebar measures 260 + 50 =
        // 310. The selection drag is set too, but the panel drag takes the move and no range may
        // come of it.
        a.layout.drag = model::SplitterDrag{DragKind::Sidebar, 100, 260, 0, false};
        a.response_ui.drag = true;
        a.response_ui.drag_anchor = 0;
    });
    r.with([&](VelmorApp& a, AppContext& cx) { root_pointer_move(a, {150, 150}, r.win(), cx); });
    EXPECT_FLOAT_EQ(r.get().layout.sidebar_width, 310);
    EXPECT_FALSE(r.get().response_ui.selection);
}

TEST(RootHandlersPointer, ASelectionDragFollowsThePointerAndAutoScrollsOutsideTheList) {
    Root r;
    r.show_body(30);  // 600 px of rows in a list of 300
    using Range = std::optional<std::pair<std::size_t, std::size_t>>;
    auto selection = [&] { return r.get().response_ui.selection; };
    auto offset = [&] { return r.get().response_ui.body_scroll.state().offset; };
    auto move = [&](Point p) {
        r.with([&](VelmorApp& a, AppContext& cx) { root_pointer_move(a, p, r.win(), cx); });
    };
    // With 30 rows the gutter is 47 px wide, against 38.5 px with 9, so columns are measured from
    // there.
    float const x = column(47, 3);
    r.with([&](VelmorApp& a, AppContext& cx) { root_left_down(a, {x, 125}, r.win(), cx); });
    ASSERT_EQ(r.get().response_ui.drag_anchor, 44u);

    move({column(47, 10), 105});
    // The pointer is now before the anchor, in row 0 at column 10. The range is kept in rising
    // order, so the anchor becomes its end.
    EXPECT_EQ(selection(), (Range{{10, 44}}));
    move({x, 125});
    EXPECT_EQ(selection(), Range{}) << "back on the anchor: no selection";

    // 50 px below the list: a step of 25 px, and the selection to the row
    // under the pointer then.
    move({x, 450});
    EXPECT_TRUE(r.get().response_ui.autoscroll);
    EXPECT_EQ(r.get().response_ui.last_pointer, (Point{x, 450}));
    EXPECT_FLOAT_EQ(offset(), 25);
    // The row is looked up after the step: 450 - 100 + 25 = 375 px into the rows is row 18, and 18
    // * 41 + 3 = 741. With the offset from before the step it would be row 17, and the selection
    // would lag behind the scrolling.
    EXPECT_EQ(selection(), (Range{{44, 18 * 41 + 3}}));

    move({x, 400});
    EXPECT_FALSE(r.get().response_ui.autoscroll) << "an edge counts as inside";
    EXPECT_FLOAT_EQ(offset(), 25);
    // No step here, so the pointer is 300 + 25 = 325 px into the rows, which is row 16.
    EXPECT_EQ(selection(), (Range{{44, 16 * 41 + 3}}));

    // 40 px above: a step of 20 px back up, to the first row.
    move({x, 60});
    EXPECT_TRUE(r.get().response_ui.autoscroll);
    EXPECT_FLOAT_EQ(offset(), 5);
    // Even after the step the pointer is 35 px above the first row, so the row is held at 0 and
    // the range starts at its column 3.
    EXPECT_EQ(selection(), (Range{{3, 44}}));
}

// A window whose root element carries only the root's pointer handlers.
struct PointerWindow {
    // Declared before the window: members are destroyed in reverse order, so the window goes
    // before the Root it was opened from. The window's builder captures `this`, so an object of
    // this type has to stay where it was made.
    Root r;
    std::optional<platform::ui::TestWindow> w;
    PointerWindow() {
        w.emplace(r.ui.open_window({800, 600}, [this](platform::ui::Window& window, platform::ui::App& a) {
            auto const& app = r.app.read(a);
            return with_root_pointer(platform::ui::div().id("root").size_full(), app, window).into_any();
        }));
    }
};

TEST(RootHandlersPointer, TheRootElementRoutesPressesMovesAndReleases) {
    PointerWindow p;
    p.r.show_body(9);
    p.r.with([&](VelmorApp& a) { a.transient.method_menu = true; });
    p.w->draw();
    p.w->mouse_down({column(38.5f, 3), 125});
    EXPECT_FALSE(p.r.get().transient.method_menu);
    EXPECT_TRUE(p.r.get().response_ui.drag);
    EXPECT_EQ(p.r.get().response_ui.drag_anchor, 44u);
    // Column 5 of row 1 is offset 41 + 5 = 46, two characters on from the anchor.
    p.w->mouse_move({column(38.5f, 5), 125});
    EXPECT_EQ(p.r.get().response_ui.selection,
              (std::optional<std::pair<std::size_t, std::size_t>>{{44, 46}}));
    p.w->mouse_up({column(38.5f, 5), 125});
    EXPECT_FALSE(p.r.get().response_ui.drag);
}

// A panel drag and a selection drag end at a left release wherever it comes
// up, off the window too (one save for the panel sizes); a move with no
// button held carries neither on, as when its release went elsewhere.
TEST(RootHandlersPointer, ADragEndsAtAReleaseAnywhereAndNoMoveWithoutTheButtonCarriesItOn) {
    using Range = std::optional<std::pair<std::size_t, std::size_t>>;
    struct Case {
        char const* name;
        std::function<void(VelmorApp&)> start;
        // `moved` tells whether a pointer move had an effect, `running` whether the drag is still
        // on. `saves` is how many saves the release may add.
        std::function<bool(VelmorApp const&)> moved, running;
        int saves;
    } const cases[] = {
        {"a panel drag",
         [](VelmorApp& a) {
             a.layout.content_width = 1400;
             a.layout.drag = model::SplitterDrag{DragKind::Sidebar, 100, 260, 0, false};
             a.layout.sidebar_width = 260;
         },
         [](VelmorApp const& a) { return a.layout.sidebar_width != 260; },
         [](VelmorApp const& a) { return a.layout.drag.kind != DragKind::None; }, 1},
        {"a selection drag scrolling below the list",
         [](VelmorApp& a) {
             a.response_ui.drag = true;
             a.response_ui.drag_anchor = 44;
             a.response_ui.autoscroll = true;
             a.response_ui.last_pointer = {column(47, 3), 450};
         },
         [](VelmorApp const& a) { return a.response_ui.selection != Range{}; },
         [](VelmorApp const& a) { return a.response_ui.drag || a.response_ui.autoscroll; }, 0},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // The window is 800 by 600, so the three points are below, left and right of it. Each gets
        // a window of its own, since a release ends the drag that the next one needs.
        for (Point const release : {Point{400, 900}, Point{-30, 200}, Point{900, 300}}) {
            PointerWindow p;
            p.r.show_body(30);
            p.r.with(c.start);
            auto const saves = p.r.saves();
            p.w->mouse_up(release);
            EXPECT_FALSE(c.running(p.r.get())) << "released at " << release.x << ", " << release.y;
            EXPECT_EQ(p.r.saves(), saves + c.saves);
        }
        PointerWindow p;
        p.r.show_body(30);
        p.r.with([&](VelmorApp& a) {
            c.start(a);
            // Without this, a scroll step could change the selection by itself and be taken for
            // the effect of the move.
            a.response_ui.autoscroll = false;
        });
        // No press came before, so no button is held. Were the drags carried on, this point at x
        // 115.5 would widen the sidebar by 15.5 px, and the selection would run from 10 to 44.
        p.w->mouse_move({column(47, 10), 105});
        EXPECT_FALSE(c.moved(p.r.get())) << "a move with no button held carried the drag on";
    }
}

// Files dropped on the window reach the root: the first is handed on, the
// status line tells that the others were left.
TEST(RootHandlersPointer, ADropHandsTheFirstPathOn) {
    PointerWindow p;
    p.w->draw();
    // A drop without paths has no first one to take, so nothing may reach the host.
    p.w->window().dispatch_file_drop({200, 200}, {});
    EXPECT_TRUE(p.r.host_calls().empty());
    p.w->window().dispatch_file_drop({200, 200}, {"/home/me/shop.postman_collection.json"});
    EXPECT_EQ(p.r.host_calls(), std::vector<std::string>{"dropped /home/me/shop.postman_collection.json"});
    // The host gets the full path, the status line only the file name. The note about the other
    // items is added when there is more than one.
    EXPECT_EQ(p.r.get().status.text, "Importing shop.postman_collection.json");
    p.w->window().dispatch_file_drop({200, 200}, {"/a/one.json", "/a/two.json", "/a/three"});
    EXPECT_EQ(p.r.host_calls(), std::vector<std::string>{"dropped /a/one.json"});
    EXPECT_EQ(p.r.get().status.text, "Importing one.json (only the first of the 3 dropped items)");
}

// Held below the list, the selection scrolls a step a frame until the end.
TEST(RootHandlersPointer, AutoScrollStepsEachFrameUntilTheEnd) {
    PointerWindow p;
    p.r.show_body(30);  // up to 300 px of scrolling
    auto ui = [&]() -> app::model::ResponseUi const& { return p.r.get().response_ui; };
    auto frame = [&] {
        p.r.with([](VelmorApp&, AppContext& cx) { cx.notify(); });
        p.w->draw();
    };
    p.r.with([](VelmorApp& a) {
        a.response_ui.drag = true;
        a.response_ui.drag_anchor = 0;
        a.response_ui.autoscroll = true;
        a.response_ui.last_pointer = {column(47, 3), 450};  // 50 px below: 25 px a step
    });
    for (int i = 0; i < 3; ++i) frame();
    float const moved = ui().body_scroll.state().offset;
    EXPECT_GT(moved, 0) << "no step ran";
    // The number of steps is left open; the offset only has to be a whole multiple of 25.
    EXPECT_EQ(std::fmod(moved, 25.f), 0.f);
    ASSERT_TRUE(ui().selection);
    // A single step already leads to 18 * 41 + 3 = 741, above the 738 asked for here, so the check
    // holds from the first step on.
    EXPECT_GT(ui().selection->second, 18u * 41) << "the steps leave the selection behind";
    // The full 300 px take 12 steps of 25, so 20 frames are enough. The bound keeps a scroll that
    // does not end from hanging the test.
    for (int i = 0; i < 20 && ui().autoscroll; ++i) frame();
    EXPECT_FALSE(ui().autoscroll) << "still scrolling at the end";
    EXPECT_FLOAT_EQ(ui().body_scroll.state().offset, 300);
    // At offset 300 the pointer is 350 + 300 = 650 px down, past the 600 px of rows, so the row is
    // held at the last one, 29.
    EXPECT_EQ(ui().selection->second, 29u * 41 + 3) << "to the last row";

    // Switched off, the frames step no more.
    p.r.with([](VelmorApp& a) {
        // Midway, with 200 px still to go, so an offset that stays at 100 is due to the switch and
        // not to the end of the list.
        a.response_ui.body_scroll.state().offset = 100;
        a.response_ui.autoscroll = false;
    });
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_FLOAT_EQ(ui().body_scroll.state().offset, 100);
}

// ---- the command gate ----

TEST(RootHandlersCommands, TheListenersHoldCommandsBackWhileAGitViewOrTheRecorderHasTheKeyboard) {
    struct Case {
        char const* name;
        std::function<void(VelmorApp&)> set;
        bool held;
    } const cases[] = {
        {"nothing open", [](VelmorApp&) {}, false},
        {"a shortcut is recorded",
         [](VelmorApp& a) { a.settings_window.recording = keymap::KeymapCommand::CloseTab; }, true},
        {"the branch picker is open", [](VelmorApp& a) { a.git_host->picker.open = true; }, true},
        {"the commit message has the focus", [](VelmorApp& a) { a.focus_field(Tag::GitCommitMessage); },
         true},
        {"the branch name has the focus", [](VelmorApp& a) { a.focus_field(Tag::GitBranchName); }, false},
        {"the project diff page without a focused field",
         [](VelmorApp& a) {
             // Without a focused field the active diff page has the keyboard and commands are
             // held. The next case differs only in the focused URL field, which lets them through.
             a.pages.project_diff_open = a.pages.project_diff_page_active = true;
             a.clear_focus();
         },
         true},
        {"the project diff page with the URL focused",
         [](VelmorApp& a) {
             a.pages.project_diff_open = a.pages.project_diff_page_active = true;
             a.focus_field(Tag::Url);
         },
         false},
        {"the git panel beside an open sidebar", [](VelmorApp& a) { a.git_host->panel_shown = true; }, true},
        {"the git panel docked left of a collapsed sidebar",
         [](VelmorApp& a) {
             // panel_kept stays unset, which makes this the panel docked left. It does not count
             // while the sidebar is collapsed, although panel_shown is still true.
             a.git_host->panel_shown = true;
             a.layout.sidebar_collapsed = true;
         },
         false},
        {"the git panel docked right, sidebar collapsed",
         [](VelmorApp& a) {
             // panel_kept is the only difference from the case before: docked right, the panel
             // does not depend on the sidebar and goes on holding commands back.
             a.git_host->panel_shown = a.git_host->panel_kept = true;
             a.layout.sidebar_collapsed = true;
         },
         true},
        {"the graph page with a graph",
         [](VelmorApp& a) { a.pages.git_graph_open = a.pages.git_graph_page_active = true; }, true},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Root r;
        r.with([&](VelmorApp& a) {
            // Two tabs to begin with: NewRequest adds a third if it gets through, so the number of
            // tabs tells whether the listener held it back.
            open_tabs(a, 2);
            c.set(a);
        });
        r.dispatch_command(keymap::KeymapCommand::NewRequest);
        EXPECT_EQ(r.get().tabs.tabs.size(), c.held ? 2u : 3u);
    }
}

TEST(RootHandlersCommands, CopyAndPasteItemAlwaysPassOn) {
    Root r;
    for (auto command : {keymap::KeymapCommand::CopyItem, keymap::KeymapCommand::PasteItem}) {
        bool const ran =
            r.with([&](VelmorApp& a, AppContext& cx) { return a.run_command(command, r.win(), cx); });
        // False says that the command was not dealt with here, which lets its key pass on.
        EXPECT_FALSE(ran);
    }
}

}  // namespace
}  // namespace app::root_handlers::testing
