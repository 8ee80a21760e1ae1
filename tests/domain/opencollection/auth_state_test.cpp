/*
 * Checks how the auth value of a request's http block turns into an AuthState. A table pairs YAML
 * snippets with edits to a default state, and one test reads each snippet through the YAML reader
 * and the conversion, then compares the whole state. Because every row starts from the default, a
 * row names just the fields that must differ, and a value landing in an unlisted field fails it
 * too. The remaining tests pin defaults, the PKCE method, the intermediate result of
 * imported_auth, and input that the document reader refuses before any conversion.
 */
#include "domain/opencollection/auth_state.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "domain/opencollection/request_file.h"

namespace domain::opencollection {
namespace {

using namespace domain::auth;

// The auth inherited in every case: recognisable and not the default.
AuthState inherited() {
    AuthState a;
    a.kind = AuthKind::basic;
    a.username = "parent";
    a.password = "parent-pw";
    return a;
}

// Builds a one-key http block around the snippet, reads it, and converts its auth with inherited()
// as the parent. The snippet follows "auth: " directly, so it must be valid YAML in that position.
AuthState read_auth(std::string const& auth_yaml) {
    auto file = read_request_yaml("http:\n  auth: " + auth_yaml + "\n");
    EXPECT_TRUE(file.has_value()) << auth_yaml << ": " << (file ? "" : file.error().message);
    // EXPECT_TRUE above does not stop the function, so this return keeps the code below from
    // dereferencing an empty result. The marker scheme makes the caller's comparison fail as well.
    if (!file || !file->http) return AuthState::with_unsupported("unreadable test input");
    return auth_from_config(file->http->auth, inherited());
}

struct Case {
    char const* name;
    char const* auth;                        // the value of `auth`, flow or block style
    std::function<void(AuthState&)> expect;  // applied to the default auth
};

// Builds the full expected state by applying the row's edits to a default one. It returns a fresh
// object on each call, so rows cannot affect one another.
AuthState expected(Case const& c) {
    AuthState a;
    c.expect(a);
    return a;
}

// Replaces the whole state instead of setting one field, so a row using it also requires that
// nothing else read from the input remains.
void unsupported(AuthState& a, char const* name) { a = AuthState::with_unsupported(name); }

// Plain text and a mapping's type follow different rules. Text matches inherit in any case but is
// not trimmed, so ' inherit' gives the default, while a type is trimmed and its case ignored, so '
// Bearer ' works. An unsupported name is reported trimmed but with its own capitals: ' RSA-SHA384
// ' becomes "oauth1 (RSA-SHA384)". The quotes in the snippets matter, since YAML drops the outer
// spaces of plain text.
Case const kCases[] = {
    {"text INHERIT in capitals", "INHERIT", [](AuthState& a) { a = inherited(); }},
    {"text with spaces is not inherit", "' inherit'", [](AuthState&) {}},
    {"text none", "none", [](AuthState&) {}},
    {"text basic is no block", "basic", [](AuthState&) {}},
    {"mapping inherit", "{type: inherit}", [](AuthState& a) { a = inherited(); }},
    {"mapping none", "{type: noauth, username: u}", [](AuthState&) {}},
    {"bearer with spaces and capitals", "{type: ' Bearer ', token: t}",
     [](AuthState& a) {
         a.kind = AuthKind::bearer;
         a.token = "t";
     }},
    {"api_key is no scheme name", "{type: api_key, key: k}", [](AuthState& a) { unsupported(a, "api_key"); }},
    {"unknown scheme trimmed", "{type: ' hawk '}", [](AuthState& a) { unsupported(a, "hawk"); }},
    {"basic from the resource owner", "{type: basic, resourceOwner: {username: ro, password: rp}}",
     [](AuthState& a) {
         // With no username or password at the top level, both come from resourceOwner.
         a.kind = AuthKind::basic;
         a.username = "ro";
         a.password = "rp";
     }},
    {"basic with an empty username keeps it empty",
     "{type: basic, username: '', password: p, resourceOwner: {username: ro, password: rp}}",
     [](AuthState& a) {
         // An empty username that is present still counts as given, so "ro" must not replace it.
         // The field is not set here because the default is already empty.
         a.kind = AuthKind::basic;
         a.password = "p";
     }},
    {"digest", "{type: digest, username: u, password: p}",
     [](AuthState& a) {
         a.kind = AuthKind::digest;
         a.username = "u";
         a.password = "p";
     }},
    {"ntlm", "{type: NTLM, username: u, password: p, domain: d}",
     [](AuthState& a) {
         a.kind = AuthKind::ntlm;
         a.username = "u";
         a.password = "p";
         // The general key domain ends up in a field of its own for this scheme.
         a.ntlm_domain = "d";
     }},
    {"wsse", "{type: wsse, username: u, password: p}",
     [](AuthState& a) {
         a.kind = AuthKind::wsse;
         a.username = "u";
         a.password = "p";
     }},
    {"api key in the query", "{type: apikey, key: k, value: v, placement: QueryParams}",
     [](AuthState& a) {
         a.kind = AuthKind::api_key;
         a.api_key_name = "k";
         a.api_key_value = "v";
         // QueryParams is accepted as a name for the query, whatever its capitals.
         a.api_key_location = ApiKeyLocation::query;
     }},
    {"api key placement with spaces goes to the header", "{type: apikey, key: k, placement: ' query '}",
     [](AuthState& a) {
         // The placement is not trimmed, so ' query ' is not recognised and the location stays at
         // its default, the header. The missing value leaves api_key_value empty.
         a.kind = AuthKind::api_key;
         a.api_key_name = "k";
     }},
    {"aws in both spellings",
     "{type: awsv4, accessKeyId: ak, secretAccessKey: sk, sessionToken: st, region: r, service: s, "
     "profileName: p}",
     [](AuthState& a) {
         a.kind = AuthKind::aws_sig_v4;
         a.aws->access_key = "ak";
         a.aws->secret_key = "sk";
         a.aws->session_token = "st";
         a.aws->region = "r";
         a.aws->service = "s";
         a.aws->profile_name = "p";
     }},
    {"oauth1 fields",
     "{type: oauth1, consumer_key: ck, consumer_secret: cs, access_token: at, token_secret: ts, "
     "signature_method: hmac_sha256, realm: r, callback_url: cb, verifier: v, timestamp: '1', nonce: n, "
     "version: '1.0', placement: ' Body ', include_body_hash: 'yes', private_key: pem}",
     [](AuthState& a) {
         // The input gives version '1.0', which is the default, so no line sets it. Version and
         // timestamp are quoted because the reader takes text there and refuses plain numbers.
         a.kind = AuthKind::oauth1;
         a.oauth1->consumer_key = "ck";
         a.oauth1->consumer_secret = "cs";
         // The access_token key fills the oauth1 token for this scheme; the edgegrid row at the
         // end sends the same key elsewhere.
         a.oauth1->token = "at";
         a.oauth1->token_secret = "ts";
         a.oauth1->signature_method = OAuth1SignatureMethod::hmac_sha256;
         a.oauth1->realm = "r";
         a.oauth1->callback_url = "cb";
         a.oauth1->verifier = "v";
         a.oauth1->timestamp = "1";
         a.oauth1->nonce = "n";
         a.oauth1->placement = OAuth1Placement::body;
         // The text 'yes' counts as true here, not just a YAML boolean.
         a.oauth1->include_body_hash = true;
         a.oauth1->private_key = "pem";
     }},
    {"oauth1 unknown signature method", "{type: oauth1a, signature_method: ' RSA-SHA384 '}",
     [](AuthState& a) { unsupported(a, "oauth1 (RSA-SHA384)"); }},
    {"oauth1 other version and placement url",
     "{type: oauth1, version: ' 2 ', placement: url, private_key: {type: file, value: /k.pem}}",
     [](AuthState& a) {
         a.kind = AuthKind::oauth1;
         // Version is trimmed, so ' 2 ' becomes "2", and the placement word url means the query.
         a.oauth1->version = "2";
         a.oauth1->placement = OAuth1Placement::query;
         a.oauth1->private_key = "/k.pem";
         // A private key given as a mapping with type file holds a path in its value, and this
         // flag is what tells the path from key text.
         a.oauth1->private_key_is_file = true;
     }},
    {"private key type File is not a file", "{type: oauth1, privateKey: {type: File, value: k}}",
     [](AuthState& a) {
         // The word file is matched with its exact case. File therefore leaves the flag off, and
         // the value is taken as the key itself.
         a.kind = AuthKind::oauth1;
         a.oauth1->private_key = "k";
     }},
    {"private key of another kind", "{type: oauth1, private_key: [k]}",
     [](AuthState& a) { a.kind = AuthKind::oauth1; }},
    {"password grant from the flow", "{type: oauth2, flow: resource_owner_password_credentials, username: u}",
     [](AuthState& a) {
         // This long name is known under flow alone, and in lower case; the next two rows show it
         // refused under grant_type and with a capital.
         a.kind = AuthKind::oauth2;
         a.username = "u";
         a.oauth2->grant_type = OAuth2GrantType::password;
     }},
    {"that grant under grant_type is unknown",
     "{type: oauth2, grant_type: resource_owner_password_credentials}",
     [](AuthState& a) { unsupported(a, "oauth2 (resource_owner_password_credentials)"); }},
    {"that flow with a capital is unknown", "{type: oauth2, flow: Resource_owner_password_credentials}",
     [](AuthState& a) { unsupported(a, "oauth2 (Resource_owner_password_credentials)"); }},
    {"grant with capitals and a space", "{type: oauth2, grant_type: Client Credentials}",
     [](AuthState& a) {
         // Capitals are ignored and the space acts as a separator, so "Client Credentials" reads
         // as client_credentials.
         a.kind = AuthKind::oauth2;
         a.oauth2->grant_type = OAuth2GrantType::client_credentials;
     }},
    {"flow authorization_code without pkce is the plain flow", "{type: oauth2, flow: ' authorization_code '}",
     [](AuthState& a) {
         // PKCE is on by default. A flow of authorization_code without a pkce key turns it off,
         // while the same word under grant_type leaves it on, as the next row shows.
         a.kind = AuthKind::oauth2;
         a.oauth2->pkce = false;
     }},
    {"grant_type authorization_code without pkce uses pkce", "{type: oauth2, grant_type: authorization_code}",
     [](AuthState& a) { a.kind = AuthKind::oauth2; }},
    {"grant with pkce forces it on", "{type: oauth2, grant_type: authorization-code-with-pkce, pkce: false}",
     [](AuthState& a) { a.kind = AuthKind::oauth2; }},
    {"pkce disabled as the text yes", "{type: oauth2, pkce: {disabled: 'yes'}}",
     [](AuthState& a) {
         a.kind = AuthKind::oauth2;
         // The mapping's disabled key is inverted into this flag, and the text 'yes' counts as
         // true.
         a.oauth2->pkce = false;
     }},
    {"pkce as an empty mapping", "{type: oauth2, flow: authorization_code, pkce: {}}",
     [](AuthState& a) { a.kind = AuthKind::oauth2; }},
    {"pkce as the number 0", "{type: oauth2, pkce: 0}",
     [](AuthState& a) {
         a.kind = AuthKind::oauth2;
         // A bare number is read as a switch, with 0 meaning off.
         a.oauth2->pkce = false;
     }},
    {"token in the query with an empty key", "{type: oauth2, tokenConfig: {placement: {query: ''}}}",
     [](AuthState& a) {
         a.kind = AuthKind::oauth2;
         // The presence of the query key selects the placement even when its text is empty; the
         // key name then keeps its default.
         a.oauth2->token_placement = OAuth2TokenPlacement::query;
     }},
    {"token in the query under its key", "{type: oauth2, tokenConfig: {placement: {query: ' tok '}}}",
     [](AuthState& a) {
         a.kind = AuthKind::oauth2;
         a.oauth2->token_placement = OAuth2TokenPlacement::query;
         a.oauth2->token_query_key = "tok";
     }},
    {"header prefix Bearer is the default", "{type: oauth2, tokenConfig: {placement: {header: Bearer}}}",
     [](AuthState& a) { a.kind = AuthKind::oauth2; }},
    {"header prefix Token kept",
     "{type: oauth2, tokenConfig: {placement: {header: Token}, source: ' ID_token '}}",
     [](AuthState& a) {
         a.kind = AuthKind::oauth2;
         // A header prefix other than the default is kept as written, whereas the source '
         // ID_token ' is trimmed and matched in any case.
         a.oauth2->token_header_prefix = "Token";
         a.oauth2->token_source = OAuth2TokenSource::id_token;
     }},
    {"oauth2 endpoints, client and settings",
     "{type: oauth2, authorizationUrl: au, accessTokenUrl: tu, refreshTokenUrl: ru, callbackUrl: ' cb ', "
     "credentials: {clientId: ci, clientSecret: cs, placement: basic_auth_header}, scope: s, state: st, "
     "settings: {autoFetchToken: false, autoRefreshToken: true}}",
     [](AuthState& a) {
         a.kind = AuthKind::oauth2;
         // One mutable reference serves all the edits below.
         auto& o = a.oauth2.mut();
         o.authorize_url = "au";
         o.access_token_url = "tu";
         o.refresh_token_url = "ru";
         o.redirect_uri = "cb";
         o.client_id = "ci";
         o.client_secret = "cs";
         o.client_auth = OAuth2ClientAuth::basic_header;
         o.scope = "s";
         o.state = "st";
         // Both flags are the opposite of their defaults, so the row fails if either setting is
         // ignored.
         o.auto_fetch = false;
         o.auto_refresh = true;
     }},
    {"own client keys win over credentials",
     "{type: oauth2, client_id: own, client_secret: mine, credentials_placement: body, "
     "credentials: {clientId: ci, clientSecret: cs, placement: header}}",
     [](AuthState& a) {
         // The top-level client keys beat the nested credentials. The placement body beats header
         // in the same way and equals the default, so client_auth needs no line.
         a.kind = AuthKind::oauth2;
         a.oauth2->client_id = "own";
         a.oauth2->client_secret = "mine";
     }},
    {"extra parameters by stage",
     "{type: oauth2, additionalParameters: {authorizationRequest: [{name: a, value: '1', placement: "
     "Headers}], "
     "accessTokenRequest: [{name: ' ', value: x}, {name: b, placement: queryparams, disabled: true}], "
     "refreshTokenRequest: [{name: c, placement: form}]}}",
     [](AuthState& a) {
         a.kind = AuthKind::oauth2;
         // Parameters come out in stage order. The entry with the blank name is dropped, a missing
         // value becomes empty text, and disabled: true becomes false in the last field, which
         // means enabled.
         a.oauth2->params = {
             {OAuth2ParamStage::authorization, "a", "1", OAuth2ParamPlacement::header, true},
             {OAuth2ParamStage::token, "b", "", OAuth2ParamPlacement::query, false},
             {OAuth2ParamStage::refresh, "c", "", OAuth2ParamPlacement::body, true},
         };
     }},
    {"edgegrid takes the token and secret for itself",
     "{type: akamai-edgegrid, access_token: at, client_token: ct, client_secret: cs, "
     "credentials: {clientSecret: other}, baseURL: b, headersToSign: h, max_body_size: 131072, nonce: n, "
     "timestamp: t}",
     [](AuthState& a) {
         // The token and secret go to the edgegrid fields alone, so the comparison also fails if
         // they appear under oauth1 or oauth2. The nested "other" must not replace "cs".
         a.kind = AuthKind::akamai_edgegrid;
         a.edgegrid->access_token = "at";
         a.edgegrid->client_token = "ct";
         a.edgegrid->client_secret = "cs";
         a.edgegrid->base_url = "b";
         a.edgegrid->headers_to_sign = "h";
         // The input is a plain number, but the state holds it as text.
         a.edgegrid->max_body_size = "131072";
         a.edgegrid->nonce = "n";
         a.edgegrid->timestamp = "t";
     }},
};

TEST(AuthFromConfig, Schemes) {
    for (auto const& c : kCases) {
        // Names the row in a failure message, since all rows share the same checks.
        SCOPED_TRACE(c.name);
        auto got = read_auth(c.auth);
        EXPECT_TRUE(got == expected(c));
        // The comparison above reports just true or false; this one prints both scheme names when
        // they differ.
        EXPECT_EQ(got.unsupported_scheme, expected(c).unsupported_scheme);
    }
}

// A missing auth block is not the same as inherit: the parent is passed in but must not be used.
TEST(AuthFromConfig, NoBlockIsTheDefaultNotTheInherited) {
    EXPECT_EQ(auth_from_config(std::nullopt, inherited()), AuthState{});
}

TEST(AuthFromConfig, WithoutSettingsFetchIsOnAndRefreshOff) {
    // With the type as the sole key, every other value seen below is a default.
    auto a = read_auth("{type: oauth2}");
    EXPECT_TRUE(a.oauth2->auto_fetch);
    EXPECT_FALSE(a.oauth2->auto_refresh);
    EXPECT_EQ(a.oauth2->redirect_uri, "http://127.0.0.1:8788/callback");
}

TEST(AuthFromConfig, PkceMethod) {
    EXPECT_EQ(read_auth("{type: oauth2, pkce: {method: plain}}").oauth2->pkce_method,
              OAuth2PkceMethod::plain);
    EXPECT_EQ(read_auth("{type: oauth2, pkce: {method: S256}}").oauth2->pkce_method, OAuth2PkceMethod::s256);
    // An empty mapping keeps PKCE on and falls back to S256, the same as naming it.
    EXPECT_EQ(read_auth("{type: oauth2, pkce: {}}").oauth2->pkce_method, OAuth2PkceMethod::s256);
    // Turning PKCE off wins even when a method is named beside it.
    auto off = read_auth("{type: oauth2, pkce: {disabled: true, method: plain}}");
    EXPECT_FALSE(off.oauth2->pkce);
}

// Looks at imported_auth directly, one step before the AuthState, where the fields of different
// schemes lie side by side and a value could land in the wrong one.
TEST(AuthFromConfig, EdgeGridLeavesTheOtherSchemesSecretsEmpty) {
    auto c = OcAuthConfig{};
    c.type = " EdgeGrid ";
    c.access_token = "at";
    // The secret is given in the nested credentials alone. It must reach neither the general
    // client_secret nor the edgegrid one, which takes the top-level key.
    c.credentials = OcOAuth2Credentials{.client_id = {}, .client_secret = "cs", .placement = {}};
    auto d = imported_auth(c);
    EXPECT_EQ(d.oauth1_token, "");
    EXPECT_EQ(d.client_secret, "");
    EXPECT_EQ(d.edgegrid_access_token, "at");
    EXPECT_EQ(d.edgegrid_client_secret, "");
}

// A mapping without a type and a repeated key fail the reading of the whole request, so no
// AuthState, not even an unsupported one, comes out of them.
TEST(AuthFromConfig, ReadingErrorsBelongToTheDocument) {
    EXPECT_FALSE(read_request_yaml("http:\n  auth: {username: u}\n").has_value());
    EXPECT_FALSE(read_request_yaml("http:\n  auth: {type: basic, type: bearer}\n").has_value());
}

}  // namespace
}  // namespace domain::opencollection
