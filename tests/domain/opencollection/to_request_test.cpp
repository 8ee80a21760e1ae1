/*
 * Reads YAML request and folder documents and checks the request state, folder runtime and
 * inherited auth built from them. Request tests go from text through `read_request_yaml` to
 * `request_state_from_file` by way of `convert`, with `must_convert` and `with_body` layered on
 * top for texts that have to succeed. The conversion is lenient: rows it cannot use are dropped
 * and odd values fall back to a default, so many tests feed one document with good and bad rows
 * and compare the complete list that survives. Folder tests call their readers directly, and auth
 * defaults are folded over a list of texts ordered from the root downwards.
 */
#include "domain/opencollection/to_request.h"

#include <gtest/gtest.h>

#include <string>

namespace domain::opencollection {
namespace {

using namespace domain::request;
using auth::AuthKind;
using auth::AuthState;

// An empty result comes from either stage, but a failed read also records a test failure. A test
// that expects no value therefore passes only if the text was read and the conversion itself
// turned it down.
std::optional<RequestState> convert(std::string const& text, AuthState const& inherited = {}) {
    auto file = read_request_yaml(text);
    EXPECT_TRUE(file.has_value()) << text << (file ? "" : file.error().message);
    if (!file) return std::nullopt;
    return request_state_from_file(std::move(*file), inherited);
}

// For texts that have to convert. The check does not stop the test, so a failure is recorded
// together with the text that caused it.
RequestState must_convert(std::string const& text, AuthState const& inherited = {}) {
    auto r = convert(text, inherited);
    EXPECT_TRUE(r.has_value()) << text;
    // Falls back to a default state so that callers never dereference an empty optional, and their
    // later comparisons still run.
    return r ? *r : RequestState{};
}

// A request file whose http block holds `body`.
RequestState with_body(std::string const& body, std::string const& headers = "") {
    // Indentation is part of the contract: `headers` starts at two spaces to sit beside `url`, and
    // the body lines at four to sit under `body`. Text indented otherwise would land in another
    // block or not parse.
    return must_convert("http:\n  url: u\n" + headers + "  body:\n" + body);
}

// The header rows the conversion adds by itself for JSON and XML bodies, with an empty description
// and switched on. They are compared whole, so these details count as well.
KeyValue const kJsonType{"Content-Type", "application/json", "", true};
KeyValue const kXmlType{"Content-Type", "application/xml", "", true};

// An `http` block is what makes a file a request, and an empty one is enough. The type may be left
// out. If given it is compared without regard to case but not trimmed, so HTTP passes while '
// http' is refused just like graphql.
TEST(RequestFromFile, WhatIsARequest) {
    EXPECT_FALSE(convert("info:\n  name: n\n").has_value()) << "no http block";
    EXPECT_FALSE(convert("info:\n  type: graphql\nhttp:\n  url: u\n").has_value());
    EXPECT_FALSE(convert("info:\n  type: ' http'\nhttp:\n  url: u\n").has_value()) << "not trimmed";
    EXPECT_TRUE(convert("info:\n  type: HTTP\nhttp:\n  url: u\n").has_value());
    EXPECT_TRUE(convert("http: {}\n").has_value());
}

// One document covers the split of `params` into two lists. Only the type `path` moves a row to
// the path parameters; QUERY, other and no type at all stay with the query. `disabled` is turned
// round into the enabled flag, and a row with an empty name is kept.
TEST(RequestFromFile, MethodUrlAndRows) {
    auto r = must_convert(R"(http:
  method: patch
  url: "https://h/users/{id}/{id}/x?q=1"
  params:
  - {name: q, value: '1', description: d}
  - {name: id, value: '7', type: path, description: the id}
  - {name: '', value: v, type: QUERY, disabled: true}
  - {name: z, value: '2', type: other}
  headers:
  - {name: Accept, value: '*/*', type: ignored}
  - {name: X, value: y, disabled: true}
)");
    EXPECT_EQ(r.method, "PATCH");
    // Both places of `{id}` are rewritten because a path row has that name. The query part of the
    // URL stays in it, although `q` is also a row.
    EXPECT_EQ(r.url, "https://h/users/:id/:id/x?q=1");
    std::vector<KeyValue> const params = {{"q", "1", "d", true}, {"", "v", "", false}, {"z", "2", "", true}};
    EXPECT_EQ(r.params, params);
    // The two uses of the placeholder share one row, which brings its value and description from
    // the file.
    std::vector<KeyValue> const path = {{"id", "7", "the id", true}};
    EXPECT_EQ(r.path_params, path);
    std::vector<KeyValue> const headers = {{"Accept", "*/*", "", true}, {"X", "y", "", false}};
    EXPECT_EQ(r.headers, headers);
}

// Here the placeholder ends the URL, with no slash or query after it to mark where the name stops.
TEST(RequestFromFile, PathParameterInTheLastSegment) {
    auto r = must_convert(
        "http:\n  url: 'https://h/items/{id}'\n  params:\n  - {name: id, value: '3', type: path}\n");
    EXPECT_EQ(r.url, "https://h/items/:id");
    // Stops the test if the row is missing, since the next lines index into the list.
    ASSERT_EQ(r.path_params.size(), 1u);
    EXPECT_EQ(r.path_params[0].key, "id");
    EXPECT_EQ(r.path_params[0].value, "3");
}

TEST(RequestFromFile, PathParameterRepeatedVeryOften) {
    // One pass over the URL: a long URL made of one placeholder stays cheap.
    std::string url;
    // Adds 400000 copies of a five-character segment, which makes a URL of 2000000 characters.
    for (int i = 0; i < 400000; ++i) url += "/{id}";
    auto r = must_convert("http:\n  url: '" + url + "'\n  params:\n  - {name: id, value: '3', type: path}\n");
    // Each `/{id}` of five characters shrinks to the four of `/:id`, so the exact length shows
    // that no copy was skipped. The search for a brace below confirms it.
    ASSERT_EQ(r.url.size(), 400000u * 4);
    EXPECT_EQ(r.url.substr(0, 8), "/:id/:id");
    EXPECT_EQ(r.url.find('{'), std::string::npos);
    // However often the name occurs, it gives a single row.
    EXPECT_EQ(r.path_params, (std::vector<KeyValue>{{"id", "3", "", true}}));
}

// The URL decides which path rows exist and in what order. `a` has no row in the file and gets an
// empty one, `b` is listed first but comes second, and `gone` is dropped because the URL does not
// use it.
TEST(RequestFromFile, PathRowsFollowTheUrl) {
    auto r = must_convert(
        "http:\n  url: 'https://h/:a/:b'\n  params:\n  - {name: b, value: '2', type: path}\n"
        "  - {name: gone, value: x, type: path}\n");
    std::vector<KeyValue> const path = {{"a", "", "", true}, {"b", "2", "", true}};
    EXPECT_EQ(r.path_params, path);
}

// The file gives the timeout in milliseconds and the state holds whole seconds, rounded up so that
// a short timeout does not become 0: 1 gives 1, 1000 gives 1 and 1001 gives 2. Values that are not
// plain non-negative integers, such as -5, 1.5, a quoted number or a list, give 0.
TEST(RequestFromFile, Settings) {
    struct Case {
        char const* timeout;
        std::uint64_t secs;
    } const cases[] = {
        {"1", 1},  {"1000", 1}, {"1001", 2},   {"1500", 2}, {"0", 0},
        {"-5", 0}, {"1.5", 0},  {"'3000'", 0}, {"[1]", 0},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.timeout);
        auto r = must_convert(std::string("http: {}\nsettings:\n  timeout: ") + c.timeout + "\n");
        EXPECT_EQ(r.settings.timeout_secs, c.secs);
    }
    // A missing settings block and an empty one must both give the defaults.
    EXPECT_EQ(must_convert("http: {}\n").settings, RequestSettings{});
    EXPECT_EQ(must_convert("http: {}\nsettings: {}\n").settings, RequestSettings{});
    auto r = must_convert(
        "http: {}\nsettings:\n  followRedirects: false\n  max_redirects: 3\n  verifySsl: false\n"
        "  proxy: http://p:1\n  encodeUrl: false\n");
    // The third member is the timeout, which stays 0 because the text does not set one. The keys
    // above mix the spellings `followRedirects` and `max_redirects`, and both have to be
    // understood.
    EXPECT_EQ(r.settings, (RequestSettings{false, 3, 0, false, "http://p:1", false}));
}

// A body may hold its text under a key named after the format. Such a key beats the `type`, and
// json is tried first, then text, then xml. Here the type says xml, yet the json text is used and
// its header added.
TEST(RequestFromFile, TypedBodyKeysWinOverTheTypeName) {
    auto r = with_body("    type: xml\n    json: '{\"a\":1}'\n    xml: <a/>\n");
    EXPECT_EQ(r.body, "{\"a\":1}");
    EXPECT_EQ(r.raw_format, RawFormat::json);
    EXPECT_EQ(r.headers, std::vector<KeyValue>{kJsonType});

    // An empty typed key counts as absent, so the empty json falls through to text, which also
    // wins over xml. Plain text brings no content type header.
    r = with_body("    json: ''\n    text: plain\n    xml: <a/>\n");
    EXPECT_EQ(r.body, "plain");
    EXPECT_EQ(r.raw_format, RawFormat::text);
    EXPECT_TRUE(r.headers.empty());

    // With json empty and no text key, xml is the last one left and sets both the format and the
    // header.
    r = with_body("    json: ''\n    xml: <a/>\n");
    EXPECT_EQ(r.body, "<a/>");
    EXPECT_EQ(r.raw_format, RawFormat::xml);
    EXPECT_EQ(r.headers, std::vector<KeyValue>{kXmlType});
}

// Without a typed key the type name picks the format and `data` gives the text. No type at all
// means json, header included. The name is compared without regard to case but not trimmed, so '
// json' is an unknown name and falls back to text. `mode` serves as the type name too: if toml
// were ignored there, the row would come out as json. Data that is not a string is written out as
// YAML text, a mapping as "a: 1" without a final line break.
TEST(RequestFromFile, RawBodiesByTypeName) {
    struct Case {
        char const* name;
        char const* body;
        RawFormat format;
        char const* text;
        bool json_header;
    } const cases[] = {
        {"no type and no data", "    {}\n", RawFormat::json, "", true},
        {"data mapping under json is YAML text", "    type: json\n    data:\n      a: 1\n", RawFormat::json,
         "a: 1", true},
        {"sparql", "    type: SPARQL\n    data: SELECT 1\n", RawFormat::sparql, "SELECT 1", false},
        {"text", "    type: text\n    data: hi\n", RawFormat::text, "hi", false},
        {"a leading space is an unknown name", "    type: ' json'\n    data: x\n", RawFormat::text, "x",
         false},
        {"unknown name", "    mode: toml\n    data: 5\n", RawFormat::text, "5", false},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = with_body(c.body);
        EXPECT_EQ(r.body_mode, BodyMode::raw);
        EXPECT_EQ(r.raw_format, c.format);
        EXPECT_EQ(r.body, c.text);
        // Only the number of headers is checked, which tells json from the formats that add none.
        // XML adds its own header and so is compared in full after the loop.
        EXPECT_EQ(r.headers.size(), c.json_header ? 1u : 0u);
    }
    auto xml = with_body("    type: XML\n    data: <a/>\n");
    EXPECT_EQ(xml.headers, std::vector<KeyValue>{kXmlType});
}

// A header that is already there is recognised in any letter case, and its value text/x is left
// alone even though the body is json.
TEST(RequestFromFile, ContentTypeHeaderOnlyWithoutAnEnabledOne) {
    auto r = with_body("    type: json\n", "  headers:\n  - {name: CONTENT-type, value: text/x}\n");
    EXPECT_EQ(r.headers.size(), 1u);
    // A disabled header would not be sent, so it does not count. The json one is added after it,
    // and the disabled row stays.
    r = with_body("    type: json\n",
                  "  headers:\n  - {name: Content-Type, value: text/x, disabled: true}\n");
    ASSERT_EQ(r.headers.size(), 2u);
    EXPECT_EQ(r.headers[1], kJsonType);
}

// Rows need a name: those with an empty one, with none, or that are not mappings are dropped. The
// value 1 becomes the text "1" and a missing value becomes empty. Only a real boolean disables a
// row, so the quoted 'true' leaves `c` enabled.
TEST(RequestFromFile, FormRows) {
    auto r = with_body(R"(    type: Form-UrlEncoded
    data:
    - {name: a, value: 1, description: d}
    - {name: '', value: x}
    - {value: y}
    - not a row
    - {name: b, disabled: true}
    - {name: c, disabled: 'true'}
)");
    EXPECT_EQ(r.body_mode, BodyMode::form_url_encoded);
    std::vector<KeyValue> const rows = {{"a", "1", "d", true}, {"b", "", "", false}, {"c", "", "", true}};
    EXPECT_EQ(r.form_params, rows);
    // Unlike json and xml, a form body adds no content type row to the headers.
    EXPECT_TRUE(r.headers.empty());
    // The rows must be a list. A single mapping is not taken as one row.
    EXPECT_EQ(with_body("    type: formurlencoded\n    data: {name: a}\n").form_params.size(), 0u);
}

// A list of values is spread over several parts that repeat the name, kind and content type, as
// `files` shows. An empty list or a missing value still gives one part with empty text, so the row
// is not lost.
TEST(RequestFromFile, MultipartRows) {
    auto r = with_body(R"(    type: multipart-form-data
    data:
    - {name: files, type: FILE, value: [/a.txt, /b.txt], contentType: text/plain}
    - {name: empty, value: []}
    - {name: none}
    - {name: n, value: 5, type: ' file', description: d, disabled: true}
    - {name: '', value: x}
    - {name: up, type: file, value: [c.csv], fileName: r.csv}
    - {name: t, value: x, fileName: r.csv}
)");
    EXPECT_EQ(r.body_mode, BodyMode::multipart_form);
    using K = MultipartKind;
    // The kind ignores case, so FILE is a file, but it is not trimmed, so ' file' ends up as text.
    // The file name is kept for the file part `up` and dropped for the text part `t`, which is why
    // the last row has none. The row with the empty name is missing.
    std::vector<MultipartParam> const rows = {
        {"files", "/a.txt", K::file, "text/plain", "", true},
        {"files", "/b.txt", K::file, "text/plain", "", true},
        {"empty", "", K::text, "", "", true},
        {"none", "", K::text, "", "", true},
        {"n", "5", K::text, "", "d", false},
        {"up", "c.csv", K::file, "", "", true, "r.csv"},
        {"t", "x", K::text, "", "", true},
    };
    EXPECT_EQ(r.multipart_params, rows);
}

TEST(RequestFromFile, MultipartRepetitionIsBounded) {
    // Each value repeats the 1 MiB description: 59 repeats read, 79 do not.
    auto text = [](int values) {
        std::string t = "http:\n  body:\n    type: multipart\n    data:\n    - name: n\n      description: " +
                        std::string(1 << 20, 'd') + "\n      value:\n";
        for (int i = 0; i < values; ++i) t += "      - v\n";
        return t;
    };
    auto small = convert(text(60));
    ASSERT_TRUE(small.has_value());
    EXPECT_EQ(small->multipart_params.size(), 60u);
    // `convert` also expects the read to succeed, so the refusal comes from the conversion. It
    // gives up on the whole request and does not return a shortened list.
    EXPECT_EQ(convert(text(80)), std::nullopt);
}

// Variables given as text are passed on unchanged, without being laid out again.
TEST(RequestFromFile, GraphQl) {
    auto r =
        with_body("    type: graphql\n    data:\n      query: '{ me }'\n      variables: '{\"a\": 1}'\n");
    EXPECT_EQ(r.body_mode, BodyMode::graph_ql);
    EXPECT_EQ(r.graphql, (GraphQlBody{"{ me }", "{\"a\": 1}"}));

    // Variables given as a mapping are written as JSON with two spaces of indent. The plain `x`
    // becomes a quoted string, and 1.0 keeps its fraction and does not turn into 1.
    r = with_body(
        "    type: graphql\n    data:\n      query: q\n      variables: {a: 1, b: [true, x], c: 1.0}\n");
    EXPECT_EQ(r.graphql.variables, "{\n  \"a\": 1,\n  \"b\": [\n    true,\n    \"x\"\n  ],\n  \"c\": 1.0\n}");

    // A list as a key has no JSON form, so the variables end up empty and the request still
    // converts.
    r = with_body("    type: graphql\n    data:\n      variables: {[1]: x}\n");
    EXPECT_EQ(r.graphql, GraphQlBody{}) << "a key JSON cannot hold";

    // When `data` is plain text it is the query itself, with no variables.
    r = with_body("    type: graphql\n    data: '{ you }'\n");
    EXPECT_EQ(r.graphql, (GraphQlBody{"{ you }", ""}));
    EXPECT_EQ(with_body("    type: graphql\n").graphql, GraphQlBody{});
}

// In a mapping, `filePath` comes before `path` unless it is empty. In a list, the entry whose
// `selected` is a real boolean true wins, otherwise the first entry that is a mapping. That is why
// the quoted 'true' on /b gives /a. Entries that are plain text are passed over in a list,
// although plain text as the whole of `data` is the path.
TEST(RequestFromFile, BinaryFile) {
    struct Case {
        char const* name;
        char const* data;
        char const* path;
    } const cases[] = {
        {"no data", "", ""},
        {"mapping", "    data: {filePath: /f, path: /p}\n", "/f"},
        {"mapping with an empty filePath", "    data: {filePath: '', path: /p}\n", "/p"},
        {"selected entry", "    data:\n    - {filePath: /a}\n    - {filePath: /b, selected: true}\n", "/b"},
        {"selected as text does not count",
         "    data:\n    - x\n    - {filePath: /a}\n    - {filePath: /b, selected: 'true'}\n", "/a"},
        {"no mapping entries", "    data: [x, y]\n", ""},
        {"plain text", "    data: /plain\n", "/plain"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = with_body(std::string("    type: Binary\n") + c.data);
        EXPECT_EQ(r.body_mode, BodyMode::binary_file);
        EXPECT_EQ(r.binary_file, c.path);
    }
}

// The parent's auth is used only when the request asks for it with `inherit`. A request without an
// auth block gets the default even if a parent is passed in.
TEST(RequestFromFile, Auth) {
    AuthState parent;
    parent.kind = AuthKind::bearer;
    parent.token = "t";
    EXPECT_EQ(must_convert("http: {}\n", parent).auth, AuthState{})
        << "no block: the default, not the parent's";
    EXPECT_EQ(must_convert("http:\n  auth: inherit\n", parent).auth, parent);
    // `request_from_file` takes no parent, so `inherit` has nothing to resolve to and ends as the
    // default.
    EXPECT_EQ(request_from_file(*read_request_yaml("http:\n  auth: inherit\n"))->auth, AuthState{});
}

// Of the scripts only the first survives: `setup` is not a known type and the third has blank
// code. Variables without a usable name are dropped, and a value wrapped in a mapping is replaced
// by its `data`, with or without a tag.
TEST(RequestFromFile, RuntimeVariablesAndActions) {
    auto r = must_convert(R"(http: {}
runtime:
  scripts:
  - {type: Pre-Request, syntax: PM, code: 'pm.x()'}
  - {type: setup, code: x}
  - {type: tests, code: '   '}
  assertions:
  - {expression: res.status, operator: ' ', value: 200}
  - {expression: res.body}
  variables:
  - {name: plain, value: 1}
  - {name: ' ', value: dropped}
  - {value: dropped}
  - {name: wrapped, value: {data: inner, type: text}}
  - {name: tagged, value: !t {data: inner}}
  - {name: off, enabled: false}
  - {name: token, secret: true}
  actions:
  - {type: set-variable, selector: {expression: res.body.id}, variable: {name: id, scope: Folder}}
  - {type: SET-VARIABLE, phase: After-Response, variable: {name: ' a ', scope: ' session '}, disabled: true}
  - {type: set-variable, phase: before-request, variable: {name: b}}
  - {type: set-variable, phase: ' after-response', variable: {name: c}}
  - {type: other, variable: {name: d}}
  - {type: set-variable, variable: {name: ' '}}
  - {type: set-variable}
)");
    using opencollection::ScriptKind;
    using opencollection::ScriptSyntax;
    ASSERT_EQ(r.runtime.scripts.size(), 1u);
    EXPECT_EQ(r.runtime.scripts[0],
              (RuntimeScript{ScriptKind::before_request, "pm.x()", ScriptSyntax::postman}));
    ASSERT_EQ(r.runtime.assertions.size(), 2u);
    // The blank operator becomes eq, and the number 200 is carried as text.
    EXPECT_EQ(r.runtime.assertions[0], (RuntimeAssertion{"res.status", "eq", "200", "", false}));
    // A missing value stays unset and does not become an empty text, so the two can be told apart.
    EXPECT_EQ(r.runtime.assertions[1].value, std::nullopt);

    std::vector<EnvVar> const vars = {
        {"plain", "1", true, false, false, std::nullopt},
        {"wrapped", "inner", true, false, false, std::nullopt},
        {"tagged", "inner", true, false, false, std::nullopt},
        {"off", "", false, false, false, std::nullopt},
        // Kept with its empty value, at its place, for the secret store to fill.
        {"token", "", true, true, false, std::nullopt},
    };
    EXPECT_EQ(r.vars.pre_request, vars);
    // Two of the seven actions remain. The type is matched without regard to case, and the phase
    // must be absent or after-response in any case; ' after-response' with its leading space does
    // not match. Actions with a blank or missing variable name are dropped too. A name that is not
    // blank keeps its spaces, as in ' a ', and a missing selector leaves the expression empty.
    std::vector<PostResponseVar> const actions = {
        {"id", "res.body.id", VarTarget::folder, true},
        {" a ", "", VarTarget::environment, false},
    };
    EXPECT_EQ(r.vars.post_response, actions);
    EXPECT_EQ(must_convert("http: {}\n").vars, RequestVars{});
}

// Examples are read leniently, piece by piece. Text fields may be wrapped in a mapping with
// `content`, as for the name, a header value and the response body, and a tag on the entry is
// ignored.
TEST(RequestFromFile, Examples) {
    auto r = must_convert(R"(http: {}
examples:
- name: ''
  request:
    method: post
    url: u
    headers:
    - {name: A, value: '1'}
    - {name: B, value: '2', disabled: true}
    - {name: '', value: x}
    - {name: C, value: {content: c}}
    body: {type: json, data: '{}'}
  response:
    status: '404 '
    statusText: Not Found
    headers: [{name: H, value: v}]
    body: {data: {content: nope}}
- just text
- !t
  name: {content: Named}
  description: d
  response: {status: 70000, body: text}
- request: text
  response: {status: '+201'}
- response: {status: 2.0}
)");
    // Five entries give four examples, since the one that is just text is skipped.
    ASSERT_EQ(r.examples.size(), 4u);
    auto const& a = r.examples[0];
    EXPECT_EQ(a.name, "Example 1");
    EXPECT_EQ(a.request_method, "POST");
    EXPECT_EQ(a.request_url, "u");
    // The disabled header and the nameless one are left out, because this list has no enabled flag
    // to carry them.
    EXPECT_EQ(a.request_headers, (std::vector<response::HeaderPair>{{"A", "1"}, {"C", "c"}}));
    EXPECT_EQ(a.request_body, "{}");
    // The status may be text and is trimmed, so '404 ' gives 404 and '+201' below gives 201. A
    // number that does not fit, 70000, and a fraction such as 2.0 give 0, and the example itself
    // is kept.
    EXPECT_EQ(a.status, 404);
    EXPECT_EQ(a.status_text, "Not Found");
    EXPECT_EQ(a.headers, (std::vector<response::HeaderPair>{{"H", "v"}}));
    EXPECT_EQ(a.body, "nope");
    auto const& b = r.examples[1];
    EXPECT_EQ(b.name, "Named");
    EXPECT_EQ(b.description, "d");
    EXPECT_EQ(b.status, 0);
    // The response body was the plain word `text` and not a mapping, so no body is taken from it.
    EXPECT_EQ(b.body, "");
    // The number in a made-up name counts the examples kept so far. This is the fourth entry in
    // the file but the third one kept.
    EXPECT_EQ(r.examples[2].name, "Example 3");
    EXPECT_EQ(r.examples[2].status, 201);
    EXPECT_EQ(r.examples[2].request_url, "");
    EXPECT_EQ(r.examples[3].status, 0);
}

// The disabled flag has to be found through a tag on the row as well as one on the flag itself.
// Otherwise `Gone` or `Flag` would come back as active headers, as the list has no way to mark
// them.
TEST(RequestFromFile, TaggedExampleHeadersKeepTheirFlag) {
    auto r = must_convert(R"(http: {}
examples:
- response:
    headers:
    - !h {name: Gone, value: x, disabled: true}
    - !h {name: Kept, value: y, disabled: false}
    - {name: Flag, value: z, disabled: !b true}
)");
    ASSERT_EQ(r.examples.size(), 1u);
    EXPECT_EQ(r.examples[0].headers, (std::vector<response::HeaderPair>{{"Kept", "y"}}));
}

// Script type and syntax are trimmed here, unlike the request type in `info`. Code or an
// expression made only of such spaces is blank and drops its row, and a blank operator becomes eq.
// Trimming ASCII spaces alone would lose the first script and keep the second.
TEST(RequestFromFile, ScriptNamesAndBlanksUseUnicodeWhiteSpace) {
    // U+00A0 and U+3000 are white space like a plain space.
    auto r = must_convert(
        "http: {}\nruntime:\n  scripts:\n"
        "  - {type: \"\u00a0tests\u3000\", syntax: \"\u00a0PM\", code: a}\n"
        "  - {type: tests, code: \"\u00a0\u3000\"}\n"
        "  assertions:\n  - {expression: \"\u00a0\"}\n  - {expression: x, operator: \"\u3000\"}\n");
    using opencollection::ScriptKind;
    using opencollection::ScriptSyntax;
    EXPECT_EQ(r.runtime.scripts,
              (std::vector<RuntimeScript>{{ScriptKind::tests, "a", ScriptSyntax::postman}}));
    ASSERT_EQ(r.runtime.assertions.size(), 1u);
    EXPECT_EQ(r.runtime.assertions[0].operator_, "eq");
}

// A folder may hold its runtime at the top level or inside `request`. If both are there the top
// one is used and the two are not merged, so one script comes back and it is `a`.
TEST(FolderDocuments, Runtime) {
    auto own = read_folder_yaml(
        "runtime:\n  scripts: [{type: tests, code: a}]\nrequest:\n  runtime:\n"
        "    scripts: [{type: tests, code: b}]\n");
    ASSERT_TRUE(own.has_value()) << own.error().message;
    ASSERT_EQ(folder_runtime(*own).scripts.size(), 1u);
    EXPECT_EQ(folder_runtime(*own).scripts[0].code, "a");

    // With no top-level runtime, the one inside `request` is used.
    auto inner = read_folder_yaml("request:\n  runtime:\n    skipInherited: [auth]\n");
    ASSERT_TRUE(inner.has_value());
    EXPECT_EQ(folder_runtime(*inner).skip_inherited, std::vector<std::string>{"auth"});
    EXPECT_EQ(folder_runtime(FolderFile{}), RequestRuntime{});

    // The collection root is built by hand, and each optional level has to be filled before the
    // next one is reached through it.
    CollectionRoot root;
    root.request = OcRequestDefaults{};
    root.request->runtime = OcRuntime{};
    root.request->runtime->skip_inherited = {"x"};
    EXPECT_EQ(folder_runtime(root).skip_inherited, std::vector<std::string>{"x"});
}

// A folder file must be one complete document: a second document after `---` is refused just like
// broken YAML. Unknown keys are passed over, as the read below shows.
TEST(FolderDocuments, ReadErrors) {
    EXPECT_FALSE(read_folder_yaml("info: {}\n---\ninfo: {}\n").has_value());
    EXPECT_FALSE(read_folder_yaml("info: [\n").has_value());
    auto ok = read_folder_yaml("info:\n  name: F\n  seq: 2\nunknown: 1\n");
    ASSERT_TRUE(ok.has_value());
    EXPECT_EQ(ok->info.name, "F");
}

// The texts run from the root to the innermost folder, and the last one that settles the auth
// wins. An `inherit`, a missing request block, a text that cannot be parsed and a request without
// auth all leave the earlier result in place, so basic from the root survives four further levels.
TEST(RequestDefaults, InheritedAuthAlongThePath) {
    std::vector<std::string> texts = {
        "request:\n  auth:\n    type: basic\n    username: root\n",
        "request:\n  auth: inherit\n",
        "info:\n  name: no request block\n",
        "not: [valid\n",
        "request:\n  variables: []\n",
    };
    auto a = read_request_defaults(texts);
    EXPECT_EQ(a.kind, AuthKind::basic);
    EXPECT_EQ(a.username, "root");

    texts.push_back("request:\n  auth:\n    type: bearer\n    token: t\n");
    EXPECT_EQ(read_request_defaults(texts).kind, AuthKind::bearer);
    // `none` is a decision and not a gap: it clears the bearer auth set one level above it.
    texts.push_back("request:\n  auth: none\n");
    EXPECT_EQ(read_request_defaults(texts), AuthState{});
    // With no levels at all the result is the default auth.
    EXPECT_EQ(read_request_defaults({}), AuthState{});
}

}  // namespace
}  // namespace domain::opencollection
