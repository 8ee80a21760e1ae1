// A request of a linked collection in git that inherits the collection's
// bearer token: one letter typed into its URL and Ctrl+S change the URL line
// and nothing else, and once the collection's token is changed in its file
// beside the window, Send carries the new one to the server. An imported
// folder that gives no auth under a collection's token goes on giving none
// after a restart.
#include <cstdio>
#include <mutex>

#include "domain/collection/tree.h"
#include "send_steps.h"
#include "support/git_fixture_repo.h"

namespace real_input {
namespace {

// Answers every path and keeps the Authorization header of the last request.
class AuthorizationServer : public journeys::LoopbackServer {
public:
    AuthorizationServer() {
        http.Get(".*", [this](httplib::Request const& req, httplib::Response& res) {
            std::lock_guard lock(mutex);
            ++received;
            authorization = req.get_header_value("Authorization");
            res.set_content(R"({"ok": true})", "application/json");
        });
        start();
    }
    ~AuthorizationServer() { stop(); }
    std::string last_authorization() {
        std::lock_guard lock(mutex);
        return authorization;
    }
    std::mutex mutex;  // guards received and authorization
    int received = 0;
    std::string authorization;
};

std::string run(fs::path const& folder, std::string const& command) {
    std::string out;
    if (FILE* p = ::popen(("cd '" + folder.string() + "' && " + command).c_str(), "r")) {
        char buf[512];
        while (auto n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
        ::pclose(p);
    }
    return out;
}

class RealInputInheritedAuth : public RealInput {
protected:
    void SetUp() override {
        if (auto why = RealWindow::skip_reason(); !why.empty()) VELMOR_NO_WINDOW(why);
        put_file(folder() / "opencollection.yml",
                 "info:\n  name: Orders API\nrequest:\n  auth:\n    type: bearer\n    token: coll-token-1\n");
        put_file(folder() / "list-orders.yml",
                 "info:\n  name: List orders\n  type: http\n  seq: 1\n\nhttp:\n  method: GET\n  url: " +
                     url() + "\n  auth: inherit\n");
        journeys::put_profile(root.path(), folder());
        auto const dir = folder().string();
        ASSERT_TRUE(git_fixture::git(dir, {"init", "-q", "-b", "main"}));
        ASSERT_TRUE(git_fixture::git(dir, {"add", "-A"}));
        ASSERT_TRUE(git_fixture::git(dir, {"commit", "-q", "-m", "Orders"}));
        autosave_off();
    }
    fs::path folder() { return root.path() / "user" / "orders-api"; }
    std::string url() { return server.url("/orders"); }
    AuthorizationServer server;
};

TEST_F(RealInputInheritedAuth, AUrlEditSavesOnlyTheUrlAndSendFollowsTheCollectionsNewToken) {
    w->x->place(0, 0);
    ASSERT_TRUE(open_request(*w, "List orders"));
    EXPECT_EQ(w->model().active_tab().request.auth.token, "coll-token-1");

    // One letter at the end of the URL, then Ctrl+S.
    ASSERT_TRUE(type_at_url_end(*w, "s"));
    ASSERT_TRUE(w->wait_for([&] { return w->model().active_tab().request.url == url() + "s"; }, 5s));
    w->tap("ctrl+s");
    auto const file = folder() / "list-orders.yml";
    ASSERT_TRUE(w->wait_for([&] { return file_has_url(file, url() + "s"); }, 30s))
        << journeys::file_text(file);
    auto const diff = run(folder(), "git diff --no-color --unified=0 | grep '^[-+]' | grep -v '^[-+][-+]'");
    EXPECT_EQ(diff, "-  url: " + url() + "\n+  url: " + url() + "s\n");

    // A moment later, as a person turns to an editor, the collection's token
    // is changed in its file beside the window.
    (void)w->wait_for([] { return false; }, 1500ms);
    put_file(folder() / "opencollection.yml",
             "info:\n  name: Orders API\nrequest:\n  auth:\n    type: bearer\n    token: coll-token-2\n");
    ASSERT_TRUE(w->wait_for(
        [&] {
            auto const* r = find_request(w->app, "List orders");
            return r && r->request.auth.token == "coll-token-2";
        },
        30s))
        << "the collection's new token did not reach the request";
    ASSERT_TRUE(open_request(*w, "List orders"));
    ASSERT_TRUE(press_send(*w));
    ASSERT_TRUE(send_done(*w)) << w->model().status.text;
    EXPECT_EQ(server.last_authorization(), "Bearer coll-token-2");
    shot(*w, "real-input-inherited-auth-sent");
    // The file still inherits.
    EXPECT_NE(journeys::file_text(file).find("\n  auth: inherit\n"), std::string::npos)
        << journeys::file_text(file);
}

// The request opened by clicks on its collection, its folder (empty for
// none) and its row, each only when what it opens is not shown yet.
bool open_in_folder(RealWindow& w, std::string const& collection, std::string const& folder,
                    std::string const& name) {
    auto const* col = collections_view_of(w, collection);
    auto const* r = find_request(w.app, name);
    if (!col || !r) return false;
    std::string const row = "collection-item-main-" + r->id;
    std::string const id = r->id;
    std::string header = "collection-header-" + col->id;
    for (auto const& item : col->items)
        if (item.folder() && item.folder()->name == folder) header = "folder-header-" + item.id();
    if (!w.centre(row) && !w.centre(header)) w.click("collection-header-" + col->id);
    if (!w.centre(row)) w.click(header);
    return w.click(row) && w.wait_for([&] { return w.model().active_tab().saved_request_id == id; });
}

TEST_F(RealInputInheritedAuth, AnImportedFolderWithNoAuthSendsNoneAfterARestart) {
    w->x->place(0, 0);
    auto const exported = root.path() / "exports" / "shop.postman_collection.json";
    put_file(exported, R"({"info": {"name": "Shop", "schema":
  "https://schema.getpostman.com/json/collection/v2.1.0/collection.json"},
  "auth": {"type": "bearer", "bearer": [{"key": "token", "value": "t-1", "type": "string"}]},
  "item": [{"name": "Public", "auth": {"type": "noauth"}, "item": [
    {"name": "Free", "request": {"method": "GET", "url": ")" +
                           server.url("/free") + R"("}}]},
   {"name": "List", "request": {"method": "GET", "url": ")" +
                           server.url("/list") + R"("}}]})");
    ASSERT_TRUE(drop_file(*w, exported));
    ASSERT_TRUE(w->wait_for([&] { return find_request(w->app, "Free") != nullptr; }, 30s))
        << w->model().status.text;
    ASSERT_TRUE(quit_by_keys());

    // A teammate's request in that folder, taking what the folder gives.
    fs::path public_folder;
    for (auto const& [name, bytes] : journeys::folder_files(root.path() / "imported-collections"))
        if (name.ends_with("folder.yml") && bytes.find("name: Public\n") != std::string::npos)
            public_folder = (root.path() / "imported-collections" / name).parent_path();
    ASSERT_FALSE(public_folder.empty());
    put_file(public_folder / "added.yml",
             "info:\n  name: Added\n  type: http\n  seq: 9\n\nhttp:\n  method: GET\n"
             "  url: " +
                 server.url("/added") + "\n  auth: inherit\n");
    start();
    w->x->place(0, 0);
    using domain::auth::AuthKind;
    struct Sent {
        char const* request;
        char const* folder;  // empty at the collection's top
        AuthKind kind;
        char const* authorization;
    };
    Sent const sends[] = {{"List", "", AuthKind::bearer, "Bearer t-1"},
                          {"Free", "Public", AuthKind::none, ""},
                          {"Added", "Public", AuthKind::none, ""}};
    for (auto const& s : sends) {
        SCOPED_TRACE(s.request);
        int const before = [&] {
            std::lock_guard lock(server.mutex);
            return server.received;
        }();
        ASSERT_TRUE(open_in_folder(*w, "Shop", s.folder, s.request));
        EXPECT_EQ(w->model().active_tab().request.auth.kind, s.kind);
        ASSERT_TRUE(press_send(*w));
        ASSERT_TRUE(send_done(*w)) << w->model().status.text;
        EXPECT_EQ(
            [&] {
                std::lock_guard lock(server.mutex);
                return server.received;
            }(),
            before + 1);
        EXPECT_EQ(server.last_authorization(), s.authorization);
    }
    shot(*w, "real-input-imported-folder-no-auth-sent");
}

}  // namespace
}  // namespace real_input
