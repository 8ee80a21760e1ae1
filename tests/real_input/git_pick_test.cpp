// The git panel's collection over a restart of a profile's first session:
// the playground has no folder yet, so the linked collection is the
// panel's one target. Picked and made a repository there, it is still the
// panel's collection after the restart gives the playground a folder.
#include "app/collection_git/panel/panel_ops.h"
#include "send_steps.h"

namespace real_input {
namespace {

std::optional<std::string> shown_target(RealWindow& w) {
    auto const t = app::collection_git::panel::current_git_target(w.model());
    if (!t) return std::nullopt;
    return t->name;
}

bool panel_open(RealWindow& w) {
    if (!w.model().git.git_panel_open && !w.click("collection-git-toggle-button")) return false;
    return w.wait_for([&] { return w.bounds("git-target").has_value(); }, 20s);
}

TEST_F(RealInput, TheGitPanelKeepsTheCollectionPickedInAFirstSessionOverARestart) {
    ASSERT_FALSE(w->model().profile.collection_list().empty());
    ASSERT_TRUE(panel_open(*w));
    EXPECT_EQ(shown_target(*w), "Orders API");
    ASSERT_TRUE(w->click("git-target"));
    ASSERT_TRUE(w->wait_for([&] { return w->bounds("git-target-0").has_value(); }, 5s));
    ASSERT_TRUE(w->click("git-target-0"));
    ASSERT_TRUE(w->wait_for([&] { return w->bounds("git-init").has_value(); }, 20s))
        << "no Initialize button";
    ASSERT_TRUE(w->click("git-init"));
    ASSERT_TRUE(w->wait_for([&] { return fs::exists(root.path() / "user" / "orders-api" / ".git"); }, 20s));
    ASSERT_TRUE(w->wait_for([&] { return !w->model().git.busy_label; }, 20s));
    if (auto img = w->read_back()) RealWindow::save_png("real-input-git-pick-first-session", *img);

    ASSERT_TRUE(quit_by_keys());
    for (int restart = 1; restart <= 2; ++restart) {
        SCOPED_TRACE("restart " + std::to_string(restart));
        start();
        ASSERT_TRUE(panel_open(*w));
        // The playground has a folder now: two targets.
        EXPECT_EQ(app::collection_git::panel::git_targets(w->model()).size(), 2u);
        EXPECT_EQ(shown_target(*w), "Orders API");
        EXPECT_TRUE(w->wait_for([&] { return drawn(*w, "Orders API"); }, 5s));
        if (auto img = w->read_back()) RealWindow::save_png("real-input-git-pick-restarted", *img);
        ASSERT_TRUE(quit_by_keys());
    }
}

}  // namespace
}  // namespace real_input
