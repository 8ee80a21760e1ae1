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

    auto r = build("curl -X post http://h -H 'A: 1' -H 'A: 2' -H 'Content-Type: text/plain' -d 'hello'");
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.headers,
              (std::vector<KeyValue>{
                  {"A", "1", "", true}, {"A", "2", "", true}, {"Content-Type", "text/plain", "", true}}));
    EXPECT_EQ(r.body, "hello");
    EXPECT_EQ(r.body_mode, request::BodyMode::raw);
    EXPECT_EQ(r.auth.kind, auth::AuthKind::none);
}

// curl sends data without a Content-Type header as a form.
TEST(RequestFromCurl, DataWithoutContentTypeIsAForm) {
    auto pairs = build("curl http://h -d 'a=1' -d 'b=x+y%21' --data-urlencode 'msg=hi there&more'");
    EXPECT_EQ(pairs.body_mode, request::BodyMode::form_url_encoded);
    EXPECT_EQ(pairs.form_params,
              (std::vector<KeyValue>{
                  {"a", "1", "", true}, {"b", "x y!", "", true}, {"msg", "hi there&more", "", true}}));
    EXPECT_TRUE(pairs.headers.empty());
    EXPECT_EQ(pairs.body, "");

    for (auto const* text :
         {"curl http://h -d '{\"a\":1}'", "curl http://h -d 'a=1&flag'", "curl http://h -d 'a=%zz'",
          "curl http://h -d '=1'", "curl http://h -d 'a=%FF'"}) {
        auto raw = build(text);
        EXPECT_EQ(raw.body_mode, request::BodyMode::raw) << text;
        EXPECT_FALSE(raw.body.empty()) << text;
        EXPECT_EQ(raw.headers,
                  (std::vector<KeyValue>{{"Content-Type", "application/x-www-form-urlencoded", "", true}}))
            << text;
    }
    EXPECT_EQ(build("curl http://h -H 'content-type: text/csv' -d a=1").body, "a=1");
    EXPECT_TRUE(build("curl http://h -G -d a=1").headers.empty());
    auto labelled = build("curl http://h -H 'Content-Type: application/x-www-form-urlencoded' -d a=1");
    EXPECT_EQ(labelled.body_mode, request::BodyMode::form_url_encoded);
    EXPECT_TRUE(labelled.headers.empty());
    auto charset =
        build("curl http://h -H 'Content-Type: application/x-www-form-urlencoded; charset=utf-8' -d a=1");
    EXPECT_EQ(charset.body_mode, request::BodyMode::raw);
    EXPECT_EQ(charset.headers.size(), 1u);
}

TEST(RequestFromCurl, MultipartParts) {
    auto r =
        build("curl http://h -F upload=@photo.png -F 'meta={};type=application/json' --form-string 'raw=@x'");
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.body, "");
    EXPECT_EQ(r.body_mode, request::BodyMode::multipart_form);
    ASSERT_EQ(r.multipart_params.size(), 3u);
    auto const& file = r.multipart_params[0];
    EXPECT_EQ(file.key, "upload");
    EXPECT_EQ(file.value, "photo.png");
    EXPECT_EQ(file.kind, request::MultipartKind::file);
    EXPECT_EQ(r.multipart_params[1].value, "{}");
    EXPECT_EQ(r.multipart_params[1].content_type, "application/json");
    EXPECT_EQ(r.multipart_params[1].kind, request::MultipartKind::text);
    EXPECT_EQ(r.multipart_params[2].value, "@x");
    EXPECT_TRUE(r.headers.empty());
}

TEST(RequestFromCurl, UploadFileIsAPut) {
    auto r = build("curl -T ./data.bin http://h/up");
    EXPECT_EQ(r.method, "PUT");
    EXPECT_EQ(r.body_mode, request::BodyMode::binary_file);
    EXPECT_EQ(r.binary_file, "./data.bin");
    EXPECT_EQ(build("curl -T - http://h/up").body_mode, request::BodyMode::raw);
}

TEST(RequestFromCurl, PlaceholdersStayAsWritten) {
    auto r = build("curl '{{baseUrl}}/users/{{userId}}/items/:item?q={{term}}&x=1'");
    EXPECT_EQ(r.url, "{{baseUrl}}/users/{{userId}}/items/:item");
    EXPECT_EQ(r.params, (std::vector<KeyValue>{{"q", "{{term}}", "", true}, {"x", "1", "", true}}));
    EXPECT_EQ(r.path_params, (std::vector<KeyValue>{{"item", "", "", true}}));
    EXPECT_EQ(build("curl 'https://api.test/v1/{{id}}'").url, "https://api.test/v1/{{id}}");
    EXPECT_EQ(build("curl 'api.test/{{id}}'").url, "http://api.test/{{id}}");
    EXPECT_EQ(build("curl 'https://api.test/a b'").url, "https://api.test/a%20b");
}

TEST(RequestFromCurl, QueryFromUrlQueryOption) {
    auto r = build("curl 'http://h/p?a=1' -G -d b=2 --url-query 'c=x y'");
    EXPECT_EQ(r.params,
              (std::vector<KeyValue>{{"a", "1", "", true}, {"b", "2", "", true}, {"c", "x y", "", true}}));
}

TEST(RequestFromCurl, BasicCredentials) {
    auto r = build("curl -u 'me:p:w' http://h");
    EXPECT_EQ(r.auth.kind, auth::AuthKind::basic);
    EXPECT_EQ(r.auth.username, "me");
    EXPECT_EQ(r.auth.password, "p:w");
}

TEST(RequestFromCurl, OtherAuthSchemesKeepTheirKind) {
    struct Case {
        char const* text;
        auth::AuthKind kind;
        char const* user;
        char const* domain;
    };
    Case const cases[] = {
        {"curl --digest -u me:pw http://h", auth::AuthKind::digest, "me", ""},
        {"curl --anyauth -u me:pw http://h", auth::AuthKind::digest, "me", ""},
        {"curl --ntlm -u 'CORP\\me:pw' http://h", auth::AuthKind::ntlm, "me", "CORP"},
        {"curl --negotiate -u me:pw http://h", auth::AuthKind::ntlm, "me", ""},
        {"curl --ntlm --basic -u me:pw http://h", auth::AuthKind::basic, "me", ""},
    };
    for (auto const& c : cases) {
        auto r = build(c.text);
        EXPECT_EQ(r.auth.kind, c.kind) << c.text;
        EXPECT_EQ(r.auth.username, c.user) << c.text;
        EXPECT_EQ(r.auth.password, "pw") << c.text;
        EXPECT_EQ(r.auth.ntlm_domain, c.domain) << c.text;
    }

    auto aws = build("curl --aws-sigv4 'aws:amz:eu-west-1:s3' --user 'AKID:SECRET' https://h");
    EXPECT_EQ(aws.auth.kind, auth::AuthKind::aws_sig_v4);
    EXPECT_EQ(aws.auth.aws_access_key, "AKID");
    EXPECT_EQ(aws.auth.aws_secret_key, "SECRET");
    EXPECT_EQ(aws.auth.aws_region, "eu-west-1");
    EXPECT_EQ(aws.auth.aws_service, "s3");
    EXPECT_EQ(build("curl --aws-sigv4 aws:amz -u a:b https://h").auth.aws_region, "");

    auto bearer = build("curl --oauth2-bearer 'tok en' https://h");
    EXPECT_EQ(bearer.auth.kind, auth::AuthKind::bearer);
    EXPECT_EQ(bearer.auth.token, "tok en");
    EXPECT_EQ(bearer.url, "https://h/");
}

}  // namespace
}  // namespace domain::curl
