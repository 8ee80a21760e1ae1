// OAuth 2.0 runs of the application: interactive grants through a fake
// browser that answers the loopback listener, fetches and refreshes against a
// loopback token endpoint, and the rules on runs in flight, stale results,
// closed tabs, cancelling and time limits.
#include "app/oauth2/runs.h"

#include <gtest/gtest.h>

#include <cctype>

#include "app/send/app_fixture.h"
#include "callback_client.h"
#include "platform/http/holding_peer.h"
#include "platform/http/loopback_server.h"
#include "platform/url/form.h"
#include "platform/url/url.h"

namespace app::oauth2 {
namespace {

using namespace std::chrono_literals;
using app::testing::AppFixture;
using app::testing::free_port;
using domain::auth::AuthKind;
using domain::auth::OAuth2GrantType;
using platform::http::testing::LoopbackServer;
using platform::http::testing::response;
using platform::http::testing::WireRequest;
using testing::FakeBrowser;

// The value of a query parameter of an address.
std::string query_value(std::string const& url, std::string_view name) {
    auto parsed = platform::url::parse(url);
    if (!parsed || !parsed->query) return {};
    for (auto const& [k, v] : platform::url::form_urlencoded_parse(*parsed->query))
        if (k == name) return v;
    return {};
}

struct Runs : AppFixture {
    std::shared_ptr<FakeBrowser> browser = std::make_shared<FakeBrowser>();
    std::uint16_t port = free_port();

    Runs() {
        with([&](VelmorApp& v) {
            v.oauth2.browser = browser;
            auto& auth = v.tabs.tabs[0].request.auth;
            auth.kind = AuthKind::oauth2;
            auth.oauth2 = domain::auth::OAuth2State::defaults();
            auth.oauth2->authorize_url = "https://provider.example/authorize";
            auth.oauth2->client_id = "{{client}}";
            auth.oauth2->redirect_uri = "http://127.0.0.1:" + std::to_string(port) + "/callback";
            v.profile.environments.globals.variables.push_back({"client", "app-1"});
        });
    }
    domain::auth::OAuth2State& settings() {
        return with([](VelmorApp & v) -> auto& { return v.tabs.tabs[0].request.auth.oauth2.mut(); });
    }
    std::string status() const { return get().status.text; }
    // The browser's requests to the callback, the state of the authorization
    // address put in where "{state}" stands.
    void browser_sends(std::vector<std::string> targets) {
        browser->script = [port = port, targets](std::string const& url) {
            auto const state = query_value(url, "state");
            for (auto target : targets) {
                if (auto at = target.find("{state}"); at != std::string::npos) target.replace(at, 7, state);
                if (auto at = target.find("{STATE}"); at != std::string::npos) {
                    std::string upper = state;
                    for (auto& ch : upper)
                        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
                    target.replace(at, 7, upper);
                }
                oauth2::testing::get(port, target);
            }
        };
    }
};

std::string token_json(std::string const& access, int expires_in, std::string const& refresh = "") {
    std::string body = R"({"access_token":")" + access + R"(","token_type":"Bearer")";
    if (expires_in) body += R"(,"expires_in":)" + std::to_string(expires_in);
    if (!refresh.empty()) body += R"(,"refresh_token":")" + refresh + "\"";
    return body + "}";
}

TEST(OAuth2Run, InteractiveGrantsThroughTheBrowser) {
    LoopbackServer endpoint([](WireRequest const& req) {
        if (req.body.find("code=the-code") == std::string::npos) return response(400, R"({"error":"bad"})");
        return response(200, token_json("from-code", 5400), {{"Content-Type", "application/json"}});
    });
    struct Case {
        char const* name;
        OAuth2GrantType grant;
        std::vector<std::string> targets;
        std::string access_token;  // empty: the run fails
        std::string status;
    } const cases[] = {
        {"code grant, exchanged at the token endpoint",
         OAuth2GrantType::authorization_code,
         {"/favicon.ico", "/callback?code=the-code&state={state}"},
         "from-code",
         "Got an OAuth access token, expires in 1h"},
        {"implicit grant, forwarded then completed",
         OAuth2GrantType::implicit,
         {"/callback", "/callback?access_token=implicit&token_type=bearer&expires_in=59&state={state}"},
         "implicit",
         "Got an OAuth access token, expires in 5"},
        {"implicit grant without a fragment",
         OAuth2GrantType::implicit,
         {"/callback",
          "/callback?error=invalid_request&error_description=The+provider+redirected+without+a+"
          "token+fragment"},
         "",
         "OAuth: invalid_request: The provider redirected without a token fragment"},
        {"a wrong state, even with a code",
         OAuth2GrantType::authorization_code,
         {"/callback?code=the-code&state=other"},
         "",
         "OAuth: the callback's state didn't match this run — ignoring it"},
        {"access denied without description",
         OAuth2GrantType::authorization_code,
         {"/callback?error=access_denied&state={state}"},
         "",
         "OAuth: access_denied"},
        {"no code",
         OAuth2GrantType::authorization_code,
         {"/callback?state={state}"},
         "",
         "OAuth: the callback carried no authorization code"},
        {"an error beside a code is not exchanged",
         OAuth2GrantType::authorization_code,
         {"/callback?error=access_denied&error_description=The+user+said+no&code=the-code&state={state}"},
         "",
         "OAuth: access_denied: The user said no"},
        {"an error is reported before a wrong state",
         OAuth2GrantType::authorization_code,
         {"/callback?error=access_denied&error_description=The+user+said+no&state=other"},
         "",
         "OAuth: access_denied: The user said no"},
        {"a state that differs only in letter case",
         OAuth2GrantType::authorization_code,
         {"/callback?code=the-code&state={STATE}"},
         "",
         "OAuth: the callback's state didn't match this run — ignoring it"},
        {"no state at all",
         OAuth2GrantType::authorization_code,
         {"/callback?code=the-code"},
         "",
         "OAuth: the callback's state didn't match this run — ignoring it"},
        {"implicit grant, a valid token with a wrong state",
         OAuth2GrantType::implicit,
         {"/callback", "/callback?access_token=implicit&token_type=bearer&expires_in=59&state=other"},
         "",
         "OAuth: the callback's state didn't match this run — ignoring it"},
        {"implicit grant, a failed token response wins over a wrong state",
         OAuth2GrantType::implicit,
         {"/callback", "/callback?error=access_denied&error_description=The+user+said+no&state=other"},
         "",
         "OAuth: access_denied: The user said no"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Runs r;
        r.settings().grant_type = c.grant;
        r.settings().access_token_url = endpoint.url("/token");
        r.browser_sends(c.targets);
        r.with([](VelmorApp& v, auto& cx) { v.start_oauth2_authorization(cx); });
        EXPECT_EQ(r.status(), kWaitingForBrowser);
        ASSERT_TRUE(r.get().oauth2.run);
        EXPECT_EQ(r.get().oauth2.run->phase, OAuth2RunPhase::WaitingForBrowser);
        r.settle();
        r.browser->join();
        EXPECT_TRUE(r.status().starts_with(c.status)) << r.status();
        EXPECT_EQ(r.get().status.is_error, c.access_token.empty());
        EXPECT_FALSE(r.get().oauth2.run);
        EXPECT_EQ(r.tab().request.auth.oauth2->token.access_token, c.access_token);
        // The browser went to the provider with the resolved client id.
        ASSERT_EQ(r.browser->opened().size(), 1u);
        EXPECT_EQ(query_value(r.browser->opened()[0], "client_id"), "app-1");
        EXPECT_EQ(query_value(r.browser->opened()[0], "state").size(), 43u);
    }
}

TEST(OAuth2Run, InteractiveRunFailsBeforeListening) {
    struct Case {
        char const* name;
        std::string redirect;  // "{port}" stands for a port held by another socket
        std::string status_start;
    } const cases[] = {
        {"the port is in use", "http://127.0.0.1:{port}/callback",
         "OAuth: Can't listen on 127.0.0.1:{port} for "
         "the callback: Address already in use"},
        {"a callback without a port", "http://127.0.0.1/callback",
         "OAuth: Give the callback URL a port, e.g. http://127.0.0.1:8788/callback"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Runs r;
        auto holder = platform::net::listen_tcp("127.0.0.1", 0, 1);
        auto const held = std::to_string(*platform::net::local_port(*holder));
        auto fill = [&](std::string text) {
            if (auto at = text.find("{port}"); at != std::string::npos) text.replace(at, 6, held);
            return text;
        };
        r.settings().redirect_uri = fill(c.redirect);
        r.with([](VelmorApp& v, auto& cx) { v.start_oauth2_authorization(cx); });
        EXPECT_EQ(r.status(), fill(c.status_start));
        EXPECT_TRUE(r.get().status.is_error);
        EXPECT_FALSE(r.get().oauth2.run);
        EXPECT_EQ(r.get().oauth2.counter, 0u);
        EXPECT_TRUE(r.browser->opened().empty());
    }
}

TEST(OAuth2Run, OnlyWebAddressesReachTheBrowser) {
    for (std::string const authorize :
         {"file:///etc/passwd", "javascript:alert(1)", "ftp://host/authorize"}) {
        SCOPED_TRACE(authorize);
        Runs r;
        r.settings().authorize_url = authorize;
        r.with([](VelmorApp& v, auto& cx) { v.start_oauth2_authorization(cx); });
        r.settle();
        EXPECT_EQ(r.status(), "OAuth: Couldn't open a browser: only http and https addresses are opened");
        EXPECT_TRUE(r.browser->opened().empty());
        EXPECT_TRUE(platform::net::listen_tcp("127.0.0.1", r.port, 1));
    }
}

TEST(OAuth2Run, FetchAndRefreshAgainstTheTokenEndpoint) {
    LoopbackServer endpoint([](WireRequest const& req) {
        if (req.target == "/denied")
            return response(401, R"({"error":"invalid_client","error_description":"who are you"})",
                            {{"Content-Type", "application/json"}});
        if (req.target == "/empty") return response(200, R"({"token_type":"Bearer"})");
        if (req.target == "/spent")
            return response(200, R"({"access_token":"spent","token_type":"Bearer","expires_in":0})");
        if (req.target == "/huge") return response(200, std::string(17 << 20, ' '));
        if (req.body.find("grant_type=refresh_token") != std::string::npos)
            return response(200, token_json("refreshed", 0, req.target == "/rotate" ? "new-refresh" : ""));
        return response(200, token_json("fetched", 59));
    });
    struct Case {
        char const* name;
        bool refresh;
        std::string path;
        std::string busy;
        std::string status;
        std::string access, refresh_token;
    } const cases[] = {
        {"client credentials fetch", false, "/token", "Fetching an access token…",
         "Got an OAuth access token, expires in 5", "fetched", ""},
        {"a token that lived no time at all", false, "/spent", "Fetching an access token…",
         "Got an OAuth access token, already expired", "spent", ""},
        {"refresh keeps the refresh token", true, "/token", "Refreshing the access token…",
         "Got an OAuth access token", "refreshed", "old-refresh"},
        {"refresh takes a new refresh token", true, "/rotate", "Refreshing the access token…",
         "Got an OAuth access token", "refreshed", "new-refresh"},
        {"401 with a JSON error", false, "/denied", "Fetching an access token…",
         "OAuth: token endpoint returned 401 — ", "old", "old-refresh"},
        {"200 without a token", false, "/empty", "Fetching an access token…",
         "OAuth: The token endpoint returned no access_token", "old", "old-refresh"},
        {"an answer over 16 MiB", false, "/huge", "Fetching an access token…",
         "OAuth: the token endpoint's answer is larger than the 16 MiB limit", "old", "old-refresh"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Runs r;
        r.settings().grant_type = OAuth2GrantType::client_credentials;
        r.settings().access_token_url = endpoint.url(c.path);
        r.settings().refresh_token_url = endpoint.url(c.path);
        r.settings().token.access_token = "old";
        r.settings().token.refresh_token = "old-refresh";
        int const saves = r.writer.count();
        r.with([&](VelmorApp& v, auto& cx) {
            if (c.refresh)
                v.refresh_oauth2_token(cx);
            else
                v.fetch_oauth2_token(cx);
        });
        EXPECT_EQ(r.status(), c.busy);
        EXPECT_EQ(r.get().oauth2.run->phase,
                  c.refresh ? OAuth2RunPhase::Refreshing : OAuth2RunPhase::Exchanging);
        r.settle();
        EXPECT_TRUE(r.status().starts_with(c.status)) << r.status();
        auto const& token = r.tab().request.auth.oauth2->token;
        EXPECT_EQ(token.access_token, c.access);
        EXPECT_EQ(token.refresh_token, c.refresh_token);
        bool const got = c.access != "old";
        EXPECT_EQ(r.writer.count() - saves, got ? 1 : 0);
        if (c.path == "/denied") {
            EXPECT_NE(r.status().find("who are you"), std::string::npos) << r.status();
        }
    }
}

TEST(OAuth2Run, OneRunAtATimeAndStaleResultsDropped) {
    LoopbackServer endpoint([](WireRequest const&) { return response(200, token_json("fetched", 0)); });
    Runs r;
    r.settings().access_token_url = endpoint.url("/token");
    r.with([](VelmorApp& v, auto& cx) { v.start_oauth2_authorization(cx); });
    auto const first = *r.get().oauth2.run;
    r.with([](VelmorApp& v, auto& cx) { v.fetch_oauth2_token(cx); });
    EXPECT_EQ(r.status(), kRunInFlight);
    EXPECT_FALSE(r.get().status.is_error);
    EXPECT_EQ(r.get().oauth2.run->run_id, first.run_id);
    EXPECT_EQ(r.get().oauth2.run->phase, OAuth2RunPhase::WaitingForBrowser);

    // A result for another run changes nothing.
    r.with([&](VelmorApp& v) {
        v.apply_oauth2_result(first.run_id + 1, {"request-tab-1", domain::auth::OAuth2Token{"stale"}});
    });
    EXPECT_EQ(r.status(), kRunInFlight);
    EXPECT_TRUE(r.tab().request.auth.oauth2->token.access_token.empty());

    // Cancelling ends the wait at once; the listener's "cancelled" is not shown
    // and the port is free again.
    r.with([](VelmorApp& v) { v.cancel_oauth2_run(); });
    EXPECT_EQ(r.status(), kRunCancelled);
    EXPECT_FALSE(r.get().oauth2.run);
    r.settle();
    EXPECT_EQ(r.status(), kRunCancelled);
    EXPECT_TRUE(platform::net::listen_tcp("127.0.0.1", r.port, 1));
    // Nothing in flight: cancelling again says nothing.
    r.with([](VelmorApp& v) {
        v.set_status("other");
        v.cancel_oauth2_run();
    });
    EXPECT_EQ(r.status(), "other");

    // A second run takes the next id; its token goes to the tab it started
    // from, even when another tab is active by then.
    r.with([](VelmorApp& v, auto& cx) {
        v.fetch_oauth2_token(cx);
        v.open_request_tab();
    });
    EXPECT_EQ(r.get().oauth2.run->run_id, first.run_id + 1);
    r.settle();
    EXPECT_EQ(r.tab(0).request.auth.oauth2->token.access_token, "fetched");
    EXPECT_EQ(r.status(), "Got an OAuth access token");
}

TEST(OAuth2Run, ACancelDuringTheExchangeDropsItsOutcome) {
    LoopbackServer endpoint([](WireRequest const&) { return response(200, token_json("late", 0)); });
    Runs r;
    r.settings().access_token_url = endpoint.url("/token");
    r.browser_sends({"/callback?code=the-code&state={state}"});
    r.with([](VelmorApp& v, auto& cx) { v.start_oauth2_authorization(cx); });
    // Step by step until the callback is in and the code is being exchanged.
    while (r.get().oauth2.run && r.get().oauth2.run->phase != OAuth2RunPhase::Exchanging)
        ASSERT_TRUE(r.ui.dispatcher->tick());
    ASSERT_TRUE(r.get().oauth2.run);
    r.with([](VelmorApp& v) { v.cancel_oauth2_run(); });
    r.settle();
    r.browser->join();
    EXPECT_EQ(r.status(), kRunCancelled);
    EXPECT_FALSE(r.get().status.is_error);
    EXPECT_TRUE(r.tab().request.auth.oauth2->token.access_token.empty());
}

TEST(OAuth2Run, TokenForAClosedTab) {
    LoopbackServer endpoint([](WireRequest const&) { return response(200, token_json("fetched", 0)); });
    Runs r;
    r.settings().access_token_url = endpoint.url("/token");
    r.with([](VelmorApp& v, auto& cx) {
        v.fetch_oauth2_token(cx);
        v.tabs.tabs.clear();
    });
    r.settle();
    EXPECT_EQ(r.status(), kTokenRequestClosed);
    EXPECT_TRUE(r.get().status.is_error);
}

TEST(OAuth2Run, TimeLimits) {
    EXPECT_EQ(kTokenRequestTimeLimit, 60s);
    EXPECT_EQ(ListenerTiming{}.deadline, 180s);

    // Nobody comes back: the listener's deadline, on a clock that moves 50 ms
    // a poll.
    {
        Runs r;
        auto fake_now = std::make_shared<std::atomic<std::int64_t>>(0);
        r.with([&](VelmorApp& v) {
            v.oauth2.listener_timing.now = [fake_now] {
                return std::chrono::steady_clock::time_point(std::chrono::milliseconds(*fake_now));
            };
            v.oauth2.listener_timing.sleep = [fake_now](std::chrono::milliseconds d) {
                *fake_now += d.count();
            };
        });
        r.with([](VelmorApp& v, auto& cx) { v.start_oauth2_authorization(cx); });
        r.settle();
        EXPECT_EQ(r.status(), "OAuth: the browser never came back — the callback timed out");
    }
    // A token endpoint that never answers: the request's own time limit (made
    // short here) ends the run with the client's text.
    {
        platform::http::testing::HoldingPeer silent([](int, std::string const&) { return std::string(); });
        Runs r;
        r.settings().grant_type = OAuth2GrantType::client_credentials;
        r.settings().access_token_url = silent.url("/token");
        r.with([](VelmorApp& v, auto& cx) {
            v.oauth2.token_time_limit = 300ms;
            v.fetch_oauth2_token(cx);
        });
        r.settle();
        EXPECT_TRUE(r.status().starts_with("OAuth: ")) << r.status();
        EXPECT_NE(r.status().find("timed out"), std::string::npos) << r.status();
    }
}

TEST(OAuth2Run, FormatExpiresIn) {
    struct Case {
        std::int64_t seconds;
        char const* text;
    } const cases[] = {{-5, "expired"}, {0, "expired"}, {1, "1s"},      {59, "59s"},   {60, "1m"},
                       {3599, "59m"},   {3600, "1h"},   {86399, "23h"}, {86400, "1d"}, {172800 + 5, "2d"}};
    for (auto const& c : cases) EXPECT_EQ(format_expires_in(c.seconds), c.text) << c.seconds;
}

TEST(OAuth2Run, TokenWidgetEdits) {
    Runs r;
    r.settings().token = {"a", "Bearer", "r", 12, "s", "i"};
    int const saves = r.writer.count();
    r.with([](VelmorApp& v) {
        v.clear_oauth2_token();
        v.add_oauth2_param();
        v.add_oauth2_param();
    });
    EXPECT_EQ(r.status(), kTokenCleared);
    EXPECT_EQ(r.tab().request.auth.oauth2->token, domain::auth::OAuth2Token{});
    auto const& params = r.tab().request.auth.oauth2->params;
    ASSERT_EQ(params.size(), 2u);
    EXPECT_EQ(params[1], domain::auth::OAuth2Param{});
    EXPECT_EQ(r.get().focus.focused_field, model::InputField(model::InputFieldTag::AuthOAuthParamName, 1));
    r.with([](VelmorApp& v) {
        v.remove_oauth2_param(5);  // no such row
        v.remove_oauth2_param(0);
    });
    EXPECT_EQ(r.tab().request.auth.oauth2->params.size(), 1u);
    EXPECT_FALSE(r.get().focus.focused_field);
    EXPECT_EQ(r.writer.count(), saves);

    // With no tab at all, the edits open one first.
    r.with([](VelmorApp& v) {
        v.tabs.tabs.clear();
        v.add_oauth2_param();
    });
    EXPECT_EQ(r.get().tabs.tabs.size(), 1u);
    EXPECT_EQ(r.tab().request.auth.oauth2->params.size(), 1u);

    // Each edit changes the code the code panel shows: its "Copied" mark goes.
    struct Edit {
        char const* name;
        void (*apply)(VelmorApp&);
    } const edits[] = {
        {"clear the token", [](VelmorApp& v) { v.clear_oauth2_token(); }},
        {"add a param", [](VelmorApp& v) { v.add_oauth2_param(); }},
        {"remove a param", [](VelmorApp& v) { v.remove_oauth2_param(0); }},
    };
    for (auto const& e : edits) {
        SCOPED_TRACE(e.name);
        r.with([&](VelmorApp& v) {
            v.code_copied = true;
            e.apply(v);
        });
        EXPECT_FALSE(r.get().code_copied);
    }
}

}  // namespace
}  // namespace app::oauth2
