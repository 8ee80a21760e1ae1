// The git panel's changes menu: "View Stash" opens the branch and stash
// picker over the window on its Stashes tab, listing the stash a person
// made outside the application.
#include "real_steps.h"
#include "support/git_fixture_repo.h"

namespace real_input {
namespace {

class RealInputGitStashView : public RealInput {
protected:
    void SetUp() override {
        if (auto why = RealWindow::skip_reason(); !why.empty()) VELMOR_NO_WINDOW(why);
        auto const folder = put_orders_collection(root.path());
        auto const dir = folder.string();
        ASSERT_TRUE(git_fixture::git(dir, {"init", "-q", "-b", "main"}));
        ASSERT_TRUE(git_fixture::git(dir, {"add", "-A"}));
        ASSERT_TRUE(git_fixture::git(dir, {"commit", "-q", "-m", "Orders"}));
        put_request(folder, "list-orders.yml", "List orders", "http://127.0.0.1:9/orders?page=2", 1);
        ASSERT_TRUE(git_fixture::git(dir, {"stash", "push", "-q", "-m", "Paging half done"}));
        // A change left, so the panel has rows and its changes header.
        put_request(folder, "get-order.yml", "Get order", "http://127.0.0.1:9/orders/2", 2);
        start();
    }
};

TEST_F(RealInputGitStashView, ViewStashOpensThePickerOnItsStashes) {
    auto& w = *this->w;
    ASSERT_TRUE(w.click("collection-git-toggle-button"));
    ASSERT_TRUE(w.wait_for([&] {
        auto const& s = w.model().git.status;
        return s && !s->entries.empty() && w.bounds("git-stage-all-menu").has_value();
    })) << "no changes header";
    ASSERT_TRUE(w.click("git-stage-all-menu"));
    ASSERT_TRUE(w.wait_for([&] { return w.bounds("git-menu-stashes").has_value(); }));
    ASSERT_TRUE(w.click("git-menu-stashes"));
    ASSERT_TRUE(w.wait_for([&] { return w.bounds("git-picker-modal").has_value(); }))
        << "the picker did not open over the window";
    EXPECT_TRUE(w.wait_for([&] { return w.bounds("git-stash-rows").has_value(); })) << "no stash list";
    EXPECT_TRUE(w.wait_for([&] { return w.app.shows_text("Paging half done"); }))
        << "the stash is not listed";
    if (auto img = w.read_back()) RealWindow::save_png("real-input-git-stash-view", *img);
}

}  // namespace
}  // namespace real_input
