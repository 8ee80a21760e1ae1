// A Postman collection whose URLs hold a variable in the path beside query
// rows (URL objects, as Postman exports every request with a query, a
// variable inside a segment, a raw URL text, a path variable), imported,
// run from the runner page and sent from the window: every request goes
// out with the variable filled, where it went percent-encoded before.
#include <mutex>

#include "journey_steps.h"

namespace journeys {
namespace {

// One list of expected targets is checked against two ways of sending the same imported requests:
// first a run of the whole collection, then a click on Send for each request in turn. The handler
// stores targets in arrival order under the mutex, and taken() hands them over and leaves the list
// empty, so each pass is compared with its own traffic alone. The server is stopped in the derived
// destructor, while the mutex and list its handler uses still exist.
class TargetServer : public LoopbackServer {
public:
    TargetServer() {
        http.Get(".*", [this](httplib::Request const& req, httplib::Response& res) {
            std::lock_guard lock(mutex);
            // The target as it came off the wire, query included.
            targets.push_back(req.target);
            res.set_content(R"({"ok": true})", "application/json");
        });
        start();
    }
    ~TargetServer() { stop(); }

    std::vector<std::string> taken() {
        std::lock_guard lock(mutex);
        return std::exchange(targets, {});
    }

    std::mutex mutex;
    std::vector<std::string> targets;
};

std::string postman_collection(TargetServer const& server) {
    auto const port = std::to_string(server.port);
    // The pieces are pasted into the JSON unescaped: raw_path follows the port directly and so
    // starts with a slash, path_parts is a list of strings already quoted, and extra is either
    // empty or starts with a comma, since it lands just before the closing brace.
    auto object_url = [&](std::string const& raw_path, std::string const& path_parts,
                          std::string const& extra) {
        return R"({"raw": "http://127.0.0.1:)" + port + raw_path + R"(", "protocol": "http",)" +
               R"( "host": ["127", "0", "0", "1"], "port": ")" + port + R"(", "path": [)" + path_parts + "]" +
               extra + "}";
    };
    // The url goes in without added quotes because it is already JSON, either an object from
    // object_url or a string that brings its own quotes.
    auto request = [](char const* name, std::string const& url) {
        return R"({"name": ")" + std::string(name) + R"(", "request": {"method": "GET", "url": )" + url +
               "}}";
    };
    // With seg as abc and id as 7, /anything/{{seg}}/:id?x=1 becomes /anything/abc/7?x=1. The last
    // request has seg in both path and query, so both places must be filled.
    return R"({"info": {"name": "Segments", "schema": )"
           R"("https://schema.getpostman.com/json/collection/v2.1.0/collection.json"},)"
           R"( "variable": [{"key": "seg", "value": "abc"}], "item": [)" +
           request("Object URL", object_url("/anything/{{seg}}/:id?x=1", R"("anything", "{{seg}}", ":id")",
                                            R"(, "query": [{"key": "x", "value": "1"}],)"
                                            R"( "variable": [{"key": "id", "value": "7"}])")) +
           ", " +
           request("Inside a segment", object_url("/anything/p-{{seg}}?x=1", R"("anything", "p-{{seg}}")",
                                                  R"(, "query": [{"key": "x", "value": "1"}])")) +
           ", " +
           request("Raw URL text", "\"http://127.0.0.1:" + port + "/anything/{{seg}}?x=1&y={{seg}}\"") + "]}";
}

TEST(journeys, ImportedPathPlaceholdersBesideQueryRowsAreFilledInTheRunnerAndTheWindow) {
    if (auto why = JourneyWindow::skip_reason(); !why.empty()) GTEST_SKIP() << why;
    TargetServer server;
    TempDir root;
    put_profile(root.path());
    auto const exported = root.path() / "exports" / "segments.postman_collection.json";
    put_file(exported, postman_collection(server));
    // No portal answers on this bus address.
    ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (root.path() / "no-bus").string()).c_str(), 1);

    JourneyWindow j(root.path());
    if (!j.error.empty()) GTEST_SKIP() << j.error;
    ASSERT_TRUE(j.loaded());
    autosave_off(j);
    ASSERT_TRUE(import_file(j, exported)) << "status: " << j.model().status.text;
    auto segments = [&]() -> domain::collection::RequestCollection const* {
        for (auto const& c : j.model().profile.collection_list())
            if (c.name == "Segments") return &c;
        return nullptr;
    };
    ASSERT_TRUE(j.wait_for([&] { return segments() != nullptr; }, 30s))
        << "status: " << j.model().status.text;
    // Copied out, so the later steps hold no pointer into the model's collection list.
    std::string const collection_id = segments()->id;

    // The rows must keep the order of the items in postman_collection, because results are matched
    // by index and targets are compared as an ordered list.
    struct Expected {
        char const* request;
        char const* target;
    } const expected[] = {
        {"Object URL", "/anything/abc/7?x=1"},
        {"Inside a segment", "/anything/p-abc?x=1"},
        {"Raw URL text", "/anything/abc?x=1&y=abc"},
    };
    std::vector<std::string> targets;
    for (auto const& e : expected) targets.push_back(e.target);

    auto const* run = run_from_runner_page(j, collection_id);
    ASSERT_NE(run, nullptr) << "the run did not end";
    // Has to stop the test on a mismatch, as the loop below indexes results by the expected count.
    ASSERT_EQ(run->results.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(run->results[i].url, server.url(expected[i].target)) << expected[i].request;
    // This also clears the runner's three targets; left in place, they would make the window's
    // comparison see six.
    EXPECT_EQ(server.taken(), targets) << "the runner";
    ASSERT_TRUE(j.shoot("root-journey-path-placeholders-run"));

    for (auto const& e : expected) {
        SCOPED_TRACE(e.request);
        ASSERT_TRUE(open_request(j, collection_id, e.request));
        // Waiting for the sequence to pass this value, and for a response, finishes one send
        // before the next request opens, which keeps the arrival order fixed.
        auto const before = j.model().send_flow.send_sequence;
        ASSERT_TRUE(j.click("send-button"));
        ASSERT_TRUE(
            j.wait_for([&] { return j.model().send_flow.send_sequence > before && has_response(j); }, 20s))
            << "status: " << j.model().status.text;
    }
    EXPECT_EQ(server.taken(), targets) << "the window";
    ASSERT_TRUE(j.shoot("root-journey-path-placeholders-sent"));
}

}  // namespace
}  // namespace journeys
