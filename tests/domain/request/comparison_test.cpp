/*
 * Checks the two texts by which requests are compared, the signature text and the content text,
 * and the digests made from them. Both texts join method, final URL, headers, body and auth with
 * line feeds, but the signature keeps header descriptions and enabled flags while the content text
 * keeps just keys and values. One sample request is built by with_rows, edited in one place at a
 * time, and compared with its unedited self.
 */
#include "domain/request/comparison.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace domain::request {
namespace {

// Mixes rows that count with rows that don't: a disabled and a blank-key query row, a path
// parameter to fill in, and a disabled header whose value needs JSON escapes.
RequestState with_rows() {
    RequestState r;
    r.method = "post";
    r.url = "https://api.test/users/:id";
    r.params = {{.key = "q", .value = "a b"},
                {.key = "off", .value = "1", .enabled = false},
                {.key = " ", .value = "x"}};
    r.path_params = {{.key = "id", .value = "7"}};
    r.headers = {{.key = "Accept", .value = "*/*", .description = "any"},
                 {.key = "X-Off", .value = "\"q\"\n", .enabled = false}};
    r.body = "{\"a\":1}";
    return r;
}

TEST(ComparisonTexts, NewRequestHasFourLineFeeds) {
    RequestState r;
    auto auth = auth_json_text(r);
    EXPECT_FALSE(auth.empty());
    // The sample has no blanks in its auth settings, so a space could come only from JSON that
    // isn't compact.
    EXPECT_EQ(auth.find(' '), std::string::npos) << auth;
    // Five fields need four line feeds; the empty URL and body still keep their places.
    EXPECT_EQ(request_signature_text(r), "GET\n\n[]\n\n" + auth);
    EXPECT_EQ(request_content_text(r), "GET\n\n[]\n\n" + auth);
}

TEST(ComparisonTexts, LinesOfARequestWithRows) {
    auto r = with_rows();
    auto auth = auth_json_text(r);
    // The URL is the finished one: ":id" becomes 7, "a b" becomes "a+b", and the disabled and
    // blank-key rows are gone. The method keeps its lower case.
    EXPECT_EQ(request_signature_text(r),
              "post\nhttps://api.test/users/7?q=a+b\n"
              "[{\"key\":\"Accept\",\"value\":\"*/*\",\"description\":\"any\",\"enabled\":true},"
              "{\"key\":\"X-Off\",\"value\":\"\\\"q\\\"\\n\",\"description\":\"\",\"enabled\":false}]\n"
              "{\"a\":1}\n" +
                  auth);
    // The disabled header stays in this text too, but without its flag, so switching it on or off
    // can't be seen here.
    EXPECT_EQ(request_content_text(r),
              "post\nhttps://api.test/users/7?q=a+b\n"
              "[{\"key\":\"Accept\",\"value\":\"*/*\"},{\"key\":\"X-Off\",\"value\":\"\\\"q\\\"\\n\"}]\n"
              "{\"a\":1}\n" +
                  auth);
}

TEST(ComparisonTexts, WhatEachTextNotices) {
    auto const base = with_rows();
    struct Case {
        char const* name;
        void (*edit)(RequestState&);
        bool signature_changes;
        bool content_changes;
    };
    // The body mode is never changed, so edits to form, multipart, binary and GraphQL data go
    // unnoticed. Disabling a header or editing its description changes the signature alone.
    Case const cases[] = {
        {"disable a header", [](RequestState& r) { r.headers[0].enabled = false; }, true, false},
        {"edit a header description", [](RequestState& r) { r.headers[0].description = "all"; }, true, false},
        {"edit a header value", [](RequestState& r) { r.headers[0].value = "text/*"; }, true, true},
        {"edit a disabled query row", [](RequestState& r) { r.params[1].value = "2"; }, false, false},
        {"edit a blank-key query row", [](RequestState& r) { r.params[2].value = "y"; }, false, false},
        {"enable a query row", [](RequestState& r) { r.params[1].enabled = true; }, true, true},
        {"form rows", [](RequestState& r) { r.form_params.push_back({.key = "f"}); }, false, false},
        {"multipart rows", [](RequestState& r) { r.multipart_params.emplace_back(); }, false, false},
        {"binary file", [](RequestState& r) { r.binary_file = "/tmp/x"; }, false, false},
        {"graphql", [](RequestState& r) { r.graphql.query = "{ a }"; }, false, false},
        {"encode_url with enabled query rows", [](RequestState& r) { r.settings.encode_url = false; }, true,
         true},
        {"auth kind", [](RequestState& r) { r.auth.kind = auth::AuthKind::bearer; }, true, true},
        {"OAuth 2.0 settings", [](RequestState& r) { r.auth.oauth2->client_id = "app"; }, true, true},
        // A refresh replaces the token; the request stays the one it was.
        {"the obtained OAuth 2.0 token",
         [](RequestState& r) { r.auth.oauth2->token = {"A1", "Bearer", "R1", 60, "read", ""}; }, false,
         false},
        {"body", [](RequestState& r) { r.body = ""; }, true, true},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case keeps one edit from leaking into the next.
        auto edited = base;
        c.edit(edited);
        // Comparing the inequality with the flag tests both ways: a change that must show and a
        // change that must not.
        EXPECT_EQ(request_signature_text(edited) != request_signature_text(base), c.signature_changes);
        EXPECT_EQ(request_content_text(edited) != request_content_text(base), c.content_changes);
        // The digests saved requests keep notice the same changes.
        EXPECT_EQ(request_signature_digest(edited) != request_signature_digest(base), c.signature_changes);
        EXPECT_EQ(request_content_digest(edited) != request_content_digest(base), c.content_changes);
    }
}

TEST(ComparisonTexts, DigestsAreOfTheTextsAndStayInsideTheString) {
    auto const r = with_rows();
    EXPECT_EQ(request_signature_digest(r), comparison_digest(request_signature_text(r)));
    EXPECT_EQ(request_content_digest(r), comparison_digest(request_content_text(r)));
    // The two texts of the sample differ in their header line, so their digests must differ as
    // well.
    EXPECT_NE(request_signature_digest(r), request_content_digest(r));
    // Short enough for the string's own buffer: 10,000 saved requests
    // allocate nothing for them.
    auto const digest = request_signature_digest(r);
    // 15 characters is what a libstdc++ string holds without allocating; one more would go to the
    // heap.
    EXPECT_EQ(digest.size(), 15u);
    // An empty string's capacity is that of its inner buffer, so an equal capacity means the copy
    // didn't allocate.
    EXPECT_EQ(std::string(digest).capacity(), std::string().capacity());
    // Texts that differ only past any prefix still differ.
    EXPECT_NE(comparison_digest(std::string(4096, 'a') + "b"),
              comparison_digest(std::string(4096, 'a') + "c"));
}

TEST(ComparisonTexts, LineFeedsInTheMethodOrBodyMakeMoreLines) {
    RequestState r;
    r.body = "a\nb";
    auto text = request_content_text(r);
    // Four line feeds part the fields and one comes from the body. Cutting the text at line feeds
    // therefore doesn't always give five fields back.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 5);
}

}  // namespace
}  // namespace domain::request
