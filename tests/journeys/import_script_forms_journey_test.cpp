// A Postman collection whose scripts use JavaScript forms as Postman runs
// them (a global a folder's script makes, console and Object.prototype as
// values, names defined nowhere inside test callbacks, an object as a raw
// body) and its environment, imported with the Import command, run from
// the runner page and then sent one request after another with the Send
// button: every request shows the rows newman gives.
#include "app/runner/script_forms_rows.h"
#include "journey_steps.h"
#include "platform/json/value.h"
#include "platform/json/writer.h"
#include "support/test_data.h"

namespace journeys {
namespace {

// /json answers an object; /echo answers the body it got.
class EchoServer : public LoopbackServer {
public:
    EchoServer() {
        http.Get("/json", [](httplib::Request const&, httplib::Response& res) {
            res.set_content(R"({"string": "foo", "num": 42})", "application/json");
        });
        http.Post("/echo", [](httplib::Request const& req, httplib::Response& res) {
            auto const body = platform::json::write_compact(platform::json::Value(req.body));
            res.set_content(R"({"body": )" + body + "}", "application/json");
        });
        start();
    }
    ~EchoServer() { stop(); }
};

std::vector<std::string> rows_of(std::vector<domain::response::TestResult> const& results) {
    std::vector<std::string> out;
    for (auto const& t : results) out.push_back(t.passed ? t.name : t.name + " -> " + t.error.value_or(""));
    return out;
}

TEST(journeys, ImportACollectionWhoseScriptsUseJavaScriptFormsThenRunAndSendIt) {
    if (auto why = JourneyWindow::skip_reason(); !why.empty()) GTEST_SKIP() << why;
    EchoServer server;
    TempDir root;
    put_profile(root.path());
    auto const environment = root.path() / "exports" / "local.postman_environment.json";
    put_file(environment, R"({"name": "local", "values": [{"key": "host", "value": ")" + server.url("") +
                              R"(", "enabled": true}]})");
    auto const exported = root.path() / "exports" / "script_forms.postman_collection.json";
    put_file(exported, file_text(fs::path(test_support::data_dir("app/runner/data")) / "postman" /
                                 "script_forms.postman_collection.json"));
    // No portal answers on this bus address.
    ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (root.path() / "no-bus").string()).c_str(), 1);

    JourneyWindow j(root.path());
    if (!j.error.empty()) GTEST_SKIP() << j.error;
    ASSERT_TRUE(j.loaded());
    autosave_off(j);
    ASSERT_TRUE(import_file(j, environment)) << "status: " << j.model().status.text;
    ASSERT_TRUE(import_file(j, exported)) << "status: " << j.model().status.text;
    auto forms = [&]() -> domain::collection::RequestCollection const* {
        for (auto const& c : j.model().profile.collection_list())
            if (c.name == "script forms") return &c;
        return nullptr;
    };
    ASSERT_TRUE(j.wait_for([&] { return forms() != nullptr; }, 30s)) << "status: " << j.model().status.text;
    std::string const collection_id = forms()->id;
    auto const expected = script_forms::newman_rows();

    auto const* run = run_from_runner_page(j, collection_id);
    ASSERT_NE(run, nullptr) << "the run did not end";
    auto const& results = run->results;
    ASSERT_EQ(results.size(), expected.size());
    for (std::size_t i = 0; i < results.size(); ++i) {
        EXPECT_EQ(results[i].request_name, expected[i].request);
        EXPECT_EQ(rows_of(results[i].outcome ? results[i].outcome->test_results : results[i].tests),
                  expected[i].whole_run)
            << "runner: " << results[i].request_name;
    }
    // What a folder's script made global was seen by the later request.
    EXPECT_TRUE(j.wait_for([&] { return j.shows_text("later true 2"); })) << "the run's rows are not shown";
    ASSERT_TRUE(j.shoot("root-journey-script-forms-run"));

    // Each request on its own, sent with the Send button.
    for (auto const& e : expected) {
        SCOPED_TRACE(e.request);
        ASSERT_TRUE(open_request(j, collection_id, e.request));
        auto const before = j.model().send_flow.send_sequence;
        ASSERT_TRUE(j.click("send-button"));
        ASSERT_TRUE(
            j.wait_for([&] { return j.model().send_flow.send_sequence > before && has_response(j); }, 20s))
            << "status: " << j.model().status.text;
        EXPECT_EQ(rows_of(j.model().active_tab().response->test_results), e.alone ? *e.alone : e.whole_run);
    }
    ASSERT_TRUE(j.shoot("root-journey-script-forms-sent"));
}

}  // namespace
}  // namespace journeys
