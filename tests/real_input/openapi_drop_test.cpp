// An OpenAPI document with two servers dropped on the window, as a file
// manager drops it: its request goes to the first server, the one the
// collection's baseUrl names, and the second waits in the environment
// switcher until the user picks it.
#include "send_steps.h"
#include "support/real_input/xdnd_drag.h"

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
    if (!w.bounds("env-switcher-button")) {
        ASSERT_TRUE(w.click("env-manager-button") &&
                    w.wait_for([&] { return w.bounds("env-switcher-button").has_value(); }));
    }
    ASSERT_TRUE(w.click("env-switcher-button"));
    ASSERT_TRUE(w.wait_for([&] { return w.bounds("env-switcher-list").has_value(); }));
    // Row 0 is "No Environment".
    ASSERT_TRUE(w.click("env-switcher-row-1"));
    ASSERT_TRUE(w.wait_for([&] { return w.model().active_environment_name() == "Sandbox"; }));
    ASSERT_TRUE(open_request(w, "List tickets"));
    ASSERT_TRUE(press_send(w));
    ASSERT_TRUE(w.wait_for([&] { return sandbox.received.load() == 1; }, 20s))
        << "the sandbox was not sent to";
    ASSERT_TRUE(send_done(w));
    EXPECT_EQ(production.received.load(), 1);
}

}  // namespace
}  // namespace real_input
