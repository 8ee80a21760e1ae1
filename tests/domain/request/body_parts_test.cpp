/*
 * Checks the helpers that decide whether a request has a body and that turn form rows, GraphQL
 * fields and file paths into the text to send. Each test fills a RequestState by hand and calls
 * one helper directly, not through build_request_body, so a failure points at the helper itself.
 * The table-driven loops print the case name or path, since one expectation serves all rows.
 */
#include "domain/request/body.h"

#include <gtest/gtest.h>

namespace domain::request {
namespace {

TEST(BodyParts, HasBody) {
    struct Case {
        char const* name;
        RequestState request;
        bool has;
    };
    auto with = [](auto change) {
        RequestState r;
        change(r);
        return r;
    };
    // Blank covers more than ASCII: \xc2\xa0 is the UTF-8 no-break space, so the second row still
    // has no body.
    Case const cases[] = {
        {"empty raw", {}, false},
        {"blank raw", with([](RequestState& r) { r.body = " \n\xc2\xa0"; }), false},
        {"raw", with([](RequestState& r) { r.body = " x "; }), true},
        {"form without enabled key", with([](RequestState& r) {
             // The two rows fail for different reasons, one for its blank key and the other for
             // being disabled.
             r.body_mode = BodyMode::form_url_encoded;
             r.form_params = {{" ", "v", "", true}, {"k", "v", "", false}};
         }),
         false},
        {"form", with([](RequestState& r) {
             r.body_mode = BodyMode::form_url_encoded;
             r.form_params = {{"k", "", "", true}};
         }),
         true},
        {"multipart", with([](RequestState& r) {
             r.body_mode = BodyMode::multipart_form;
             // An enabled file part counts even without a path; the missing file is an error of
             // building the body, not a missing body.
             r.multipart_params = {{"f", "", MultipartKind::file, "", "", true}};
         }),
         true},
        {"graphql blank query", with([](RequestState& r) {
             r.body_mode = BodyMode::graph_ql;
             // Variables alone don't make a body; the query has to hold text.
             r.graphql.variables = "{}";
         }),
         false},
        {"graphql", with([](RequestState& r) {
             r.body_mode = BodyMode::graph_ql;
             r.graphql.query = "{ a }";
         }),
         true},
        {"binary blank", with([](RequestState& r) {
             r.body_mode = BodyMode::binary_file;
             r.binary_file = "  ";
         }),
         false},
        {"binary", with([](RequestState& r) {
             r.body_mode = BodyMode::binary_file;
             r.binary_file = "/a.bin";
         }),
         true},
    };
    for (auto const& c : cases) EXPECT_EQ(has_body(c.request), c.has) << c.name;
}

TEST(BodyParts, FormText) {
    RequestState r;
    // The first key is trimmed to "a b" and its inner space becomes "+"; é is two UTF-8 bytes,
    // hence %C3%A9. The disabled and keyless rows drop out, while "c" keeps its "=" with an empty
    // value.
    r.form_params = {
        {" a b ", "x&y=z é", "", true}, {"off", "1", "", false}, {"", "2", "", true}, {"c", "", "", true}};
    EXPECT_EQ(form_urlencoded_body(r), "a+b=x%26y%3Dz+%C3%A9&c=");
    EXPECT_EQ(form_urlencoded_body(RequestState{}), "");
}

TEST(BodyParts, GraphQlJson) {
    RequestState r;
    r.graphql.query = " query { a }\n";
    EXPECT_EQ(*graphql_body_json(r), R"({"query":" query { a }\n","variables":{}})");
    r.graphql.variables = "{ \"b\": [1, 2], \"a\": null }";
    // Variables are written again without blanks but in their own key order, so "b" stays ahead of
    // "a".
    EXPECT_EQ(*graphql_body_json(r), R"({"query":" query { a }\n","variables":{"b":[1,2],"a":null}})");
    r.graphql.variables = "{ nope";
    auto bad = graphql_body_json(r);
    ASSERT_FALSE(bad);
    EXPECT_TRUE(bad.error().message.starts_with("GraphQL variables aren't valid JSON: "))
        << bad.error().message;
}

TEST(BodyParts, MimeTypes) {
    struct Case {
        char const* path;
        char const* type;
    };
    // The last dot decides, in either letter case: "b.tar.gz" counts as gz. No extension, an empty
    // one and "bin" all end at application/octet-stream.
    Case const cases[] = {
        {"a.json", "application/json"},
        {"/x/Photo.JPEG", "image/jpeg"},
        {"b.tar.gz", "application/gzip"},
        {"notes.txt", "text/plain"},
        {"README", "application/octet-stream"},
        {"trailing.", "application/octet-stream"},
        {"a.bin", "application/octet-stream"},
        {"page.HTM", "text/html"},
        {"x.svg", "image/svg+xml"},
    };
    for (auto const& c : cases) EXPECT_EQ(mime_type_for_path(c.path), c.type) << c.path;
}

TEST(BodyParts, EnabledRows) {
    RequestState r;
    r.multipart_params = {{"a", "1", MultipartKind::text, "", "", true},
                          {"", "2", MultipartKind::text, "", "", true},
                          {"c", "3", MultipartKind::file, "", "", false},
                          {"d", "4", MultipartKind::file, "", "", true}};
    auto rows = enabled_multipart_params(r);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->key, "a");
    // The file row is kept without a look at its value; only the flag and the key filter rows
    // here.
    EXPECT_EQ(rows[1]->key, "d");
}

}  // namespace
}  // namespace domain::request
