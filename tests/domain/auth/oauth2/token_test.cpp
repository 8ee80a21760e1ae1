/*
 * These tests follow an OAuth 2 token from request to use. One builder per grant turns the state
 * into a URL, headers, a form body and perhaps basic credentials. parse_token_response then turns
 * the reply into a token, or into an error message. The placement functions finally decide whether
 * that token goes into a header or a query parameter, and under which name. Values are mostly
 * stored as they came and trimmed only when used, so several checks look at where spaces survive.
 */
#include <gtest/gtest.h>

#include "domain/auth/oauth2/placement.h"
#include "domain/auth/oauth2/token_request.h"
#include "domain/auth/oauth2/token_response.h"

namespace domain::auth::oauth2 {
namespace {

// Padded values show that the builders trim them. PKCE, the callback URL and sending the client
// credentials in the body all come from the defaults.
OAuth2State endpoint_state() {
    OAuth2State s = OAuth2State::defaults();
    s.access_token_url = " https://auth.test/token ";
    s.client_id = " app ";
    s.client_secret = " sec ";
    return s;
}

TEST(OAuth2TokenRequest, Grants) {
    OAuth2State s = endpoint_state();
    s.scope = " a b ";
    auto code = code_token_request(s, {"st", "ver"}, "c o+de");
    ASSERT_TRUE(code) << code.error().message;
    EXPECT_EQ(code->url, "https://auth.test/token");
    // The body is form-encoded: in "c o+de" the space becomes "+" and the real plus becomes "%2B".
    // The grant's own fields come first and the client credentials last.
    EXPECT_EQ(
        code->body,
        "grant_type=authorization_code&code=c+o%2Bde&redirect_uri=http%3A%2F%2F127.0.0.1%3A8788%2Fcallback"
        "&code_verifier=ver&client_id=app&client_secret=sec");
    // Turning PKCE off leaves the verifier out even though the caller still passes one.
    s.pkce = false;
    EXPECT_EQ(code_token_request(s, {"st", "ver"}, "c")->body.find("code_verifier"), std::string::npos);
    // A blank callback still goes out as an empty redirect_uri, and the code grant sends no scope.
    s.redirect_uri = "  ";
    EXPECT_EQ(code_token_request(s, {"st", "ver"}, "c")->body,
              "grant_type=authorization_code&code=c&redirect_uri=&client_id=app&client_secret=sec");

    // The username is trimmed but the password is not, because spaces may be part of it: " p w "
    // goes out as "+p+w+".
    auto password = password_token_request(s, " me ", " p w ");
    ASSERT_TRUE(password);
    EXPECT_EQ(password->body,
              "grant_type=password&username=me&password=+p+w+&scope=a+b&client_id=app&client_secret=sec");
    EXPECT_EQ(password_token_request(s, "  ", "p").error().message, "Set the username first");

    auto client = client_credentials_token_request(s);
    ASSERT_TRUE(client);
    EXPECT_EQ(client->body, "grant_type=client_credentials&scope=a+b&client_id=app&client_secret=sec");

    // Without a refresh token the builder refuses, so no request is produced.
    EXPECT_EQ(refresh_token_request(s).error().message, "This token came back without a refresh token");
    // Once set, the refresh token is trimmed and the request goes to its own URL in place of the
    // access token URL.
    s.token.refresh_token = " rt ";
    s.refresh_token_url = "https://auth.test/refresh";
    auto refresh = refresh_token_request(s);
    ASSERT_TRUE(refresh);
    EXPECT_EQ(refresh->url, "https://auth.test/refresh");
    EXPECT_EQ(refresh->body,
              "grant_type=refresh_token&refresh_token=rt&scope=a+b&client_id=app&client_secret=sec");
}

TEST(OAuth2TokenRequest, ClientAuthentication) {
    OAuth2State s = endpoint_state();
    // A blank secret is left out instead of being sent empty, while the client ID stays in the
    // body.
    s.client_secret = "  ";
    auto r = client_credentials_token_request(s);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->body, "grant_type=client_credentials&client_id=app");
    EXPECT_FALSE(r->basic_credentials);

    s.client_secret = " sec ";
    // With the basic header both credentials leave the body and come back as a trimmed pair, so
    // they are not sent twice.
    s.client_auth = OAuth2ClientAuth::basic_header;
    r = client_credentials_token_request(s);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->body, "grant_type=client_credentials");
    EXPECT_EQ(r->basic_credentials, (std::pair<std::string, std::string>{"app", "sec"}));
}

TEST(OAuth2TokenRequest, ExtraParameters) {
    OAuth2State s = endpoint_state();
    // Each enabled token-stage entry goes where its placement says. Names are trimmed but values
    // are kept, so " t " reaches the header with its spaces. The refresh-stage and disabled
    // entries must not appear anywhere.
    s.params = {{OAuth2ParamStage::token, " aud ", "x y", OAuth2ParamPlacement::query, true},
                {OAuth2ParamStage::token, "X-Tenant", " t ", OAuth2ParamPlacement::header, true},
                {OAuth2ParamStage::token, "resource", "r", OAuth2ParamPlacement::body, true},
                {OAuth2ParamStage::refresh, "only_refresh", "1", OAuth2ParamPlacement::body, true},
                {OAuth2ParamStage::token, "off", "1", OAuth2ParamPlacement::body, false}};
    s.access_token_url = "https://auth.test/token?v=2";
    auto r = client_credentials_token_request(s);
    ASSERT_TRUE(r);
    // The new parameter joins the existing query with "&" instead of starting a second one.
    EXPECT_EQ(r->url, "https://auth.test/token?v=2&aud=x+y");
    EXPECT_EQ(r->headers, (std::vector<std::pair<std::string, std::string>>{{"X-Tenant", " t "}}));
    // Extra body parameters sit between the grant's fields and the client credentials.
    EXPECT_EQ(r->body, "grant_type=client_credentials&resource=r&client_id=app&client_secret=sec");

    // Without a query parameter the URL stays exactly as typed, trimmed.
    s.params.clear();
    // Rebuilding this URL from its parsed parts would lowercase the host and drop port 443, so
    // equality shows that the typed text was passed on.
    s.access_token_url = "  HTTPS://Auth.Test:443/token  ";
    EXPECT_EQ(client_credentials_token_request(s)->url, "HTTPS://Auth.Test:443/token");
}

TEST(OAuth2TokenRequest, Errors) {
    OAuth2State s = endpoint_state();
    s.access_token_url = "";
    s.client_id = "";
    EXPECT_EQ(client_credentials_token_request(s).error().message, "Set the access token URL first");
    // The client ID is still empty at this point, yet the URL message comes back: the URL must be
    // present and parse before the ID is looked at.
    s.access_token_url = "token";
    EXPECT_EQ(client_credentials_token_request(s).error().message,
              "Access token URL: relative URL without a base");
    s.access_token_url = "https://auth.test/token";
    EXPECT_EQ(client_credentials_token_request(s).error().message, "Set the client ID first");
    // A blank refresh URL falls back to the access token URL.
    s = endpoint_state();
    s.token.refresh_token = "rt";
    s.refresh_token_url = "  ";
    EXPECT_EQ(refresh_token_request(s)->url, "https://auth.test/token");
}

TEST(OAuth2TokenResponse, Json) {
    // The access token keeps its spaces here and is trimmed only when placed. A null scope reads
    // as empty, and an unknown member such as the array is skipped.
    auto t = parse_token_response(
        R"({"access_token":" tok ","token_type":"Bearer","expires_in":3600,"refresh_token":"r","scope":null,"n":[1]})",
        1000);
    ASSERT_TRUE(t) << t.error().message;
    EXPECT_EQ(t->access_token, " tok ");
    EXPECT_EQ(t->token_type, "Bearer");
    // The lifetime is turned into a fixed time by adding it to the second argument: 1000 plus
    // 3600.
    EXPECT_EQ(t->expires_at, 4600);
    EXPECT_EQ(t->refresh_token, "r");
    EXPECT_EQ(t->scope, "");
    EXPECT_EQ(t->id_token, "");

    // Only whole numbers without a sign count, bare or in a string with spaces around them.
    // Fractions, exponents and booleans give no expiry, but the token is still accepted.
    // 18446744073709551615 is the largest unsigned 64-bit value, so it is read and the sum is held
    // at INT64_MAX. One more no longer fits and gives no expiry.
    struct {
        char const* expires_in;
        std::optional<std::int64_t> at;
    } const expiry[] = {{"\"3600\"", 4600},
                        {"\" 60 \"", 1060},
                        {"3600.5", std::nullopt},
                        {"\"3600.0\"", std::nullopt},
                        {"3600.0", std::nullopt},
                        {"36e2", std::nullopt},
                        {"-1", std::nullopt},
                        {"\"\"", std::nullopt},
                        {"0", 1000},
                        {"\"+5\"", std::nullopt},
                        {"18446744073709551615", INT64_MAX},
                        {"18446744073709551616", std::nullopt},
                        {"true", std::nullopt}};
    for (auto const& e : expiry) {
        // The table text is pasted in raw, so the quotes inside an entry decide whether it is a
        // JSON string or a number.
        auto tok = parse_token_response(
            std::string(R"({"access_token":"t","expires_in":)") + e.expires_in + "}", 1000);
        ASSERT_TRUE(tok) << e.expires_in;
        EXPECT_EQ(tok->expires_at, e.at) << e.expires_in;
    }
}

TEST(OAuth2TokenResponse, RepeatedMembersAndForm) {
    // When a JSON member repeats, the last one wins, so the token is "b".
    auto t = parse_token_response(R"({"access_token":"a","token_type":"x","access_token":"b"})", 0);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->access_token, "b");
    // A reply that isn't JSON is read as a form. The empty pair between the two "&" and the name
    // without a value do no harm, and "+" decodes to a space.
    t = parse_token_response("access_token=abc&token_type=bearer&&scope=a+b&id_token", 0);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->access_token, "abc");
    EXPECT_EQ(t->token_type, "bearer");
    EXPECT_EQ(t->scope, "a b");
    EXPECT_FALSE(t->expires_at);
}

TEST(OAuth2TokenResponse, Errors) {
    // An error wins even when a token comes with it. The description is added after a colon only
    // if it isn't empty, and an error that is an object is shown as its JSON text. Member names
    // are case-sensitive, and a blank token counts as none.
    struct {
        char const* body;
        char const* message;
    } const cases[] = {
        {R"({"error":"invalid_grant","error_description":"Bad code","access_token":"t"})",
         "invalid_grant: Bad code"},
        {R"({"error":"invalid_grant","error_description":""})", "invalid_grant"},
        {"error=denied&error_description=No+way", "denied: No way"},
        {R"({"access_token":"  "})", "The token endpoint returned no access_token"},
        {R"({"Access_Token":"t"})", "The token endpoint returned no access_token"},
        {"", "The token endpoint returned no access_token"},
        {"[1,2]", "The token endpoint returned no access_token"},
        {R"({"error":{"code":1},"access_token":"t"})", R"({"code":1})"},
    };
    for (auto const& c : cases) {
        auto t = parse_token_response(c.body, 0);
        ASSERT_FALSE(t) << c.body;
        EXPECT_EQ(t.error().message, c.message) << c.body;
    }
    // An empty error string is not treated as an error, so the token beside it is accepted.
    auto ok = parse_token_response(R"({"error":"","access_token":"t"})", 0);
    EXPECT_TRUE(ok);
}

// Prefix, placement and source keep their defaults, so a test sees only the effect of the token
// and its type.
OAuth2State with_token(std::string access, std::string type = "") {
    OAuth2State s = OAuth2State::defaults();
    s.token.access_token = std::move(access);
    s.token.token_type = std::move(type);
    return s;
}

TEST(OAuth2Placement, Header) {
    EXPECT_EQ(bearer_header(with_token("tok")), "Bearer tok");
    EXPECT_EQ(bearer_header(with_token(" tok ", " bearer ")), "bearer tok");
    // A token that already starts with the scheme and a space is sent as it is, ignoring case.
    // "Bearerabc" below has no space after the word, so it does get a prefix.
    EXPECT_EQ(bearer_header(with_token("MAC abc", "mac")), "MAC abc");
    EXPECT_EQ(bearer_header(with_token("Bearer abc")), "Bearer abc");
    EXPECT_EQ(bearer_header(with_token("Bearerabc")), "Bearer Bearerabc");
    EXPECT_EQ(bearer_header(with_token("  ")), std::nullopt);
    OAuth2State s = with_token("tok", "mac");
    // A prefix set by the user beats the token type from the reply, so "mac" is not used.
    s.token_header_prefix = " Token ";
    EXPECT_EQ(bearer_header(s), "Token tok");
    s.token_source = OAuth2TokenSource::id_token;
    // With the ID token as source and none stored, nothing is sent. It does not fall back to the
    // access token.
    EXPECT_EQ(bearer_header(s), std::nullopt);
    s.token.id_token = " idt ";
    EXPECT_EQ(bearer_header(s), "Token idt");
    s.token_header_prefix = "";
    // The stored type is still "mac", but it describes the access token, so an ID token without a
    // prefix gets "Bearer".
    EXPECT_EQ(bearer_header(s), "Bearer idt");
    s.token_placement = OAuth2TokenPlacement::query;
    // Only one placement is active at a time: choosing the query turns the header off, just as the
    // header default gives no query parameter in the next test.
    EXPECT_EQ(bearer_header(s), std::nullopt);
    EXPECT_EQ(token_type_header(with_token("")), std::nullopt);
}

TEST(OAuth2Placement, Query) {
    OAuth2State s = with_token(" tok ");
    EXPECT_EQ(token_query_param(s), std::nullopt);
    s.token_placement = OAuth2TokenPlacement::query;
    s.token_header_prefix = "Ignored";
    // The query carries the trimmed token alone. The header prefix plays no part there.
    EXPECT_EQ(token_query_param(s), (std::pair<std::string, std::string>{"access_token", "tok"}));
    s.token_query_key = " key ";
    EXPECT_EQ(token_query_param(s)->first, "key");
    // A blank key falls back to the default name, so the parameter is never sent without one.
    s.token_query_key = " ";
    EXPECT_EQ(token_query_param(s)->first, "access_token");
    s.token_source = OAuth2TokenSource::id_token;
    // A missing ID token gives no parameter at all, the same rule as for the header.
    EXPECT_EQ(token_query_param(s), std::nullopt);
    EXPECT_EQ(default_token_query_key(), "access_token");
}

TEST(OAuth2Placement, Names) {
    // Names are trimmed and matched without regard to case, with several spellings for each
    // placement. Empty or unknown text gives no value, which leaves the choice of a default to the
    // caller.
    EXPECT_EQ(placement_from_name(" QueryParams "), OAuth2TokenPlacement::query);
    EXPECT_EQ(placement_from_name("URL"), OAuth2TokenPlacement::query);
    EXPECT_EQ(placement_from_name("query"), OAuth2TokenPlacement::query);
    EXPECT_EQ(placement_from_name("Headers"), OAuth2TokenPlacement::header);
    EXPECT_EQ(placement_from_name("header"), OAuth2TokenPlacement::header);
    EXPECT_EQ(placement_from_name(""), std::nullopt);
    EXPECT_EQ(placement_from_name("body"), std::nullopt);
}

}  // namespace
}  // namespace domain::auth::oauth2
