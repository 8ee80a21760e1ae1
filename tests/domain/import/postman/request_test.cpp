/*
 * Checks how one Postman request block becomes a request: its method, URL, headers, body, auth and
 * settings, and the saved examples attached to it. Most tests pass a JSON snippet through convert,
 * which calls convert_request with default auth and settings. Others call convert_url,
 * query_string_piece, header_pairs, prunes_body or response_example directly, to reach shapes that
 * are hard to see in a full request. Many expectations concern what would go out on the wire, so a
 * query or a Content-Type has to end up in one place and not be sent twice or altered.
 */
#include "domain/import/postman/request.h"

#include <gtest/gtest.h>

#include "domain/import/postman/examples.h"
#include "json_text.h"

namespace domain::import::postman {
namespace {

using request::BodyMode;
using request::KeyValue;
using request::RawFormat;

// Gives the block nothing to inherit. If it is refused, the failure is recorded and an empty
// request returned, so the test goes on.
request::RequestState convert(std::string_view block) {
    auto r = convert_request(js(block), auth::AuthState{}, request::RequestSettings{});
    EXPECT_TRUE(r.has_value()) << block;
    return r.value_or(request::RequestState{});
}

// A request given as a bare text becomes a GET. Its fragment is cut, but its query stays in the
// URL and no rows are made, unlike a text in the url member, which convert_url splits.
TEST(PostmanRequest, TextAndOtherKinds) {
    auto r = convert(R"("https://h/p?a=1&b=2#frag")");
    EXPECT_EQ(r.method, "GET");
    EXPECT_EQ(r.url, "https://h/p?a=1&b=2");
    EXPECT_TRUE(r.params.empty());
    // A request block that is neither text nor object gives no value, which lets the caller skip
    // it.
    EXPECT_FALSE(convert_request(js("42"), {}, {}).has_value());
    EXPECT_FALSE(convert_request(js("[]"), {}, {}).has_value());
    EXPECT_FALSE(convert_request(js("null"), {}, {}).has_value());
}

// The method is trimmed and put in capitals, and blank or missing means GET. Unknown names pass
// through, so "purge" arrives as PURGE.
TEST(PostmanRequest, Methods) {
    EXPECT_EQ(convert(R"({"method": "post "})").method, "POST");
    EXPECT_EQ(convert(R"({"method": "  "})").method, "GET");
    EXPECT_EQ(convert(R"({})").method, "GET");
    EXPECT_EQ(convert(R"({"method": "purge"})").method, "PURGE");
}

TEST(PostmanUrl, Shapes) {
    struct Case {
        char const* name;
        // JSON text, so a plain URL needs its own quotes inside the raw string, and the last row's
        // 12 is a number.
        char const* url;
        char const* text;
        // Expected rows, with fields in the order key, value, description, enabled. A disabled row
        // is kept and does not count as sending anything, which is why the raw query may stay
        // beside it.
        std::vector<KeyValue> query;
    } const cases[] = {
        {"text with an enabled query", R"("https://h/p?a=1#f")", "https://h/p", {{"a", "1"}}},
        {"text with an empty query", R"("https://h/p?")", "https://h/p?", {}},
        {"raw with a query array",
         R"({"raw": "https://h/p?a=1", "query": [{"key": "a", "value": "1"}]})",
         "https://h/p",
         {{"a", "1"}}},
        {"every query row disabled keeps the raw query",
         R"({"raw": "https://h/p?a=1", "query": [{"key": "a", "value": "1", "disabled": true}]})",
         "https://h/p?a=1",
         {{"a", "1", "", false}}},
        {"raw query without an array is split",
         R"({"raw": "{{b}}/p?x=1&y#frag"})",
         "{{b}}/p",
         {{"x", "1"}, {"y", ""}}},
        // Rows go out as typed, so an escape or a question mark stays in them.
        {"an escape stays in its row",
         R"({"raw": "{{b}}/p?x=%41&y#frag"})",
         "{{b}}/p",
         {{"x", "%41"}, {"y", ""}}},
        {"a question mark stays in its row",
         R"({"raw": "https://h/p???", "query": [{"key": "??", "value": null}]})",
         "https://h/p",
         {{"??", ""}}},
        // Rows would send these otherwise than written.
        {"empty pieces keep the query as written", R"("https://h/p?&&&x=1")", "https://h/p?&&&x=1", {}},
        {"an empty value keeps the query as written", R"("https://h/p?=v&k=")", "https://h/p?=v&k=", {}},
        {"a placeholder cut by the split keeps the query as written",
         R"("{{b}}/p?j={{a&b}}&k={{c=d}}")",
         "{{b}}/p?j={{a&b}}&k={{c=d}}",
         {}},
        {"a hash inside a placeholder is no fragment",
         R"("{{b}}/p?g={{a#b}}&x=1#f")",
         "{{b}}/p",
         {{"g", "{{a#b}}"}, {"x", "1"}}},
        // What Postman sends: the parts, whatever "raw" says.
        {"parts win over raw",
         R"({"raw": "{{b}}/old?a=1", "host": ["{{b}}"], "path": ["new", "p"], "query": [{"key": "b", "value": "2"}]})",
         "{{b}}/new/p",
         {{"b", "2"}}},
        {"an empty value and a null one in parts",
         R"({"raw": "x", "host": ["h"], "path": ["p"], "query": [{"key": "e", "value": ""}, {"key": "n", "value": null}]})",
         "h/p?e=&n",
         {}},
        {"empty entries in parts",
         R"({"host": ["h"], "query": [{"key": null}, {"key": null}, {"key": null}]})",
         "h?&&",
         {}},
        {"a query only raw holds is kept",
         R"({"raw": "{{b}}/p?a=1", "host": ["{{b}}"], "path": ["p"]})",
         "{{b}}/p",
         {{"a", "1"}}},
        {"user info in parts",
         R"({"protocol": "http", "auth": {"user": "u", "password": "p"}, "host": ["h"], "path": ["x"]})",
         "http://u:p@h/x",
         {}},
        {"assembled from parts",
         R"({"protocol": "https", "host": ["a", "b", "c"], "port": "8080", "path": ["v1", "items"],
             "query": [{"key": "a", "value": "1"}, {"key": "b", "value": "2", "disabled": true}]})",
         "https://a.b.c:8080/v1/items",
         {{"a", "1"}, {"b", "2", "", false}}},
        {"path text without a slash", R"({"host": "h.example", "path": "x/y"})", "h.example/x/y", {}},
        {"path with a slash and object parts", R"({"host": [{"value": "h"}], "path": "/x"})", "h/x", {}},
        // Each part after a "/" of its own, as Postman joins them.
        {"a leading empty part",
         R"({"raw": "{{b}}//vproducts", "host": ["{{b}}"], "path": ["", "vproducts"]})",
         "{{b}}//vproducts",
         {}},
        {"a trailing empty part", R"({"host": ["h"], "path": ["x", ""]})", "h/x/", {}},
        {"a part that starts with a slash", R"({"host": ["h"], "path": ["/x", "y"]})", "h//x/y", {}},
        {"one empty part", R"({"host": ["h"], "path": [""]})", "h/", {}},
        {"no parts", R"({"host": ["h"], "path": []})", "h", {}},
        {"a path text with two slashes", R"({"host": ["h"], "path": "//x"})", "h//x", {}},
        {"blank raw falls back to parts", R"({"raw": "  ", "host": ["h"]})", "h", {}},
        {"a number", "12", "12", {}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto value = js(c.url);
        // Takes a pointer because the url member can be absent; the null case after the loop
        // yields an empty URL.
        auto u = convert_url(&value);
        EXPECT_EQ(u.url, c.text);
        EXPECT_EQ(u.query, c.query);
    }
    EXPECT_EQ(convert_url(nullptr).url, "");
}

TEST(PostmanUrl, QueryPiecesAndPathVariables) {
    // A row without a value gives the bare key, an empty value keeps its "=", and an empty key
    // with an empty value gives "=" alone. The text "true" counts as disabled, and the number 5 is
    // ignored.
    auto pieces =
        query_string_piece(js(R"([{"key": "a", "value": "1"}, {"key": "b"}, {"key": "c", "value": ""},
                                            {"key": "", "value": ""}, {"key": "d", "disabled": "true"}, 5])")
                               .as_array());
    EXPECT_EQ(pieces, (std::vector<std::string>{"a=1", "b", "c=", "="}));

    auto r =
        convert(R"({"url": {"raw": "{{h}}/u/:id/:id/:other", "variable": [{"key": "id", "value": "7"}]}})");
    // The names come from the URL text. ":id" occurs twice but makes one row, and ":other", which
    // has no variable entry, gets a row with an empty value to be filled in.
    EXPECT_EQ(r.path_params, (std::vector<KeyValue>{{"id", "7"}, {"other", ""}}));
}

// A row's "&" or "#" (or "=" in its key) would split it on the wire; Postman
// escapes them, and leaves a placeholder's name alone.
TEST(PostmanUrl, QueryRowsEscapeWhatWouldSplitThem) {
    // In a key "=" is escaped as well, because the first one ends the key; in a value it is
    // harmless and stays. So "3=4#5" becomes "3=4%235". Text inside double braces is left
    // untouched in keys and values, or the placeholder would no longer match its variable.
    auto r = convert(R"({"url": {"raw": "{{h}}/q", "host": ["{{h}}"], "path": ["q"], "query": [
        {"key": "a=b", "value": "1"}, {"key": "x&y", "value": "2&3"}, {"key": "h#i", "value": "3=4#5"},
        {"key": "v", "value": "{{a&b}}"}, {"key": "{{k#1}}", "value": "w"}]}})");
    EXPECT_EQ(r.url, "{{h}}/q");
    EXPECT_EQ(
        r.params,
        (std::vector<KeyValue>{
            {"a%3Db", "1"}, {"x%26y", "2%263"}, {"h%23i", "3=4%235"}, {"v", "{{a&b}}"}, {"{{k#1}}", "w"}}));
    // The joined form uses the same escaping as the rows.
    EXPECT_EQ(query_string_piece(js(R"([{"key": "x&y", "value": "1#2"}])").as_array()),
              (std::vector<std::string>{"x%26y=1%232"}));
}

TEST(PostmanRequest, RowsAndHeaders) {
    // A row is dropped when key and value are both empty, but a value without a key is kept. A
    // text entry is split at its colon, and one without a colon is dropped.
    auto r =
        convert(R"({"header": [{"key": "", "value": ""}, {"key": "", "value": "v"}, "X-Line: 1", "nocolon",
                                    {"key": "K", "value": "V", "description": "d", "disabled": true}]})");
    EXPECT_EQ(r.headers, (std::vector<KeyValue>{{"", "v"}, {"X-Line", "1"}, {"K", "V", "d", false}}));
    // Headers given as one text are split into lines. Here a line with an empty key is dropped,
    // unlike the row above, and only the first colon separates, so "B:2:3" gives the value "2:3".
    r = convert(R"({"header": "A: 1\n: empty key\nB:2:3\nnone"})");
    EXPECT_EQ(r.headers, (std::vector<KeyValue>{{"A", "1"}, {"B", "2:3"}}));
    // header_pairs has other rules than the request's rows: it leaves out the entry without a key
    // and includes the disabled one.
    auto pairs = js(R"([{"key": "", "value": "v"}, {"key": "A", "value": "1", "disabled": true}])");
    EXPECT_EQ(header_pairs(&pairs), (std::vector<response::HeaderPair>{{"A", "1"}}));
}

// The format comes from the body's language, or else from an enabled Content-Type header. A
// missing header is added at the end of the list, so that the type Postman would send is not lost,
// and html or javascript, both edited as text, keep their real type there. Nothing is added when
// an enabled header exists, when plain text is empty, when the method is GET, or when the mode is
// unknown.
TEST(PostmanBody, RawFormatsAndContentType) {
    struct Case {
        char const* name;
        char const* block;
        RawFormat format;
        // The full expected list, both the rows from the block and the one the importer adds.
        // Order matters in the comparison.
        std::vector<KeyValue> headers;
    } const cases[] = {
        {"JSON language adds the header",
         R"({"method": "POST", "body": {"mode": "raw", "raw": "{}", "options": {"raw": {"language": "JSON"}}}})",
         RawFormat::json,
         {{"Content-Type", "application/json"}}},
        {"a disabled header does not count",
         R"({"method": "POST", "header": [{"key": "Content-Type", "value": "text/plain", "disabled": true}],
             "body": {"mode": "raw", "options": {"raw": {"language": "json"}}}})",
         RawFormat::json,
         {{"Content-Type", "text/plain", "", false}, {"Content-Type", "application/json"}}},
        {"content type from the headers",
         R"({"method": "POST", "header": [{"key": "content-type", "value": "application/xml"}],
             "body": {"mode": "raw"}})",
         RawFormat::xml,
         {{"content-type", "application/xml"}}},
        {"html is text, sent as text/html",
         R"({"method": "POST", "body": {"mode": "raw", "raw": "<p/>", "options": {"raw": {"language": "html"}}}})",
         RawFormat::text,
         {{"Content-Type", "text/html"}}},
        {"javascript is text, sent as application/javascript",
         R"({"method": "PUT", "body": {"mode": "raw", "raw": "x", "options": {"raw": {"language": "javascript"}}}})",
         RawFormat::text,
         {{"Content-Type", "application/javascript"}}},
        {"text without a language is text/plain",
         R"({"method": "POST", "body": {"mode": "raw", "raw": "hello"}})",
         RawFormat::text,
         {{"Content-Type", "text/plain"}}},
        {"an empty text names no type",
         R"({"method": "POST", "body": {"mode": "raw", "raw": "", "options": {"raw": {"language": "text"}}}})",
         RawFormat::text,
         {}},
        {"a GET sends no body, so no type",
         R"({"body": {"mode": "raw", "raw": "{}", "options": {"raw": {"language": "json"}}}})",
         RawFormat::json,
         {}},
        {"sparql",
         R"({"method": "POST", "body": {"mode": "RAW", "options": {"raw": {"language": "sparql"}}}})",
         RawFormat::sparql,
         {{"Content-Type", "application/sparql-query"}}},
        {"mode with a blank is unknown",
         R"({"method": "POST", "body": {"mode": " raw", "raw": "x", "options": {"raw": {"language": "json"}}}})",
         RawFormat::text,
         {}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = convert(c.block);
        // Holds for the unknown mode " raw" too, as raw is the fallback mode.
        EXPECT_EQ(r.body_mode, BodyMode::raw);
        EXPECT_EQ(r.raw_format, c.format);
        EXPECT_EQ(r.headers, c.headers);
    }
    // The fallback does not take over the text: a body with an unknown mode or one that is
    // disabled comes out empty.
    EXPECT_EQ(convert(R"({"body": {"mode": " raw", "raw": "x"}})").body, "");
    EXPECT_EQ(convert(R"({"body": {"mode": "raw", "raw": "x", "disabled": true}})").body, "");
}

// Postman sends no body with COPY, PURGE and UNLOCK unless the pruning is
// off; what it would not send is left out as a switched-off body is.
TEST(PostmanBody, PrunedMethodsCarryNoBody) {
    // Dropping the body must drop its type too. Otherwise a text/plain header would go out with
    // nothing behind it.
    auto pruned = convert(R"({"method": "purge", "body": {"mode": "raw", "raw": "hello"}})");
    EXPECT_EQ(pruned.method, "PURGE");
    EXPECT_EQ(pruned.body, "");
    EXPECT_TRUE(pruned.headers.empty());
    auto json = js(R"({"method": "COPY", "body": {"mode": "raw", "raw": "hello"}})");
    // The last argument switches the pruning off, so the same kind of body keeps both its text and
    // its derived header.
    auto kept = convert_request(json, {}, {}, true);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->body, "hello");
    EXPECT_EQ(kept->headers, (std::vector<KeyValue>{{"Content-Type", "text/plain"}}));
    // The names are given in capitals, as convert_request produces them. LOCK is not pruned
    // although UNLOCK is.
    for (auto method : {"COPY", "PURGE", "UNLOCK"}) EXPECT_TRUE(prunes_body(method)) << method;
    // A false answer does not mean a Content-Type is derived: GET is not pruned, yet it gets none
    // in the table of raw formats.
    for (auto method : {"GET", "POST", "OPTIONS", "LOCK", "FOO"}) EXPECT_FALSE(prunes_body(method)) << method;
}

TEST(PostmanBody, OtherModes) {
    auto r = convert(R"({"body": {"mode": "formdata", "formdata": [
        {"key": "t", "value": "v", "type": "text", "src": "/p"},
        {"key": "f", "src": ["/a", "/b"]},
        {"key": "e", "type": "file", "src": []},
        {"key": "plain", "value": "x", "disabled": true}]}})");
    // Four entries make five rows: "f" lists two files and is split into two, and "e", whose list
    // is empty, still keeps one row.
    ASSERT_EQ(r.multipart_params.size(), 5u);
    // A src makes the entry a file even though its type says text, and its path replaces the value
    // "v".
    EXPECT_EQ(r.multipart_params[0].kind, request::MultipartKind::file);
    EXPECT_EQ(r.multipart_params[0].value, "/p");
    EXPECT_EQ(r.multipart_params[1].value, "/a");
    EXPECT_EQ(r.multipart_params[2].value, "/b");
    // A file entry with no path chosen stays as a file row with an empty value.
    EXPECT_EQ(r.multipart_params[3].value, "");
    EXPECT_EQ(r.multipart_params[4].kind, request::MultipartKind::text);
    EXPECT_FALSE(r.multipart_params[4].enabled);

    // GraphQL variables given as text are taken as they are, and null becomes an empty text.
    r = convert(R"({"body": {"mode": "graphql", "graphql": {"query": "q", "variables": "{\"a\": 1}"}}})");
    EXPECT_EQ(r.graphql.variables, "{\"a\": 1}");
    r = convert(R"({"body": {"mode": "graphql", "graphql": {"query": "q", "variables": null}}})");
    EXPECT_EQ(r.graphql.variables, "");
    // Variables given as an object are written out as JSON text.
    r = convert(R"({"body": {"mode": "graphql", "graphql": {"variables": {"b": 1, "a": [true]}}}})");
    EXPECT_EQ(r.graphql.variables, "{\n  \"b\": 1,\n  \"a\": [\n    true\n  ]\n}")
        << "pretty, two spaces, members in document order";
    EXPECT_EQ(r.raw_format, RawFormat::text);
    // The mode is kept even when its details are unusable; the path, or for a urlencoded object
    // the rows, just stay empty.
    r = convert(R"({"body": {"mode": "file", "file": "not an object"}})");
    EXPECT_EQ(r.body_mode, BodyMode::binary_file);
    EXPECT_EQ(r.binary_file, "");
    r = convert(R"({"body": {"mode": "urlencoded", "urlencoded": {"a": 1}}})");
    EXPECT_EQ(r.body_mode, BodyMode::form_url_encoded);
    EXPECT_TRUE(r.form_params.empty());
    // There is no separate mode for an absent body, so "none" falls back to raw.
    r = convert(R"({"body": {"mode": "none"}})");
    EXPECT_EQ(r.body_mode, BodyMode::raw);
}

// A missing auth block and one of type inherit both take the parent's auth whole, token included.
// The type noauth gives a default state, so nothing of the parent's token remains.
TEST(PostmanRequest, AuthInheritsOrReplaces) {
    auth::AuthState parent;
    parent.kind = auth::AuthKind::bearer;
    parent.token = "p";
    auto r = convert_request(js(R"({"auth": {"type": "inherit"}})"), parent, {});
    EXPECT_EQ(r->auth, parent);
    r = convert_request(js(R"({})"), parent, {});
    EXPECT_EQ(r->auth, parent);
    r = convert_request(js(R"({"auth": {"type": "noauth"}})"), parent, {});
    EXPECT_EQ(r->auth, auth::AuthState{});
    request::RequestSettings settings;
    settings.timeout_secs = 9;
    // A request that is a bare text takes the handed-down settings too.
    EXPECT_EQ(convert_request(js("\"u\""), parent, settings)->settings, settings);
}

}  // namespace
}  // namespace domain::import::postman

namespace domain::import::postman {
namespace {

// Reads the request stored with a saved response. Each entry yields an example even if that
// request is only a text, and unnamed ones are numbered by position, so the third is "Example 3"
// although the second has a name.
TEST(PostmanExamples, OriginalRequestReadings) {
    auto examples = response_example(js(R"([
        {"originalRequest": {"method": " post ", "url": {"host": ["h"], "path": ["p"], "query": [{"key": "a", "value": "1"}]},
                             "body": {"mode": "RAW", "raw": "x"}, "header": "A: 1\nB: 2"}, "code": "70000"},
        {"name": "n", "originalRequest": {"url": "https://h/p#f", "body": {"mode": "raw", "raw": "body"}}, "code": " +404 "},
        {"originalRequest": "text"}])")
                                         .as_array());
    ASSERT_EQ(examples.size(), 3u);
    EXPECT_EQ(examples[0].name, "Example 1");
    EXPECT_EQ(examples[0].request_method, "POST");
    EXPECT_EQ(examples[0].request_url, "h/p") << "the query lives in rows, which an example does not keep";
    // The mode is matched exactly here, so "RAW" gives no body, while a request itself accepts it
    // in capitals.
    EXPECT_EQ(examples[0].request_body, "");
    EXPECT_EQ(examples[0].request_headers, (std::vector<response::HeaderPair>{{"A", "1"}, {"B", "2"}}));
    // The text "70000" is no usable status and gives 0, while " +404 " is read as 404 in spite of
    // its blanks and sign.
    EXPECT_EQ(examples[0].status, 0);
    EXPECT_EQ(examples[1].request_url, "https://h/p#f") << "a text URL is taken as written";
    EXPECT_EQ(examples[1].request_body, "body");
    EXPECT_EQ(examples[1].status, 404);
    EXPECT_EQ(examples[2].name, "Example 3");
    EXPECT_EQ(examples[2].request_url, "");
}

}  // namespace
}  // namespace domain::import::postman
