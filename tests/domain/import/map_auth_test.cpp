#include "domain/import/map_auth.h"

#include <gtest/gtest.h>

#include "domain/import/headers.h"

namespace domain::import {
namespace {

using namespace domain::auth;

ImportAuth oauth2_with(std::string grant) {
    ImportAuth in;
    in.mode = "OAuth2";
    in.grant_type = std::move(grant);
    return in;
}

AuthState inherited() {
    AuthState a;
    a.kind = AuthKind::bearer;
    a.token = "from-parent";
    return a;
}

AuthState map(ImportAuth const& in, bool client_auth_basic_default = false) {
    return map_auth(in, inherited(), client_auth_basic_default);
}

TEST(MapAuth, KindNames) {
    struct Case {
        char const* kind;
        AuthKind expected;
        char const* unsupported;
    } const cases[] = {
        {"", AuthKind::none, ""},
        {" None ", AuthKind::none, ""},
        {"noauth", AuthKind::none, ""},
        {"basic", AuthKind::basic, ""},
        {"BEARER", AuthKind::bearer, ""},
        {"apikey", AuthKind::api_key, ""},
        {"digest", AuthKind::digest, ""},
        {"ntlm", AuthKind::ntlm, ""},
        {"wsse", AuthKind::wsse, ""},
        {"awsv4", AuthKind::aws_sig_v4, ""},
        {"oauth1", AuthKind::oauth1, ""},
        {"oauth1a", AuthKind::oauth1, ""},
        {"oauth2", AuthKind::oauth2, ""},
        {"edgegrid", AuthKind::akamai_edgegrid, ""},
        {"AkamaiEdgeGrid", AuthKind::akamai_edgegrid, ""},
        {"akamai-edgegrid", AuthKind::akamai_edgegrid, ""},
        {"akamai_edgegrid", AuthKind::akamai_edgegrid, ""},
        {"aws_sig_v4", AuthKind::none, "aws_sig_v4"},
        {"  Hawk  ", AuthKind::none, "Hawk"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.kind);
        ImportAuth in;
        in.mode = c.kind;
        auto out = map(in);
        EXPECT_EQ(out.kind, c.expected);
        EXPECT_EQ(out.unsupported_scheme, c.unsupported);
    }
}

TEST(MapAuth, InheritCopiesTheInheritedAuth) {
    ImportAuth in;
    in.mode = " Inherit ";
    in.token = "ignored";
    EXPECT_EQ(map(in), inherited());
}

TEST(MapAuth, UnsupportedKeepsEveryDefault) {
    ImportAuth in;
    in.mode = "custom";
    in.username = "u";
    EXPECT_EQ(map(in), AuthState::with_unsupported("custom"));
    EXPECT_EQ(map(in).oauth2, OAuth2State::defaults());
}

TEST(MapAuth, OAuth2Grants) {
    struct Case {
        char const* grant;
        std::optional<OAuth2GrantType> type;  // none: unsupported, named as below
        char const* unsupported = "";
    } const cases[] = {
        {"", OAuth2GrantType::authorization_code},
        {"Authorization Code", OAuth2GrantType::authorization_code},
        {"authorization_code_with_pkce", OAuth2GrantType::authorization_code},
        {"client-credentials", OAuth2GrantType::client_credentials},
        {"password", OAuth2GrantType::password},
        {" Password Credentials ", OAuth2GrantType::password},
        {"implicit", OAuth2GrantType::implicit},
        {"device_code", std::nullopt, "oauth2 (device_code)"},
        {" Device Code ", std::nullopt, "oauth2 (Device Code)"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.grant);
        auto out = map(oauth2_with(c.grant));
        if (c.type) {
            EXPECT_EQ(out.kind, AuthKind::oauth2);
            EXPECT_EQ(out.oauth2.grant_type, *c.type);
        } else {
            EXPECT_EQ(out, AuthState::with_unsupported(c.unsupported));
        }
    }
}

TEST(MapAuth, PkceOnUnlessExplicitlyOff) {
    auto in = oauth2_with("authorization_code");
    EXPECT_TRUE(map(in).oauth2.pkce) << "absent pkce";
    in.pkce = true;
    EXPECT_TRUE(map(in).oauth2.pkce);
    in.pkce = false;
    EXPECT_FALSE(map(in).oauth2.pkce);
    in.grant_type = "authorization_code_with_pkce";
    EXPECT_TRUE(map(in).oauth2.pkce) << "the grant forces it";
}

TEST(MapAuth, ClientAuthFallsBackToTheGivenDefault) {
    auto in = oauth2_with("client_credentials");
    EXPECT_EQ(map(in, true).oauth2.client_auth, OAuth2ClientAuth::basic_header);
    in.client_auth = "somewhere";
    EXPECT_EQ(map(in, true).oauth2.client_auth, OAuth2ClientAuth::basic_header);
    in.client_auth = " BODY ";
    EXPECT_EQ(map(in, true).oauth2.client_auth, OAuth2ClientAuth::body);
    for (char const* p : {"basic", "Header", " basic_auth_header "}) {
        in.client_auth = p;
        EXPECT_EQ(map(in).oauth2.client_auth, OAuth2ClientAuth::basic_header) << p;
    }
}

TEST(MapAuth, OAuth2FieldsAndDefaults) {
    auto in = oauth2_with("password");
    in.username = "u";
    in.password = "p";
    in.redirect_uri = "   ";
    in.token_query_key = " ";
    in.token_placement = " URL ";
    in.token_header_prefix = " BEARER ";
    in.params = {{"Refresh", "n", "v", "query", true}, {"AuthorizationRequest", "m", "", "", false}};
    auto out = map(in);
    EXPECT_EQ(out.username, "u");
    EXPECT_EQ(out.password, "p");
    EXPECT_EQ(out.oauth2.redirect_uri, "http://127.0.0.1:8788/callback");
    EXPECT_EQ(out.oauth2.token_query_key, "access_token");
    EXPECT_EQ(out.oauth2.token_placement, OAuth2TokenPlacement::query);
    EXPECT_EQ(out.oauth2.token_header_prefix, "");
    EXPECT_TRUE(out.oauth2.auto_fetch);
    EXPECT_FALSE(out.oauth2.auto_refresh);
    std::vector<OAuth2Param> const params = {
        {OAuth2ParamStage::refresh, "n", "v", OAuth2ParamPlacement::query, true},
        {OAuth2ParamStage::authorization, "m", "", OAuth2ParamPlacement::body, false},
    };
    EXPECT_EQ(out.oauth2.params, params);
    EXPECT_EQ(out.oauth2.token, OAuth2Token{});
}

TEST(MapAuth, OAuth1SignatureMethods) {
    struct Case {
        char const* method;
        std::optional<OAuth1SignatureMethod> expected;
    } const cases[] = {
        {"", OAuth1SignatureMethod::hmac_sha1},
        {"hmac_sha256", OAuth1SignatureMethod::hmac_sha256},
        {" HMAC-SHA512 ", OAuth1SignatureMethod::hmac_sha512},
        {"rsa-sha1", OAuth1SignatureMethod::rsa_sha1},
        {"RSA_SHA256", OAuth1SignatureMethod::rsa_sha256},
        {"rsa-sha512", OAuth1SignatureMethod::rsa_sha512},
        {"plaintext", OAuth1SignatureMethod::plaintext},
        {"RSA-SHA384", std::nullopt},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.method);
        ImportAuth in;
        in.mode = "oauth1";
        in.oauth1_signature_method = c.method;
        auto out = map(in);
        if (c.expected) {
            EXPECT_EQ(out.oauth1_signature_method, *c.expected);
        } else {
            EXPECT_EQ(out, AuthState::with_unsupported(std::string("oauth1 (") + c.method + ")"));
        }
    }
}

TEST(ContentTypeHeader, AppendedOnlyWithoutAnEnabledOne) {
    using request::KeyValue;
    std::vector<KeyValue> h = {{"content-TYPE", "text/plain", "", true}};
    ensure_content_type_header(h, "application/json");
    EXPECT_EQ(h.size(), 1u);

    h = {{"Content-Type", "text/plain", "", false}, {" Content-Type", "x", "", true}};
    ensure_content_type_header(h, "application/json");
    ASSERT_EQ(h.size(), 3u);
    EXPECT_EQ(h[2], (KeyValue{"Content-Type", "application/json", "", true}));
}

}  // namespace
}  // namespace domain::import
