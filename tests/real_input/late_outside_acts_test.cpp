// A linked collection kept in git, under a real pointer and keyboard: a
// folder renamed in the sidebar while git checks out a branch that changes
// every file of it, the checkout landing in the instant before the save
// removes the old files; request files whose permissions git keeps (an
// executable one, a read-only one) edited and saved with Ctrl+S; files whose
// lines end as git checked them out (CR LF, no line feed at the end) edited
// and saved; and a folder renamed whose files keep their modes and texts at
// their new place.
#include <sys/stat.h>

#include <atomic>
#include <cstdlib>
#include <map>
#include <mutex>

#include "app/library/app_state.h"
#include "app/linked_watcher/linked_messages.h"
#include "app/storage/root/atomic_write.h"
#include "real_steps.h"
#include "support/git_fixture_repo.h"

namespace real_input {
namespace {

constexpr char kActsListUrl[] = "http://127.0.0.1:9/orders";
constexpr char kActsGetUrl[] = "http://127.0.0.1:9/orders/1";

std::string user_url(char c, std::string const& tail = "") {
    return std::string("http://127.0.0.1:9/users/") + c + tail;
}

class RealInputLateActs : public RealInput {
protected:
    void SetUp() override {
        if (auto why = RealWindow::skip_reason(); !why.empty()) VELMOR_NO_WINDOW(why);
    }
    void TearDown() override {
        app::storage::root::set_before_removal_hook({});
        app::storage::root::set_file_operation_hook({});
    }
    fs::path folder() { return root.path() / "user" / "orders-api"; }
    std::string dir() { return folder().string(); }
    std::string file(std::string const& name) { return journeys::file_text(folder() / name); }
    mode_t mode_of(std::string const& name) {
        struct stat st {};
        ::stat((folder() / name).c_str(), &st);
        return st.st_mode & 07777;
    }
    // "Orders API" with the folder "Users" of three requests, committed on
    // main, and a branch "other" that changes every file of the folder.
    void put_committed_with_users() {
        put_orders_collection(root.path());
        put_file(folder() / "users" / "folder.yml", "info:\n  name: Users\n");
        int seq = 1;
        for (char c : {'a', 'b', 'c'})
            put_request(folder() / "users", std::string(1, c) + ".yml", std::string("User ") + c, user_url(c),
                        seq++);
        ASSERT_TRUE(git_fixture::git(dir(), {"init", "-q", "-b", "main"}));
        ASSERT_TRUE(git_fixture::git(dir(), {"add", "-A"}));
        ASSERT_TRUE(git_fixture::git(dir(), {"commit", "-q", "-m", "Orders"}));
        ASSERT_TRUE(git_fixture::git(dir(), {"checkout", "-q", "-b", "other"}));
        seq = 1;
        put_file(folder() / "users" / "folder.yml", "info:\n  name: Users\n  seq: 1\n");
        for (char c : {'a', 'b', 'c'})
            put_request(folder() / "users", std::string(1, c) + ".yml", std::string("User ") + c,
                        user_url(c, "?branch=other"), seq++);
        ASSERT_TRUE(git_fixture::git(dir(), {"commit", "-q", "-am", "Users elsewhere"}));
        ASSERT_TRUE(git_fixture::git(dir(), {"checkout", "-q", "main"}));
    }
    std::string url_of(std::string const& name) {
        auto const* r = find_request(w->app, name);
        return r ? r->request.url : "";
    }
};

// The rename writes the folder under its new name and removes the old
// files; git's checkout lands after the save looked at them and before the
// first of them goes. Every file git wrote stays as git wrote it, the
// status line says so, and the window reads them again.
TEST_F(RealInputLateActs, AFolderRenamedWhileGitChecksOutKeepsEveryFileGitWrote) {
    put_committed_with_users();
    if (HasFatalFailure()) return;
    start();
    std::once_flag checked_out;
    bool checkout_ok = false;
    app::storage::root::set_before_removal_hook([&](fs::path const& path) {
        if (path.parent_path() != folder() / "users") return;
        std::call_once(checked_out, [&] {
            checkout_ok = git_fixture::git(dir(), {"checkout", "-q", "other"});
        });
    });
    ASSERT_FALSE(request_row(*w, "List orders").empty()) << "the collection is not open";
    std::string const users_id = "oc-folder-users";
    ASSERT_TRUE(w->click("folder-header-" + users_id, 3)) << "no Users folder in the sidebar";
    ASSERT_TRUE(w->click("folder-menu-rename")) << "no Rename in the folder menu";
    w->type("People");
    w->tap("Return");

    std::string kept_notice;
    EXPECT_TRUE(w->wait_for(
        [&] {
            if (w->model().status.text.starts_with("Kept ")) kept_notice = w->model().status.text;
            return fs::exists(folder() / "people" / "c.yml") && !kept_notice.empty();
        },
        30s))
        << "status: " << w->model().status.text;
    EXPECT_TRUE(checkout_ok) << "git could not check the branch out";
    EXPECT_NE(kept_notice.find("orders-api/users/a.yml"), std::string::npos) << kept_notice;
    for (char c : {'a', 'b', 'c'}) {
        auto const name = std::string("users/") + c + ".yml";
        EXPECT_TRUE(file_has_url(folder() / name, user_url(c, "?branch=other"))) << name << ":\n"
                                                                                 << file(name);
        EXPECT_TRUE(file_has_url(folder() / "people" / (std::string(1, c) + ".yml"), user_url(c)));
    }
    // git finds the branch's files where it wrote them: nothing deleted.
    auto const status = git_fixture::git_output(dir(), {"status", "--porcelain"}).value_or("?");
    EXPECT_EQ(status.find(" D "), std::string::npos) << status;
    EXPECT_EQ(status.find("users/"), std::string::npos) << status;
    EXPECT_EQ(status.find(".removing-"), std::string::npos) << status;
    // The window shows what git wrote as the outside change it is.
    EXPECT_TRUE(w->wait_for(
        [&] {
            auto const& c = w->model().profile.collection_list().at(0);
            for (auto const& item : c.items)
                if (auto const* f = item.folder(); f && f->id == users_id)
                    for (auto const& child : f->children)
                        if (auto const* r = child.request();
                            r && r->request.url == user_url('b', "?branch=other"))
                            return true;
            return false;
        },
        30s))
        << "the window never read the files git wrote";
    if (auto img = w->read_back()) RealWindow::save_png("real-input-rename-during-checkout", *img);
}

// Ctrl+S while a shell writes the request's file: the shell's write lands
// after the save looked at the file and before the save's text replaces it.
// What the shell wrote stays; a comment beside the request leaves nothing to
// ask, and the status line says the save did not write while the tab keeps
// the edit for the next Ctrl+S; a change of the request itself asks.
TEST_F(RealInputLateActs, CtrlSWhileAShellWritesTheFileKeepsTheShellsWrite) {
    put_orders_collection(root.path());
    ASSERT_TRUE(git_fixture::git(dir(), {"init", "-q", "-b", "main"}));
    ASSERT_TRUE(git_fixture::git(dir(), {"add", "-A"}));
    ASSERT_TRUE(git_fixture::git(dir(), {"commit", "-q", "-m", "Orders"}));
    autosave_off();
    // Run by the shell once the save's text for the file waits beside it.
    std::string shell_command;
    std::string shell_file;
    std::atomic<bool> shell_ran{false};
    std::mutex shell_mutex;  // guards shell_command and shell_file
    app::storage::root::set_file_operation_hook([&] {
        std::lock_guard lock(shell_mutex);
        if (shell_command.empty() || shell_ran) return;
        std::error_code ec;
        for (auto const& e : fs::directory_iterator(folder(), ec))
            if (e.path().filename().native().starts_with("." + shell_file + ".tmp-")) {
                shell_ran = std::system(shell_command.c_str()) == 0;
                return;
            }
    });
    auto save_during = [&](char const* name, std::string const& url, char const* file,
                           std::string const& command) {
        auto const row = request_row(*w, name);
        ASSERT_FALSE(row.empty());
        ASSERT_TRUE(w->click(row));
        ASSERT_TRUE(w->wait_for([&] { return w->model().active_tab().request.url == url; }));
        ASSERT_TRUE(retype_url(*w, url + "?mine=1"));
        {
            std::lock_guard lock(shell_mutex);
            shell_ran = false;
            shell_file = file;
            shell_command = "cd '" + dir() + "' && " + command;
        }
        w->tap("ctrl+s");
        ASSERT_TRUE(w->wait_for([&] { return shell_ran.load(); }, 30s)) << "the save never wrote " << file;
        std::lock_guard lock(shell_mutex);
        shell_command.clear();
    };

    // A comment appended in place, as a linter or an editor does.
    auto const before = file("get-order.yml");
    save_during("Get order", kActsGetUrl, "get-order.yml", "printf '# checked\\n' >> get-order.yml");
    if (HasFatalFailure()) return;
    EXPECT_TRUE(w->wait_for(
        [&] {
            auto const& text = w->model().status.text;
            return text.starts_with("Could not save request: ") &&
                   text.find("get-order.yml") != std::string::npos &&
                   text.ends_with(app::linked_watcher::kChangedAsSaved);
        },
        10s))
        << "status: " << w->model().status.text;
    if (auto img = w->read_back()) RealWindow::save_png("real-input-save-held-by-a-shell", *img);
    EXPECT_EQ(file("get-order.yml"), before + "# checked\n");
    EXPECT_EQ(w->model().active_tab().request.url, std::string(kActsGetUrl) + "?mine=1");
    // The next Ctrl+S writes the edit, and the shell's line stays.
    w->tap("ctrl+s");
    EXPECT_TRUE(w->wait_for(
        [&] { return file_has_url(folder() / "get-order.yml", std::string(kActsGetUrl) + "?mine=1"); }, 10s))
        << file("get-order.yml");
    EXPECT_NE(file("get-order.yml").find("# checked"), std::string::npos) << file("get-order.yml");

    // The request's URL changed, by a tool that renames its copy over the file.
    save_during("List orders", kActsListUrl, "list-orders.yml",
                "sed -i 's|/orders$|/orders?theirs=1|' list-orders.yml");
    if (HasFatalFailure()) return;
    EXPECT_TRUE(
        w->wait_for([&] { return w->model().status.text == app::linked_watcher::kModifiedExternally; }, 10s))
        << "status: " << w->model().status.text;
    EXPECT_TRUE(file_has_url(folder() / "list-orders.yml", std::string(kActsListUrl) + "?theirs=1"))
        << file("list-orders.yml");
    EXPECT_EQ(w->model().active_tab().request.url, std::string(kActsListUrl) + "?mine=1");
    if (auto img = w->read_back()) RealWindow::save_png("real-input-save-asks-after-a-shell", *img);
}

// An executable request file (as git keeps it, 100755) stays executable
// through a save of an edit; a read-only one is not written over: the
// status line names it, the tab keeps the edit, and once the file may be
// written the next Ctrl+S writes it.
TEST_F(RealInputLateActs, ASavedFileKeepsItsModeAndAReadOnlyOneIsNotWrittenOver) {
    put_orders_collection(root.path());
    ASSERT_EQ(::chmod((folder() / "get-order.yml").c_str(), 0755), 0);
    ASSERT_TRUE(git_fixture::git(dir(), {"init", "-q", "-b", "main"}));
    ASSERT_TRUE(git_fixture::git(dir(), {"add", "-A"}));
    ASSERT_TRUE(git_fixture::git(dir(), {"commit", "-q", "-m", "Orders"}));
    autosave_off();

    auto const get_row = request_row(*w, "Get order");
    ASSERT_FALSE(get_row.empty());
    ASSERT_TRUE(w->click(get_row));
    ASSERT_TRUE(w->wait_for([&] { return w->model().active_tab().request.url == kActsGetUrl; }));
    auto const edited = std::string(kActsGetUrl) + "?mode=kept";
    ASSERT_TRUE(retype_url(*w, edited));
    w->tap("ctrl+s");
    ASSERT_TRUE(w->wait_for([&] { return file_has_url(folder() / "get-order.yml", edited); }, 30s))
        << file("get-order.yml");
    EXPECT_EQ(mode_of("get-order.yml"), 0755u);
    auto const summary = git_fixture::git_output(dir(), {"diff", "--summary"}).value_or("?");
    EXPECT_EQ(summary.find("mode change"), std::string::npos) << summary;
    EXPECT_NE(git_fixture::git_output(dir(), {"diff", "--stat"}).value_or("").find("get-order.yml"),
              std::string::npos);

    // Made read-only beside the window.
    ASSERT_EQ(::chmod((folder() / "list-orders.yml").c_str(), 0444), 0);
    auto const before = file("list-orders.yml");
    ASSERT_TRUE(click_list_orders(*w));
    auto const typed = std::string(kActsListUrl) + "?read=only";
    ASSERT_TRUE(retype_url(*w, typed));
    w->tap("ctrl+s");
    EXPECT_TRUE(w->wait_for(
        [&] {
            auto const& text = w->model().status.text;
            return text.starts_with("Could not save: ") &&
                   text.find("list-orders.yml") != std::string::npos &&
                   text.find(app::storage::root::kReadOnlyFile) != std::string::npos;
        },
        10s))
        << "status: " << w->model().status.text;
    if (auto img = w->read_back()) RealWindow::save_png("real-input-save-read-only", *img);
    EXPECT_EQ(file("list-orders.yml"), before);
    EXPECT_EQ(mode_of("list-orders.yml"), 0444u);
    EXPECT_EQ(w->model().active_tab().request.url, typed);
    // The edit waits in the collection for the next save.
    EXPECT_EQ(url_of("List orders"), typed);

    ASSERT_EQ(::chmod((folder() / "list-orders.yml").c_str(), 0644), 0);
    w->tap("ctrl+s");
    EXPECT_TRUE(w->wait_for([&] { return file_has_url(folder() / "list-orders.yml", typed); }, 10s))
        << file("list-orders.yml");
    EXPECT_EQ(mode_of("list-orders.yml"), 0644u);
}

// Each request edited in its tab and saved with Ctrl+S, its file's lines
// ending as git left them: CR LF as committed, CR LF that git writes for
// `eol=crlf`, and a last line without a line feed. Git sees the URL line
// change and nothing else, the other lines keep their bytes, and a plain
// folder beside them gets no folder file.
TEST_F(RealInputLateActs, AnEditKeepsTheLineEndsGitCheckedOut) {
    put_orders_collection(root.path());
    put_request(folder(), "find-order.yml", "Find order", "http://127.0.0.1:9/orders/find", 3);
    put_file(folder() / ".gitattributes", "find-order.yml eol=crlf\n");
    put_request(folder() / "archive", "old-order.yml", "Old order", "http://127.0.0.1:9/orders/old", 1);
    put_file(folder() / "list-orders.yml", with_crlf(file("list-orders.yml")));
    auto no_end = file("get-order.yml");
    no_end.pop_back();
    put_file(folder() / "get-order.yml", no_end);
    ASSERT_TRUE(git_fixture::git(dir(), {"init", "-q", "-b", "main"}));
    ASSERT_TRUE(git_fixture::git(dir(), {"add", "-A"}));
    ASSERT_TRUE(git_fixture::git(dir(), {"commit", "-q", "-m", "Orders"}));
    fs::remove(folder() / "find-order.yml");
    ASSERT_TRUE(git_fixture::git(dir(), {"checkout", "-q", "--", "find-order.yml"}));
    ASSERT_NE(file("find-order.yml").find("GET\r\n"), std::string::npos) << "git checked out LF";
    ASSERT_EQ(git_fixture::git_output(dir(), {"status", "--porcelain"}).value_or("?"), "");
    autosave_off();

    struct Case {
        char const* name;
        char const* file;
        std::string url;
    } const cases[] = {
        {"List orders", "list-orders.yml", kActsListUrl},
        {"Get order", "get-order.yml", kActsGetUrl},
        {"Find order", "find-order.yml", "http://127.0.0.1:9/orders/find"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.file);
        auto expected = file(c.file);
        auto const typed = c.url + "/ends-kept";
        expected.replace(expected.find(c.url), c.url.size(), typed);
        auto const row = request_row(*w, c.name);
        ASSERT_FALSE(row.empty());
        ASSERT_TRUE(w->click(row));
        ASSERT_TRUE(w->wait_for([&] { return w->model().active_tab().request.url == c.url; }));
        ASSERT_TRUE(retype_url(*w, typed));
        w->tap("ctrl+s");
        ASSERT_TRUE(w->wait_for([&] { return file(c.file).find(typed) != std::string::npos; }, 30s))
            << file(c.file);
        EXPECT_EQ(file(c.file), expected);
        EXPECT_EQ(git_fixture::git_output(dir(), {"diff", "--numstat", "--", c.file}).value_or("?"),
                  std::string("1\t1\t") + c.file + "\n");
    }
    if (auto img = w->read_back()) RealWindow::save_png("real-input-line-ends-kept", *img);
    EXPECT_EQ(git_fixture::git_output(dir(), {"status", "--porcelain"}).value_or("?"),
              " M find-order.yml\n M get-order.yml\n M list-orders.yml\n");
}

// A folder renamed in the sidebar moves its files: each keeps its mode at
// its new path (an executable one as git keeps it, an owner-only one) and
// its text, so git sees whole renames with no mode change, and the folder
// file changes by its name alone.
TEST_F(RealInputLateActs, AFolderRenamedKeepsTheModeAndTextOfEveryFileItMoves) {
    put_committed_with_users();
    if (HasFatalFailure()) return;
    struct Moved {
        char const* file;
        mode_t mode;
    };
    Moved const files[] = {{"a.yml", 0755}, {"b.yml", 0600}, {"c.yml", 0644}, {"folder.yml", 0640}};
    for (auto const& f : files)
        ASSERT_EQ(::chmod((folder() / "users" / f.file).c_str(), f.mode), 0) << f.file;
    ASSERT_TRUE(git_fixture::git(dir(), {"commit", "-q", "-am", "Modes"}));
    std::map<std::string, std::string> before;
    for (char c : {'a', 'b', 'c'}) before[std::string(1, c)] = file(std::string("users/") + c + ".yml");
    start();
    ASSERT_FALSE(request_row(*w, "List orders").empty()) << "the collection is not open";
    ASSERT_TRUE(w->click("folder-header-oc-folder-users", 3)) << "no Users folder in the sidebar";
    ASSERT_TRUE(w->click("folder-menu-rename")) << "no Rename in the folder menu";
    w->type("People");
    w->tap("Return");
    EXPECT_TRUE(w->wait_for(
        [&] {
            return fs::exists(folder() / "people" / "folder.yml") &&
                   !fs::exists(folder() / "users" / "a.yml");
        },
        30s))
        << "status: " << w->model().status.text;
    for (auto const& f : files) EXPECT_EQ(mode_of(std::string("people/") + f.file), f.mode) << f.file;
    for (auto const& [stem, text] : before) EXPECT_EQ(file("people/" + stem + ".yml"), text) << stem;
    EXPECT_EQ(file("people/folder.yml"), "info:\n  name: People\n");
    ASSERT_TRUE(git_fixture::git(dir(), {"add", "-A"}));
    auto const summary =
        git_fixture::git_output(dir(), {"diff", "--cached", "-M", "--summary"}).value_or("?");
    EXPECT_EQ(summary.find("mode change"), std::string::npos) << summary;
    for (char c : {'a', 'b', 'c'})
        EXPECT_NE(summary.find(std::string(" rename {users => people}/") + c + ".yml (100%)"),
                  std::string::npos)
            << summary;
    if (auto img = w->read_back()) RealWindow::save_png("real-input-rename-keeps-modes", *img);
}

}  // namespace
}  // namespace real_input
