/*
 * Drags the git panel's inner edge and checks the width kept in the model, docked left and docked
 * right, then draws the whole panel with its product pieces. A real mouse press on the handle
 * starts each drag, and the moves after it call drag_splitter on the model with window x
 * positions, so the press has to come first. Expected widths follow from the panel's starting 320
 * px and the distance from the point of the press.
 */
#include "panel_views_support.h"

namespace ui::sync::collection_git {
namespace {

using namespace testing;

// Lays the panel against the window edge its dock setting names, with a growing filler on the
// other side. The setting is read at each draw. The view keeps a pointer to this fixture, so the
// fixture must outlive the window.
struct Resize : ViewFixture {
    GitPanelViews views = box_views();
    pui::TestWindow window() {
        return open({1000, 500}, [this](ViewContext const& cx) {
            bool const right = cx.app.settings.git_panel.dock == domain::persistence::GitPanelDock::right;
            auto row = pui::div().size_full().flex_row();
            if (right) row.child(pui::div().flex_grow().h_full());
            row.child(render_git_panel(cx, views));
            if (!right) row.child(pui::div().flex_grow().h_full());
            return std::move(row).into_any();
        });
    }
};

TEST(GitPanelViewResize, DockedLeftTheRightEdgeWidens) {
    Resize f;
    f.model().layout.content_width = 1000;
    // Starts collapsed so that the press has something to change: beginning the drag opens the
    // sidebar.
    f.model().layout.sidebar_collapsed = true;
    auto w = f.window();
    w.draw();
    auto panel = *w.bounds("collection-git-panel");
    EXPECT_FLOAT_EQ(panel.size.width, 320);
    // The handle straddles the right edge.
    w.mouse_down({panel.right() + 2, panel.top() + 100});
    EXPECT_EQ(f.read().layout.drag.kind, app::model::DragKind::GitPanel);
    EXPECT_FALSE(f.read().layout.sidebar_collapsed);
    // The press was at right + 2, so the pointer has moved 80.4 px and 320 + 80.4 = 400.4 is
    // stored as 400.
    f.model().drag_splitter(panel.right() + 2 + 80.4f, 0);
    EXPECT_FLOAT_EQ(f.read().git.panel_width, 400);  // whole pixels
    // This asks for 320 - 502, far below zero, and stops at the minimum of 240.
    f.model().drag_splitter(panel.right() - 500, 0);
    EXPECT_FLOAT_EQ(f.read().git.panel_width, 240);
    f.model().drag_splitter(panel.right() + 5000, 0);
    EXPECT_FLOAT_EQ(f.read().git.panel_width, 1000 - 360);  // the request editor keeps 360 px
}

TEST(GitPanelViewResize, DockedRightMovingRightNarrows) {
    Resize f;
    f.model().settings.git_panel.dock = domain::persistence::GitPanelDock::right;
    f.model().git_host->panel_shown = true;
    f.model().layout.content_width = 1000;
    f.model().layout.sidebar_width = 300;
    // An open sidebar takes its 300 px out of the room left for the panel, which sets the upper
    // limit checked below.
    f.model().layout.sidebar_collapsed = false;
    auto w = f.window();
    w.draw();
    auto panel = *w.bounds("collection-git-panel");
    w.mouse_down({panel.left() - 2, panel.top() + 100});
    ASSERT_EQ(f.read().layout.drag.kind, app::model::DragKind::GitPanel);
    EXPECT_TRUE(f.read().layout.drag.sidebar_leftward);
    // On this side the sign turns: 50 px to the right gives 320 - 50 = 270.
    f.model().drag_splitter(panel.left() - 2 + 50, 0);
    EXPECT_FLOAT_EQ(f.read().git.panel_width, 270);
    // The pointer is 998 px left of the press, which would ask for 1318, and the limit holds it at
    // 340.
    f.model().drag_splitter(panel.left() - 1000, 0);
    EXPECT_FLOAT_EQ(f.read().git.panel_width, 1000 - 300 - 360);  // the sidebar and the editor keep theirs
    // The grip lights while the drag runs.
    f.redraw();
    w.draw();
    bool lit = false;
    // No mouse release was sent, so the drag still runs. The grip has no id to ask for here and is
    // found by its 2 px width and its colour.
    for (auto const* q : w.scene().all<pui::QuadPrimitive>())
        if (q->bounds.size.width == 2 && q->background == f.roles().accent_translucent) lit = true;
    EXPECT_TRUE(lit);
}

}  // namespace
}  // namespace ui::sync::collection_git

namespace ui::sync::collection_git {
namespace {

using namespace testing;

TEST(GitPanelViewRoot, ProductPiecesTakeTheirPlaces) {
    ViewFixture f;
    f.load({entry("a.yml", "M ")});
    f.model().git.entry_menu = cg::EntryMenu{"a.yml", {40, 40}};
    // No views are passed, so the panel draws its product pieces, and the ids below are theirs and
    // not those of the boxes.
    auto w = f.open({360, 700}, [](ViewContext const& cx) { return render_git_panel(cx); });
    w.draw();
    for (auto const* id : {"git-changes-header", "git-stage-all", "git-target-header", "git-remote",
                           "commit-editor-container", "git-commit", "git-entry-menu"})
        EXPECT_TRUE(w.bounds(id)) << id;
    // The entry menu goes once its file leaves the status; the panel menu opens.
    f.model().git.status->entries.clear();
    f.model().git.changes_menu = cg::ChangesMenu{std::nullopt, {40, 40}};
    f.redraw();
    w.draw();
    EXPECT_FALSE(w.bounds("git-entry-menu"));
    EXPECT_TRUE(w.bounds("git-panel-menu"));
    EXPECT_TRUE(w.bounds("git-menu-stashes"));
}

}  // namespace
}  // namespace ui::sync::collection_git
