// The git panel's changes menu under a real pointer: "Discard Tracked
// Changes", "Restore All Changes" and "Trash Untracked Files" ask first
// while "Confirm before discarding" is on, as the shortcut beside them
// does; Cancel leaves the files as they were, the dialog's button does what
// the entry says. With the setting off they run at once.
#include "real_steps.h"
#include "support/git_fixture_repo.h"

namespace real_input {
namespace {

constexpr char kCommitted[] = "http://127.0.0.1:9/orders/1";
constexpr char kChanged[] = "http://127.0.0.1:9/orders/2";

class RealInputGitMenuDiscard : public RealInput {
protected:
    void SetUp() override {
        if (auto why = RealWindow::skip_reason(); !why.empty()) VELMOR_NO_WINDOW(why);
        put_orders_collection(root.path());
        ASSERT_TRUE(git_fixture::git(dir(), {"init", "-q", "-b", "main"}));
        ASSERT_TRUE(git_fixture::git(dir(), {"add", "-A"}));
        ASSERT_TRUE(git_fixture::git(dir(), {"commit", "-q", "-m", "Orders"}));
    }
    fs::path folder() { return root.path() / "user" / "orders-api"; }
    std::string dir() { return folder().string(); }
    bool changed() { return file_has_url(folder() / "get-order.yml", kChanged); }
    // A tracked change staged, or two new files, for the entry to act on.
    void make_change(bool untracked) {
        if (untracked) {
            put_request(folder(), "new-a.yml", "New A", "http://127.0.0.1:9/a", 3);
            put_request(folder(), "new-b.yml", "New B", "http://127.0.0.1:9/b", 4);
            return;
        }
        put_request(folder(), "get-order.yml", "Get order", kChanged, 2);
        ASSERT_TRUE(git_fixture::git(dir(), {"add", "get-order.yml"}));
    }
    bool still_there(bool untracked) {
        return untracked ? fs::exists(folder() / "new-a.yml") && fs::exists(folder() / "new-b.yml")
                         : changed();
    }
    bool gone(bool untracked) {
        return untracked ? !fs::exists(folder() / "new-a.yml") && !fs::exists(folder() / "new-b.yml")
                         : file_has_url(folder() / "get-order.yml", kCommitted);
    }
    std::size_t entries() {
        auto const& s = w->model().git.status;
        return s ? s->entries.size() : 0;
    }
    // The panel open with the changes read, and the menu entry pressed.
    bool press_entry(std::string const& id, std::size_t changes) {
        if (!w->model().git_panel_visible() && !w->click("collection-git-toggle-button")) return false;
        if (!w->wait_for([&] { return entries() == changes && w->bounds("git-stage-all-menu").has_value(); }))
            return false;
        if (!w->click("git-stage-all-menu")) return false;
        // An enabled entry has its pressable row.
        if (!w->wait_for([&] { return w->bounds(id + "-inner").has_value(); }, 5s)) return false;
        return w->click(id + "-inner");
    }
    bool asking() {
        return w->model().git.pending_confirmation.has_value() && w->bounds("git-confirm-modal").has_value();
    }
    void idle(std::chrono::milliseconds span) {
        (void)w->wait_for([] { return false; }, span);
    }
};

struct Entry {
    char const* id;
    bool untracked;
    std::size_t changes;
};
Entry const kEntries[] = {
    {"git-menu-discard-tracked", false, 1},
    {"git-menu-restore-all", false, 1},
    {"git-menu-trash-untracked", true, 2},
};

TEST_F(RealInputGitMenuDiscard, EachDiscardEntryAsksFirst) {
    for (auto const& e : kEntries) {
        SCOPED_TRACE(e.id);
        make_change(e.untracked);
        if (!w) start();
        ASSERT_TRUE(press_entry(e.id, e.changes)) << "the entry could not be pressed";
        ASSERT_TRUE(w->wait_for([&] { return asking(); }, 5s)) << "the entry discarded without asking";
        if (auto shot = w->read_back())
            RealWindow::save_png(std::string("real-input-") + e.id + "-asks", *shot);
        idle(300ms);
        EXPECT_TRUE(still_there(e.untracked)) << "the files changed while the question was open";

        // Cancel: nothing happens to the files.
        ASSERT_TRUE(w->click("git-confirm-cancel"));
        ASSERT_TRUE(w->wait_for([&] { return !asking(); }, 5s));
        idle(500ms);
        EXPECT_TRUE(still_there(e.untracked)) << "Cancel discarded";

        // Asked again and confirmed: the entry does what it says.
        ASSERT_TRUE(press_entry(e.id, e.changes));
        ASSERT_TRUE(w->wait_for([&] { return asking(); }, 5s));
        ASSERT_TRUE(w->click("git-confirm-ok"));
        EXPECT_TRUE(w->wait_for([&] { return gone(e.untracked) && entries() == 0; }, 20s))
            << "the confirmed discard did not reach the files";
    }
}

TEST_F(RealInputGitMenuDiscard, WithTheSettingOffTheEntryRunsAtOnce) {
    put_file(
        app::storage::root::settings_file(root.path()),
        "{" + app::storage::load_testing::header("velmor-settings") +
            R"(, "onboarding_done": true, "starter_collection_seeded": true, "git_confirm_discard": false})");
    make_change(false);
    start();
    ASSERT_TRUE(press_entry("git-menu-discard-tracked", 1));
    EXPECT_TRUE(w->wait_for([&] { return gone(false) && entries() == 0; }, 20s)) << "the discard did not run";
    EXPECT_FALSE(w->bounds("git-confirm-modal").has_value());
}

}  // namespace
}  // namespace real_input
