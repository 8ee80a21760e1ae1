/*
 * Draws the target header at the foot of a small window and checks it with no collection, one,
 * several, a loaded branch and overlong names. Target holds what the header is given besides the
 * model: the top flag and the box views, whose calls are logged in a vector. Both are read through
 * the fixture whenever the view is built, so a test can change them between frames. Results are
 * read from the scene, the model and that log.
 */
#include "ui/sync/collection_git/target_header.h"

#include "app/collection_git/menu_nav.h"
#include "panel_views_support.h"
#include "ui/sync/collection_git/remote_button.h"

namespace ui::sync::collection_git {
namespace {

using namespace testing;

struct Target : ViewFixture {
    std::vector<std::string> calls;
    // The views keep the address of calls, so a Target must stay where it was built; a copy would
    // go on logging into the first one's vector.
    GitPanelViews views = box_views(&calls);
    bool top = true;
    pui::TestWindow window() {
        // The closure captures this, so the fixture has to outlive the window. Each test declares
        // f before w, and locals are destroyed in reverse order.
        return open({360, 400}, [this](ViewContext const& cx) {
            return pui::div()
                .size_full()
                .flex_col()
                .justify_end()
                .child(render_target_header(cx, top, views))
                .into_any();
        });
    }
};

TEST(GitPanelViewTargetHeader, NoCollectionWithAFolder) {
    Target f;
    auto w = f.window();
    w.draw();
    EXPECT_TRUE(has_text(w.scene(), "Select Collection"));
    // The icon is in the disabled colour while there is nothing to switch to, which covers no
    // collection here and a single one in the next test. From two on it is muted.
    EXPECT_EQ(icon_colour(w.scene(), "icons/zed/git_branch.svg"), f.roles().text_disabled);
    EXPECT_FALSE(w.bounds("git-branch"));
    EXPECT_FALSE(w.bounds("git-remote"));
    w.click_on("git-target");
    ASSERT_TRUE(f.read().git.target_menu_open);
    w.draw();
    EXPECT_TRUE(has_text(w.scene(), "Open a collection from a folder"));
    // It opens upwards: above the button.
    EXPECT_LT(w.bounds("git-target-menu")->bottom(), w.bounds("git-target")->bottom());
    w.click_on("git-target");
    EXPECT_FALSE(f.read().git.target_menu_open);
}

// Both collections carry the same name, so a row matched by name would put a check on each.
// Matching by id leaves one, on row 1, since rows are numbered from 0 in the order linked.
TEST(GitPanelViewTargetHeader, TargetRowsMarkOnlyTheCurrentId) {
    Target f;
    f.link("c1", "Same");
    auto w = f.window();
    w.draw();
    EXPECT_EQ(icon_colour(w.scene(), "icons/zed/git_branch.svg"), f.roles().text_disabled);  // one target
    f.link("c2", "Same");
    f.model().git.selected_target_id = "c2";
    f.model().git.target_menu_open = true;
    f.redraw();
    w.draw();
    EXPECT_EQ(icon_colour(w.scene(), "icons/zed/git_branch.svg"), f.roles().text_muted);
    ASSERT_TRUE(w.bounds("git-target-0"));
    ASSERT_TRUE(w.bounds("git-target-1"));
    int checks = 0;
    for (auto const* s : w.scene().all<pui::SvgPrimitive>())
        if (s->path == "icons/check.svg") {
            ++checks;
            EXPECT_TRUE(w.bounds("git-target-1")->contains(s->bounds.origin));
        }
    EXPECT_EQ(checks, 1);
    w.click_on("git-target-0");
    EXPECT_EQ(f.read().git.selected_target_id, "c1");
    EXPECT_FALSE(f.read().git.target_menu_open);
}

// Enter on the highlighted row chooses its collection as a press does, and
// closes the menus that were open.
TEST(GitPanelViewTargetHeader, EnterOnAHighlightedRowChoosesItsCollection) {
    namespace nav = app::collection_git::menu_nav;
    Target f;
    f.link("c1", "Payments");
    f.link("c2", "Orders");
    f.model().git.target_menu_open = true;
    f.model().transient.app_menu = true;
    auto w = f.window();
    // The frame drawn afresh registers the rows it paints.
    nav::begin_frame(true);
    f.redraw();
    w.draw();
    // Jumps to the last of the registered rows, which is row 1 of the two. Without the frame drawn
    // above there would be no row to highlight.
    ASSERT_TRUE(nav::highlight_edge(true));
    EXPECT_EQ(nav::highlighted_id(), "git-target-1");
    auto const chosen = nav::highlighted_action();
    ASSERT_TRUE(chosen);
    // The action changes the app, so it runs inside an update, and it gets there without a key
    // event: this test covers the action itself, not the key handling.
    f.t.app->update(f.app, [&](app::VelmorApp& v, pui::Context<app::VelmorApp>& c) { (*chosen)(v, c); });
    // The navigation is reached through free functions and not through the fixture, so it is
    // switched off here rather than left on for the tests that follow.
    nav::begin_frame(false);
    EXPECT_EQ(f.read().git.selected_target_id, "c2");
    EXPECT_FALSE(f.read().git.target_menu_open);
    EXPECT_FALSE(f.read().transient.app_menu);
}

// The pointer resting on the button shows its tooltip, except while the
// menu it opened is up: the tooltip would lie over the menu's last row.
TEST(GitPanelViewTargetHeader, NoTooltipOverTheOpenMenu) {
    Target f;
    f.link("c1", "Payments");
    f.link("c2", "Orders");
    auto w = f.window();
    w.draw();
    // The pointer must arrive, the delay must pass and a frame must be drawn before a tooltip can
    // show. The text is checked as well, because visibility alone does not tell whose tooltip it
    // is.
    auto rest_on_button = [&] {
        w.mouse_move(*w.center("git-target"));
        f.t.advance_clock(pui::kTooltipDelay);
        w.draw();
        return w.window().tooltip_visible() && has_text(w.scene(), "Switch Collection");
    };
    EXPECT_TRUE(rest_on_button());
    // Leaving the button first ends the earlier hover, so the press starts without the old
    // tooltip.
    w.mouse_move({1, 1});
    w.draw();
    ASSERT_TRUE(w.click_on("git-target"));
    ASSERT_TRUE(f.read().git.target_menu_open);
    w.draw();
    EXPECT_FALSE(rest_on_button());
    // The menu's last row is still drawn, so the tooltip was missing because the menu is up and
    // not because it had closed.
    ASSERT_TRUE(w.bounds("git-target-1"));
}

TEST(GitPanelViewTargetHeader, BranchTextAndPicker) {
    Target f;
    f.load();
    // Steps through the fallbacks: a branch name wins, then the short head, and with neither the
    // text is "(no branch)".
    f.model().git.status->branch.reset();
    EXPECT_EQ(branch_text(f.read()), "(no branch)");
    f.model().git.short_head = "abc1234";
    EXPECT_EQ(branch_text(f.read()), "abc1234");
    f.model().git.status->branch = "feature";
    auto w = f.window();
    w.draw();
    EXPECT_TRUE(has_text(w.scene(), "feature"));
    EXPECT_TRUE(has_text(w.scene(), "/"));
    EXPECT_TRUE(w.bounds("git-remote"));
    // Opened elsewhere as a modal: the press closes it; the next opens the popover.
    f.model().git.picker_open = true;
    f.model().git.picker_tabs_switchable = true;
    f.model().git.picker_selection = 3;
    f.redraw();
    w.draw();
    // An open picker alone does not make the header draw it: with switchable tabs it counts as the
    // modal, and the box views are not called.
    EXPECT_TRUE(f.calls.empty());
    w.click_on("git-branch");
    EXPECT_FALSE(f.read().git.picker_open);
    // Closing also puts the selection back from 3 to 0, so the next opening starts at the first
    // entry.
    EXPECT_EQ(f.read().git.picker_selection, 0u);
    w.click_on("git-branch");
    EXPECT_TRUE(f.read().git.picker_open);
    EXPECT_FALSE(f.read().git.picker_tabs_switchable);
    w.draw();
    ASSERT_FALSE(f.calls.empty());
    EXPECT_EQ(f.calls.back(), "picker");
    // The log is emptied so that the check below sees calls from the next frame only.
    f.calls.clear();
    f.model().git.commit_modal_open = true;
    f.redraw();
    w.draw();
    EXPECT_TRUE(f.calls.empty());  // the modal's picker is drawn elsewhere
}

TEST(GitPanelViewTargetHeader, TopBorderAndLongNames) {
    Target f;
    f.link("c1", std::string(200, 'n'));
    f.load();
    f.model().git.status->branch = std::string(200, 'b');
    auto w = f.window();
    w.draw();
    auto header = *w.bounds("git-target-header");
    auto q = quad_at(w.scene(), header);
    ASSERT_TRUE(q);
    EXPECT_FLOAT_EQ(q->border_widths.top, 1);
    // The remote button keeps its place at the right end.
    EXPECT_LE(w.bounds("git-remote-menu")->right(), header.right() - 7.5f);
    EXPECT_FLOAT_EQ(header.size.width, 360);
    f.top = false;
    f.redraw();
    w.draw();
    q = quad_at(w.scene(), *w.bounds("git-target-header"));
    // Without a border there may be no quad to paint at all, so a missing quad passes too.
    EXPECT_TRUE(!q || q->border_widths.top == 0);
}

}  // namespace
}  // namespace ui::sync::collection_git
