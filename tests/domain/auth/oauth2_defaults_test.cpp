/*
 * Pins each field of the OAuth2 defaults, then checks that other ways of arriving at auth settings
 * give the same set: a plain AuthState, one made for an unsupported kind, a request's own
 * defaults, and stored JSON that leaves the OAuth2 settings out. The last test passes the default
 * redirect address through the loopback check and the URL parser, so a changed default that either
 * would reject fails here.
 */
#include <gtest/gtest.h>

#include "domain/auth/auth_state.h"
#include "domain/auth/oauth2.h"
#include "domain/auth/oauth2/authorization.h"
#include "domain/request/request_state.h"
#include "platform/records/read.h"
#include "platform/url/url.h"

namespace domain::auth {
namespace {

TEST(OAuth2Defaults, TheOneSet) {
    auto d = OAuth2State::defaults();
    EXPECT_EQ(d.grant_type, OAuth2GrantType::authorization_code);
    EXPECT_EQ(d.authorize_url, "");
    EXPECT_EQ(d.access_token_url, "");
    EXPECT_EQ(d.refresh_token_url, "");
    EXPECT_EQ(d.redirect_uri, "http://127.0.0.1:8788/callback");
    EXPECT_EQ(d.client_id, "");
    EXPECT_EQ(d.client_secret, "");
    EXPECT_EQ(d.client_auth, OAuth2ClientAuth::body);
    EXPECT_EQ(d.scope, "");
    EXPECT_EQ(d.state, "");
    EXPECT_TRUE(d.pkce);
    EXPECT_EQ(d.token_placement, OAuth2TokenPlacement::header);
    EXPECT_EQ(d.token_header_prefix, "");
    EXPECT_EQ(d.token_query_key, "access_token");
    EXPECT_EQ(d.token_source, OAuth2TokenSource::access_token);
    EXPECT_TRUE(d.auto_fetch);
    EXPECT_FALSE(d.auto_refresh);
    EXPECT_TRUE(d.params.empty());
    EXPECT_EQ(d.token, OAuth2Token{});
    EXPECT_EQ(d.token.expires_at, std::nullopt);
}

TEST(OAuth2Defaults, EveryStartingPointHoldsThem) {
    EXPECT_EQ(AuthState{}.oauth2, OAuth2State::defaults());
    EXPECT_EQ(AuthState::with_unsupported("x").oauth2, OAuth2State::defaults());
    EXPECT_EQ(request::RequestState::defaults().auth.oauth2, OAuth2State::defaults());
}

TEST(OAuth2Defaults, StoredAuthWithoutOAuth2SettingsReadsThemBack) {
    // The JSON gives only a kind and a username, so the read must succeed and fill the absent
    // OAuth2 settings from the defaults.
    auto auth = platform::records::read_json<AuthState>(R"({"kind":"basic","username":"u"})");
    ASSERT_TRUE(auth.has_value()) << auth.error().message;
    EXPECT_EQ(auth->oauth2, OAuth2State::defaults());
    auto request = request::read_request(R"({"auth":{"kind":"bearer"}})");
    ASSERT_TRUE(request.has_value()) << request.error().message;
    // Two of these flags default to true, so a reader that filled absent booleans with false would
    // fail here.
    EXPECT_TRUE(request->auth.oauth2->pkce);
    EXPECT_TRUE(request->auth.oauth2->auto_fetch);
    EXPECT_FALSE(request->auth.oauth2->auto_refresh);
}

TEST(OAuth2Defaults, RedirectPassesTheLoopbackCheck) {
    auto target = oauth2::loopback_address(OAuth2State::defaults().redirect_uri);
    ASSERT_TRUE(target.has_value()) << target.error().message;
    EXPECT_EQ(*target, (oauth2::LoopbackTarget{"127.0.0.1", "/callback", 8788}));
    auto url = platform::url::parse(OAuth2State::defaults().redirect_uri);
    ASSERT_TRUE(url.has_value());
    EXPECT_EQ(url->scheme, "http");
}

}  // namespace
}  // namespace domain::auth
