// A Postman collection whose requests take the collection's bearer token,
// imported through the import flow: the saved request file inherits the
// collection's auth, and after a restart Send still carries the token.
#include <mutex>

#include "journey_steps.h"

namespace journeys {
namespace {

// Two windows run in turn over one data root: the first imports a collection with auth at
// collection level and quits, the files it left are checked as text, and the second opens the
// request and sends it. The server's handler appends each Authorization header under the mutex,
// and taken() empties that list under the same lock. The destructor stops the server itself,
// because the handler uses members that are destroyed before the base destructor runs.
class AuthorizationServer : public LoopbackServer {
public:
    AuthorizationServer() {
        http.Get(".*", [this](httplib::Request const& req, httplib::Response& res) {
            std::lock_guard lock(mutex);
            authorizations.push_back(req.get_header_value("Authorization"));
            res.set_content(R"({"ok": true})", "application/json");
        });
        start();
    }
    ~AuthorizationServer() { stop(); }
    std::vector<std::string> taken() {
        std::lock_guard lock(mutex);
        return std::exchange(authorizations, {});
    }
    std::mutex mutex;
    std::vector<std::string> authorizations;
};

TEST(journeys, AnImportedRequestKeepsInheritingTheCollectionsTokenThroughARestart) {
    if (auto why = JourneyWindow::skip_reason(); !why.empty()) VELMOR_NO_WINDOW(why);
    AuthorizationServer server;
    TempDir root;
    put_profile(root.path());
    auto const exported = root.path() / "exports" / "shop.postman_collection.json";
    // The request carries no auth entry of its own, so coll-1 can reach it only through the
    // collection.
    put_file(exported, R"({"info": {"name": "Shop", "schema": )"
                       R"("https://schema.getpostman.com/json/collection/v2.1.0/collection.json"},)"
                       R"( "auth": {"type": "bearer", "bearer": [{"key": "token", "value": "coll-1"}]},)"
                       R"( "item": [{"name": "List", "request": {"method": "GET", "url": ")" +
                           server.url("/list") + R"("}}]})");
    ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (root.path() / "no-bus").string()).c_str(), 1);
    auto shop = [](JourneyWindow& j) -> domain::collection::RequestCollection const* {
        for (auto const& c : j.model().profile.collection_list())
            if (c.name == "Shop") return &c;
        return nullptr;
    };
    {
        JourneyWindow j(root.path());
        if (!j.error.empty()) VELMOR_NO_WINDOW(j.error);
        ASSERT_TRUE(j.loaded());
        ASSERT_TRUE(import_file(j, exported)) << "status: " << j.model().status.text;
        ASSERT_TRUE(j.wait_for([&] { return shop(j) != nullptr; }, 30s))
            << "status: " << j.model().status.text;
        // Waiting for the quit keeps the file checks and the second window from overlapping this
        // one.
        j.ui->quit();
        ASSERT_TRUE(j.wait_for([&] { return j.ui->has_quit(); }));
    }
    // The request's file inherits; the collection's file holds the auth, its token kept aside.
    std::string request_file, collection_file;
    // Both files are recognised by their content, so the test need not know which folder the
    // import chose. Without a match a string stays empty, which fails the two EXPECT_NE checks
    // below; the check for coll-1 alone would pass on it.
    for (auto const& [path, bytes] : folder_files(root.path())) {
        if (bytes.find("  name: List\n") != std::string::npos) request_file = bytes;
        if (path.ends_with("opencollection.yml") && bytes.find("name: Shop") != std::string::npos)
            collection_file = bytes;
    }
    EXPECT_NE(request_file.find("\n  auth: inherit\n"), std::string::npos) << request_file;
    EXPECT_NE(collection_file.find("request:\n  auth:\n    type: bearer\n"), std::string::npos)
        << collection_file;
    EXPECT_EQ(collection_file.find("coll-1"), std::string::npos) << collection_file;

    JourneyWindow again(root.path());
    ASSERT_TRUE(again.loaded());
    ASSERT_TRUE(again.wait_for([&] { return shop(again) != nullptr; }, 30s));
    ASSERT_TRUE(open_request(again, shop(again)->id, "List"));
    // Read before the click, so that the wait can tell this send from an earlier one.
    auto const before = again.model().send_flow.send_sequence;
    ASSERT_TRUE(again.click("send-button"));
    ASSERT_TRUE(again.wait_for(
        [&] { return again.model().send_flow.send_sequence > before && has_response(again); }, 20s))
        << "status: " << again.model().status.text;
    // Nothing has emptied the list before this, so a single entry also shows that neither the
    // import nor either start-up sent a GET.
    EXPECT_EQ(server.taken(), std::vector<std::string>{"Bearer coll-1"});
    ASSERT_TRUE(again.shoot("root-journey-imported-inherited-auth"));
}

}  // namespace
}  // namespace journeys
