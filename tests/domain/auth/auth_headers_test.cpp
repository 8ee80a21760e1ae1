#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "domain/auth/auth_state.h"
#include "domain/auth/outgoing.h"

namespace domain::auth {
namespace {

using request::KeyValue;
using request::RequestState;

std::string show(std::optional<KeyValue> const& row) { return row ? row->key + ": " + row->value : "none"; }

AuthState basic(std::string user, std::string pass) {
    AuthState a;
    a.kind = AuthKind::basic;
    a.username = std::move(user);
    a.password = std::move(pass);
    return a;
}

AuthState bearer(std::string token) {
    AuthState a;
    a.kind = AuthKind::bearer;
    a.token = std::move(token);
    return a;
}

AuthState api_key(std::string name, std::string value, ApiKeyLocation where) {
    AuthState a;
    a.kind = AuthKind::api_key;
    a.api_key_name = std::move(name);
    a.api_key_value = std::move(value);
    a.api_key_location = where;
    return a;
}

TEST(AuthHeader, ByKind) {
    struct {
        char const* name;
        AuthState auth;
        char const* header;
    } const cases[] = {
        {"basic", basic("Aladdin", "open sesame"), "Authorization: Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ=="},
        {"basic empty password ends with the colon", basic("u", ""), "Authorization: Basic dTo="},
        {"basic empty user begins with it", basic("", "p"), "Authorization: Basic OnA="},
        {"basic keeps spaces", basic(" u ", " p "), "Authorization: Basic IHUgOiBwIA=="},
        {"basic both empty", basic("", ""), "none"},
        {"bearer trimmed", bearer("  abc  "), "Authorization: Bearer abc"},
        {"bearer with scheme word", bearer("bEaReR  abc def"), "Authorization: bEaReR  abc def"},
        {"bearer other first word", bearer("Token abc"), "Authorization: Bearer Token abc"},
        {"bearer the bare word", bearer("Bearer"), "Authorization: Bearer Bearer"},
        {"bearer blank", bearer(" \t "), "none"},
        {"bearer word glued to the token", bearer("Bearerabc"), "Authorization: Bearer Bearerabc"},
        {"api key header", api_key("  X-Key ", " v ", ApiKeyLocation::header), "X-Key:  v "},
        {"api key header empty value", api_key("X-Key", "", ApiKeyLocation::header), "X-Key: "},
        {"api key blank name", api_key("  ", "v", ApiKeyLocation::header), "none"},
        {"api key in query", api_key("k", "v", ApiKeyLocation::query), "none"},
    };
    for (auto const& c : cases) EXPECT_EQ(show(c.auth.header()), c.header) << c.name;
}

TEST(AuthHeader, SigningKindsGiveNothingHere) {
    for (AuthKind kind : {AuthKind::none, AuthKind::oauth1, AuthKind::aws_sig_v4, AuthKind::digest,
                          AuthKind::ntlm, AuthKind::wsse, AuthKind::akamai_edgegrid}) {
        AuthState a = basic("u", "p");
        a.token = "t";
        a.api_key_name = "k";
        a.api_key_location = ApiKeyLocation::query;
        a.oauth2->token.access_token = "tok";
        a.kind = kind;
        EXPECT_FALSE(a.header()) << static_cast<int>(kind);
        EXPECT_FALSE(a.query_param()) << static_cast<int>(kind);
    }
}

TEST(AuthHeader, OAuth2TokenPlacement) {
    AuthState a;
    a.kind = AuthKind::oauth2;
    EXPECT_FALSE(a.header());
    a.oauth2->token.access_token = "tok";
    EXPECT_EQ(show(a.header()), "Authorization: Bearer tok");
    EXPECT_FALSE(a.query_param());
    a.oauth2->token_placement = OAuth2TokenPlacement::query;
    EXPECT_FALSE(a.header());
    EXPECT_EQ(show(a.query_param()), "access_token: tok");
}

TEST(AuthQueryParam, ApiKey) {
    EXPECT_EQ(show(api_key(" my key ", " v ", ApiKeyLocation::query).query_param()), "my key:  v ");
    EXPECT_FALSE(api_key("k", "v", ApiKeyLocation::header).query_param());
    EXPECT_FALSE(api_key(" ", "v", ApiKeyLocation::query).query_param());
}

TEST(AuthIsConfigured, ByKind) {
    auto with = [](AuthKind kind, auto&& fill) {
        AuthState a;
        a.kind = kind;
        fill(a);
        return a.is_configured();
    };
    EXPECT_TRUE(with(AuthKind::basic, [](AuthState& a) { a.password = "p"; }));
    EXPECT_FALSE(with(AuthKind::basic, [](AuthState&) {}));
    EXPECT_FALSE(with(AuthKind::bearer, [](AuthState& a) { a.token = "   "; }));
    EXPECT_TRUE(with(AuthKind::api_key, [](AuthState& a) {
        a.api_key_name = "k";
        a.api_key_location = ApiKeyLocation::query;
    }));
    EXPECT_TRUE(with(AuthKind::aws_sig_v4, [](AuthState& a) { a.aws->profile_name = "prod"; }));
    EXPECT_FALSE(with(AuthKind::aws_sig_v4, [](AuthState& a) { a.aws->access_key = "AKID"; }));
    EXPECT_TRUE(with(AuthKind::aws_sig_v4, [](AuthState& a) {
        a.aws->access_key = "AKID";
        a.aws->secret_key = "s";
    }));
    EXPECT_FALSE(with(AuthKind::akamai_edgegrid, [](AuthState& a) {
        a.edgegrid->access_token = "a";
        a.edgegrid->client_token = "c";
    }));
    EXPECT_TRUE(with(AuthKind::akamai_edgegrid, [](AuthState& a) {
        a.edgegrid->access_token = "a";
        a.edgegrid->client_token = "c";
        a.edgegrid->client_secret = "s";
    }));
    EXPECT_TRUE(with(AuthKind::oauth1, [](AuthState& a) { a.oauth1->consumer_key = "ck"; }));
    EXPECT_FALSE(with(AuthKind::oauth1, [](AuthState& a) { a.oauth1->consumer_key = " "; }));
    for (AuthKind k : {AuthKind::digest, AuthKind::ntlm, AuthKind::wsse}) {
        EXPECT_TRUE(with(k, [](AuthState& a) { a.username = "u"; }));
        EXPECT_FALSE(with(k, [](AuthState& a) {
            a.username = " ";
            a.password = "p";
        }));
    }
    EXPECT_FALSE(with(AuthKind::oauth2, [](AuthState&) {}));
    EXPECT_TRUE(with(AuthKind::oauth2, [](AuthState& a) { a.oauth2->token.access_token = "t"; }));
    EXPECT_FALSE(with(AuthKind::none, [](AuthState& a) { a.username = "u"; }));
}

RequestState request_with(std::string url, AuthState auth, bool encode = true) {
    RequestState r;
    r.url = std::move(url);
    r.auth = std::move(auth);
    r.settings.encode_url = encode;
    return r;
}

TEST(OutgoingUrl, AuthQueryPair) {
    AuthState key = api_key("a key", "x&y", ApiKeyLocation::query);
    struct {
        char const* name;
        RequestState request;
        char const* url;
    } const cases[] = {
        {"encoded, no query yet", request_with("https://h.test/p", key), "https://h.test/p?a+key=x%26y"},
        {"raw, no query yet", request_with("https://h.test/p", key, false), "https://h.test/p?a key=x&y"},
        {"after a trailing ?", request_with("https://h.test/p?", key), "https://h.test/p?a+key=x%26y"},
        {"after a trailing &", request_with("https://h.test/p?a=1&", key),
         "https://h.test/p?a=1&a+key=x%26y"},
        {"after a query", request_with("https://h.test/p?a=1", key), "https://h.test/p?a=1&a+key=x%26y"},
        {"empty URL", request_with("", key), "?a+key=x%26y"},
        {"encoded empty value keeps =", request_with("h", api_key("k", "", ApiKeyLocation::query)), "h?k="},
        {"raw empty value is the bare key", request_with("h", api_key("k", "", ApiKeyLocation::query), false),
         "h?k"},
        {"no auth pair", request_with("https://h.test/p", basic("u", "p")), "https://h.test/p"},
    };
    for (auto const& c : cases) EXPECT_EQ(outgoing_url(c.request), c.url) << c.name;
}

TEST(OutgoingUrl, QueryRowsAndPathParamsComeFirst) {
    RequestState r = request_with("https://h.test/users/:id", api_key("k", "v", ApiKeyLocation::query));
    r.params.push_back({"q", "1", "", true});
    r.path_params.push_back({"id", "7", "", true});
    EXPECT_EQ(outgoing_url(r), "https://h.test/users/7?q=1&k=v");
}

TEST(OutgoingHeaders, AuthHeaderMerges) {
    RequestState r = request_with("h", bearer("tok"));
    r.headers = {{"Accept", "*/*", "d", true}, {"authorization", "old", "mine", true}, {"", "x", "", true}};
    auto rows = outgoing_headers(r);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (KeyValue{"Accept", "*/*", "d", true}));
    EXPECT_EQ(rows[1], (KeyValue{"authorization", "Bearer tok", "mine", true}));

    r.headers[1].enabled = false;
    rows = outgoing_headers(r);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].key, "Authorization");
    EXPECT_EQ(rows[1].value, "Bearer tok");

    // A key with a trailing space is a different name and goes out beside it.
    r.headers[1] = {"Authorization ", "mine", "", true};
    rows = outgoing_headers(r);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1].value, "mine");
    EXPECT_EQ(rows[2].value, "Bearer tok");
}

TEST(OutgoingHeaders, FirstOfSeveralSameNamedRowsTakesTheValue) {
    RequestState r = request_with("h", basic("u", ""));
    r.headers = {{"AUTHORIZATION", "a", "", true}, {"Authorization", "b", "", true}};
    auto rows = outgoing_headers(r);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].value, "Basic dTo=");
    EXPECT_EQ(rows[1].value, "b");
}

}  // namespace
}  // namespace domain::auth
