// Git run from a shell beside the window while a request of the linked
// collection is open with an edit not yet saved: a checkout of another
// branch, a hard reset and a pull each change the request's file. The
// window asks which to keep, the tab keeps the edit, the file keeps what git
// wrote while the question is open, and Reload Disk Version shows it.
#include <sys/stat.h>

#include <cstdlib>

#include "app/library/app_state.h"
#include "real_steps.h"
#include "support/git_fixture_repo.h"

namespace real_input {
namespace {

// The three cases build on this prefix: "List orders" has it as it stands, "Get order" adds "/1"
// and "Find order" adds "/find". The tests open, edit and rename requests but send none, so
// nothing has to answer at this address.
constexpr char kBase[] = "http://127.0.0.1:9/orders";

// SetUp makes neither a repository nor a window. Each test lays down its own files and history
// first, so that the window meets a finished repository when it opens.
class RealInputGitShell : public RealInput {
protected:
    void SetUp() override {
        if (auto why = RealWindow::skip_reason(); !why.empty()) VELMOR_NO_WINDOW(why);
    }
    fs::path folder() { return root.path() / "user" / "orders-api"; }
    std::string dir() { return folder().string(); }
    std::string file(std::string const& name) { return journeys::file_text(folder() / name); }
    // True only if both the cd and the command exit with 0. The path stands in single quotes, so
    // it must not hold one itself.
    bool shell(std::string const& command) {
        return std::system(("cd '" + dir() + "' && " + command).c_str()) == 0;
    }
    // The condition is never true, so the wait lasts the whole span. It gives an unwanted write
    // time to happen before a check that nothing changed.
    void idle(std::chrono::milliseconds span) {
        (void)w->wait_for([] { return false; }, span);
    }
    std::string url_of(std::string const& name) {
        auto const* r = find_request(w->app, name);
        return r ? r->request.url : "";
    }
    bool modal() { return w->bounds("disk-conflict-modal").has_value(); }
    // "add -A" takes in new files as well as changed ones. A failed ASSERT ends only this helper:
    // the test is marked failed, but its caller runs on.
    void commit(std::string const& message) {
        ASSERT_TRUE(git_fixture::git(dir(), {"add", "-A"}));
        ASSERT_TRUE(git_fixture::git(dir(), {"commit", "-q", "-m", message}));
    }
};

TEST_F(RealInputGitShell, AnUnsavedEditMetByGitIsKeptAndAskedAbout) {
    // The url is what the request holds before git runs, and git_url is what the command leaves in
    // the file. An empty command stands for the pull, whose source path is not known until the
    // clone is made below.
    struct Case {
        char const* name;
        char const* file;
        std::string url;
        std::string command;
        std::string git_url;
    };
    // The order matters, since each case starts where the last one left the repository: main, then
    // "other", then "other" reset to the tip of "third", then a pull on top of that. A case moved
    // or left out changes what the next command finds.
    std::vector<Case> const cases = {
        {"List orders", "list-orders.yml", kBase, "git checkout -q other", std::string(kBase) + "?on=other"},
        {"Get order", "get-order.yml", std::string(kBase) + "/1", "git reset -q --hard third",
         std::string(kBase) + "/1?on=third"},
        {"Find order", "find-order.yml", std::string(kBase) + "/find", "",
         std::string(kBase) + "/find?on=upstream"},
    };
    put_orders_collection(root.path());
    // Written before the first commit, so every branch made from it has the file.
    put_request(folder(), "find-order.yml", "Find order", std::string(kBase) + "/find", 3);
    ASSERT_TRUE(git_fixture::git(dir(), {"init", "-q", "-b", "main"}));
    commit("Orders");
    // The history is one straight line: main, other, third, then the clone's commit, each changing
    // one request. Every command therefore moves forward by the change its own case looks for, and
    // the pull can fast-forward.
    ASSERT_TRUE(git_fixture::git(dir(), {"checkout", "-q", "-b", "other"}));
    put_request(folder(), "list-orders.yml", "List orders", cases[0].git_url, 1);
    commit("Other");
    ASSERT_TRUE(git_fixture::git(dir(), {"checkout", "-q", "-b", "third"}));
    put_request(folder(), "get-order.yml", "Get order", cases[1].git_url, 2);
    commit("Third");
    auto const upstream = (root.path() / "upstream").string();
    // The last commit is made in a clone, so the pull has something to fetch that the linked
    // repository does not have yet.
    ASSERT_TRUE(git_fixture::git(root.path().string(), {"clone", "-q", "-b", "third", dir(), upstream}));
    put_request(upstream, "find-order.yml", "Find order", cases[2].git_url, 3);
    ASSERT_TRUE(git_fixture::git(upstream, {"commit", "-q", "-am", "Upstream"}));
    ASSERT_TRUE(git_fixture::git(dir(), {"checkout", "-q", "main"}));
    // The edit has to stay in the tab alone. Saved to the file, it would be a local change in
    // git's way.
    autosave_off();

    for (auto const& c : cases) {
        SCOPED_TRACE(c.file);
        auto const row = request_row(*w, c.name);
        ASSERT_FALSE(row.empty());
        ASSERT_TRUE(w->click(row));
        ASSERT_TRUE(w->wait_for([&] { return w->model().active_tab().request.url == c.url; }))
            << w->model().active_tab().request.url;
        // For "Get order" this is ".../orders/1/typed", unlike both ".../orders/1" and
        // ".../orders/1?on=third", so the URL in the tab tells which version it shows.
        auto const typed = c.url + "/typed";
        ASSERT_TRUE(retype_url(*w, typed));
        // Leaves time for a stray save to show itself before git runs: with the edit in
        // list-orders.yml, the checkout would refuse to overwrite it and shell() would return
        // false.
        idle(1500ms);
        auto const command = c.command.empty() ? "git pull -q --ff-only '" + upstream + "' third" : c.command;
        ASSERT_TRUE(shell(command + " 2>&1"));
        // Read as soon as git is done, as the text that the later checks hold the file to. The
        // next line makes sure that the command really brought the case's URL.
        auto const git_text = file(c.file);
        ASSERT_NE(git_text.find(c.git_url), std::string::npos) << git_text;
        EXPECT_TRUE(w->wait_for([&] { return modal(); }, 30s))
            << "not asked; status: " << w->model().status.text;
        EXPECT_EQ(w->model().active_tab().request.url, typed);
        idle(2s);
        EXPECT_EQ(file(c.file), git_text) << "written over what git wrote";
        EXPECT_EQ(w->model().active_tab().request.url, typed);
        if (auto img = w->read_back())
            RealWindow::save_png(std::string("real-input-git-shell-") + c.file, *img);
        ASSERT_TRUE(w->click("disk-conflict-reload"));
        EXPECT_TRUE(w->wait_for([&] { return w->model().active_tab().request.url == c.git_url; }, 10s))
            << w->model().active_tab().request.url;
        EXPECT_FALSE(modal());
        // Taking the disk version must not write the file again, not even in another layout, so
        // the text is compared once more after a pause.
        idle(1500ms);
        EXPECT_EQ(file(c.file), git_text);
    }
    // A git call that fails gives "?", which cannot pass for the empty output of an unchanged work
    // tree.
    EXPECT_EQ(git_fixture::git_output(dir(), {"status", "--porcelain"}).value_or("?"), "");
}

// Files written by hand in the ways people write them, committed; the
// window opens each request, shows the git panel and quits; a restart
// does the same. Git finds nothing changed.
TEST_F(RealInputGitShell, OpeningEveryRequestAndRestartingChangesNoFile) {
    put_orders_collection(root.path());
    put_file(folder() / "opencollection.yml",
             "opencollection: 1.0.0\n# the shop\ninfo:\n  name: 'Orders API'\nrequest:\n  auth: inherit\n"
             "  headers:\n    - name: X-Shop\n      value: \"1\"\nx-owner: team   # ours\n");
    // Comments, a flow mapping, a disabled parameter and an extra key: writing the file out afresh
    // could easily lose or reorder some of these, and git would show it.
    put_file(folder() / "list-orders.yml",
             "---\n# kept by hand\ninfo:\n  name: List orders\n  type: http\n  seq: 1\n\nhttp:\n"
             "  method: GET   # read only\n  url: \"http://127.0.0.1:9/orders?status=open\"\n  params:\n"
             "    - name: status\n      value: open\n      type: query\n    # paging\n"
             "    - name: limit\n      value: \"50\"\n      type: query\n      disabled: true\n"
             "  headers:\n    - {name: Accept, value: application/json}\n  auth: inherit\n"
             "  body:\n    type: json\n    data: |-\n      {\"a\": 1}\n\nsettings:\n  timeout: 5000\n"
             "  retries: 3   # not ours\n\ndocs: |\n  Lists orders.\n");
    // This file ends its lines with CR LF throughout, so a change of line endings would count as
    // well.
    put_file(
        folder() / "get-order.yml",
        "info:\r\n  name: Get order\r\n  type: http\r\n  seq: 2\r\nhttp:\r\n  method: GET\r\n"
        "  url: http://127.0.0.1:9/orders/1\r\n  auth:\r\n    type: bearer\r\n    token: \"{{token}}\"\r\n");
    put_file(folder() / "users" / "folder.yml", "info:\n  name: Users\n  type: folder\n  seq: 3\n");
    put_file(folder() / "users" / "list-users.yml",
             "info:\n  name: List users\n  type: http\n  seq: 1\nhttp:\n  method: POST\n"
             "  url: http://127.0.0.1:9/users\n  body:\n    type: form-urlencoded\n    data:\n"
             "      - name: a\n        value: b\nruntime:\n  scripts:\n    - type: before-request\n"
             "      code: |-\n        bru.setVar(\"x\", 1);\n");
    put_file(folder() / "environments" / "dev.yml",
             "name: dev\nvariables:\n  - name: token\n    value: abc\n  - name: base\n    value: "
             "http://127.0.0.1:9\n    enabled: false\n");
    ASSERT_TRUE(git_fixture::git(dir(), {"init", "-q", "-b", "main"}));
    commit("Orders");
    // The files are not written again between the runs, so the second one opens what the first
    // left behind.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        start();
        ASSERT_FALSE(request_row(*w, "List orders").empty());
        // Kept open over a restart.
        if (!w->centre("collection-item-main-" + find_request(w->app, "List users")->id)) {
            ASSERT_TRUE(w->click("folder-header-oc-folder-users")) << "no Users folder";
        }
        for (auto const* name : {"List orders", "Get order", "List users"}) {
            ASSERT_FALSE(request_row(*w, name).empty()) << name;
            ASSERT_TRUE(w->click(request_row(*w, name))) << name;
            idle(500ms);
        }
        ASSERT_TRUE(w->click("collection-git-toggle-button"));
        EXPECT_TRUE(w->wait_for([&] { return w->model().git.status.has_value(); }, 30s));
        idle(1500ms);
        if (auto img = w->read_back()) RealWindow::save_png("real-input-git-untouched", *img);
        EXPECT_EQ(git_fixture::git_output(dir(), {"status", "--porcelain"}).value_or("?"), "");
        ASSERT_TRUE(quit_by_keys());
        // Checked again after quitting, as closing the window is one more moment at which files
        // could be written.
        EXPECT_EQ(git_fixture::git_output(dir(), {"status", "--porcelain"}).value_or("?"), "");
    }
}

// A request and a folder renamed in the sidebar, their files ending lines
// with CR LF and the request's executable as git keeps it: git sees each
// file moved (the folder file and the renamed request changed by their name
// line alone), with no mode change.
TEST_F(RealInputGitShell, ARenameInTheSidebarIsARenameToGit) {
    put_orders_collection(root.path());
    put_file(folder() / "get-order.yml", with_crlf(file("get-order.yml")));
    put_file(folder() / "users" / "folder.yml",
             with_crlf("info:\n  name: Users\n  type: folder\n  seq: 3\n"));
    put_file(folder() / "users" / "list-users.yml",
             with_crlf("info:\n  name: List users\n  type: http\n  seq: 1\nhttp:\n  method: GET\n"
                       "  url: http://127.0.0.1:9/users\n"));
    // Git records the executable bit. A rename that wrote a new file with default permissions
    // would show up as a mode change.
    ASSERT_EQ(::chmod((folder() / "get-order.yml").c_str(), 0755), 0);
    ASSERT_EQ(::chmod((folder() / "users" / "list-users.yml").c_str(), 0755), 0);
    ASSERT_TRUE(git_fixture::git(dir(), {"init", "-q", "-b", "main"}));
    commit("Orders");
    start();
    auto const row = request_row(*w, "Get order");
    ASSERT_FALSE(row.empty());
    ASSERT_TRUE(w->click(row, 3));
    ASSERT_TRUE(w->click("request-menu-rename"));
    w->tap("ctrl+a");
    w->type("Fetch order");
    w->tap("Return");
    ASSERT_TRUE(w->click("folder-header-oc-folder-users", 3)) << "no Users folder";
    ASSERT_TRUE(w->click("folder-menu-rename"));
    w->type("People");
    w->tap("Return");
    // Waits for the files and not the sidebar: the new folder file must be there and the old one
    // gone, or git would see a copy or half a move.
    ASSERT_TRUE(w->wait_for(
        [&] {
            return fs::exists(folder() / "people" / "folder.yml") &&
                   !fs::exists(folder() / "users" / "folder.yml");
        },
        30s))
        << w->model().status.text
        << git_fixture::git_output(dir(), {"status", "--porcelain", "-uall"}).value_or("?");
    idle(2s);
    if (auto img = w->read_back()) RealWindow::save_png("real-input-git-renames", *img);
    // Staged so that -M can pair each removed path with its new one; an untracked file would not
    // be in the diff at all.
    ASSERT_TRUE(git_fixture::git(dir(), {"add", "-A"}));
    auto const summary =
        git_fixture::git_output(dir(), {"diff", "--cached", "-M", "--summary"}).value_or("?");
    EXPECT_EQ(summary.find("mode change"), std::string::npos) << summary;
    // 100% means that the request inside the folder moved byte for byte. The folder file's
    // percentage is left open, because its name line changes.
    EXPECT_NE(summary.find(" rename {users => people}/list-users.yml (100%)"), std::string::npos) << summary;
    EXPECT_NE(summary.find(" rename {users => people}/folder.yml ("), std::string::npos) << summary;
    // The columns are lines added, lines removed and path. The renamed request keeps its file
    // get-order.yml and changes one line. Lost CR LF endings would count every line, giving 4 and
    // 4 for the four-line folder.yml instead of 1 and 1.
    EXPECT_EQ(
        git_fixture::git_output(dir(), {"diff", "--cached", "-M", "--numstat"}).value_or("?"),
        "1\t1\tget-order.yml\n1\t1\t{users => people}/folder.yml\n0\t0\t{users => people}/list-users.yml\n");
}

}  // namespace
}  // namespace real_input
