// An OpenAPI document with two servers dropped on the window, as a file
// manager drops it: its request goes to the first server, the one the
// collection's baseUrl names, and the second waits in the environment
// switcher until the user picks it.
#include <mutex>

#include "platform/json/parse.h"
#include "platform/json/writer.h"
#include "send_steps.h"
#include "support/real_input/xdnd_drag.h"
#include "support/test_data.h"

namespace real_input {
namespace {

class RealInputOpenApiDrop : public ::testing::Test {
protected:
    void SetUp() override { journeys::put_profile(root.path()); }

    JsonServer production;
    JsonServer sandbox;
    TempDir root;
};

TEST_F(RealInputOpenApiDrop, RequestsGoToTheFirstServerUntilAnotherIsPicked) {
    auto const document = root.path() / "user" / "tickets.yaml";
    put_file(document,
             "openapi: 3.0.3\ninfo:\n  title: Tickets\nservers:\n  - url: " + production.url("/v2") +
                 "\n    description: Production\n  - url: " + sandbox.url("/v2") +
                 "\n    description: Sandbox\npaths:\n  /tickets:\n    get:\n      summary: List "
                 "tickets\n      parameters:\n        - name: api_key\n          in: query\n"
                 "          example: k1\n");
    SEND_WINDOW(w, root.path());

    Point const at{400, 300};
    w.hover(at);
    auto drag = XdndDrag::start(w.x->window(), at, {document.string()});
    ASSERT_TRUE(drag) << "the window takes no drops";
    ASSERT_TRUE(w.wait_for([&] { return drag->step(); })) << "the drop did not finish";
    ASSERT_TRUE(w.wait_for([&] { return find_request(w.app, "List tickets") != nullptr; }))
        << "status: " << w.model().status.text;
    EXPECT_EQ(w.model().status.text, "Imported \"Tickets\": 1 request, 1 environment");
    auto const& environments = w.model().profile.environments;
    ASSERT_EQ(environments.environments.size(), 1u);
    EXPECT_EQ(environments.environments[0].name, "Sandbox");
    EXPECT_FALSE(environments.active_environment_id) << "an import chose the sandbox";

    ASSERT_TRUE(open_request(w, "List tickets"));
    ASSERT_TRUE(press_send(w));
    ASSERT_TRUE(send_done(w));
    EXPECT_EQ(production.received.load(), 1) << "the request did not go to the first server";
    EXPECT_EQ(sandbox.received.load(), 0) << "the request went to the sandbox";
    shot(w, "real-input-openapi-drop-sent");

    // The sandbox, picked in the switcher, takes the next send.
    // Row 0 is "No Environment".
    ASSERT_TRUE(pick_environment_row(w, 1));
    ASSERT_TRUE(w.wait_for([&] { return w.model().active_environment_name() == "Sandbox"; }));
    ASSERT_TRUE(open_request(w, "List tickets"));
    ASSERT_TRUE(press_send(w));
    ASSERT_TRUE(w.wait_for([&] { return sandbox.received.load() == 1; }, 20s))
        << "the sandbox was not sent to";
    ASSERT_TRUE(send_done(w));
    EXPECT_EQ(production.received.load(), 1);
}

// Keeps the JSON body of every POST, compact.
class BodyServer : public journeys::LoopbackServer {
public:
    BodyServer() {
        http.Post(".*", [this](httplib::Request const& req, httplib::Response& res) {
            auto parsed = platform::json::parse(req.body);
            std::lock_guard lock(mutex);
            bodies.push_back(req.path + " " + req.get_header_value("Content-Type") + " " +
                             (parsed ? platform::json::write_compact(*parsed) : "not JSON: " + req.body));
            res.set_content("{}", "application/json");
        });
        start();
    }
    ~BodyServer() { stop(); }
    std::mutex mutex;
    std::vector<std::string> bodies;
};

// A document whose bodies are composed of other schemas (alternatives with
// a discriminator, merged parts, schemas that hold themselves): each request
// it gives sends a body the API takes, not null.
TEST(RealInputOpenApiComposed, ComposedBodiesAreSentAsTheApiTakesThem) {
    BodyServer server;
    TempDir root;
    journeys::put_profile(root.path());
    auto text = journeys::file_text(fs::path(test_support::source_dir()) /
                                    "tests/domain/import/openapi/data/composed.json");
    ASSERT_NE(text.find("http://127.0.0.1:9/api"), std::string::npos);
    text.replace(text.find("http://127.0.0.1:9/api"), 22, server.url("/api"));
    auto const document = root.path() / "user" / "composed.json";
    put_file(document, text);
    SEND_WINDOW(w, root.path());

    Point const at{400, 300};
    w.hover(at);
    auto drag = XdndDrag::start(w.x->window(), at, {document.string()});
    ASSERT_TRUE(drag) << "the window takes no drops";
    ASSERT_TRUE(w.wait_for([&] { return drag->step(); })) << "the drop did not finish";
    ASSERT_TRUE(w.wait_for([&] { return find_request(w.app, "Add pet") != nullptr; }))
        << "status: " << w.model().status.text;

    struct Case {
        char const* request;
        char const* sent;
    } const cases[] = {
        {"Add pet", R"(/api/pets application/json {"petType":"cat","name":"string","huntingSkill":"lazy"})"},
        {"Add folder", R"(/api/folders application/json {"name":"string","parent":{},"next":null})"},
    };
    for (auto const& c : cases) {
        ASSERT_TRUE(open_request(w, c.request)) << c.request;
        ASSERT_TRUE(press_send(w));
        ASSERT_TRUE(send_done(w)) << c.request;
        std::lock_guard lock(server.mutex);
        ASSERT_FALSE(server.bodies.empty()) << c.request << " sent nothing";
        EXPECT_EQ(server.bodies.back(), c.sent);
    }
    shot(w, "real-input-openapi-composed-sent");
}

}  // namespace
}  // namespace real_input
