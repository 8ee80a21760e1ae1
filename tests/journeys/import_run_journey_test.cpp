// Importing a Postman v2.1 collection (a folder, collection-wide bearer
// auth, `pm.test` scripts) and running it in the runner: the passed and
// failed counts are those the scripts assert, and the failing check shows
// its message.
#include <mutex>

#include "app/import/app_host.h"
#include "app/import/flow.h"
#include "app/library/app_state.h"
#include "app/runner/run_state.h"
#include "journey_steps.h"

namespace journeys {
namespace {

// Three routes that each log the request before answering. Handlers run on the server's threads
// while the test body reads the log, so both sides take the mutex around it.
class ShopServer : public LoopbackServer {
public:
    // Routes are registered before start(), which launches the listening thread and returns only
    // once the server is running; from then on url() carries the real port.
    ShopServer() {
        http.Get("/orders", [this](httplib::Request const& req, httplib::Response& res) {
            note(req);
            res.set_content(R"({"orders": [1, 2]})", "application/json");
        });
        // Answers 200 where the script expects 201.
        http.Post("/orders", [this](httplib::Request const& req, httplib::Response& res) {
            note(req);
            res.set_content(R"({"id": 3})", "application/json");
        });
        http.Get("/health", [this](httplib::Request const& req, httplib::Response& res) {
            note(req);
            res.set_content(R"({"ok": true})", "application/json");
        });
        start();
    }
    // Stopping here joins the listening thread while the mutex and the log still exist. The base
    // destructor runs after they are destroyed, and its own stop() then finds no thread left to
    // join.
    ~ShopServer() { stop(); }

    // An entry reads like "GET /orders Bearer shop-token". A request without the header leaves the
    // entry ending in a space, so the token check at the end of the test fails for it.
    void note(httplib::Request const& req) {
        std::lock_guard lock(mutex);
        seen.push_back(req.method + " " + req.path + " " + req.get_header_value("Authorization"));
    }

    std::mutex mutex;
    std::vector<std::string> seen;
};

// Needs a started server, because the port goes into each request's URL.
std::string postman_collection(ShopServer const& server) {
    // The tests text is pasted unchanged between the brackets of "exec", so it must already be a
    // list of quoted JSON strings, one per script line. The backslashes inside the raw literals
    // are JSON escapes for the quotes in the script.
    auto request = [&](char const* name, char const* method, std::string const& path,
                       std::string const& tests) {
        return R"({"name": ")" + std::string(name) + R"(", "request": {"method": ")" + method +
               R"(", "url": {"raw": ")" + server.url(path) +
               R"("}}, "event": [{"listen": "test", "script": )" +
               R"({"type": "text/javascript", "exec": [)" + tests + "]}}]}";
    };
    // Only the collection carries auth; neither the folder nor a request sets its own. A bearer
    // header on all three requests therefore has to be inherited, both through the folder and
    // directly by the top-level Health.
    return R"({"info": {"name": "Shop", "schema": )"
           R"("https://schema.getpostman.com/json/collection/v2.1.0/collection.json"},)"
           R"( "auth": {"type": "bearer", "bearer": [{"key": "token", "value": "shop-token", "type": "string"}]},)"
           R"( "item": [{"name": "Orders", "item": [)" +
           request(
               "List orders", "GET", "/orders",
               R"("pm.test(\"status is 200\", function () {", "  pm.response.to.have.status(200);", "});",)"
               R"( "pm.test(\"two orders\", function () {",)"
               R"( "  pm.expect(pm.response.json().orders.length).to.eql(2);", "});")") +
           ", " +
           request("Create order", "POST", "/orders",
                   R"("pm.test(\"created\", function () {", "  pm.response.to.have.status(201);", "});")") +
           "]}, " +
           request(
               "Health", "GET", "/health",
               R"("pm.test(\"healthy\", function () {", "  pm.expect(pm.response.json().ok).to.eql(true);",)"
               // A schema literal that names its type twice, as shared collections have them.
               R"( "  const schema = {\"type\": \"array\", \"type\": \"object\"};",)"
               R"( "  pm.expect(schema.type).to.eql(\"object\");", "});")") +
           "]}";
}

TEST(journeys, ImportAPostmanCollectionAndRunIt) {
    if (auto why = JourneyWindow::skip_reason(); !why.empty()) VELMOR_NO_WINDOW(why);
    // Declared before the window, so it is destroyed after it and still answers while the
    // application shuts down.
    ShopServer server;
    TempDir root;
    // No folder is passed, so the workspace starts without a linked collection and "Shop" can only
    // come from the import.
    put_profile(root.path());
    auto const exported = root.path() / "exports" / "shop.postman_collection.json";
    put_file(exported, postman_collection(server));
    // No portal answers on this bus address.
    ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (root.path() / "no-bus").string()).c_str(), 1);

    JourneyWindow j(root.path());
    if (!j.error.empty()) VELMOR_NO_WINDOW(j.error);
    ASSERT_TRUE(j.loaded());
    autosave_off(j);

    // Ctrl+Shift+I asks the portal for a file; the flow takes the file
    // where the portal's answer arrives.
    j.key(SDLK_i, KMOD_LCTRL | KMOD_LSHIFT);
    j.outcome->app.upgrade()->update(
        *j.ui, [&](app::VelmorApp& v, platform::ui::Context<app::VelmorApp>& cx) {
            app::import::AppImportHost host(v);
            app::import::begin_import(host, app::import::app_import_context(v, cx.app(), cx.weak_entity()),
                                      exported);
        });
    // Looks the collection up afresh on each call, since the pointer leads into the model, which
    // may change whenever the event loop runs.
    auto shop = [&]() -> domain::collection::RequestCollection const* {
        for (auto const& c : j.model().profile.collection_list())
            if (c.name == "Shop") return &c;
        return nullptr;
    };
    ASSERT_TRUE(j.wait_for([&] { return shop() != nullptr; }, 30s)) << "status: " << j.model().status.text;
    ASSERT_NE(find_request(j, "Create order"), nullptr);
    ASSERT_NE(find_request(j, "Health"), nullptr);
    ASSERT_TRUE(j.shoot("root-journey-imported"));
    // A report of what was imported may stand in front; Enter closes it.
    if (app::library::library_state(j.model()).imports.import_report_open) {
        j.key(SDLK_RETURN);
        ASSERT_TRUE(
            j.wait_for([&] { return !app::library::library_state(j.model()).imports.import_report_open; }));
    }
    // A copy of the id, which stays valid through the waits and clicks below.
    std::string const collection_id = shop()->id;

    // The collection's run button opens a runner tab; Run runs every request.
    ASSERT_TRUE(j.click("segment-1"));
    // click() fails at once for an element that is not drawn, so the button is awaited first.
    ASSERT_TRUE(j.wait_for([&] { return j.centre_of("run-collection-" + collection_id).has_value(); }))
        << "no run button for the collection";
    ASSERT_TRUE(j.click("run-collection-" + collection_id));
    ASSERT_TRUE(j.wait_for([&] { return j.centre_of("runner-start").has_value(); })) << "no runner page";
    ASSERT_TRUE(j.shoot("root-journey-runner-setup"));
    ASSERT_TRUE(j.click("runner-start"));
    // Null both before a run exists and while it is still in progress.
    auto finished = [&]() -> app::runner::RunState const* {
        for (auto const& t : j.model().runners.tabs)
            if (t.run && !t.run->in_progress()) return &*t.run;
        return nullptr;
    };
    ASSERT_TRUE(j.wait_for([&] { return finished() != nullptr; }, 60s)) << "the run did not end";
    // Results count requests, not checks: the scripts hold four checks, yet the total is 3. List
    // orders and Health pass, the latter because the later duplicate "type" wins; Create order
    // gets 200 instead of 201 and fails.
    auto const counts = app::runner::count_results(finished()->results);
    EXPECT_EQ(counts.all, 3u);
    EXPECT_EQ(counts.passed, 2u);
    EXPECT_EQ(counts.failed, 1u);
    {
        std::lock_guard lock(server.mutex);
        EXPECT_EQ(server.seen.size(), 3u);
        for (auto const& s : server.seen) EXPECT_TRUE(s.ends_with(" Bearer shop-token")) << s;
    }
    // The failing check is listed with its message.
    std::optional<std::string> message;
    // A failed check without error text gives an empty string rather than no value, so the two
    // assertions below tell a missing check from a missing message.
    for (auto const& r : finished()->results)
        for (auto const& t : r.outcome ? r.outcome->test_results : r.tests)
            if (!t.passed && t.name == "created") message = t.error.value_or("");
    ASSERT_TRUE(message) << "no failing \"created\" check";
    EXPECT_FALSE(message->empty());
    // shows_text() searches each drawn piece of text separately, so only the first 20 characters
    // are sought in case a long message is split or cut.
    EXPECT_TRUE(j.wait_for([&] { return j.shows_text("created") && j.shows_text(message->substr(0, 20)); }))
        << "the failure is not shown: " << *message;
    ASSERT_TRUE(j.shoot("root-journey-runner-results"));
}

}  // namespace
}  // namespace journeys
