// The git panel's collection over a restart of a new profile's first
// session: the playground has no folder yet, so a collection made there is
// the panel's one target, shown without being picked. Made a repository,
// it is still the panel's collection after the restart gives the
// playground a folder, and after the next one.
#include "app/collection_git/panel/panel_ops.h"
#include "send_steps.h"

namespace real_input {
namespace {

class RealInputGitPick : public ::testing::Test {
protected:
    TempDir root;
};

std::optional<std::string> shown_target(RealWindow& w) {
    auto const t = app::collection_git::panel::current_git_target(w.model());
    if (!t) return std::nullopt;
    return t->name;
}

bool panel_open(RealWindow& w) {
    if (!w.model().git.git_panel_open && !w.click("collection-git-toggle-button")) return false;
    return w.wait_for([&] { return w.bounds("git-target").has_value(); }, 20s);
}

TEST_F(RealInputGitPick, TheGitPanelKeepsTheCollectionOfAFirstSessionOverARestart) {
    {
        SEND_WINDOW(w, root.path());
        // The first-run pages: Continue, then Finish Setup.
        for (int page = 0; page < 2; ++page) {
            ASSERT_TRUE(w.wait_for([&] { return w.bounds("onboarding-finish").has_value(); }, 10s));
            ASSERT_TRUE(w.click("onboarding-finish"));
        }
        ASSERT_TRUE(w.wait_for([&] { return w.bounds("segment-1").has_value(); }, 10s));
        // A collection made from the sidebar's menu and named.
        ASSERT_TRUE(w.click("segment-1"));
        auto const list = w.bounds("collections-list");
        ASSERT_TRUE(list);
        w.click_at({list->left() + 40, list->bottom() - 40}, 3);
        ASSERT_TRUE(w.click("collections-menu-new")) << "no New Collection in the list's menu";
        ASSERT_TRUE(w.wait_for([&] { return w.model().rename.collection_id.has_value(); }, 5s));
        w.tap("ctrl+a");
        w.type("Team API");
        w.tap("Return");
        ASSERT_TRUE(w.wait_for([&] { return !w.model().rename.collection_id; }, 5s));

        ASSERT_TRUE(panel_open(w));
        EXPECT_EQ(shown_target(w), "Team API");
        ASSERT_TRUE(w.wait_for([&] { return w.bounds("git-init").has_value(); }, 20s))
            << "no Initialize button";
        ASSERT_TRUE(w.click("git-init"));
        ASSERT_TRUE(
            w.wait_for([&] { return w.model().git.status.has_value() && !w.model().git.busy_label; }, 20s));
        if (auto img = w.read_back()) RealWindow::save_png("real-input-git-pick-first-session", *img);
        ASSERT_TRUE(w.x->tap("ctrl+q"));
        ASSERT_TRUE(w.wait_for([&] { return w.app.ui->has_quit(); }, 30s));
    }
    for (int restart = 1; restart <= 2; ++restart) {
        SCOPED_TRACE("restart " + std::to_string(restart));
        SEND_WINDOW(w, root.path());
        ASSERT_TRUE(panel_open(w));
        // The playground has a folder now: two targets.
        EXPECT_EQ(app::collection_git::panel::git_targets(w.model()).size(), 2u);
        EXPECT_EQ(shown_target(w), "Team API");
        EXPECT_TRUE(w.wait_for([&] { return drawn(w, "Team API"); }, 5s));
        if (auto img = w.read_back()) RealWindow::save_png("real-input-git-pick-restarted", *img);
        ASSERT_TRUE(w.x->tap("ctrl+q"));
        ASSERT_TRUE(w.wait_for([&] { return w.app.ui->has_quit(); }, 30s));
    }
}

}  // namespace
}  // namespace real_input
