// A Bruno runtime variable set by a request sent by hand: the collection's
// environment file stays as it was and the status line does not say it went
// there; the next request of the collection reads it with its type; after a
// restart it is gone, and the file still holds nothing of it.
#include "send_steps.h"

namespace real_input {
namespace {

class RealInputRuntimeVariables : public ::testing::Test {
protected:
    void SetUp() override {
        auto const folder = put_orders_collection(root.path());
        put_file(env_file(), "name: Local Dev\nvariables:\n  - name: host\n    value: localhost\n");
        put_scripted_request(folder, "list-orders.yml", "List orders", server.url("/orders"),
                             {{"before-request", "bru.setVar(\"a\", 1);", "bruno"}}, 1);
        put_scripted_request(folder, "get-order.yml", "Get order", server.url("/orders/1"),
                             {{"tests",
                               "test(\"a is the number 1\", function () {\n"
                               "  expect(bru.getVar(\"a\")).to.equal(1);\n"
                               "});",
                               "bruno"}},
                             2);
        put_file(app::storage::root::session_file_path(root.path(), "w1"),
                 "{" + app::storage::load_testing::header("velmor-session") +
                     R"(, "collection_environment_ids": {"orders": "orders/oc-env-local-dev"}})");
    }
    fs::path env_file() { return root.path() / "user" / "orders-api" / "environments" / "local-dev.yml"; }
    JsonServer server;
    TempDir root;
};

TEST_F(RealInputRuntimeVariables, BrunoRuntimeVariablesLastForTheSessionAndStayOutOfTheFiles) {
    auto const env_before = journeys::file_text(env_file());
    {
        SEND_WINDOW(w, root.path());
        ASSERT_TRUE(open_request(w, "List orders"));
        ASSERT_TRUE(press_send(w));
        ASSERT_TRUE(send_done(w));
        ASSERT_FALSE(w.model().active_tab().response->error) << *w.model().active_tab().response->error;
        auto const& status = w.model().status.text;
        EXPECT_EQ(status.find("Local Dev"), std::string::npos) << status;
        EXPECT_NE(status.find("runtime variables"), std::string::npos) << status;
        EXPECT_TRUE(on_screen(w, "real-input-runtime-variable-set"));

        ASSERT_TRUE(open_request(w, "Get order"));
        ASSERT_TRUE(press_send(w));
        ASSERT_TRUE(send_done(w));
        EXPECT_EQ(shown_test_rows(w), std::vector<std::string>{"a is the number 1"});
        EXPECT_TRUE(w.settle());
    }
    EXPECT_EQ(journeys::file_text(env_file()), env_before);

    // A restart: the session, and the variable with it, is over.
    SEND_WINDOW(w, root.path());
    ASSERT_TRUE(open_request(w, "Get order"));
    ASSERT_TRUE(press_send(w));
    ASSERT_TRUE(send_done(w));
    auto const rows = shown_test_rows(w);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_NE(rows[0], "a is the number 1") << "the variable outlived the session";
    EXPECT_EQ(journeys::file_text(env_file()), env_before);
}

}  // namespace
}  // namespace real_input
