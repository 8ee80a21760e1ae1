/*
 * Feeds small authentication mappings to convert_auth and compares what comes out with expected
 * text. A row of the table holds the JSON, and convert parses it, calls the converter with a fresh
 * tag context and note list, and turns the resulting state, notes and unresolved tags into plain
 * strings. The state is shown as its differences from a default AuthState, so a row spells out
 * just what the conversion changed. The table inherits an unsupported "hawk" scheme, which makes
 * an inherited result, a plain default and a converted one read differently.
 */
#include "domain/import/insomnia/auth.h"

#include <gtest/gtest.h>

#include "dump.h"
#include "platform/records/write.h"

namespace domain::import::insomnia {
namespace {

namespace json = platform::json;

// A folder's unsupported scheme, as requests below it inherit it.
auth::AuthState folder_auth() { return auth::AuthState::with_unsupported("hawk"); }

// What one conversion produced, flattened to strings so that gtest prints a readable mismatch.
struct Outcome {
    // Empty text means the result equals a default AuthState, not that the conversion failed.
    std::string fields;
    std::vector<std::string> notes;
    std::vector<std::string> unresolved;
};

// Runs one conversion in a context of its own, so tags and notes from one row can't reach the
// next.
Outcome convert(char const* text, auth::AuthState const& inherited) {
    InsomniaTemplateContext context;
    context.location = "W / R";
    std::vector<ImportNote> notes;
    std::optional<json::Value> value;
    // Null text leaves the optional empty, and convert_auth then gets a null pointer. That is a
    // different input from a JSON null, which would arrive as a value.
    if (text) {
        auto parsed = json::parse(text);
        EXPECT_TRUE(parsed) << text;
        // Malformed JSON in a row is reported above, and the row goes on with a default value so
        // the remaining rows still run.
        value = parsed ? *parsed : json::Value();
    }
    // The same place is given twice, joined in the context and as parts here. Keep the two in
    // step, since the expected notes begin with "W / R".
    auto result = convert_auth(value ? &*value : nullptr, inherited, context, {"W", "R"}, notes);
    // The default state doesn't change between rows, so it is written out once and reused.
    static auto const base = platform::records::to_json_value(auth::AuthState{});
    Outcome out;
    insomnia_test::diff_lines(platform::records::to_json_value(result), base, "", "", out.fields);
    for (auto const& n : notes) out.notes.push_back(n.location + ": " + n.message);
    // Just the tag keys are kept; the places recorded for them are dropped. For the row with a
    // response tag the key is the short "{% response %}", while the password field keeps the whole
    // tag as written.
    for (auto const& [key, places] : context.unresolved_tags) out.unresolved.push_back(key);
    return out;
}

// One row: the input and the three texts expected from it.
struct Case {
    char const* name;
    char const* authentication;  // null: no "authentication" member
    std::string fields;
    // The empty defaults are assertions too: a row that stops after its fields still demands no
    // notes and no unresolved tags.
    std::vector<std::string> notes = {};
    std::vector<std::string> unresolved = {};
};

TEST(ConvertAuth, Cases) {
    // The whole text of folder_auth() against the default: the scheme is the one member that
    // differs.
    std::string const inherited = "unsupported_scheme: \"hawk\"\n";
    std::string const prefix_note =
        "W / R: Bearer prefix \"Token\" dropped — Velmor always sends \"Bearer <token>\"";
    // Expected lines follow the member order of the written record, and a value equal to the
    // default doesn't appear. With credentialsInBody true and usePkce false the text has
    // "oauth2.pkce: false" but no client_auth line, because sending credentials in the body is the
    // default there. The early rows also fix the order of the checks: a blank type inherits even
    // with "disabled" true, so the type is looked at first, and the string "no" doesn't disable.
    std::vector<Case> const cases = {
        {"no member inherits", nullptr, inherited},
        {"not a mapping inherits", "\"basic\"", inherited},
        {"missing type inherits", R"({"username": "u"})", inherited},
        {"null type inherits", R"({"type": null})", inherited},
        {"blank type inherits even when disabled", R"({"type": " ", "disabled": true})", inherited},
        {"disabled gives the plain default", R"({"type": "basic", "disabled": true, "username": "u"})", ""},
        {"disabled false goes on", R"({"type": "basic", "disabled": "no", "username": "u"})",
         "kind: \"basic\"\nusername: \"u\"\n"},
        {"inherit", R"({"type": "inherit", "token": "x"})", inherited},
        {"none", R"({"type": "none", "token": "x"})", ""},
        {"bearer with another prefix",
         R"({"type": "bearer", "token": "t", "prefix": "Token"})",
         "kind: \"bearer\"\ntoken: \"t\"\n",
         {prefix_note}},
        {"bearer prefix in capitals", R"({"type": "bearer", "prefix": "BEARER"})", "kind: \"bearer\"\n"},
        {"blank bearer prefix", R"({"type": "bearer", "prefix": "  "})", "kind: \"bearer\"\n"},
        {"prefix check only for the lower-case type", R"({"type": "Bearer", "prefix": "Token"})",
         "kind: \"bearer\"\n"},
        {"iam is AWS",
         R"({"type": "iam", "accessKeyId": "A", "secretAccessKey": "S", "region": "r", "service": "s"})",
         "kind: \"aws_sig_v4\"\naws_access_key: \"A\"\naws_secret_key: \"S\"\naws_region: "
         "\"r\"\naws_service: \"s\"\n"},
        {"IAM in capitals is unsupported", R"({"type": "IAM"})", "unsupported_scheme: \"IAM\"\n"},
        {"oauth1 without a method", R"({"type": "oauth1", "tokenKey": "k", "tokenSecret": "s"})",
         "kind: \"oauth1\"\noauth1_token: \"k\"\noauth1_token_secret: \"s\"\n"},
        {"oauth1 method", R"({"type": "oauth1", "signatureMethod": "RSA-SHA256"})",
         "kind: \"oauth1\"\noauth1_signature_method: \"rsa_sha256\"\n"},
        {"oauth2 defaults to the basic header", R"({"type": "oauth2"})",
         "kind: \"oauth2\"\noauth2.client_auth: \"basic_header\"\n"},
        {"oauth2 credentials in body", R"({"type": "oauth2", "credentialsInBody": true, "usePkce": false})",
         "kind: \"oauth2\"\noauth2.pkce: false\n"},
        {"oauth2 credentials not in body",
         R"({"type": "oauth2", "credentialsInBody": false, "usePkce": true})",
         "kind: \"oauth2\"\noauth2.client_auth: \"basic_header\"\n"},
        {"oauth2 password grant",
         R"({"type": "oauth2", "grantType": "password", "username": "u", "password": "p", "state": "s"})",
         "kind: \"oauth2\"\nusername: \"u\"\npassword: \"p\"\noauth2.grant_type: \"password\"\n"
         "oauth2.state: \"s\"\noauth2.client_auth: \"basic_header\"\n"},
        {"oauth2 plain PKCE", R"({"type": "oauth2", "pkceMethod": "plain"})",
         "kind: \"oauth2\"\noauth2.pkce_method: \"plain\"\noauth2.client_auth: \"basic_header\"\n"},
        {"oauth2 S256 PKCE", R"({"type": "oauth2", "pkceMethod": "S256"})",
         "kind: \"oauth2\"\noauth2.client_auth: \"basic_header\"\n"},
        {"oauth2 ID token", R"({"type": "oauth2", "grantType": "implicit", "responseType": "id_token"})",
         "kind: \"oauth2\"\noauth2.grant_type: \"implicit\"\noauth2.client_auth: \"basic_header\"\n"
         "oauth2.token_source: \"id_token\"\n"},
        {"oauth2 ID and access token",
         R"({"type": "oauth2", "grantType": "implicit", "responseType": "id_token token"})",
         "kind: \"oauth2\"\noauth2.grant_type: \"implicit\"\noauth2.client_auth: \"basic_header\"\n"},
        {"api key to the query", R"({"type": "apikey", "key": "K", "value": "V", "addTo": "queryParams"})",
         "kind: \"api_key\"\napi_key_name: \"K\"\napi_key_value: \"V\"\napi_key_location: \"query\"\n"},
        {"api key to a header", R"({"type": "apikey", "key": "K", "value": "V", "addTo": "header"})",
         "kind: \"api_key\"\napi_key_name: \"K\"\napi_key_value: \"V\"\n"},
        {"digest", R"({"type": "digest", "username": "u", "password": "p"})",
         "kind: \"digest\"\nusername: \"u\"\npassword: \"p\"\n"},
        {"ntlm", R"({"type": "ntlm", "username": "u", "password": "p"})",
         "kind: \"ntlm\"\nusername: \"u\"\npassword: \"p\"\n"},
        {"unknown type kept trimmed", R"({"type": " hawk "})", "unsupported_scheme: \"hawk\"\n"},
        {"tags converted and recorded",
         R"({"type": "basic", "username": "{{ _.user }}", "password": "{% response 'body', 'req', '$.p' %}"})",
         "kind: \"basic\"\nusername: \"{{user}}\"\npassword: \"{% response 'body', 'req', '$.p' %}\"\n",
         {},
         {"{% response %}"}},
    };
    for (auto const& c : cases) {
        // The inherited state is set in every row, so a result that should ignore it, such as
        // "none", shows a leftover scheme if it leaks through.
        auto out = convert(c.authentication, folder_auth());
        EXPECT_EQ(out.fields, c.fields) << c.name;
        EXPECT_EQ(out.notes, c.notes) << c.name;
        EXPECT_EQ(out.unresolved, c.unresolved) << c.name;
    }
}

// With a default state to inherit, a missing member must add nothing of its own; the table can't
// show this because its rows inherit "hawk".
TEST(ConvertAuth, TopOfTheTreeInheritsThePlainDefault) {
    auto out = convert(nullptr, auth::AuthState{});
    EXPECT_EQ(out.fields, "");
}

}  // namespace
}  // namespace domain::import::insomnia
