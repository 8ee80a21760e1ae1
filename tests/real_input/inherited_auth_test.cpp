// A request of a linked collection in git that inherits the collection's
// bearer token: one letter typed into its URL and Ctrl+S change the URL line
// and nothing else, and once the collection's token is changed in its file
// beside the window, Send carries the new one to the server.
#include <cstdio>
#include <mutex>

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

}  // namespace
}  // namespace real_input
