#include "app/oauth2/send_token.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>

#include "app/oauth2/answer_text.h"
#include "domain/auth/oauth2/token_response.h"
#include "platform/http/loopback_server.h"
#include "support/refusing_port.h"

namespace app::oauth2 {
namespace {

using domain::auth::AuthKind;
using domain::auth::AuthState;
using domain::auth::OAuth2GrantType;
using platform::http::testing::LoopbackServer;
using platform::http::testing::response;
using platform::http::testing::WireRequest;

constexpr std::int64_t kNow = 1'700'000'000;

TEST(OAuth2SendStep, Table) {
    struct Case {
        char const* name;
        AuthKind kind;
        OAuth2GrantType grant;
        bool auto_fetch, auto_refresh;
        std::string access, id, refresh;
        std::optional<std::int64_t> expires_at;
        bool id_source;
        SendTokenStep step;
    };
    auto const cc = OAuth2GrantType::client_credentials;
    auto const code = OAuth2GrantType::authorization_code;
    Case const cases[] = {
        {"not oauth2", AuthKind::bearer, cc, true, true, "", "", "r", kNow - 1, false, SendTokenStep::none},
        {"fresh token", AuthKind::oauth2, cc, true, true, "a", "", "r", kNow + 1, false, SendTokenStep::none},
        {"no expiry", AuthKind::oauth2, cc, true, true, "a", "", "r", std::nullopt, false,
         SendTokenStep::none},
        {"expired, refreshable", AuthKind::oauth2, cc, true, true, "a", "", "r", kNow - 1, false,
         SendTokenStep::refresh},
        {"expiring now counts as expired", AuthKind::oauth2, code, false, true, "a", "", "r", kNow, false,
         SendTokenStep::refresh},
        {"blank refresh token", AuthKind::oauth2, cc, true, true, "a", "", " ", kNow - 1, false,
         SendTokenStep::fetch},
        {"auto refresh off, client credentials", AuthKind::oauth2, cc, true, false, "a", "", "r", kNow - 1,
         false, SendTokenStep::fetch},
        {"auto refresh off, password", AuthKind::oauth2, OAuth2GrantType::password, true, false, "a", "", "r",
         kNow - 1, false, SendTokenStep::fetch},
        {"code grant, expired, no refresh", AuthKind::oauth2, code, true, true, "a", "", "", kNow - 1, false,
         SendTokenStep::none},
        {"implicit, no token", AuthKind::oauth2, OAuth2GrantType::implicit, true, false, "", "", "",
         std::nullopt, false, SendTokenStep::none},
        {"no token, fetchable", AuthKind::oauth2, cc, true, false, " ", "", "", std::nullopt, false,
         SendTokenStep::fetch},
        {"no token, auto fetch off", AuthKind::oauth2, cc, false, false, "", "", "", std::nullopt, false,
         SendTokenStep::none},
        {"id token selected and missing", AuthKind::oauth2, cc, true, false, "a", "", "", std::nullopt, true,
         SendTokenStep::fetch},
        {"id token selected and present", AuthKind::oauth2, cc, true, false, "", "i", "", std::nullopt, true,
         SendTokenStep::none},
    };
    for (auto const& c : cases) {
        AuthState auth;
        auth.kind = c.kind;
        auth.oauth2->grant_type = c.grant;
        auth.oauth2->auto_fetch = c.auto_fetch;
        auth.oauth2->auto_refresh = c.auto_refresh;
        auth.oauth2->token.access_token = c.access;
        auth.oauth2->token.id_token = c.id;
        auth.oauth2->token.refresh_token = c.refresh;
        auth.oauth2->token.expires_at = c.expires_at;
        auth.oauth2->token_source = c.id_source ? domain::auth::OAuth2TokenSource::id_token
                                                : domain::auth::OAuth2TokenSource::access_token;
        EXPECT_EQ(oauth2_send_step(auth, kNow), c.step) << c.name;
    }
}

// A token endpoint that refuses refresh tokens and hands out tokens for
// client credentials.
struct TokenEndpoint {
    LoopbackServer server{[](WireRequest const& req) {
        if (req.body.find("grant_type=refresh_token") != std::string::npos)
            return response(400, R"({"error":"invalid_grant","error_description":"refresh token revoked"})",
                            {{"Content-Type", "application/json"}});
        if (req.body.find("grant_type=client_credentials") != std::string::npos)
            return response(200, R"({"access_token":"fresh","token_type":"Bearer","expires_in":60})",
                            {{"Content-Type", "application/json; charset=utf-8"}});
        return response(500, "broken");
    }};

    AuthState auth() const {
        AuthState a;
        a.kind = AuthKind::oauth2;
        a.oauth2->grant_type = OAuth2GrantType::client_credentials;
        a.oauth2->access_token_url = server.url("/token");
        a.oauth2->client_id = "client";
        a.oauth2->client_secret = "secret";
        a.oauth2->token.refresh_token = "old-refresh";
        return a;
    }
};

TEST(OAuth2TokenForSend, RefreshFailureFallsBackToAFetch) {
    TokenEndpoint endpoint;
    auto token = oauth2_token_for_send(endpoint.auth(), true);
    ASSERT_TRUE(token) << token.error().message;
    EXPECT_EQ(token->access_token, "fresh");
    ASSERT_TRUE(token->expires_at);
    auto seen = endpoint.server.requests();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_NE(seen[0].body.find("grant_type=refresh_token"), std::string::npos);
    EXPECT_NE(seen[1].body.find("grant_type=client_credentials"), std::string::npos);
    EXPECT_EQ(seen[1].header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(seen[1].header("Accept"), "application/json");
    EXPECT_EQ(seen[1].method, "POST");
}

TEST(OAuth2TokenForSend, RefreshFailureWithoutFetchIsTheResult) {
    TokenEndpoint endpoint;
    auto auth = endpoint.auth();
    auth.oauth2->auto_fetch = false;
    auto token = oauth2_token_for_send(auth, true);
    ASSERT_FALSE(token);
    EXPECT_TRUE(token.error().message.starts_with("token endpoint returned 400 — ")) << token.error().message;
    EXPECT_EQ(endpoint.server.requests().size(), 1u);
}

// The refresh has a URL of its own: whatever goes wrong there, a grant that
// can fetch fetches from the token URL, and the fetch's outcome is the
// result.
TEST(OAuth2TokenForSend, AnyFailureAtTheRefreshUrlFallsBackToAFetch) {
    TokenEndpoint endpoint;
    test_support::RefusingPort const nobody;
    ASSERT_NE(nobody.port(), 0);
    struct Case {
        char const* name;
        std::string refresh_url;
        OAuth2GrantType grant;
        bool stopped;
        std::size_t requests;  // seen by the token endpoint
        char const* failure;   // empty: the fetched token comes back
    } const cases[] = {
        {"refused there", endpoint.server.url("/refresh"), OAuth2GrantType::client_credentials, false, 2, ""},
        {"nothing listens there", nobody.url("/refresh"), OAuth2GrantType::client_credentials, false, 1, ""},
        {"it does not parse", "http://[refresh", OAuth2GrantType::client_credentials, false, 1, ""},
        {"the fetch fails too", nobody.url("/refresh"), OAuth2GrantType::password, false, 0,
         domain::auth::oauth2::kNoUsername.data()},
        {"the send was stopped", nobody.url("/refresh"), OAuth2GrantType::client_credentials, true, 0, "?"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        std::size_t const before = endpoint.server.requests().size();
        auto auth = endpoint.auth();
        auth.oauth2->grant_type = c.grant;
        auth.oauth2->auto_fetch = true;
        auth.oauth2->refresh_token_url = c.refresh_url;
        auth.oauth2->token.access_token = "old";
        auth.oauth2->token.expires_at = kNow;
        platform::http::StopFlag stop;
        if (c.stopped) stop = std::make_shared<std::atomic<bool>>(true);
        auto token = oauth2_token_for_send(auth, true, stop);
        auto const seen = endpoint.server.requests();
        ASSERT_EQ(seen.size() - before, c.requests);
        if (*c.failure != '\0') {
            ASSERT_FALSE(token) << token->access_token;
            if (*c.failure != '?') {
                EXPECT_EQ(token.error().message, c.failure);
            }
            continue;
        }
        ASSERT_TRUE(token) << token.error().message;
        EXPECT_EQ(token->access_token, "fresh");
        EXPECT_EQ(seen.back().target, "/token");
        EXPECT_NE(seen.back().body.find("grant_type=client_credentials"), std::string::npos);
    }
}

TEST(OAuth2TokenForSend, RefreshKeepsTheStoredRefreshTokenWhenNoneComesBack) {
    LoopbackServer server([](WireRequest const& req) {
        if (req.body.find("refresh_token=keep") != std::string::npos)
            return response(200, R"({"access_token":"a2"})", {{"Content-Type", "application/json"}});
        return response(200, R"({"access_token":"a3","refresh_token":"new"})",
                        {{"Content-Type", "application/json"}});
    });
    AuthState auth;
    auth.kind = AuthKind::oauth2;
    auth.oauth2->access_token_url = server.url("/token");
    auth.oauth2->client_id = "c";
    auth.oauth2->token.refresh_token = "keep";
    auto kept = oauth2_token_for_send(auth, true);
    ASSERT_TRUE(kept) << kept.error().message;
    EXPECT_EQ(kept->refresh_token, "keep");
    auth.oauth2->token.refresh_token = "other";
    auto replaced = oauth2_token_for_send(auth, true);
    ASSERT_TRUE(replaced) << replaced.error().message;
    EXPECT_EQ(replaced->refresh_token, "new");
}

TEST(OAuth2TokenForSend, FetchUsesTheGrantsRequest) {
    LoopbackServer server([](WireRequest const&) {
        return response(200, R"({"access_token":"t"})", {{"Content-Type", "application/json"}});
    });
    struct Case {
        OAuth2GrantType grant;
        std::string username;
        char const* body_start;  // empty: the fetch fails before sending
    };
    Case const cases[] = {
        {OAuth2GrantType::password, " ann ", "grant_type=password&username=ann&password=p%26w"},
        {OAuth2GrantType::client_credentials, "ann", "grant_type=client_credentials"},
        // Every grant but password fetches with client credentials.
        {OAuth2GrantType::authorization_code, "", "grant_type=client_credentials"},
        {OAuth2GrantType::password, " ", ""},
    };
    for (auto const& c : cases) {
        std::size_t const before = server.requests().size();
        AuthState auth;
        auth.kind = AuthKind::oauth2;
        auth.oauth2->grant_type = c.grant;
        auth.oauth2->access_token_url = server.url("/token");
        auth.oauth2->client_id = "c";
        auth.username = c.username;
        auth.password = "p&w";
        auto token = oauth2_token_for_send(auth, false);
        if (*c.body_start == '\0') {
            ASSERT_FALSE(token) << static_cast<int>(c.grant);
            EXPECT_EQ(token.error().message, domain::auth::oauth2::kNoUsername);
            EXPECT_EQ(server.requests().size(), before);
            continue;
        }
        ASSERT_TRUE(token) << token.error().message;
        EXPECT_EQ(token->access_token, "t");
        ASSERT_EQ(server.requests().size(), before + 1);
        EXPECT_TRUE(server.requests().back().body.starts_with(c.body_start)) << server.requests().back().body;
    }
}

TEST(OAuth2TokenRequest, AnswersAndErrors) {
    LoopbackServer server([](WireRequest const& req) {
        if (req.target == "/denied")
            return response(401, R"({"error":"invalid_client"})", {{"Content-Type", "application/json"}});
        if (req.target == "/empty") return response(200, R"({"token_type":"Bearer"})");
        if (req.target == "/late") return response(503, R"({"access_token":"still"})");
        return response(200, "auth=" + req.header("Authorization") + " extra=" + req.header("X-Extra") +
                                 " body=" + req.body);
    });
    domain::auth::oauth2::TokenRequest request;
    request.url = server.url("/denied");
    auto denied = oauth2_token_request(request);
    ASSERT_FALSE(denied);
    EXPECT_TRUE(denied.error().message.starts_with("token endpoint returned 401 — "))
        << denied.error().message;
    EXPECT_NE(denied.error().message.find("invalid_client"), std::string::npos) << denied.error().message;

    request.url = server.url("/empty");
    auto empty = oauth2_token_request(request);
    ASSERT_FALSE(empty);
    EXPECT_EQ(empty.error().message, "The token endpoint returned no access_token");

    request.url = server.url("/late");
    auto late = oauth2_token_request(request);
    ASSERT_TRUE(late) << late.error().message;
    EXPECT_EQ(late->access_token, "still");

    request.url = "http://127.0.0.1:1/token";
    auto refused = oauth2_token_request(request);
    ASSERT_FALSE(refused);
    EXPECT_FALSE(refused.error().message.empty());
}

TEST(OAuth2TokenRequest, BasicCredentialsAndExtraHeadersGoOut) {
    LoopbackServer server([](WireRequest const& req) {
        std::string token = "auth:" + req.header("Authorization") + "|extra:" + req.header("X-Extra");
        return response(200, "access_token=" + token);
    });
    domain::auth::oauth2::TokenRequest request;
    request.url = server.url("/token");
    request.body = "grant_type=client_credentials";
    request.headers = {{"X-Extra", "1"}};
    request.basic_credentials = std::pair<std::string, std::string>("Aladdin", "open sesame");
    auto token = oauth2_token_request(request);
    ASSERT_TRUE(token) << token.error().message;
    EXPECT_EQ(server.requests().at(0).body, "grant_type=client_credentials");
    EXPECT_EQ(server.requests().at(0).header("Authorization"), "Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==");
    EXPECT_EQ(server.requests().at(0).header("X-Extra"), "1");
}

TEST(AnswerText, DecodedByCharset) {
    EXPECT_EQ(content_type_charset("application/json; charset=\"ISO-8859-1\""), "ISO-8859-1");
    EXPECT_EQ(content_type_charset("text/plain;CHARSET=utf-8;x=y"), "utf-8");
    EXPECT_EQ(content_type_charset("application/json"), std::nullopt);
    EXPECT_EQ(decode_answer_text("caf\xe9", "text/plain; charset=iso-8859-1"), "caf\u00e9");
    EXPECT_EQ(decode_answer_text("caf\xe9", std::nullopt), "caf\ufffd");
    EXPECT_EQ(decode_answer_text("caf\xc3\xa9", "application/json"), "caf\u00e9");
    EXPECT_EQ(decode_answer_text("ok", "text/plain; charset=no-such-charset"), "ok");
}

TEST(OAuth2TokenRequest, AnswerPastTheSizeLimitIsRefused) {
    // A valid answer padded with spaces to the limit, and one byte more.
    std::string const token = R"({"access_token":"big"})";
    std::string const at_limit = token + std::string(kMaxTokenAnswerBytes - token.size(), ' ');
    LoopbackServer server([&](WireRequest const& req) {
        if (req.target == "/over") return response(200, at_limit + " ");
        if (req.target == "/over-denied") return response(500, at_limit + " ");
        return response(200, at_limit);
    });
    domain::auth::oauth2::TokenRequest request;
    request.url = server.url("/limit");
    auto fits = oauth2_token_request(request);
    ASSERT_TRUE(fits) << fits.error().message;
    EXPECT_EQ(fits->access_token, "big");
    for (char const* path : {"/over", "/over-denied"}) {
        request.url = server.url(path);
        auto over = oauth2_token_request(request);
        ASSERT_FALSE(over) << path;
        EXPECT_EQ(over.error().message, kTokenAnswerTooLarge) << path;
    }
}

TEST(AnswerText, BadSequencesBecomeTheReplacementCharacter) {
    struct Case {
        char const* charset;
        std::string bytes;
        std::string text;
    };
    Case const cases[] = {
        // ICU's own substitute for these is U+001A.
        {"shift_jis", "a\xff\xfez", "a\ufffd\ufffdz"},
        {"us-ascii", "a\x80", "a\ufffd"},
        {"utf-16le", std::string("a\0b", 3), "a\ufffd"},
        {"iso-2022-jp", "\x1b$Bz", "\ufffd"},
        {"UTF-8", "caf\xe9", "caf\ufffd"},
    };
    for (auto const& c : cases) {
        std::string const content_type = std::string("application/json; charset=") + c.charset;
        EXPECT_EQ(decode_answer_text(c.bytes, content_type), c.text) << c.charset;
    }
    // A token answer with a stray byte still reads as JSON.
    auto token = domain::auth::oauth2::parse_token_response(
        decode_answer_text("{\"access_token\":\"t\xff\"}", "application/json; charset=Shift_JIS"), kNow);
    ASSERT_TRUE(token) << token.error().message;
    EXPECT_EQ(token->access_token, "t\ufffd");
}

}  // namespace
}  // namespace app::oauth2
