/*
 * Converts single request objects and checks the resulting request state, the notes and the
 * template context. The local convert_request helper parses the JSON, calls the importer's
 * function of the same name and returns all three together, so that each test can look at the part
 * it needs. The tests go through the method, parameters, headers, body and authentication in turn,
 * including what a request takes over from its parents. Malformed input is expected to fall back
 * to defaults, not to fail.
 */
#include "domain/import/yaak/request.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "domain/import/yaak/fixture.h"
#include "platform/json/parse.h"

namespace {

using import_test::parse_json;
using namespace domain::import::yaak;
using domain::auth::AuthKind;
using domain::request::BodyMode;
using domain::request::KeyValue;
using domain::request::MultipartKind;
using domain::request::RawFormat;
using domain::request::RequestState;
using platform::json::Value;

// The state is the return value of the conversion; the notes and the context are filled in through
// its parameters.
struct Converted {
    RequestState state;
    std::vector<domain::import::ImportNote> notes;
    YaakTemplateContext context;
};

Converted convert_request(std::string_view request, YaakInherited const& inherited = {}) {
    Converted out;
    // The place of the request in its collection. Notes join the parts with slashes, giving "Coll
    // / A / Req".
    std::vector<std::string> path{"Coll", "A", "Req"};
    // This helper hides the importer's function of the same name from ordinary lookup. The call
    // still reaches it through the namespace of its argument types, and the argument count tells
    // the two apart.
    out.state = convert_request(parse_json(request), inherited, {}, out.context, path, out.notes);
    return out;
}

TEST(YaakRequest, Method) {
    struct Case {
        char const* request;
        char const* method;
    };
    // The method is trimmed and put in capitals; a blank, null or missing one gives GET, and so
    // does a request that is not an object. A template is put in capitals as well and keeps its
    // original brackets.
    Case const cases[] = {
        {"{}", "GET"},
        {R"({"method": "  "})", "GET"},
        {R"({"method": null})", "GET"},
        {R"({"method": " patch "})", "PATCH"},
        {R"({"method": "${[ verb ]}"})", "${[ VERB ]}"},
        {"[]", "GET"},
    };
    for (auto const& c : cases) EXPECT_EQ(convert_request(c.request).state.method, c.method) << c.request;
}

TEST(YaakRequest, PathParameters) {
    struct Case {
        char const* url;
        char const* row;
        std::vector<KeyValue> params;
        std::vector<KeyValue> path_params;
    };
    // A row becomes a path parameter only when its name has the colon and matches a whole
    // placeholder. So ":id" does not match ":identity", yet the search goes on past ":idx" to find
    // ":id". Rows without a match stay query parameters under their full name, and placeholders
    // without a row are listed with an empty value. A name running into a non-ASCII letter, as in
    // the fourth case, counts as no placeholder.
    Case const cases[] = {
        {"/users/:id", ":id", {}, {{"id", "7", "", true}}},
        {"/users/:identity", ":id", {{":id", "7", "", true}}, {{"identity", "", "", true}}},
        {"/users/:idx/:id", ":id", {}, {{"idx", "", "", true}, {"id", "7", "", true}}},
        {"/users/:idé", ":id", {{":id", "7", "", true}}, {}},
        {"/users/:id", ":", {{":", "7", "", true}}, {{"id", "", "", true}}},
        {"/users", "id", {{"id", "7", "", true}}, {}},
    };
    for (auto const& c : cases) {
        auto request = fmt::format(R"({{"url": "{}", "urlParameters": [{{"name": "{}", "value": "7"}}]}})",
                                   c.url, c.row);
        auto out = convert_request(request).state;
        EXPECT_EQ(out.params, c.params) << c.url << " " << c.row;
        EXPECT_EQ(out.path_params, c.path_params) << c.url << " " << c.row;
    }
}

TEST(YaakRequest, Rows) {
    // A row is dropped only if name and value are both empty or if it is not an object, so eight
    // entries leave six. The values false, 0 and "off" disable a row; an unknown word such as
    // "maybe" leaves it enabled, as does a missing flag. The number 5 is turned into text, and
    // templates are rewritten in names too.
    auto out = convert_request(R"({"urlParameters": [
        {"name": "", "value": ""},
        {"name": "", "value": "v"},
        {"name": "a", "value": "", "enabled": false},
        {"name": "b", "value": "1", "enabled": 0},
        {"name": "c", "value": "1", "enabled": "off"},
        {"name": "d", "value": "1", "enabled": "maybe"},
        {"name": "${[ k ]}", "value": 5},
        "not a row"
    ]})")
                   .state;
    std::vector<KeyValue> expected{{"", "v", "", true},   {"a", "", "", false}, {"b", "1", "", false},
                                   {"c", "1", "", false}, {"d", "1", "", true}, {"{{k}}", "5", "", true}};
    EXPECT_EQ(out.params, expected);
}

TEST(YaakRequest, HeadersMergeOverInherited) {
    YaakInherited inherited;
    // Names are compared without regard to case. The request's accept takes the place of the
    // inherited Accept, with its own spelling and value, and the new header goes to the end.
    inherited.headers = {{"Accept", "a", "", true}, {"X-Other", "o", "", true}};
    auto out = convert_request(
        R"({"headers": [{"name": "accept", "value": "b"}, {"name": "New", "value": "n"}]})", inherited);
    std::vector<KeyValue> expected{
        {"accept", "b", "", true}, {"X-Other", "o", "", true}, {"New", "n", "", true}};
    EXPECT_EQ(out.state.headers, expected);
    // A request that is not an object still gets the inherited headers.
    EXPECT_EQ(convert_request("[]", inherited).state.headers, inherited.headers);
}

TEST(YaakRequest, Bodies) {
    struct Case {
        char const* name;
        std::string request;
        BodyMode mode;
        RawFormat format;
        std::string body;
        std::vector<KeyValue> headers;
    };
    // The header a body type brings with it when the request has no enabled Content-Type of its
    // own. A disabled one does not count: it is kept and the new header is added after it. Only
    // the plain type names do this; with a charset or in capitals the JSON format is still
    // recognised, but no header is added.
    KeyValue json_header{"Content-Type", "application/json", "", true};
    // Used for text/xml as well, so the added header always says application/xml.
    KeyValue xml_header{"Content-Type", "application/xml", "", true};
    // Without a textual bodyType the body text is dropped, and a body that is not an object gives
    // empty text. For text types the raw format follows the Content-Type header, even a disabled
    // one: application/vnd+json gives JSON, while image/png stays text. In the json case only the
    // inner template is rewritten, so the outer brace on each side remains and the result has
    // three in a row.
    Case const cases[] = {
        {"no body type", R"({"body": {"text": "x"}})", BodyMode::raw, RawFormat::text, "", {}},
        {"body type not text",
         R"({"bodyType": 3, "body": {"text": "x"}})",
         BodyMode::raw,
         RawFormat::text,
         "",
         {}},
        {"json",
         R"({"bodyType": "application/json", "body": {"text": "{${[ a ]}}"}})",
         BodyMode::raw,
         RawFormat::json,
         "{{{a}}}",
         {json_header}},
        {"xml without body", R"({"bodyType": "text/xml"})", BodyMode::raw, RawFormat::xml, "", {xml_header}},
        {"xml with enabled header",
         R"({"bodyType": "application/xml", "headers": [{"name": "content-type", "value": "text/xml"}], "body": {"text": "<a/>"}})",
         BodyMode::raw,
         RawFormat::xml,
         "<a/>",
         {{"content-type", "text/xml", "", true}}},
        {"xml with disabled header",
         R"({"bodyType": "text/xml", "headers": [{"name": "Content-Type", "value": "text/xml", "enabled": false}]})",
         BodyMode::raw,
         RawFormat::xml,
         "",
         {{"Content-Type", "text/xml", "", false}, xml_header}},
        {"json with charset",
         R"({"bodyType": "application/json; charset=utf-8", "body": {"text": "1"}})",
         BodyMode::raw,
         RawFormat::json,
         "1",
         {}},
        {"json in capitals",
         R"({"bodyType": "Application/JSON", "body": {"text": "1"}})",
         BodyMode::raw,
         RawFormat::json,
         "1",
         {}},
        {"text with json header",
         R"({"bodyType": "text/plain", "headers": [{"name": "Content-Type", "value": "application/vnd+json", "enabled": false}], "body": {"text": "t"}})",
         BodyMode::raw,
         RawFormat::json,
         "t",
         {{"Content-Type", "application/vnd+json", "", false}}},
        {"text with unknown header",
         R"({"bodyType": "text/csv", "headers": [{"name": "Content-Type", "value": "image/png"}]})",
         BodyMode::raw,
         RawFormat::text,
         "",
         {{"Content-Type", "image/png", "", true}}},
        {"unknown type",
         R"({"bodyType": "other", "body": {"text": "t"}})",
         BodyMode::raw,
         RawFormat::text,
         "t",
         {}},
        {"body not an object",
         R"({"bodyType": "text/plain", "body": "t"})",
         BodyMode::raw,
         RawFormat::text,
         "",
         {}},
    };
    for (auto const& c : cases) {
        auto out = convert_request(c.request).state;
        EXPECT_EQ(out.body_mode, c.mode) << c.name;
        EXPECT_EQ(out.raw_format, c.format) << c.name;
        EXPECT_EQ(out.body, c.body) << c.name;
        EXPECT_EQ(out.headers, c.headers) << c.name;
    }
}

TEST(YaakRequest, InheritedContentTypeCountsForRawFormat) {
    YaakInherited inherited;
    // The format has to be chosen after the inherited headers are merged in, or this request would
    // come out as plain text. No second Content-Type may be added.
    inherited.headers = {{"Content-Type", "application/problem+json", "", true}};
    auto out = convert_request(R"({"bodyType": "text/plain", "body": {"text": "t"}})", inherited).state;
    EXPECT_EQ(out.raw_format, RawFormat::json);
    EXPECT_EQ(out.headers, inherited.headers);
}

TEST(YaakRequest, GraphQl) {
    struct Case {
        char const* variables;
        char const* expected;
    };
    // Variables given as JSON are written out as text, objects and arrays indented by two spaces.
    // Variables given as a string are kept as written apart from their templates, so the id case
    // gets no new layout. A null gives empty text, not the word null.
    Case const cases[] = {
        {R"({"a": 1})", "{\n  \"a\": 1\n}"},
        {R"("{\"id\": \"${[ id ]}\"}")", "{\"id\": \"{{id}}\"}"},
        {"null", ""},
        {R"([1, {}])", "[\n  1,\n  {}\n]"},
        {"true", "true"},
    };
    for (auto const& c : cases) {
        auto out =
            convert_request(
                fmt::format(R"({{"bodyType": "graphql", "body": {{"query": "{{ a }}", "variables": {}}}}})",
                            c.variables))
                .state;
        EXPECT_EQ(out.body_mode, BodyMode::graph_ql);
        // The doubled braces are escapes of the format string, so the query that goes in is
        // already { a } and must come back unchanged.
        EXPECT_EQ(out.graphql.query, "{ a }");
        EXPECT_EQ(out.graphql.variables, c.expected) << c.variables;
    }
    // Leaving the variables out has the same effect as null.
    auto missing = convert_request(R"({"bodyType": "graphql", "body": {"query": "q"}})").state;
    EXPECT_EQ(missing.graphql.variables, "");
}

TEST(YaakRequest, FormsAndFiles) {
    // A row with both file and value becomes a file row. The last row is dropped for its empty
    // name, although it has a file.
    auto multipart = convert_request(R"({"bodyType": "multipart/form-data", "body": {"form": [
        {"name": "f", "file": "/p/${[ x ]}", "value": "v", "contentType": "image/png"},
        {"name": "t", "value": "${[ y ]}", "enabled": false},
        {"name": "", "file": "/p"}
    ]}})");
    EXPECT_EQ(multipart.state.body_mode, BodyMode::multipart_form);
    ASSERT_EQ(multipart.state.multipart_params.size(), 2u);
    EXPECT_EQ(multipart.state.multipart_params[0].kind, MultipartKind::file);
    // The path of a multipart file keeps its template as written, unlike the text value below and
    // the path of a binary body.
    EXPECT_EQ(multipart.state.multipart_params[0].value, "/p/${[ x ]}");
    EXPECT_EQ(multipart.state.multipart_params[0].content_type, "image/png");
    EXPECT_EQ(multipart.state.multipart_params[1].kind, MultipartKind::text);
    EXPECT_EQ(multipart.state.multipart_params[1].value, "{{y}}");
    EXPECT_FALSE(multipart.state.multipart_params[1].enabled);
    // This list collects the names of template functions that could not be resolved, and the
    // templates here are plain variables.
    EXPECT_TRUE(multipart.context.unresolved_functions.empty());

    // The body type alone sets the mode, so a missing body gives an empty form and not a raw body.
    auto empty = convert_request(R"({"bodyType": "multipart/form-data"})").state;
    EXPECT_EQ(empty.body_mode, BodyMode::multipart_form);
    EXPECT_TRUE(empty.multipart_params.empty());

    auto form = convert_request(
        R"({"bodyType": "application/x-www-form-urlencoded", "body": {"form": [{"name": "a", "value": "1"}]}})");
    EXPECT_EQ(form.state.body_mode, BodyMode::form_url_encoded);
    EXPECT_EQ(form.state.form_params, (std::vector<KeyValue>{{"a", "1", "", true}}));

    // A template in the middle of the path is rewritten and the text around it is kept.
    auto binary = convert_request(R"({"bodyType": "binary", "body": {"filePath": "/data/${[ name ]}.bin"}})");
    EXPECT_EQ(binary.state.body_mode, BodyMode::binary_file);
    EXPECT_EQ(binary.state.binary_file, "/data/{{name}}.bin");
}

TEST(YaakRequest, Authentication) {
    YaakInherited inherited;
    // A token that no request below contains, so a match can only come from inheritance.
    inherited.auth.kind = AuthKind::bearer;
    inherited.auth.token = "inherited";

    // A missing type, a null one and the word inherit all take over the parent's authentication
    // unchanged. With inherit, the request's own authentication object is ignored, so its token
    // "x" must not appear.
    EXPECT_EQ(convert_request("{}", inherited).state.auth, inherited.auth);
    EXPECT_EQ(convert_request(R"({"authenticationType": null})", inherited).state.auth, inherited.auth);
    EXPECT_EQ(
        convert_request(R"({"authenticationType": "inherit", "authentication": {"token": "x"}})", inherited)
            .state.auth,
        inherited.auth);

    // The type is trimmed and compared without regard to case. Basic has no use for the token, so
    // that field stays empty.
    auto basic = convert_request(
        R"({"authenticationType": " Basic ", "authentication": {"username": "${[ u ]}", "password": "p", "token": "${[ t() ]}"}})");
    EXPECT_EQ(basic.state.auth.kind, AuthKind::basic);
    EXPECT_EQ(basic.state.auth.username, "{{u}}");
    EXPECT_EQ(basic.state.auth.password, "p");
    EXPECT_EQ(basic.state.auth.token, "");
    // Members the kind does not use are converted all the same.
    EXPECT_EQ(basic.context.unresolved_functions, std::vector<std::string>{"t"});
    EXPECT_TRUE(basic.notes.empty());

    auto apikey = convert_request(
        R"({"authenticationType": "apikey", "authentication": {"key": "K", "value": "V", "location": "query"}})");
    EXPECT_EQ(apikey.state.auth.kind, AuthKind::api_key);
    EXPECT_EQ(apikey.state.auth.api_key_location, domain::auth::ApiKeyLocation::query);

    // The text "no" counts as false for usePkce, and blank credentials lead to sending the
    // client's data in the body.
    auto oauth2 = convert_request(
        R"({"authenticationType": "oauth2", "authentication": {"grantType": "client_credentials", "usePkce": "no", "credentials": "  "}})");
    EXPECT_EQ(oauth2.state.auth.oauth2->grant_type, domain::auth::OAuth2GrantType::client_credentials);
    EXPECT_FALSE(oauth2.state.auth.oauth2->pkce);
    EXPECT_EQ(oauth2.state.auth.oauth2->client_auth, domain::auth::OAuth2ClientAuth::body);

    // The importer's names differ from the stored ones: tokenKey fills the field token.
    auto oauth1 = convert_request(
        R"({"authenticationType": "oauth1", "authentication": {"tokenKey": "tk", "tokenSecret": "ts", "signatureMethod": "HMAC-SHA256"}})");
    EXPECT_EQ(oauth1.state.auth.kind, AuthKind::oauth1);
    EXPECT_EQ(oauth1.state.auth.oauth1->token, "tk");
    EXPECT_EQ(oauth1.state.auth.oauth1->token_secret, "ts");
    EXPECT_EQ(oauth1.state.auth.oauth1->signature_method, domain::auth::OAuth1SignatureMethod::hmac_sha256);

    auto aws = convert_request(
        R"({"authenticationType": "awsv4", "authentication": {"accessKeyId": "a", "secretAccessKey": "s", "sessionToken": "t", "region": "r", "service": "v"}})");
    EXPECT_EQ(aws.state.auth.kind, AuthKind::aws_sig_v4);
    EXPECT_EQ(aws.state.auth.aws->secret_key, "s");
    EXPECT_EQ(aws.state.auth.aws->service, "v");
    // No profile is given in the input, so the name stays empty beside the explicit keys.
    EXPECT_EQ(aws.state.auth.aws->profile_name, "");

    // The kind comes from the type alone. Authentication that is not an object leaves its fields
    // empty, and the text is not taken as the token.
    auto not_object = convert_request(R"({"authenticationType": "bearer", "authentication": "tok"})");
    EXPECT_EQ(not_object.state.auth.kind, AuthKind::bearer);
    EXPECT_EQ(not_object.state.auth.token, "");
}

TEST(YaakRequest, UnsupportedAuthNotes) {
    auto hawk = convert_request(R"({"authenticationType": "hawk"})");
    // The kind falls back to none, and the original name is kept in unsupported_scheme so that it
    // is not lost.
    EXPECT_EQ(hawk.state.auth.kind, AuthKind::none);
    EXPECT_EQ(hawk.state.auth.unsupported_scheme, "hawk");
    ASSERT_EQ(hawk.notes.size(), 1u);
    EXPECT_EQ(hawk.notes[0].location, "Coll / A / Req");
    EXPECT_EQ(hawk.notes[0].message,
              "Auth scheme \"hawk\" recorded, but Velmor has no fields for it — the request is sent "
              "unauthenticated");
    // The request itself is still imported, so the note does not count as a skipped item.
    EXPECT_FALSE(hawk.notes[0].skipped);

    // A known type with an unknown grant is treated as unsupported too. The recorded scheme adds
    // the grant in brackets, which tells it from OAuth 2 as a whole.
    auto grant = convert_request(
        R"({"authenticationType": "oauth2", "authentication": {"grantType": "device code"}})");
    ASSERT_EQ(grant.notes.size(), 1u);
    EXPECT_EQ(grant.state.auth.unsupported_scheme, "oauth2 (device code)");
}

}  // namespace
