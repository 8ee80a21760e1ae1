/*
 * Checks how the text of one request file becomes a request item of the export document. Two tests
 * compare the whole item as compact JSON, which pins key order and defaults. The others hand
 * tables of short texts to check_request_files, which looks only at the dotted paths a case names.
 * Odd or incomplete input in these cases leads to defaults or left-out keys, not to an error.
 */
#include "domain/import/bru/request_file.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "bru_text.h"
#include "platform/json/writer.h"

namespace domain::import::bru {
namespace {

using testing::at;

// Each expected pair is a dotted path and the JSON text found there. A string keeps its quotes,
// and "<missing>" asserts that the key is absent.
struct RequestFileCase {
    char const* name;
    char const* text;
    std::vector<std::pair<char const*, char const*>> expected;
};

void check_request_files(std::vector<RequestFileCase> const& cases) {
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // "fallback" is the name passed in for the file and shows up when meta gives none. The
        // item is wrapped in a Value once, because the Object overload of `at` would build a new
        // Value for each path.
        platform::json::Value item(read_request_file("fallback", c.text));
        for (auto const& [path, value] : c.expected) EXPECT_EQ(at(item, path), value) << path;
    }
}

TEST(BruRequestFile, WholeRequest) {
    auto item = read_request_file("get-user", R"(meta {
  name: Create user
  type: http
}

post {
  url: {{base}}/users
  body: json
  auth: bearer
}

params:query {
  page: 1
  ~debug: true
}

params:path {
  id: 7
}

headers {
  @description(why)
  X-Trace: abc
}

auth:bearer {
  token: {{token}}
}

body:json {
  {"name": "n"}
}

vars:post-response {
  id: res.body.id
}

assert {
  res.status: eq 201
}

script:pre-request {
  bru.setVar("a", 1);
}

tests {
  test("ok", () => {});
}

docs {
  Creates a user.
}
)");
    // The name in meta wins over the "get-user" passed in, and seq is 1 because the file gives
    // none. Query and path parameters share one array and are told apart by "type". Block text
    // loses its indentation. "script" and "vars" hold only the phase the file has, "req" for one
    // and "res" for the other.
    EXPECT_EQ(
        platform::json::write_compact(item),
        R"({"type":"http","name":"Create user","seq":1,"request":{"method":"POST","url":"{{base}}/users",)"
        R"("params":[{"name":"page","value":"1","enabled":true,"type":"query"},)"
        R"({"name":"debug","value":"true","enabled":false,"type":"query"},)"
        R"({"name":"id","value":"7","enabled":true,"type":"path"}],)"
        R"("headers":[{"name":"X-Trace","value":"abc","enabled":true,"description":"why"}],)"
        R"("auth":{"mode":"bearer","bearer":{"token":"{{token}}"}},)"
        R"("body":{"mode":"json","json":"{\"name\": \"n\"}"},)"
        R"("script":{"req":"bru.setVar(\"a\", 1);"},)"
        R"("vars":{"res":[{"name":"id","value":"res.body.id","enabled":true}]},)"
        R"("assertions":[{"name":"res.status","value":"eq 201","enabled":true}],)"
        R"("tests":"test(\"ok\", () => {});","docs":"Creates a user."}})");
}

// An empty text still gives a complete item: method and URL are empty strings and both modes are
// "none". Optional parts such as settings, examples and tags are left out.
TEST(BruRequestFile, EmptyFileDefaults) {
    EXPECT_EQ(
        platform::json::write_compact(read_request_file("stem", "")),
        R"({"type":"http","name":"stem","seq":1,"request":{"method":"","url":"","params":[],"headers":[],)"
        R"("auth":{"mode":"none"},"body":{"mode":"none"},"script":{},"vars":{},"assertions":[],)"
        R"("tests":"","docs":""}})");
}

TEST(BruRequestFile, MetaAndMethod) {
    // A seq that is not a plain whole number, or is too large, falls back to 1, while "+3" gives 3
    // and "007" gives 7. The first method block in file order decides method and URL, but one with
    // a list body does not count. In an `http` block the method is an entry, which is trimmed and
    // put in upper case. Tags are taken only from a list spread over several lines.
    check_request_files({
        {"blank name falls back", "meta {\n  name:    \n}", {{"name", "\"fallback\""}}},
        {"seq +3", "meta {\n  seq: +3\n}", {{"seq", "3"}}},
        {"seq 007", "meta {\n  seq: 007\n}", {{"seq", "7"}}},
        {"seq -3", "meta {\n  seq: -3\n}", {{"seq", "1"}}},
        {"seq 3.5", "meta {\n  seq: 3.5\n}", {{"seq", "1"}}},
        {"seq twenty digits", "meta {\n  seq: 12345678901234567890123\n}", {{"seq", "1"}}},
        {"meta written as a list is missing",
         "meta [\n name\n]",
         {{"name", "\"fallback\""}, {"type", "\"http\""}}},
        {"tags as a list", "meta {\n  tags: [\n    a, b\n  ]\n}", {{"tags", R"(["a","b"])"}}},
        {"tags on one line", "meta {\n  tags: [a, b]\n}", {{"tags", "<missing>"}}},
        {"first method block wins",
         "get {\n  url: a\n}\npost {\n  url: b\n}",
         {{"request.method", "\"GET\""}, {"request.url", "\"a\""}}},
        {"list-bodied method block passed over",
         "get [\n x\n]\npost {\n  url: b\n}",
         {{"request.method", "\"POST\""}}},
        {"http block method", "http {\n  method: patch \n}", {{"request.method", "\"PATCH\""}}},
        {"http block without method", "http {\n  url: u\n}", {{"request.method", "\"\""}}},
        {"url as stored", "get {\n  url:   https://h/a b  \n}", {{"request.url", "\"https://h/a b\""}}},
    });
}

TEST(BruRequestFile, Bodies) {
    // The mode is matched by case, so "JSON" is copied through but finds no body. In a multipart
    // entry the content type is split off first, then the file reference is cut at each `|`.
    // "@file(a.png|b.png|)" gives two paths because the empty last piece is dropped, and "@file()"
    // gives an empty array. In a file body a value without @file(...) is taken as the path itself,
    // and `~` means not selected.
    check_request_files({
        {"a body block turns mode none into json",
         "get {\n  body: none\n}\nbody {\n  {}\n}",
         {{"request.body", R"({"mode":"json","json":"{}"})"}}},
        {"body:json wins over body, whichever comes first",
         "post {\n  body: json\n}\nbody {\n  a\n}\nbody:json {\n  b\n}",
         {{"request.body.json", "\"b\""}}},
        {"capital mode matches nothing",
         "post {\n  body: JSON\n}\nbody:json {\n  b\n}",
         {{"request.body", R"({"mode":"JSON"})"}}},
        {"json block written as a list",
         "post {\n  body: json\n}\nbody:json [\n x\n]",
         {{"request.body.json", "\"\""}}},
        {"xml", "post {\n  body: xml\n}\nbody:xml {\n  <a/>\n}", {{"request.body.xml", "\"<a/>\""}}},
        {"text missing", "post {\n  body: text\n}", {{"request.body.text", "\"\""}}},
        {"graphql",
         "post {\n  body: graphql\n}\nbody:graphql {\n  { q }\n}",
         {{"request.body.graphql", R"({"query":"{ q }","variables":""})"}}},
        {"form",
         "post {\n  body: formUrlEncoded\n}\nbody:form-urlencoded {\n  ~a: 1\n}",
         {{"request.body.formUrlEncoded", R"([{"name":"a","value":"1","enabled":false}])"}}},
        {"multipart files and text",
         "post {\n  body: multipartForm\n}\nbody:multipart-form {\n"
         "  f: @file(a.png|b.png|) @contentType(image/png)\n"
         "  t: '''\n    hello\n  ''' @contentType(text/plain)\n"
         "  @description(d)\n  ~e: @file()\n}",
         {{"request.body.multipartForm.0",
           R"({"name":"f","enabled":true,"contentType":"image/png","type":"file","value":["a.png","b.png"]})"},
          {"request.body.multipartForm.1",
           R"({"name":"t","enabled":true,"contentType":"text/plain","type":"text","value":"hello"})"},
          {"request.body.multipartForm.2",
           R"({"name":"e","enabled":false,"contentType":"","type":"file","value":[],"description":"d"})"}}},
        {"file body",
         "post {\n  body: file\n}\nbody:file {\n  file: @file(x.bin) @contentType(a/b)\n  ~file: y\n}",
         {{"request.body.file", R"([{"filePath":"x.bin","contentType":"a/b","selected":true},)"
                                R"({"filePath":"y","contentType":"","selected":false}])"}}},
    });
}

TEST(BruRequestFile, SettingsExamplesScripts) {
    // Only the exact word "true" counts as true, so "True" and "yes" are stored as false. A number
    // that can't be read, like the timeout "abc", leaves its key out. An example block adds one
    // empty object whatever it contains.
    check_request_files({
        {"settings",
         "settings {\n  encodeUrl: true\n  followRedirects: True\n  maxRedirects: 5\n  timeout: abc\n}",
         {{"request.settings", R"({"encodeUrl":true,"followRedirects":false,"maxRedirects":5})"}}},
        {"yes is false", "settings {\n  encodeUrl: yes\n}", {{"request.settings", R"({"encodeUrl":false})"}}},
        {"empty settings block", "settings {\n}", {{"request.settings", "{}"}}},
        {"two example blocks", "example {\n  anything\n}\nexample {\n}", {{"examples", "[{},{}]"}}},
        {"no example", "get {\n}", {{"examples", "<missing>"}}},
        {"empty pre-request script leaves req out",
         "script:pre-request {\n}\nscript:post-response {\n  x\n}",
         {{"request.script", R"({"res":"x"})"}}},
    });
}

}  // namespace
}  // namespace domain::import::bru
