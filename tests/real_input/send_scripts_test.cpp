// One send by hand runs its scripts as the runner runs them: a value the
// pre-request script sets is seen by the test script of the same send, the
// first time, whether the send comes from the pointer on Send or from F5,
// and with the response streamed or whole; the test script's texts, splits,
// callbacks, reads past the end and bitwise operators are JavaScript's, and
// chai lists every key it is given.
#include "send_steps.h"

namespace real_input {
namespace {

class RealInputSendScripts : public ::testing::Test {
protected:
    void SetUp() override {
        auto const folder = root.path() / "user" / "greetings";
        put_file(folder / "opencollection.yml", "info:\n  name: Greetings\n");
        put_scripted_request(
            folder, "greet.yml", "Greet", server.url("/greet"),
            {{"before-request", R"(pm.environment.set("greeting", "Hello World");)"},
             {"tests",
              R"(pm.test("greeting", () => pm.expect(pm.environment.get("greeting")).to.eql("Hello World"));
pm.test("enc " + encodeURIComponent("a b") + " " + "abc".split("").join("|") + " " +
        [1, 2, 1].filter((v, i, a) => a.indexOf(v) === i) + " " + [][0] + " " + (5 & 3 | 8), () => {});
pm.test("keys", () => pm.expect({a: 1, b: 2, c: 3, d: 4, e: 5}).to.have.all.keys("a", "b", "c", "d", "e"));)"}});
        journeys::put_profile(root.path(), folder);
        put_dev_environment(root.path());
    }
    JsonServer server;
    TempDir root;
};

TEST_F(RealInputSendScripts, APreRequestValueIsSeenByTheTestsOfTheSameSend) {
    SEND_WINDOW(w, root.path());
    ASSERT_TRUE(open_request(w, "Greet"));
    SendWay const ways[] = {{"Send, streamed", true, true},
                            {"F5, streamed", true, false},
                            {"Send, whole", false, true},
                            {"F5, whole", false, false}};
    for (auto const& way : ways) {
        SCOPED_TRACE(way.name);
        {
            // Each way starts from an environment without the value.
            auto app = w.app.outcome->app.upgrade();
            app->update(*w.app.ui, [&](app::VelmorApp& v, platform::ui::Context<app::VelmorApp>&) {
                for (auto& e : v.profile.environments.environments)
                    e.variables.erase_if([](auto const& row) { return row.key == "greeting"; });
            });
        }
        auto const before = w.model().send_flow.send_sequence;
        ASSERT_TRUE(send_by(w, way));
        ASSERT_TRUE(w.wait_for(
            [&] { return w.model().send_flow.send_sequence > before && !w.model().active_tab_sending(); }));
        EXPECT_EQ(shown_test_rows(w),
                  (std::vector<std::string>{"greeting", "enc a%20b a|b|c 1,2 undefined 9", "keys"}));
    }
    // The response's Tests tab shows the pass.
    ASSERT_TRUE(w.click("response-tab-tests"));
    EXPECT_TRUE(drawn(w, "greeting"));
    EXPECT_FALSE(drawn(w, "expected undefined"));
    EXPECT_TRUE(on_screen(w, "real-input-send-scripts"));
}

}  // namespace
}  // namespace real_input
