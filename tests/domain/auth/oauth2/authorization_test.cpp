/*
 * These tests cover the browser half of the OAuth 2 flow, from the authorization URL to the
 * redirect that comes back. A filled-in state is adjusted per case and passed to
 * authorization_url, whose whole output or error text is checked. loopback_address then decides
 * whether a callback URL can be listened on, and the two callback parsers read the query of the
 * request that arrives. The parsers treat bad input and repeated names differently, which the last
 * two tests pin down.
 */
#include "domain/auth/oauth2/authorization.h"

#include <gtest/gtest.h>

namespace domain::auth::oauth2 {
namespace {

// The spaces around the values are there to show trimming. The callback URL, the code grant and
// S256 PKCE come from the defaults, so the expected URLs below change if those defaults do.
OAuth2State filled() {
    OAuth2State s = OAuth2State::defaults();
    s.authorize_url = " https://auth.test/authorize ";
    s.client_id = " app ";
    s.scope = " read write ";
    return s;
}

// RFC 7636 appendix B.
TEST(OAuth2Pkce, Rfc7636Example) {
    // The challenge is the SHA-256 of the verifier in base64url without padding, so 32 bytes give
    // 43 characters.
    EXPECT_EQ(code_challenge("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"),
              "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
}

TEST(OAuth2AuthorizationUrl, FullCodeGrantWithPkce) {
    OAuth2State s = filled();
    // Only "prompt" gets through: the others are disabled, meant for the token stage, or have a
    // blank name. Its header placement has no effect, since an authorization parameter goes in the
    // URL whatever its placement.
    s.params = {
        {OAuth2ParamStage::authorization, " prompt ", "login now", OAuth2ParamPlacement::header, true},
        {OAuth2ParamStage::authorization, "off", "x", OAuth2ParamPlacement::query, false},
        {OAuth2ParamStage::token, "aud", "x", OAuth2ParamPlacement::query, true},
        {OAuth2ParamStage::authorization, "  ", "x", OAuth2ParamPlacement::query, true}};
    auto url = authorization_url(s, {"st", "dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"});
    ASSERT_TRUE(url) << url.error().message;
    // The query is form-encoded, so inner spaces become "+". Extra parameters follow the built-in
    // ones.
    EXPECT_EQ(*url,
              "https://auth.test/authorize?response_type=code&client_id=app"
              "&redirect_uri=http%3A%2F%2F127.0.0.1%3A8788%2Fcallback&state=st&scope=read+write"
              "&code_challenge=E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM&code_challenge_method=S256"
              "&prompt=login+now");
}

TEST(OAuth2AuthorizationUrl, Variants) {
    OAuth2State s = filled();
    // The query already in the URL is kept in front and the fragment stays at the end. Empty state
    // and scope are left out, and an empty verifier drops the challenge even though PKCE is on.
    s.authorize_url = "https://auth.test/a?tenant=1#frag";
    s.scope = "";
    auto url = authorization_url(s, {"", ""});
    ASSERT_TRUE(url);
    EXPECT_EQ(*url,
              "https://auth.test/a?tenant=1&response_type=code&client_id=app"
              "&redirect_uri=http%3A%2F%2F127.0.0.1%3A8788%2Fcallback#frag");

    s = filled();
    // The implicit grant has no code to exchange later, so no challenge is sent even when a
    // verifier is given.
    s.grant_type = OAuth2GrantType::implicit;
    url = authorization_url(s, {"st", "verifier"});
    ASSERT_TRUE(url);
    EXPECT_NE(url->find("?response_type=token&"), std::string::npos);
    EXPECT_EQ(url->find("code_challenge"), std::string::npos);

    s = filled();
    s.pkce = false;
    url = authorization_url(s, {"st", "verifier"});
    EXPECT_EQ(url->find("code_challenge"), std::string::npos);

    s = filled();
    // With the plain method the verifier itself goes out as the challenge.
    s.pkce_method = OAuth2PkceMethod::plain;
    url = authorization_url(s, {"st", "verifier"});
    ASSERT_TRUE(url);
    EXPECT_NE(url->find("&code_challenge=verifier&code_challenge_method=plain"), std::string::npos) << *url;

    s = filled();
    s.grant_type = OAuth2GrantType::implicit;
    s.token_source = OAuth2TokenSource::id_token;
    url = authorization_url(s, {"st", "verifier"});
    ASSERT_TRUE(url);
    // The ID token source only picks which token is placed; the grant still asks for a token.
    EXPECT_NE(url->find("?response_type=token&"), std::string::npos) << *url;
}

TEST(OAuth2AuthorizationUrl, Errors) {
    // The lambdas capture nothing, so they convert to plain function pointers and fit in the
    // table.
    struct {
        char const* name;
        void (*change)(OAuth2State&);
        char const* message;
    } const cases[] = {
        {"no authorize URL", [](OAuth2State& s) { s.authorize_url = " "; },
         "Set the authorization URL first"},
        {"no client id", [](OAuth2State& s) { s.client_id = ""; }, "Set the client ID first"},
        {"no callback", [](OAuth2State& s) { s.redirect_uri = ""; }, "Set the callback URL first"},
        {"order of checks",
         [](OAuth2State& s) {
             // With both fields empty only the URL message comes back, which fixes the order of
             // the checks.
             s.authorize_url = "";
             s.client_id = "";
         },
         "Set the authorization URL first"},
        {"bad URL", [](OAuth2State& s) { s.authorize_url = "/authorize"; },
         "Authorization URL: relative URL without a base"},
        {"bad port", [](OAuth2State& s) { s.authorize_url = "https://a.test:99999/"; },
         "Authorization URL: invalid port number"},
    };
    for (auto const& c : cases) {
        // Each case starts from a new state, so one change can't carry over into the next.
        OAuth2State s = filled();
        c.change(s);
        auto url = authorization_url(s, {"", ""});
        ASSERT_FALSE(url) << c.name;
        EXPECT_EQ(url.error().message, c.message) << c.name;
    }
}

TEST(OAuth2Loopback, Addresses) {
    struct {
        char const* uri;
        std::optional<LoopbackTarget> target;
        char const* message;
    } const cases[] = {
        {"http://localhost:8788/cb", LoopbackTarget{"127.0.0.1", "/cb", 8788}, ""},
        {" HTTP://LocalHost:8788/cb ", LoopbackTarget{"127.0.0.1", "/cb", 8788}, ""},
        {"http://[::1]:9000", LoopbackTarget{"::1", "/", 9000}, ""},
        {"http://127.0.0.1:8788/callback?x=1", LoopbackTarget{"127.0.0.1", "/callback", 8788}, ""},
        {"https://127.0.0.1:8788/", std::nullopt,
         "Callback URL must be http on a loopback address, not https"},
        {"http://127.0.0.1/cb", std::nullopt,
         "Give the callback URL a port, e.g. http://127.0.0.1:8788/callback"},
        {"http://127.0.0.1:80/cb", std::nullopt,
         "Give the callback URL a port, e.g. http://127.0.0.1:8788/callback"},
        {"http://10.0.0.5:8788/", std::nullopt,
         "Velmor can only catch a redirect on 127.0.0.1 or localhost, not 10.0.0.5"},
        {"http://Example.TEST:8788/", std::nullopt,
         "Velmor can only catch a redirect on 127.0.0.1 or localhost, not example.test"},
        {"callback", std::nullopt, "Callback URL: relative URL without a base"},
    };
    for (auto const& c : cases) {
        auto t = loopback_address(c.uri);
        // The message column is read only when no target is expected, so successful rows leave it
        // empty.
        if (c.target) {
            ASSERT_TRUE(t) << c.uri << ": " << t.error().message;
            EXPECT_EQ(*t, *c.target) << c.uri;
        } else {
            ASSERT_FALSE(t) << c.uri;
            EXPECT_EQ(t.error().message, c.message) << c.uri;
        }
    }
}

TEST(OAuth2Callback, Params) {
    // When a name repeats, the last value wins, so code is "b". Unknown names are ignored.
    EXPECT_EQ(parse_callback("/callback?code=a&state=s&code=b&x=1"), (CallbackParams{"b", "s", "", ""}));
    EXPECT_EQ(parse_callback("/callback"), CallbackParams{});
    EXPECT_EQ(parse_callback("/cb?error=access_denied&error_description=No+way"),
              (CallbackParams{"", "", "access_denied", "No way"}));
    // A URL that can't be parsed gives empty fields and no error, the same result as a callback
    // without a query.
    EXPECT_EQ(parse_callback("http://[bad/"), CallbackParams{});
}

TEST(OAuth2Callback, Implicit) {
    // Here the first state wins, unlike the repeated code above. The second argument is the
    // current time in seconds, so 1000 plus 60 gives the expiry 1060.
    auto r = parse_implicit_callback("/cb?access_token=tok&token_type=bearer&expires_in=60&state=s1&state=s2",
                                     1000);
    ASSERT_TRUE(r) << r.error().message;
    EXPECT_EQ(r->state, "s1");
    EXPECT_EQ(r->token.access_token, "tok");
    EXPECT_EQ(r->token.expires_at, 1060);
    auto e = parse_implicit_callback("/cb?error=denied&state=s", 0);
    ASSERT_FALSE(e);
    EXPECT_EQ(e.error().message, "denied");
    e = parse_implicit_callback("/cb", 0);
    ASSERT_FALSE(e);
    EXPECT_EQ(e.error().message, "The token endpoint returned no access_token");
    // This parser does report an unreadable URL, where parse_callback returns empty fields.
    e = parse_implicit_callback("http://[bad/", 0);
    ASSERT_FALSE(e);
    EXPECT_EQ(e.error().message, "callback URL: invalid IPv6 address");
}

}  // namespace
}  // namespace domain::auth::oauth2
