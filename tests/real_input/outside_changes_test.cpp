// Files of a linked collection changed while the window runs, under a real
// pointer and keyboard, in a session that did not move the collection (it
// was in its folder at the start): another program's change shows in the
// window and is never written over by a save of another request, and the
// panel's own git operations leave the tab on what git wrote, so typing a
// moment later never brings the old text back.
#include <cstdlib>

#include "app/linked_watcher/linked_messages.h"
#include "real_steps.h"
#include "support/git_fixture_repo.h"

namespace real_input {
namespace {

constexpr char kListUrl[] = "http://127.0.0.1:9/orders";
constexpr char kGetUrl[] = "http://127.0.0.1:9/orders/1";

class RealInputOutsideChanges : public RealInput {
protected:
    void SetUp() override {
        if (auto why = RealWindow::skip_reason(); !why.empty()) VELMOR_NO_WINDOW(why);
    }
    fs::path folder() { return root.path() / "user" / "orders-api"; }
    std::string file(std::string const& name) { return journeys::file_text(folder() / name); }
    bool file_has(std::string const& name, std::string const& url) {
        return file(name).find("url: " + url + "\n") != std::string::npos;
    }
    // The collection committed in a repository of its own folder.
    void put_committed() {
        put_orders_collection(root.path());
        auto const dir = folder().string();
        ASSERT_TRUE(git_fixture::git(dir, {"init", "-q", "-b", "main"}));
        ASSERT_TRUE(git_fixture::git(dir, {"add", "-A"}));
        ASSERT_TRUE(git_fixture::git(dir, {"commit", "-q", "-m", "Orders"}));
    }
    bool shell(std::string const& command) {
        return std::system(("cd '" + folder().string() + "' && " + command).c_str()) == 0;
    }
    // A click on the request's row, and its tab shows it.
    void open(std::string const& name, std::string const& url) {
        auto const row = request_row(*w, name);
        ASSERT_FALSE(row.empty()) << "the row of " << name << " is not drawn";
        w->click(row);
        ASSERT_TRUE(w->wait_for([&] { return w->model().active_tab().request.url == url; }))
            << name << " shows " << w->model().active_tab().request.url;
    }
    std::string url_of(std::string const& name) {
        auto const* r = find_request(w->app, name);
        return r ? r->request.url : "";
    }
    // Nothing pressed for a while: the window only turns its loop.
    void idle(std::chrono::milliseconds span) {
        (void)w->wait_for([] { return false; }, span);
    }
    // A click at the end of the URL field, End, and the text typed there.
    bool type_at_url_end(std::string const& tail) {
        auto const method = w->bounds("method-selector");
        auto const send = w->bounds("send-button");
        if (!method || !send) return false;
        auto const before = w->model().active_tab().request.url;
        w->click_at({(method->right() + send->left()) / 2, method->origin.y + method->size.height / 2});
        w->tap("End");
        w->type(tail);
        return w->wait_for([&] { return w->model().active_tab().request.url == before + tail; }, 5s);
    }
    // A committed collection whose "List orders" is edited to the URL and
    // saved by autosave, with the git panel open on the change.
    void edited_in_git_panel(std::string const& url) {
        put_committed();
        start();
        open("List orders", kListUrl);
        ASSERT_TRUE(retype_url(*w, url));
        ASSERT_TRUE(w->wait_for([&] { return file_has("list-orders.yml", url); }, 30s))
            << file("list-orders.yml");
        ASSERT_TRUE(w->click("collection-git-toggle-button"));
        ASSERT_TRUE(w->wait_for([&] {
            auto const& s = w->model().git.status;
            return s && s->entries.size() == 1 && w->bounds("git-entry-0").has_value() &&
                   w->bounds("git-stage-all-menu").has_value();
        })) << "the changed file is not listed";
    }
    // Typed 300 ms after the operation ended: the edit is made to what git
    // left, and autosave never writes the text the operation took away.
    void type_after(std::string const& taken_away) {
        idle(300ms);
        ASSERT_TRUE(type_at_url_end("?typed=1"));
        EXPECT_EQ(w->model().active_tab().request.url, std::string(kListUrl) + "?typed=1");
        EXPECT_TRUE(
            w->wait_for([&] { return file_has("list-orders.yml", std::string(kListUrl) + "?typed=1"); }, 30s))
            << file("list-orders.yml");
        idle(2s);
        EXPECT_EQ(file("list-orders.yml").find(taken_away), std::string::npos) << file("list-orders.yml");
        EXPECT_FALSE(w->bounds("disk-conflict-modal")) << "the app's own change asked as a change on disk";
    }
};

// Three other writers of "Get order" in turn while the window sits idle:
// sed's rename into place, an editor's rewrite in place, and a checkout from
// a shell. After each, "List orders" is edited and saved with Ctrl+S.
TEST_F(RealInputOutsideChanges, AFileChangedBesideTheIdleWindowIsShownAndNeverWrittenOver) {
    struct Case {
        char const* what;
        std::string command;
        std::string new_url;
    };
    std::vector<Case> const cases = {
        {"sed -i", "sed -i 's|orders/1$|orders/1?by=sed|' get-order.yml", std::string(kGetUrl) + "?by=sed"},
        {"an editor's rewrite in place",
         "printf 'info:\\n  name: Get order\\n  type: http\\n  seq: 2\\nhttp:\\n  method: GET\\n  url: "
         "http://127.0.0.1:9/orders/1?by=editor\\n' > get-order.yml",
         std::string(kGetUrl) + "?by=editor"},
        {"git checkout from a shell", "git checkout -q -- get-order.yml", kGetUrl},
    };
    put_committed();
    autosave_off();
    open("List orders", kListUrl);
    int page = 1;
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        idle(1500ms);
        ASSERT_TRUE(shell(c.command));
        ASSERT_TRUE(file_has("get-order.yml", c.new_url)) << file("get-order.yml");
        idle(1500ms);
        EXPECT_TRUE(w->wait_for([&] { return url_of("Get order") == c.new_url; }, 30s))
            << "the window still has " << url_of("Get order") << "; status: " << w->model().status.text;
        // Told as the collection's change: the open request did not change.
        EXPECT_EQ(w->model().status.text, app::linked_watcher::kCollectionUpdated);

        auto const list_url = std::string(kListUrl) + "?page=" + std::to_string(++page);
        ASSERT_TRUE(retype_url(*w, list_url));
        w->tap("ctrl+s");
        ASSERT_TRUE(w->wait_for([&] { return file_has("list-orders.yml", list_url); }, 30s))
            << file("list-orders.yml");
        EXPECT_FALSE(w->wait_for([&] { return !file_has("get-order.yml", c.new_url); }, 3s))
            << "the save wrote over the other program's change:\n"
            << file("get-order.yml");
        EXPECT_FALSE(w->bounds("disk-conflict-modal")) << "a conflict for a request nobody edited twice";
    }
    open("Get order", kGetUrl);
    if (auto img = w->read_back()) RealWindow::save_png("real-input-outside-change", *img);
}

// Discard Changes on the request's row in the git panel, then keys typed
// into its tab 300 ms later.
TEST_F(RealInputOutsideChanges, DiscardOnARowThenTypingNeverBringsTheDiscardedTextBack) {
    edited_in_git_panel(std::string(kListUrl) + "?discard=me");
    if (HasFatalFailure()) return;
    ASSERT_TRUE(w->click("git-entry-0", 3));
    ASSERT_TRUE(w->wait_for([&] { return w->bounds("git-entry-menu-revert").has_value(); }, 5s))
        << "no row menu";
    ASSERT_TRUE(w->click("git-entry-menu-revert"));
    // Asked first, where the settings say so.
    ASSERT_TRUE(w->wait_for(
        [&] { return w->bounds("git-confirm-ok").has_value() || file_has("list-orders.yml", kListUrl); },
        30s))
        << file("list-orders.yml");
    if (w->bounds("git-confirm-ok")) {
        ASSERT_TRUE(w->click("git-confirm-ok"));
    }
    ASSERT_TRUE(w->wait_for([&] { return file_has("list-orders.yml", kListUrl); }, 30s))
        << file("list-orders.yml");
    ASSERT_TRUE(w->wait_for([&] { return !w->model().git.busy_label; }, 30s));
    EXPECT_EQ(w->model().active_tab().request.url, kListUrl);
    type_after("discard=me");
    if (auto img = w->read_back()) RealWindow::save_png("real-input-discard-then-type", *img);
}

// Stage All's menu, Stash All, a message and Enter: the stash is made, the
// dialog closes and the tab shows the text the stash reverted to.
TEST_F(RealInputOutsideChanges, StashAllClosesItsDialogAndTheTabShowsTheRevertedText) {
    edited_in_git_panel(std::string(kListUrl) + "?stash=me");
    if (HasFatalFailure()) return;
    ASSERT_TRUE(w->click("git-stage-all-menu"));
    ASSERT_TRUE(w->wait_for([&] { return w->bounds("git-menu-stash").has_value(); }, 5s)) << "no Stash All";
    ASSERT_TRUE(w->click("git-menu-stash"));
    ASSERT_TRUE(w->wait_for([&] { return w->bounds("git-stash-modal").has_value(); }, 5s))
        << "no stash dialog";
    w->type("wip");
    if (auto img = w->read_back()) RealWindow::save_png("real-input-stash-dialog", *img);
    w->tap("Return");

    EXPECT_TRUE(w->wait_for([&] { return !w->bounds("git-stash-modal").has_value(); }, 30s))
        << "the stash dialog stayed open";
    ASSERT_TRUE(w->wait_for([&] { return file_has("list-orders.yml", kListUrl); }, 30s))
        << file("list-orders.yml");
    EXPECT_NE(git_fixture::git_output(folder().string(), {"stash", "list"}).value_or("").find("wip"),
              std::string::npos);
    EXPECT_TRUE(w->wait_for([&] { return w->model().active_tab().request.url == kListUrl; }, 5s))
        << "the tab still shows " << w->model().active_tab().request.url;
    if (auto img = w->read_back()) RealWindow::save_png("real-input-stash-closed", *img);
    type_after("stash=me");
}

}  // namespace
}  // namespace real_input
