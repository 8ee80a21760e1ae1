#include "domain/curl/request_from_curl.h"

#include <gtest/gtest.h>

namespace domain::curl {
namespace {

using request::KeyValue;

request::RequestState build(std::string_view text) {
    auto r = request_from_curl(text);
    EXPECT_TRUE(r) << text << ": " << (r ? "" : r.error().message);
    return r ? *r : request::RequestState{};
}

TEST(RequestFromCurl, Errors) {
    EXPECT_EQ(request_from_curl("curl ' '").error().message, "Couldn't find a URL in that command");
    EXPECT_EQ(request_from_curl("curl -H").error().message, "Missing value for -H");
    EXPECT_EQ(request_from_curl("ls").error().message, "Expected a curl command");
}

TEST(RequestFromCurl, UrlRowsAndPathParams) {
    auto r = build("curl 'https://api.test/users/:id/items?x=1&y=a%20b' -G -d a=1 -d b=2");
    EXPECT_EQ(r.url, "https://api.test/users/:id/items");
    std::vector<KeyValue> params = {
        {"x", "1", "", true}, {"y", "a b", "", true}, {"a", "1", "", true}, {"b", "2", "", true}};
    EXPECT_EQ(r.params, params);
    EXPECT_EQ(r.path_params, (std::vector<KeyValue>{{"id", "", "", true}}));
    EXPECT_EQ(r.method, "GET");
    EXPECT_EQ(r.body, "");
}

TEST(RequestFromCurl, HeadersBodyAndFormat) {
    struct Case {
        char const* text;
        request::RawFormat format;
    };
    Case const cases[] = {
        {"curl http://h -d x", request::RawFormat::text},
        {"curl http://h -H ' Content-Type : application/vnd.api+json' -d x", request::RawFormat::json},
        {"curl http://h -H 'content-type: text/XML' -d x", request::RawFormat::xml},
        {"curl http://h -H 'Content-Type: application/sparql-query' -d x", request::RawFormat::sparql},
        {"curl http://h -H 'Content-Type: text/plain' -H 'Content-Type: application/json' -d x",
         request::RawFormat::text},
        {"curl http://h --json '{}'", request::RawFormat::json},
    };
    for (auto const& c : cases) EXPECT_EQ(build(c.text).raw_format, c.format) << c.text;

    auto r = build("curl -X post http://h -H 'A: 1' -H 'A: 2' -d 'hello'");
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.headers, (std::vector<KeyValue>{{"A", "1", "", true}, {"A", "2", "", true}}));
    EXPECT_EQ(r.body, "hello");
    EXPECT_EQ(r.body_mode, request::BodyMode::raw);
    EXPECT_EQ(r.auth.kind, auth::AuthKind::none);
}

TEST(RequestFromCurl, FormFileGivesEmptyRawBody) {
    auto r = build("curl http://h -F upload=@photo.png");
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.body, "");
    EXPECT_EQ(r.body_mode, request::BodyMode::raw);
    EXPECT_TRUE(r.multipart_params.empty());
}

TEST(RequestFromCurl, BasicCredentials) {
    auto r = build("curl -u 'me:p:w' http://h");
    EXPECT_EQ(r.auth.kind, auth::AuthKind::basic);
    EXPECT_EQ(r.auth.username, "me");
    EXPECT_EQ(r.auth.password, "p:w");
}

}  // namespace
}  // namespace domain::curl
