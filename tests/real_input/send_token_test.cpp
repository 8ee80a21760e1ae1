// OAuth 2.0 on Send against a loopback authorization server that refuses
// the client: one token request per press of Send, and its refusal
// ("invalid_client") stays in view with the API's answer, in the status line
// and above the response. Against one whose tokens run out as they come and
// whose refresh URL does not answer: each Send fetches a new token.
#include <mutex>

#include "fetching_secured.h"
#include "send_steps.h"

namespace real_input {
namespace {

// /token refuses every client; /api wants a bearer token it never gets.
class RefusingAuthServer : public journeys::LoopbackServer {
public:
    RefusingAuthServer() {
        http.Post("/token", [this](httplib::Request const&, httplib::Response& res) {
            ++token_requests;
            res.status = 401;
            res.set_content(
                R"({"error": "invalid_client", "error_description": "Client authentication failed"})",
                "application/json");
        });
        http.Get("/api", [this](httplib::Request const& req, httplib::Response& res) {
            ++api_requests;
            std::lock_guard lock(mutex);
            authorization = req.get_header_value("Authorization");
            res.status = 401;
            res.set_content(R"({"message": "no token"})", "application/json");
        });
        start();
    }
    ~RefusingAuthServer() { stop(); }
    std::atomic<int> token_requests{0};
    std::atomic<int> api_requests{0};
    std::mutex mutex;  // guards authorization
    std::string authorization;
};

class RealInputSendToken : public ::testing::Test {
protected:
    void SetUp() override {
        auto const folder = root.path() / "user" / "secured";
        put_file(folder / "opencollection.yml", "info:\n  name: Secured\n");
        put_file(
            folder / "me.yml",
            "info:\n  name: Me\n  type: http\n  seq: 1\nhttp:\n  method: GET\n  url: " + server.url("/api") +
                "\n  auth:\n    type: oauth2\n    grant_type: client_credentials\n"
                "    accessTokenUrl: " +
                server.url("/token") +
                "\n    clientId: velmor-app\n    clientSecret: wrong\n"
                "    settings:\n      autoFetchToken: true\n");
        journeys::put_profile(root.path(), folder);
    }
    RefusingAuthServer server;
    TempDir root;
};

TEST_F(RealInputSendToken, ARefusedTokenRequestIsMadeOnceAndStaysInView) {
    SEND_WINDOW(w, root.path());
    ASSERT_TRUE(open_request(w, "Me"));
    // Both ways a person sends, and both ways the answer arrives.
    SendWay const ways[] = {{"Send, streamed", true, true}, {"F5, whole", false, false}};
    int presses = 0;
    for (auto const& way : ways) {
        SCOPED_TRACE(way.name);
        auto const apis = server.api_requests.load();
        ASSERT_TRUE(send_by(w, way));
        ++presses;
        ASSERT_TRUE(w.wait_for([&] {
            auto const& r = w.model().active_tab().response;
            return server.api_requests.load() > apis && r && r->status && !w.model().active_tab_sending();
        })) << "status: "
            << w.model().status.text;
        EXPECT_EQ(server.token_requests.load(), presses) << "token requests for " << presses << " sends";
        auto const& status = w.model().status;
        EXPECT_TRUE(status.is_error);
        EXPECT_NE(status.text.find("401"), std::string::npos) << status.text;
        EXPECT_NE(status.text.find("invalid_client"), std::string::npos) << status.text;
        EXPECT_TRUE(w.bounds("response-token-error").has_value()) << "no token error above the response";
        EXPECT_TRUE(drawn(w, "Client authentication failed"));
    }
    EXPECT_TRUE(on_screen(w, "real-input-send-token-refused"));
}

// Fetch Token pressed in the Auth tab against the same server: the box
// beside the button says that Fetch Token failed and why, and names the
// button it shows, not another grant's.
TEST_F(RealInputSendToken, AFailedFetchTokenSaysSoBesideTheButton) {
    SEND_WINDOW(w, root.path());
    ASSERT_TRUE(open_request(w, "Me"));
    ASSERT_TRUE(w.click("request-tab-auth"));
    ASSERT_TRUE(w.wait_for([&] { return drawn(w, "Grant type"); }, 5s));
    // The token row is further down the form: the wheel brings it up.
    platform::ui::ElementId const fetch("oauth2-fetch-token", 0);
    auto const in_view = [&] {
        auto const button = w.window().bounds_of(fetch);
        auto const response = w.bounds("response-header");
        return button && response && button->bottom() < response->top();
    };
    w.x->move_to({500, 330});
    for (int i = 0; i < 30 && !in_view(); ++i) {
        w.x->press(5);
        w.x->release(5);
        w.settle();
    }
    ASSERT_TRUE(in_view()) << "no Fetch Token button in view";
    EXPECT_TRUE(drawn(w, "press Fetch Token to run the flow"));
    EXPECT_FALSE(drawn(w, "press Get token"));
    ASSERT_TRUE(click_indexed(w, "oauth2-fetch-token", 0));
    ASSERT_TRUE(w.wait_for([&] { return server.token_requests.load() == 1 && !w.model().oauth2.run; }));
    EXPECT_TRUE(w.wait_for([&] { return drawn(w, "Fetch Token failed: "); }, 5s));
    EXPECT_TRUE(drawn(w, "press Fetch Token to try again"));
    EXPECT_FALSE(drawn(w, "press Get token"));
    for (int i = 0; i < 3; ++i) {
        w.x->press(5);
        w.x->release(5);
        w.settle();
    }
    EXPECT_TRUE(on_screen(w, "real-input-fetch-token-failed"));
}

// Client credentials refreshed at a URL of their own where nothing listens:
// every Send after the first, whose token ran out as it came, fetches a new
// token and goes out with it, streamed or whole, and the status line tells
// of the answer, not of the refresh.
TEST(RealInputSendFetch, ARefreshUrlThatDoesNotAnswerFetchesAFreshToken) {
    FetchingSecured secured;
    ASSERT_NE(secured.nobody.port(), 0);
    auto& provider = secured.provider;
    SEND_WINDOW(w, secured.root.path());
    ASSERT_TRUE(open_request(w, "Me"));
    SendWay const ways[] = {
        {"Send, whole", false, true}, {"F5, streamed", true, false}, {"Send, streamed", true, true}};
    std::vector<std::string> sent;
    for (auto const& way : ways) {
        SCOPED_TRACE(way.name);
        sent.push_back("Bearer A" + std::to_string(sent.size() + 1));
        ASSERT_TRUE(send_by(w, way));
        ASSERT_TRUE(w.wait_for([&] {
            auto const& r = w.model().active_tab().response;
            return provider.api_authorizations().size() >= sent.size() && r && r->status &&
                   !w.model().active_tab_sending();
        })) << "status: "
            << w.model().status.text;
        EXPECT_EQ(provider.api_authorizations(), sent);
        EXPECT_EQ(w.model().active_tab().response->status, 200);
        EXPECT_FALSE(w.model().active_tab().response->token_error);
        EXPECT_FALSE(w.model().status.is_error) << w.model().status.text;
        EXPECT_TRUE(w.model().status.text.starts_with("Response received: 200")) << w.model().status.text;
        EXPECT_FALSE(w.bounds("response-token-error").has_value()) << "a token error above the response";
    }
    EXPECT_EQ(provider.requests(), 3);
    EXPECT_TRUE(on_screen(w, "real-input-send-token-fetched-again"));
}

}  // namespace
}  // namespace real_input
