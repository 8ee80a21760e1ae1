/*
 * Checks how one request block becomes a RequestState, and the parts that feed it: settings,
 * scripts, variables and auth. Values from the levels above arrive as LevelDefaults, and a block's
 * own values are laid over them. Auth takes two steps, first convert_auth into a neutral
 * ImportAuth and then map_auth into the program's AuthState, and the auth tests look at both
 * sides. Many cases use wrong types, blanks or odd capitals, because the conversion has to fall
 * back instead of failing.
 */
#include "domain/import/bruno/request.h"

#include <gtest/gtest.h>

#include "domain/import/bruno/auth.h"
#include "domain/import/map_auth.h"
#include "json_text.h"
#include "platform/json/writer.h"

namespace domain::import::bruno {
namespace {

using request::BodyMode;
using request::KeyValue;
using request::RawFormat;

// convert_request takes the settings already resolved, apart from the other defaults. This helper
// passes the defaults' own settings, so reading a settings block is tested through read_settings
// instead.
request::RequestState convert(std::string_view block, LevelDefaults const& defaults = {}) {
    return convert_request(js(block), defaults, defaults.settings);
}

// The method is trimmed and put in capitals, and a blank or missing one becomes GET. A number
// given as the URL is taken as its text.
TEST(BrunoRequest, MethodAndUrl) {
    EXPECT_EQ(convert(R"({"method": " post "})").method, "POST");
    EXPECT_EQ(convert(R"({"method": " "})").method, "GET");
    EXPECT_EQ(convert(R"({})").method, "GET");
    EXPECT_EQ(convert(R"({"url": 5})").url, "5");
}

// Rows of type path go to path_params and the others to the query, including rows without a type.
// A row with neither name nor value is dropped, but one with a value and no name is kept. Both
// {id} placeholders are rewritten from the single row.
TEST(BrunoRequest, PathAndQueryRows) {
    auto r = convert(R"({"url": "{{base}}/users/{id}/{id}", "params": [
        {"name": "id", "value": "7", "type": "path", "description": "d"},
        {"name": "q", "value": "1"}, {"name": "", "value": ""}, {"name": "", "value": "v", "type": "query"}]})");
    EXPECT_EQ(r.url, "{{base}}/users/:id/:id");
    EXPECT_EQ(r.path_params, (std::vector<KeyValue>{{"id", "7", "d", true}}));
    EXPECT_EQ(r.params, (std::vector<KeyValue>{{"q", "1"}, {"", "v"}}));
}

// Double braces are variable references and must stay: in "{{host}}/u/{{id}}/{id}" just the last
// part changes. The host row has no single-brace placeholder in the URL, so it is left out of
// path_params.
TEST(BrunoRequest, TemplateReferencesSurviveThePathRewrite) {
    auto r =
        convert(R"({"url": "{{host}}/u/{{id}}/{id}", "params": [{"name": "id", "value": "7", "type": "path"},
                                                                   {"name": "host", "value": "h", "type": "path"}]})");
    EXPECT_EQ(r.url, "{{host}}/u/{{id}}/:id");
    EXPECT_EQ(r.path_params, (std::vector<KeyValue>{{"id", "7"}}));
    // An empty key does not match the empty braces.
    EXPECT_EQ(convert(R"({"url": "/a/{}", "params": [{"name": "", "value": "x", "type": "path"}]})").url,
              "/a/{}");
}

// The result must equal replacing the keys one at a time in row order. A placeholder that touches
// a further brace is left alone, as in {a}} and {{b}. Order matters when keys overlap: on
// "/{a}{b}" the key "a}{b" first consumes the whole run and gives ":a}{b", whereas "a" first gives
// ":a{b}" and leaves the longer key nothing to match.
TEST(BrunoRequest, PathRewriteOfManyKeysInOrder) {
    struct Case {
        char const* url;
        char const* keys;  // JSON array of path keys, in row order
        char const* expected;
    } const cases[] = {
        {"/{a}/{b}/{a}", R"(["a", "b"])", "/:a/:b/:a"},
        {"/{a}{b}/{{a}}/{a}}/{{b}", R"(["b", "a"])", "/:a:b/{{a}}/{a}}/{{b}"},
        {"/{a/{b}}/{}/{c", R"(["a", "b", "c", ""])", "/{a/{b}}/{}/{c"},
        {"/{x}/{y}", R"(["y", "x", "y"])", "/:x/:y"},
        // A key with a brace in it goes on its own, between the others.
        {"/{a}{b}", R"(["a}{b", "a"])", "/:a}{b"},
        {"/{a}{b}", R"(["a", "a}{b"])", "/:a{b}"},
        {"/{a}/{b}/{a}{b}", R"(["b", "a}{b", "a"])", "/:a/:b/:a:b"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.url);
        // Builds the path rows in the order of the keys. Writing each key back as JSON keeps its
        // quoting valid inside the larger document.
        std::string params;
        auto const keys = js(c.keys);
        for (auto const& key : keys.as_array()) {
            if (!params.empty()) params += ",";
            params +=
                R"({"name": )" + platform::json::write_compact(key) + R"(, "value": "v", "type": "path"})";
        }
        auto r = convert(std::string(R"({"url": ")") + c.url + R"(", "params": [)" + params + "]}");
        EXPECT_EQ(r.url, c.expected);
    }
}

// The request's disabled x-a still replaces the inherited X-A. The inherited Content-Type is
// disabled and so does not stand in for the type the json body implies: it is kept, and an enabled
// content-type is added after it.
TEST(BrunoRequest, HeadersAndContentType) {
    LevelDefaults d;
    d.headers = {{"X-A", "1"}, {"Content-Type", "text/plain", "", false}};
    auto r = convert(
        R"({"headers": [{"name": "x-a", "value": "2", "enabled": "off"}], "body": {"mode": "json"}})", d);
    // The type a body implies under the CLI's own name for it, which
    // req.getHeader("content-type") finds.
    EXPECT_EQ(r.headers, (std::vector<KeyValue>{{"x-a", "2", "", false},
                                                {"Content-Type", "text/plain", "", false},
                                                {"content-type", "application/json"}}));
    EXPECT_EQ(r.body, "");
    // An enabled content type of the request's own, in whatever capitals, keeps the implied one
    // from being added. The format still follows the xml mode, not the header's value.
    r = convert(
        R"({"headers": [{"name": "CONTENT-TYPE", "value": "x"}], "body": {"mode": "xml", "xml": "<a/>"}})");
    EXPECT_EQ(r.headers.size(), 1u);
    EXPECT_EQ(r.raw_format, RawFormat::xml);
    // A text body goes as text/plain, as the CLI sends it.
    r = convert(R"({"body": {"mode": "text", "text": "hi"}})");
    EXPECT_EQ(r.headers, (std::vector<KeyValue>{{"content-type", "text/plain"}}));
    EXPECT_EQ(r.raw_format, RawFormat::text);
    r = convert(R"({"headers": [{"name": "Content-Type", "value": "text/csv"}], "body": {"mode": "text"}})");
    EXPECT_EQ(r.headers, (std::vector<KeyValue>{{"Content-Type", "text/csv"}}));
}

// Modes match by exact case, so "JSON" is unknown and ends as an empty kind of raw text, like
// "none". Form bodies keep their mode even when the rows are missing or of the wrong type.
TEST(BrunoRequest, BodyModes) {
    struct Case {
        char const* body;
        BodyMode mode;
        RawFormat format;
    } const cases[] = {
        {R"({"mode": "text", "text": "t"})", BodyMode::raw, RawFormat::text},
        {R"({"mode": "sparql"})", BodyMode::raw, RawFormat::sparql},
        {R"({"mode": "none", "json": "{}"})", BodyMode::raw, RawFormat::text},
        {R"({"mode": "JSON", "json": "{}"})", BodyMode::raw, RawFormat::text},
        {R"({"mode": "file"})", BodyMode::binary_file, RawFormat::text},
        {R"({"mode": "graphql"})", BodyMode::graph_ql, RawFormat::text},
        {R"({"mode": "formUrlEncoded", "formUrlEncoded": {}})", BodyMode::form_url_encoded, RawFormat::text},
        {R"({"mode": "multipartForm"})", BodyMode::multipart_form, RawFormat::text},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.body);
        auto r = convert(std::string(R"({"body": )") + c.body + "}");
        EXPECT_EQ(r.body_mode, c.mode);
        EXPECT_EQ(r.raw_format, c.format);
    }
    // For a text body the format is taken from the content type header, parameters such as charset
    // aside. The header count stays at one, so no text/plain is added next to the disabled header.
    auto text = convert(R"({"headers": [{"name": "Content-Type", "value": "application/json; charset=utf-8",
                                         "enabled": false}], "body": {"mode": "text", "text": "{}"}})");
    EXPECT_EQ(text.raw_format, RawFormat::json) << "a disabled header still names the format";
    EXPECT_EQ(text.headers.size(), 1u);
    // Of several files the first one is used.
    auto file = convert(R"({"body": {"mode": "file", "file": [{"filePath": "/a"}, {"filePath": "/b"}]}})");
    EXPECT_EQ(file.binary_file, "/a");
    // GraphQL variables given as text are kept exactly as written. Given as an object, they are
    // written out with two-space indentation and the members in their original order, b before a.
    auto gql =
        convert(R"({"body": {"mode": "graphql", "graphql": {"query": "q", "variables": "{ \"a\" : 1 }"}}})");
    EXPECT_EQ(gql.graphql.variables, "{ \"a\" : 1 }");
    gql = convert(R"({"body": {"mode": "graphql", "graphql": {"variables": {"b": 1, "a": [true]}}}})");
    EXPECT_EQ(gql.graphql.variables, "{\n  \"b\": 1,\n  \"a\": [\n    true\n  ]\n}");
    // A number as a part's value becomes text, and a part whose name is just a space is kept with
    // that name.
    auto parts = convert(
        R"({"body": {"mode": "multipartForm", "multipartForm": [{"name": "n", "value": 5}, {"name": " "}]}})");
    ASSERT_EQ(parts.multipart_params.size(), 2u);
    EXPECT_EQ(parts.multipart_params[0].value, "5");
    EXPECT_EQ(parts.multipart_params[1].key, " ");
}

// A missing auth, one that is not an object and the mode "inherit" all take the parent's auth. The
// mode "none" is a choice of its own and clears it.
TEST(BrunoRequest, AuthInheritsOrMaps) {
    LevelDefaults d;
    d.auth.kind = auth::AuthKind::bearer;
    d.auth.token = "parent";
    EXPECT_EQ(convert(R"({})", d).auth, d.auth);
    EXPECT_EQ(convert(R"({"auth": "basic"})", d).auth, d.auth);
    EXPECT_EQ(convert(R"({"auth": {"mode": "inherit"}})", d).auth, d.auth);
    EXPECT_EQ(convert(R"({"auth": {"mode": "none"}})", d).auth, auth::AuthState{});
    auto oauth2 =
        convert(R"({"auth": {"mode": "oauth2", "oauth2": {"grantType": "client_credentials"}}})", d);
    // Without a stated placement, the client credentials go in the body.
    EXPECT_EQ(oauth2.auth.oauth2->client_auth, auth::OAuth2ClientAuth::body);
}

// Milliseconds round up to seconds: 2500 gives 3, and 1 gives 1 rather than 0, which would be a
// different setting. The largest 64-bit timeout must round up without overflowing, and a redirect
// count past 32 bits is held at 4294967295. The item's own settings object wins over the one in
// its request even when empty; if it is not an object, the request's is read.
TEST(BrunoSettings, ReadOverTheBase) {
    struct Case {
        char const* item;
        bool follow;
        std::uint32_t max;
        std::uint64_t timeout;
        bool encode;
    } const cases[] = {
        {R"({})", true, 10, 7, true},
        {R"({"settings": {"timeout": 2500}})", true, 10, 3, true},
        {R"({"settings": {"timeout": 1}})", true, 10, 1, true},
        {R"({"settings": {"timeout": 1000}})", true, 10, 1, true},
        {R"({"settings": {"timeout": "0"}})", true, 10, 0, true},
        {R"({"settings": {"timeout": 18446744073709551615}})", true, 10, 18446744073709552ull, true},
        {R"({"settings": {"maxRedirects": "5", "followRedirects": "no", "encodeUrl": 0}})", false, 5, 7,
         false},
        {R"({"settings": {"maxRedirects": 4294967296}})", true, 4294967295u, 7, true},
        {R"({"request": {"settings": {"maxRedirects": 2}}})", true, 2, 7, true},
        {R"({"settings": 3, "request": {"settings": {"maxRedirects": 2}}})", true, 2, 7, true},
        {R"({"settings": {}, "request": {"settings": {"maxRedirects": 2}}})", true, 10, 7, true},
    };
    // The timeout of 7 makes it visible when a row leaves the base untouched. The SSL and proxy
    // values are not named by these rows and must carry through.
    request::RequestSettings base;
    base.timeout_secs = 7;
    base.verify_ssl = false;
    base.proxy_url = "http://p";
    for (auto const& c : cases) {
        SCOPED_TRACE(c.item);
        auto s = read_settings(js(c.item), base);
        EXPECT_EQ(s.follow_redirects, c.follow);
        EXPECT_EQ(s.max_redirects, c.max);
        EXPECT_EQ(s.timeout_secs, c.timeout);
        EXPECT_EQ(s.encode_url, c.encode);
        EXPECT_FALSE(s.verify_ssl);
        EXPECT_EQ(s.proxy_url, "http://p");
    }
}

// A script given as plain text runs before the request. A list is joined with line breaks and its
// non-text entries are dropped, so ["a", 1, "b"] becomes two lines.
TEST(BrunoScripts, KindsAndAssertions) {
    auto s = convert_scripts(js(R"j({"script": "pre()", "tests": ["a", 1, "b"], "assertions": [
        {"name": " res.status ", "value": "  gte   200 ", "description": "ok"},
        {"name": "x", "value": "equal 5"}, {"name": "y", "value": "isNull ignored"}, {"name": "z", "value": "between 1 2"},
        {"name": "w", "value": "hello world"}, {"name": "v", "enabled": "false"}]})j"));
    ASSERT_EQ(s.runtime.scripts.size(), 2u);
    EXPECT_EQ(s.runtime.scripts[0].kind, opencollection::ScriptKind::before_request);
    EXPECT_EQ(s.runtime.scripts[0].code, "pre()");
    EXPECT_EQ(s.runtime.scripts[1].kind, opencollection::ScriptKind::tests);
    EXPECT_EQ(s.runtime.scripts[1].code, "a\nb");
    EXPECT_EQ(s.runtime.scripts[1].syntax, opencollection::ScriptSyntax::bruno);
    EXPECT_EQ(s.scripts, 2u);
    EXPECT_EQ(s.attention, 0u);
    using A = opencollection::RuntimeAssertion;
    // A row whose stored form reads differently keeps Bruno's name for it.
    std::vector<A> const assertions = {{"res.status", "gte", "200", "ok", false},
                                       {"x", "eq", "5", "x equal 5", false},
                                       {"y", "isNull", std::nullopt, "y isNull ignored", false},
                                       {"z", "between", "1 2", "", false},
                                       {"w", "eq", "hello world", "w hello world", false},
                                       {"v", "eq", "", "", true}};
    // The first word of the value is taken as the operator if it is a known one: "equal 5" is
    // stored as eq with 5. isNull takes no value, so the word after it survives in the description
    // alone. "hello" is no operator, so the whole text is compared with eq. The last field means
    // disabled, the reverse of the export's enabled.
    EXPECT_EQ(s.runtime.assertions, assertions);

    // With the split form, a blank req script produces no entry, and the res script runs after the
    // response.
    auto split = convert_scripts(js(R"j({"script": {"req": " ", "res": ["after()"]}})j"));
    ASSERT_EQ(split.runtime.scripts.size(), 1u);
    EXPECT_EQ(split.runtime.scripts[0].kind, opencollection::ScriptKind::after_response);
    EXPECT_EQ(convert_scripts(js("[]")).scripts, 0u);
}

// The scripts are stored as written; translating them only counts the
// warnings plus the TODO lines, and collects the warnings' texts.
TEST(BrunoScripts, TranslationCountsWhatNeedsAttention) {
    auto s = convert_scripts(js(R"j({"script": {"req": "const fs = require('fs');\nbru.setVar('a', 1);",
                                                "res": "debugger;"},
                                     "tests": "test('ok', () => expect(res.status).to.equal(200));"})j"));
    ASSERT_EQ(s.runtime.scripts.size(), 3u);
    EXPECT_EQ(s.runtime.scripts[0].code, "const fs = require('fs');\nbru.setVar('a', 1);");
    EXPECT_EQ(s.scripts, 3u);
    EXPECT_EQ(s.attention, 4u);
    EXPECT_EQ(s.warnings,
              (std::vector<std::string>{"unsupported require('fs')", "unsupported statement: debugger;"}));
}

// Names and values are trimmed, and rows with a blank name or that are not objects are dropped.
// One leading @ is removed before trimming: "@ tok " becomes "tok" and "@@x" becomes "@x", but in
// " @y" the space comes first, so the @ stays.
TEST(BrunoVars, RequestAndResponseVariables) {
    auto r = convert(R"({"vars": {"req": [{"name": " a ", "value": 1}, {"name": " "}, "x"],
                                  "res": [{"name": "@ tok ", "value": " res.body.t "}, {"name": "@@x"}, {"name": " @y"}]}})");
    EXPECT_EQ(r.vars.pre_request,
              (std::vector<request::EnvVar>{{"a", "1", true, false, false, std::nullopt}}));
    std::vector<request::PostResponseVar> const post = {
        {"tok", "res.body.t", request::VarTarget::environment, true},
        {"@x", "", request::VarTarget::environment, true},
        {"@y", "", request::VarTarget::environment, true}};
    EXPECT_EQ(r.vars.post_response, post);
}

TEST(BrunoAuth, SubObjectsAndFields) {
    auto basic = convert_auth(js(R"({"mode": "basic", "basic": {"username": "u", "password": "p"}})"));
    // Starting from a fresh "basic" value and comparing the whole object also shows that no other
    // field was filled.
    auto expected = ImportAuth::make("basic");
    expected.username = "u";
    expected.password = "p";
    EXPECT_EQ(basic, expected);

    // Both spellings of the mode read the same akamaiEdgegrid object and map to the same kind.
    // With capitals the mode is not recognised and the fields stay empty.
    for (char const* mode : {"akamai-edgegrid", "akamaiEdgegrid"}) {
        auto a = convert_auth(
            js(std::string(R"({"mode": ")") + mode + R"(", "akamaiEdgegrid": {"clientToken": "c"}})"));
        EXPECT_EQ(a.edgegrid_client_token, "c") << mode;
        EXPECT_EQ(map_auth(a, {}, false).kind, auth::AuthKind::akamai_edgegrid) << mode;
    }
    auto capitals =
        convert_auth(js(R"({"mode": "Akamai-Edgegrid", "akamaiEdgegrid": {"clientToken": "c"}})"));
    EXPECT_EQ(capitals.edgegrid_client_token, "");

    // A blank accessToken gives way to token, while accessTokenSecret, being filled, wins over
    // tokenSecret. "File" with a capital does not mark the key as a file.
    auto o1 = convert_auth(js(R"({"mode": "oauth1", "oauth1": {"accessToken": " ", "token": "t",
                                                               "accessTokenSecret": "as", "tokenSecret": "ts",
                                                               "privateKeyType": "File"}})"));
    EXPECT_EQ(o1.oauth1_token, "t");
    EXPECT_EQ(o1.oauth1_token_secret, "as");
    EXPECT_EQ(o1.edgegrid_access_token, " ");
    EXPECT_FALSE(o1.oauth1_private_key_is_file);

    auto inherit = convert_auth(js(R"({"mode": "inherit"})"));
    EXPECT_EQ(inherit, ImportAuth::make("inherit"));
    // Something other than an object gives an auth with an empty mode.
    EXPECT_EQ(convert_auth(js("[]")), ImportAuth::make(""));
}

// Switches have three states at this step: "false" reads as false, while "maybe" is no answer and
// stays unset until map_auth applies its default. A blank prefix is unset as well, but the
// placement text keeps its spaces.
TEST(BrunoAuth, OAuth2Switches) {
    auto a = convert_auth(js(R"({"mode": "oauth2", "oauth2": {"pkce": "false", "tokenHeaderPrefix": "  ",
        "credentialsPlacement": " body ", "autoFetchToken": "maybe",
        "additionalParameters": {"refresh": [{"name": "r"}], "authorization": [{"name": "a1"}, {"name": "a2", "enabled": "no"}]}}})"));
    EXPECT_EQ(a.pkce, false);
    EXPECT_EQ(a.token_header_prefix, std::nullopt);
    EXPECT_EQ(a.client_auth, " body ");
    EXPECT_EQ(a.auto_fetch, std::nullopt);
    // Parameters are gathered by stage, authorization before refresh, although the document lists
    // refresh first.
    ASSERT_EQ(a.params.size(), 3u);
    EXPECT_EQ(a.params[0].stage, "authorization");
    EXPECT_EQ(a.params[1].name, "a2");
    EXPECT_FALSE(a.params[1].enabled);
    EXPECT_EQ(a.params[2].stage, "refresh");
    auto out = map_auth(a, {}, false);
    EXPECT_FALSE(out.oauth2->pkce);
    EXPECT_TRUE(out.oauth2->auto_fetch);

    // convert_auth keeps the prefix "Bearer" as given, and map_auth turns it into an empty one.
    // With pkce left out, map_auth switches it on.
    auto b = convert_auth(js(R"({"mode": "oauth2", "oauth2": {"tokenHeaderPrefix": "Bearer"}})"));
    EXPECT_EQ(b.token_header_prefix, "Bearer");
    EXPECT_EQ(b.pkce, std::nullopt);
    EXPECT_EQ(map_auth(b, {}, false).oauth2->token_header_prefix, "");
    EXPECT_TRUE(map_auth(b, {}, false).oauth2->pkce);
}

}  // namespace
}  // namespace domain::import::bruno
