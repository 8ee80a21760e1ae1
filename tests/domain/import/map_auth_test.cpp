/*
 * Maps the loosely spelled auth settings of an import to an AuthState and checks which spellings
 * are accepted, what falls back to a default and what is recorded as unsupported. The first tests
 * vary one setting at a time through small helpers. The later ones fill the whole description and
 * compare complete states, so a field that is missing, extra or copied to the wrong place fails.
 * Both groups pass the same inherited bearer auth, whose token makes it visible when the parent's
 * auth is used. Appending a Content-Type header and converting single OAuth 2.0 parameters are
 * tested alongside.
 */
#include "domain/import/map_auth.h"

#include <gtest/gtest.h>

#include <functional>

#include "domain/import/headers.h"

namespace domain::import {
namespace {

using namespace domain::auth;

// Sets nothing but the mode and the grant, so the optional switches stay absent and a test sees
// their defaults. The mixed-case mode relies on modes being matched in any case.
ImportAuth oauth2_with(std::string grant) {
    ImportAuth in;
    in.mode = "OAuth2";
    in.grant_type = std::move(grant);
    return in;
}

// Differs from a default AuthState in both kind and token, so it can't be mistaken for one.
AuthState inherited() {
    AuthState a;
    a.kind = AuthKind::bearer;
    a.token = "from-parent";
    return a;
}

AuthState map(ImportAuth const& in, bool client_auth_basic_default = false) {
    return map_auth(in, inherited(), client_auth_basic_default);
}

// Modes are trimmed and matched in any case, but the spelling must be a known one: "awsv4" is
// accepted and "aws_sig_v4" is not, although the resulting kind bears that name. An unknown mode
// gives kind none and keeps its text trimmed but in its own case, so "  Hawk  " is recorded as
// "Hawk".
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
    // A token beside the inherit mode must have no effect, because the parent's auth is taken
    // whole.
    in.token = "ignored";
    EXPECT_EQ(map(in), inherited());
}

TEST(MapAuth, UnsupportedKeepsEveryDefault) {
    ImportAuth in;
    in.mode = "custom";
    // The username must not survive either: the result equals a state that holds nothing but the
    // unsupported name.
    in.username = "u";
    EXPECT_EQ(map(in), AuthState::with_unsupported("custom"));
    EXPECT_EQ(map(in).oauth2, OAuth2State::defaults());
}

// Blanks, hyphens and underscores are interchangeable in a grant, and case doesn't matter. An
// unsupported grant is quoted after trimming in its original case, so " Device Code " becomes
// "oauth2 (Device Code)".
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
            EXPECT_EQ(out.oauth2->grant_type, *c.type);
        } else {
            // An unsupported grant makes the whole auth unsupported, so the kind must not stay
            // oauth2 with some other grant in its place.
            EXPECT_EQ(out, AuthState::with_unsupported(c.unsupported));
        }
    }
}

TEST(MapAuth, PkceOnUnlessExplicitlyOff) {
    auto in = oauth2_with("authorization_code");
    EXPECT_TRUE(map(in).oauth2->pkce) << "absent pkce";
    in.pkce = true;
    EXPECT_TRUE(map(in).oauth2->pkce);
    in.pkce = false;
    EXPECT_FALSE(map(in).oauth2->pkce);
    // The switch is still false from the step above, so only the grant's name can turn PKCE back
    // on.
    in.grant_type = "authorization_code_with_pkce";
    EXPECT_TRUE(map(in).oauth2->pkce) << "the grant forces it";
}

TEST(MapAuth, ClientAuthFallsBackToTheGivenDefault) {
    auto in = oauth2_with("client_credentials");
    EXPECT_EQ(map(in, true).oauth2->client_auth, OAuth2ClientAuth::basic_header);
    // An unknown text is treated like an absent one and takes the caller's default. A known text
    // wins over that default, as " BODY " shows next.
    in.client_auth = "somewhere";
    EXPECT_EQ(map(in, true).oauth2->client_auth, OAuth2ClientAuth::basic_header);
    in.client_auth = " BODY ";
    EXPECT_EQ(map(in, true).oauth2->client_auth, OAuth2ClientAuth::body);
    // These run with the default argument false, so the basic header can come only from the text
    // itself.
    for (char const* p : {"basic", "Header", " basic_auth_header "}) {
        in.client_auth = p;
        EXPECT_EQ(map(in).oauth2->client_auth, OAuth2ClientAuth::basic_header) << p;
    }
}

TEST(MapAuth, OAuth2FieldsAndDefaults) {
    auto in = oauth2_with("password");
    in.username = "u";
    in.password = "p";
    // A text of blanks alone counts as absent, so the redirect URI and the query key below take
    // their defaults instead of becoming empty.
    in.redirect_uri = "   ";
    in.token_query_key = " ";
    in.token_placement = " URL ";
    // "Bearer" in any case is stored as an empty prefix, not as text.
    in.token_header_prefix = " BEARER ";
    // The second parameter has no value and no placement and is switched off. It is still kept,
    // with the body as its placement, because only a blank name drops a parameter.
    in.params = {{"Refresh", "n", "v", "query", true}, {"AuthorizationRequest", "m", "", "", false}};
    auto out = map(in);
    EXPECT_EQ(out.username, "u");
    EXPECT_EQ(out.password, "p");
    EXPECT_EQ(out.oauth2->redirect_uri, "http://127.0.0.1:8788/callback");
    EXPECT_EQ(out.oauth2->token_query_key, "access_token");
    EXPECT_EQ(out.oauth2->token_placement, OAuth2TokenPlacement::query);
    EXPECT_EQ(out.oauth2->token_header_prefix, "");
    // Neither switch is set in the input, and their defaults differ: fetching is on and refreshing
    // is off.
    EXPECT_TRUE(out.oauth2->auto_fetch);
    EXPECT_FALSE(out.oauth2->auto_refresh);
    std::vector<OAuth2Param> const params = {
        {OAuth2ParamStage::refresh, "n", "v", OAuth2ParamPlacement::query, true},
        {OAuth2ParamStage::authorization, "m", "", OAuth2ParamPlacement::body, false},
    };
    EXPECT_EQ(out.oauth2->params, params);
    EXPECT_EQ(out.oauth2->token, OAuth2Token{});
}

// Hyphens and underscores are interchangeable here too, and an empty method means HMAC-SHA1. A
// method outside the list must not fall back to that default, since it would sign differently from
// what the import asked for, so the whole auth becomes unsupported.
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
            EXPECT_EQ(out.oauth1->signature_method, *c.expected);
        } else {
            EXPECT_EQ(out, AuthState::with_unsupported(std::string("oauth1 (") + c.method + ")"));
        }
    }
}

TEST(ContentTypeHeader, AppendedOnlyWithoutAnEnabledOne) {
    using request::KeyValue;
    // The name is matched in any case, so this enabled header is enough and its differing value is
    // left alone.
    std::vector<KeyValue> h = {{"content-TYPE", "text/plain", "", true}};
    ensure_content_type_header(h, "application/json");
    EXPECT_EQ(h.size(), 1u);

    // Neither row counts: the first is disabled, and the second has a leading blank in its name,
    // which isn't trimmed for the comparison. The new header is therefore added at the end, as the
    // third.
    h = {{"Content-Type", "text/plain", "", false}, {" Content-Type", "x", "", true}};
    ensure_content_type_header(h, "application/json");
    // Guards the access to index 2 below.
    ASSERT_EQ(h.size(), 3u);
    EXPECT_EQ(h[2], (KeyValue{"Content-Type", "application/json", "", true}));
}

}  // namespace
}  // namespace domain::import

namespace domain::import {
namespace {

using namespace domain::auth;

// Every text field filled with its own name, so a copy into the wrong field shows.
ImportAuth filled(std::string mode) {
    auto in = ImportAuth::make(mode);
    // Each value is built from the byte offset of its member, so no two are equal: a member at
    // offset 64 would get " v64 ". The blanks around it show whether a field is copied as it
    // stands or trimmed. A text field added to ImportAuth has to be listed here as well, or it
    // keeps its default and a missing copy goes unnoticed. The list takes one pointer type, so
    // optional fields such as client_auth are set separately below.
    for (auto* f : {&in.username,
                    &in.password,
                    &in.token,
                    &in.api_key_name,
                    &in.api_key_value,
                    &in.authorize_url,
                    &in.access_token_url,
                    &in.client_id,
                    &in.client_secret,
                    &in.scope,
                    &in.state,
                    &in.aws_access_key,
                    &in.aws_secret_key,
                    &in.aws_session_token,
                    &in.aws_region,
                    &in.aws_service,
                    &in.aws_profile_name,
                    &in.oauth1_consumer_key,
                    &in.oauth1_consumer_secret,
                    &in.oauth1_token,
                    &in.oauth1_token_secret,
                    &in.oauth1_realm,
                    &in.oauth1_private_key,
                    &in.oauth1_callback_url,
                    &in.oauth1_verifier,
                    &in.oauth1_timestamp,
                    &in.oauth1_nonce,
                    &in.ntlm_domain,
                    &in.edgegrid_access_token,
                    &in.edgegrid_client_token,
                    &in.edgegrid_client_secret,
                    &in.edgegrid_base_url,
                    &in.edgegrid_headers_to_sign,
                    &in.edgegrid_max_body_size,
                    &in.edgegrid_nonce,
                    &in.edgegrid_timestamp,
                    &in.refresh_token_url})
        *f = " v" + std::to_string(reinterpret_cast<char*>(f) - reinterpret_cast<char*>(&in)) + " ";
    // The fields from here on are interpreted or trimmed rather than copied, so they need
    // meaningful values. Their odd case and blanks exercise that step.
    in.api_key_location = "QueryParams";
    in.grant_type = " Client Credentials ";
    in.redirect_uri = " https://cb ";
    in.oauth1_signature_method = "rsa_sha256";
    in.oauth1_version = " 1.0 ";
    in.oauth1_placement = "Body";
    in.oauth1_private_key_is_file = true;
    in.oauth1_include_body_hash = true;
    in.token_placement = "query";
    in.token_query_key = " key ";
    in.token_source = "ID_TOKEN";
    in.token_header_prefix = " Token ";
    in.client_auth = "header";
    // The three switches are set to the opposite of what an absent one gives, so a switch that
    // isn't read shows up as a difference.
    in.pkce = false;
    in.auto_fetch = false;
    in.auto_refresh = true;
    // The second parameter has a blank name and must be dropped, which is why the expected OAuth
    // 2.0 state holds one parameter.
    in.params = {{"token", "n", "v", "header", false}, {"token", " ", "dropped", "", true}};
    return in;
}

TEST(MapAuthModes, EveryModeCopiesItsOwnFields) {
    // The mode given here is a placeholder that each case replaces on its own copy. The lambdas
    // below hold a reference to this object, so it must outlive the table.
    auto const in = filled("x");
    struct Case {
        char const* mode;
        std::function<void(AuthState&)> expect;  // applied to the default auth
    };
    Case const cases[] = {
        {"noauth", [](AuthState&) {}},
        {" BASIC ",
         [&](AuthState& a) {
             a.kind = AuthKind::basic;
             // Credentials keep their surrounding blanks, since a blank may be part of a password.
             // The input value is used as the expectation to pin that.
             a.username = in.username;
             a.password = in.password;
         }},
        {"digest",
         [&](AuthState& a) {
             a.kind = AuthKind::digest;
             a.username = in.username;
             a.password = in.password;
         }},
        {"wsse",
         [&](AuthState& a) {
             a.kind = AuthKind::wsse;
             a.username = in.username;
             a.password = in.password;
         }},
        {"NTLM",
         [&](AuthState& a) {
             a.kind = AuthKind::ntlm;
             a.username = in.username;
             a.password = in.password;
             a.ntlm_domain = in.ntlm_domain;
         }},
        {"bearer",
         [&](AuthState& a) {
             a.kind = AuthKind::bearer;
             a.token = in.token;
         }},
        {"apikey",
         [&](AuthState& a) {
             a.kind = AuthKind::api_key;
             a.api_key_name = in.api_key_name;
             a.api_key_value = in.api_key_value;
             // Comes from the text "QueryParams", which is accepted as a spelling of query.
             a.api_key_location = ApiKeyLocation::query;
         }},
        {"awsv4",
         [&](AuthState& a) {
             a.kind = AuthKind::aws_sig_v4;
             a.aws->access_key = in.aws_access_key;
             a.aws->secret_key = in.aws_secret_key;
             a.aws->session_token = in.aws_session_token;
             a.aws->region = in.aws_region;
             a.aws->service = in.aws_service;
             a.aws->profile_name = in.aws_profile_name;
         }},
        {"oauth1a",
         [&](AuthState& a) {
             a.kind = AuthKind::oauth1;
             a.oauth1->consumer_key = in.oauth1_consumer_key;
             a.oauth1->consumer_secret = in.oauth1_consumer_secret;
             a.oauth1->token = in.oauth1_token;
             a.oauth1->token_secret = in.oauth1_token_secret;
             // The underscore spelling rsa_sha256 from the filled input has to arrive as this
             // method, not as the HMAC-SHA1 default.
             a.oauth1->signature_method = OAuth1SignatureMethod::rsa_sha256;
             a.oauth1->realm = in.oauth1_realm;
             a.oauth1->private_key = in.oauth1_private_key;
             a.oauth1->private_key_is_file = true;
             a.oauth1->callback_url = in.oauth1_callback_url;
             a.oauth1->verifier = in.oauth1_verifier;
             a.oauth1->timestamp = in.oauth1_timestamp;
             a.oauth1->nonce = in.oauth1_nonce;
             // The input version " 1.0 " is expected to end up as an empty text, not as a copy.
             a.oauth1->version = "";
             a.oauth1->placement = OAuth1Placement::body;
             a.oauth1->include_body_hash = true;
         }},
        {"oauth2",
         [&](AuthState& a) {
             a.kind = AuthKind::oauth2;
             // Username and password are copied for OAuth 2.0 whatever the grant is; here it is
             // client credentials, not password.
             a.username = in.username;
             a.password = in.password;
             // Gives a writable reference into the OAuth 2.0 state, so the writes below go
             // straight into the expected auth.
             auto& o = a.oauth2.mut();
             o.grant_type = OAuth2GrantType::client_credentials;
             o.authorize_url = in.authorize_url;
             o.access_token_url = in.access_token_url;
             o.client_id = in.client_id;
             o.client_secret = in.client_secret;
             o.scope = in.scope;
             o.state = in.state;
             o.refresh_token_url = in.refresh_token_url;
             // The redirect URI, header prefix and query key are trimmed, unlike the URLs and
             // client fields above, which keep their blanks.
             o.redirect_uri = "https://cb";
             o.client_auth = OAuth2ClientAuth::basic_header;
             o.token_placement = OAuth2TokenPlacement::query;
             o.token_header_prefix = "Token";
             o.token_query_key = "key";
             o.token_source = OAuth2TokenSource::id_token;
             o.pkce = false;
             o.auto_fetch = false;
             o.auto_refresh = true;
             // The stage, the placement and the disabled flag are all carried over for the one
             // parameter that has a name.
             o.params = {{OAuth2ParamStage::token, "n", "v", OAuth2ParamPlacement::header, false}};
         }},
        {"akamai-edgegrid",
         [&](AuthState& a) {
             a.kind = AuthKind::akamai_edgegrid;
             a.edgegrid->access_token = in.edgegrid_access_token;
             a.edgegrid->client_token = in.edgegrid_client_token;
             a.edgegrid->client_secret = in.edgegrid_client_secret;
             a.edgegrid->base_url = in.edgegrid_base_url;
             a.edgegrid->headers_to_sign = in.edgegrid_headers_to_sign;
             a.edgegrid->max_body_size = in.edgegrid_max_body_size;
             a.edgegrid->nonce = in.edgegrid_nonce;
             a.edgegrid->timestamp = in.edgegrid_timestamp;
         }},
        {"inherit", [](AuthState& a) { a = inherited(); }},
        {" api_key ", [](AuthState& a) { a = AuthState::with_unsupported("api_key"); }},
    };
    // The last two rows differ in kind from the others: "inherit" yields the parent's auth whole
    // despite all the filled fields, and " api_key " is unsupported because only "apikey" is a
    // known spelling.
    for (auto const& c : cases) {
        SCOPED_TRACE(c.mode);
        // Each case sees every field filled, including those of the other modes, so a mode that
        // reads a field it doesn't own fails.
        auto one = in;
        one.mode = c.mode;
        // Starts from a default state that the case then changes, so fields the case doesn't
        // mention are required to stay at their defaults.
        AuthState expected;
        c.expect(expected);
        EXPECT_EQ(map_auth(one, inherited(), false), expected);
    }
}

TEST(MapAuthModes, AbsentSwitchesTakeTheirDefaults) {
    auto in = ImportAuth::make("oauth2");
    auto out = map_auth(in, inherited(), false);
    AuthState expected;
    // The kind is the only change from a default AuthState that an otherwise empty OAuth 2.0
    // description may cause.
    expected.kind = AuthKind::oauth2;
    EXPECT_EQ(out, expected) << "an empty description is the default OAuth 2.0 state";
    EXPECT_EQ(out.oauth2, OAuth2State::defaults());

    in.token_header_prefix = "bEaReR";
    EXPECT_EQ(map_auth(in, inherited(), false).oauth2->token_header_prefix, "");
    in.client_auth = " BODY ";
    EXPECT_EQ(map_auth(in, inherited(), true).oauth2->client_auth, OAuth2ClientAuth::body);
    // Makes the setting absent again rather than empty, so the caller's default of true decides
    // once more.
    in.client_auth.reset();
    EXPECT_EQ(map_auth(in, inherited(), true).oauth2->client_auth, OAuth2ClientAuth::basic_header);
}

TEST(MapAuthModes, LocationsAreNotTrimmed) {
    auto in = ImportAuth::make("apikey");
    // The leading blank makes the location unknown, and an unknown location means header. This
    // differs from the OAuth 2.0 token placement, where " URL " is trimmed and accepted.
    in.api_key_location = " query";
    EXPECT_EQ(map_auth(in, inherited(), false).api_key_location, ApiKeyLocation::header);
    in.api_key_location = "QUERY";
    EXPECT_EQ(map_auth(in, inherited(), false).api_key_location, ApiKeyLocation::query);
}

// Stage and placement are read by different rules. A stage isn't trimmed, so " refresh " is
// unknown and falls back to token, while the placement " Query " is trimmed and accepted. An empty
// placement means body. Names and values keep their blanks, as " a " does, but a name of blanks
// alone gives no parameter at all.
TEST(ConvertOAuth2Param, StagesAndPlacements) {
    struct Case {
        ImportOAuth2Param in;
        std::optional<OAuth2Param> out;
    } const cases[] = {
        {{"AuthorizationRequest", "a", "1", " Query ", true},
         OAuth2Param{OAuth2ParamStage::authorization, "a", "1", OAuth2ParamPlacement::query, true}},
        {{"refreshTokenRequest", " a ", " 1 ", "headers", false},
         OAuth2Param{OAuth2ParamStage::refresh, " a ", " 1 ", OAuth2ParamPlacement::header, false}},
        {{" refresh ", "a", "", "url", true},
         OAuth2Param{OAuth2ParamStage::token, "a", "", OAuth2ParamPlacement::query, true}},
        {{"", "a", "", "", true},
         OAuth2Param{OAuth2ParamStage::token, "a", "", OAuth2ParamPlacement::body, true}},
        {{"token", "  ", "v", "", true}, std::nullopt},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.in.stage + "|" + c.in.name);
        EXPECT_EQ(convert_oauth2_param(c.in), c.out);
    }
}

}  // namespace
}  // namespace domain::import
