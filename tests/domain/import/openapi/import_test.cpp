/*
 * Checks how a whole OpenAPI document becomes a collection: its servers, request names, folders,
 * variables and auth. Most tests parse a small inline document, pass it to import_spec and read
 * the collection, environments and notes of the result. The first server becomes the collection's
 * baseUrl variable, and request URLs refer to it unless another server applies. Substitution of
 * server variables is also called directly, with a result object that collects its notes. Items
 * are compared by position in many places, so the order in which the importer emits them is part
 * of what is tested.
 */
#include "domain/import/openapi/import.h"

#include "domain/collection/tree.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "domain/import/yaak/fixture.h"
#include "platform/json/parse.h"

namespace {

using domain::import::openapi::import_spec;
using import_test::expect_dump;
using import_test::parse_json;
using platform::json::Value;

// Compares a dump of the complete result with a stored text, so a change to any dumped part of the
// import shows up here and needs the expected file updated.
TEST(OpenApiImport, Document) {
    auto result = import_spec(import_test::fixture("pets.json"));
    ASSERT_TRUE(result) << result.error().message;
    expect_dump(*result, "pets.expected.txt");
}

// Servers of an operation or its path item replace the document's, and a
// server URL ending in "/" joins its paths with one "/".
TEST(OpenApiImport, ServerOverridesAndTrailingSlashes) {
    // Path "/b" has its own server, which its get and post use while its put names another. Path
    // "/d" repeats the document's server without the final slash, and its put repeats it with the
    // slash. Both must be recognised as the base server, so the comparison has to come after
    // trailing slashes are removed. The summary of "/c" begins with a blank line to show that the
    // name is the first line with text, trimmed.
    auto result = import_spec(parse_json(R"({"openapi": "3.0.3", "servers": [{"url": "https://api.test/v1/"},
        {"url": "https://staging.test//", "description": "Staging"}],
      "paths": {
        "/a": {"get": {"summary": "Document server"}},
        "/b": {"servers": [{"url": "https://{region}.files.test/", "variables": {"region": {"default": "eu"}}}],
               "get": {"summary": "Path server"},
               "put": {"summary": "Operation server", "servers": [{"url": "https://upload.test"}]},
               "post": {"summary": "Path server again"}},
        "/c": {"trace": {"summary": "  \n Trace it\r\nsecond line"}},
        "/d": {"servers": [{"url": "https://api.test/v1"}], "get": {"summary": "Path repeats document"},
               "put": {"summary": "Operation repeats document", "servers": [{"url": "https://api.test/v1/"}]},
               "post": {"summary": "Operation names staging", "servers": [{"url": "https://staging.test"}]}}}})"));
    ASSERT_TRUE(result) << result.error().message;
    auto const& collection = result->collections.at(0);
    EXPECT_EQ(collection.variables.at(0).value, "https://api.test/v1");
    // The second server was written with two trailing slashes, and both are gone.
    EXPECT_EQ(result->environments.at(0).variables.at(0).value, "https://staging.test");
    // The collection is sent to the first server; the others are choices.
    EXPECT_TRUE(result->environments_are_choices);
    // Pairs in a vector keep the order of the items and would keep duplicates, so the comparison
    // checks order and count as well as content.
    std::vector<std::pair<std::string, std::string>> got;
    for (auto const& item : collection.items) {
        // The operations have no tags, so every item is a request at the top level. The assertion
        // guards the dereference on the next line.
        ASSERT_TRUE(item.is_request());
        auto const& saved = *item.request();
        got.emplace_back(saved.name, saved.request.method + " " + saved.request.url);
    }
    std::vector<std::pair<std::string, std::string>> expected = {
        {"Document server", "GET {{baseUrl}}/a"},
        {"Path server", "GET https://eu.files.test/b"},
        {"Operation server", "PUT https://upload.test/b"},
        {"Path server again", "POST https://eu.files.test/b"},
        {"Trace it", "TRACE {{baseUrl}}/c"},
        {"Path repeats document", "GET {{baseUrl}}/d"},
        {"Operation repeats document", "PUT {{baseUrl}}/d"},
        {"Operation names staging", "POST https://staging.test/d"},
    };
    EXPECT_EQ(got, expected);
    // Two operations of "/b" use the server with the region variable, so a note written per
    // operation would be counted twice here.
    auto substituted = std::count_if(result->notes.begin(), result->notes.end(), [](auto const& n) {
        return n.message.starts_with("Server variable(s) substituted");
    });
    EXPECT_EQ(substituted, 1) << "one note for the server however many operations name it";
}

}  // namespace

namespace {

// A fixed query in a path key is sent with the parameters; over-long names
// are cut with an ellipsis.
TEST(OpenApiImport, PathKeyQueryAndLongNames) {
    // The limit is 120 characters, the ellipsis included: 130 letters are cut to 119 plus the
    // ellipsis, while exactly 120 stay as they are.
    std::string const long_summary(130, 'a');
    std::string const exact(120, 'b');
    auto result = import_spec(
        parse_json(fmt::format(R"({{"openapi": "3.0.3", "servers": [{{"url": "https://api.test"}}],
      "paths": {{
        "/things?beta=true": {{"get": {{"summary": "{}",
            "parameters": [{{"name": "limit", "in": "query", "example": 5}}]}}}},
        "/other": {{"get": {{"summary": "{}"}}, "put": {{"operationId": "short"}}}}}}}})",
                               long_summary, exact)));
    ASSERT_TRUE(result) << result.error().message;
    auto const& items = result->collections.at(0).items;
    ASSERT_EQ(items.size(), 3u);
    auto const& things = items[0].request();
    EXPECT_EQ(things->name, std::string(119, 'a') + "\u2026");
    // The query leaves the URL and becomes the row beta=true, placed before the operation's own
    // limit row. Left in the URL as well, it would be sent twice.
    EXPECT_EQ(things->request.url, "{{baseUrl}}/things");
    EXPECT_EQ(things->request.params,
              (std::vector<domain::request::KeyValue>{{"beta", "true", "", true}, {"limit", "5", "", true}}));
    EXPECT_EQ(items[1].request()->name, exact);
    // Without a summary the operationId is the name.
    EXPECT_EQ(items[2].request()->name, "short");
}

TEST(OpenApiImport, Refusals) {
    struct Case {
        char const* document;
        std::string message;
    };
    // A numeric 3.0 is not accepted as a version, only a string is. When there is no usable
    // openapi string, the mere presence of a swagger key selects the Swagger message, even if its
    // value is null. The text is not trimmed, so " 3.0" is refused and the message repeats it with
    // its space.
    Case const cases[] = {
        {"[]", "Not an OpenAPI document: no `openapi` key"},
        {"{}", "Not an OpenAPI document: no `openapi` key"},
        {R"({"openapi": 3.0})", "Not an OpenAPI document: no `openapi` key"},
        {R"({"openapi": 3.0, "swagger": "2.0"})", "Swagger 2.0 — export as OpenAPI 3 and re-import"},
        {R"({"swagger": null})", "Swagger 2.0 — export as OpenAPI 3 and re-import"},
        {R"({"openapi": "2.0"})", "Unsupported OpenAPI version: 2.0. Velmor reads 3.0 and 3.1."},
        {R"({"openapi": "3"})", "Unsupported OpenAPI version: 3. Velmor reads 3.0 and 3.1."},
        {R"({"openapi": " 3.0"})", "Unsupported OpenAPI version:  3.0. Velmor reads 3.0 and 3.1."},
    };
    for (auto const& c : cases) {
        auto result = import_spec(parse_json(c.document));
        ASSERT_FALSE(result) << c.document;
        EXPECT_EQ(result.error().message, c.message) << c.document;
    }
    // The prefix "3." is enough: "3.2" and a bare "3." pass, while "3" in the table above does
    // not.
    for (auto version : {"3.0.0", "3.1.0", "3.2", "3."}) {
        EXPECT_TRUE(import_spec(parse_json(fmt::format(R"({{"openapi": "{}"}})", version)))) << version;
    }
}

TEST(OpenApiImport, BareDocument) {
    auto result = import_spec(parse_json(R"({"openapi": "3.0.0", "info": {"title": "  "}})"));
    ASSERT_TRUE(result);
    ASSERT_EQ(result->collections.size(), 1u);
    auto const& c = result->collections[0];
    // A title of spaces counts as no title, so the default name is used, and the note below is
    // filed under that name too.
    EXPECT_EQ(c.name, "Imported Collection");
    EXPECT_EQ(c.id, "import-collection-1");
    EXPECT_TRUE(c.items.empty());
    // No server means no baseUrl variable. The importer leaves it out instead of defining an empty
    // one.
    EXPECT_TRUE(c.variables.empty());
    EXPECT_TRUE(result->environments.empty());
    EXPECT_EQ(result->request_count, 0u);
    ASSERT_EQ(result->notes.size(), 1u);
    EXPECT_EQ(result->notes[0].location, "Imported Collection");
    EXPECT_EQ(result->notes[0].message,
              "No `servers` in the spec — request URLs are the bare path with no host");
}

TEST(OpenApiImport, WithoutServersUrlsAreBarePaths) {
    // The paths cover a brace that is never closed, a blank tag, tags whose first use is not
    // alphabetical, and two requests in one folder that end up with the same name.
    auto result = import_spec(parse_json(R"({"openapi": "3.1.0", "paths": {
        "/users/{id}/posts/{postId}": {"get": {}},
        "/open/{x": {"post": {"tags": [" "]}},
        "/a": {"get": {"tags": ["b"]}}, "/b": {"get": {}}, "/c": {"get": {"tags": ["a"]}}, "/d": {"get": {"tags": ["b"], "summary": "GET /a"}}
    }})"));
    ASSERT_TRUE(result);
    auto const& items = result->collections[0].items;
    ASSERT_EQ(items.size(), 5u);
    auto const& first = items[0].request()->request;
    EXPECT_EQ(first.url, "/users/:id/posts/:postId");
    ASSERT_EQ(first.path_params.size(), 2u);
    EXPECT_EQ(first.path_params[0].key, "id");
    EXPECT_EQ(first.path_params[1].key, "postId");
    // The unclosed brace still gives a path parameter in the URL, while the name, built from
    // method and path, keeps the path as the document writes it.
    EXPECT_EQ(items[1].request()->request.url, "/open/:x");
    EXPECT_EQ(items[1].name(), "POST /open/{x");
    // Requests without a usable tag come before the folders, so "/b" precedes the folder "b"
    // although "/a" was read earlier. Folders follow in order of first use, b and then a.
    EXPECT_EQ(items[2].name(), "GET /b");
    EXPECT_EQ(items[3].name(), "b");
    EXPECT_EQ(items[4].name(), "a");
    auto const& b = items[3].folder()->children;
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(b[0].name(), "GET /a");
    // The summary of "/d" is the same text as the default name of "/a", so the second one gets the
    // suffix "_1" to keep names in the folder apart.
    EXPECT_EQ(b[1].name(), "GET /a_1");
}

TEST(OpenApiImport, ServerVariables) {
    domain::import::ImportResult result;
    auto server = parse_json(
        R"({"url": "/{stage}/api/{stage}", "variables": {"stage": {"default": "stable", "enum": ["beta", "stable"]}, "x": 5}})");
    // Both places of stage get its default, not the first enum value. The entry for x is a number
    // and so has no default; its placeholder is replaced by nothing.
    EXPECT_EQ(
        domain::import::openapi::substitute_server_variables("/{stage}/api/{stage}{x}", server, "C", result),
        "/stable/api/stable");
    // One note covers both variables, and stage is listed once although it occurs twice in the
    // text.
    ASSERT_EQ(result.notes.size(), 1u);
    EXPECT_EQ(result.notes[0].message,
              "Server variable(s) substituted with their default: stage (choices: beta, stable), x");
    // None of these servers defines a variable, whether the list is absent, empty, of the wrong
    // type, or the server is no object. The text must then come back unchanged and without a note.
    for (auto const* text : {R"({"url": "/{a}"})", R"({"variables": {}})", R"({"variables": []})", "7"}) {
        domain::import::ImportResult none;
        EXPECT_EQ(domain::import::openapi::substitute_server_variables("/{a}", parse_json(text), "C", none),
                  "/{a}");
        EXPECT_TRUE(none.notes.empty()) << text;
    }
}

}  // namespace

namespace {

// The document's own security is the collection's auth, which the
// operations without their own inherit; one that turns it off does not.
TEST(OpenApiImport, DocumentSecurityIsTheCollectionsAuth) {
    auto result = import_spec(parse_json(R"({"openapi": "3.0.3", "servers": [{"url": "https://api.test"}],
        "components": {"securitySchemes": {"bearer": {"type": "http", "scheme": "bearer"}}},
        "security": [{"bearer": []}],
        "paths": {"/a": {"get": {}}, "/b": {"get": {"security": []}}}})"));
    ASSERT_TRUE(result.has_value());
    auto const& c = result->collections.front();
    ASSERT_TRUE(c.auth);
    EXPECT_EQ(c.auth->kind, domain::auth::AuthKind::bearer);
    // Flattens the item tree, so the check does not depend on where the requests are filed.
    auto const requests = domain::collection::collect_requests(c.items);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0]->request.auth, *c.auth);
    // An empty security list is a choice of its own, different from an absent key: it gives the
    // request auth of kind none.
    EXPECT_EQ(requests[1]->request.auth.kind, domain::auth::AuthKind::none);

    auto open = import_spec(parse_json(R"({"openapi": "3.0.3", "paths": {"/a": {"get": {}}}})"));
    ASSERT_TRUE(open.has_value());
    // Without document security the collection has no auth value at all, which is distinct from
    // having one of kind none.
    EXPECT_FALSE(open->collections.front().auth);
}

}  // namespace
