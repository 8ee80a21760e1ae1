/*
 * Checks that a request's auth settings reach the generated snippets as a header or a query
 * parameter, both through the curl text that code_snippet converts and through the functions that
 * take the request state directly.
 */
#include <gtest/gtest.h>

#include "domain/curl/request_from_curl.h"
#include "domain/snippets/snippets.h"

namespace domain::snippets {
namespace {

TEST(AuthSnippets, BasicAuthTravelsAsHeader) {
    auto request = curl::request_from_curl("curl -u me:pw https://h.test/me");
    ASSERT_TRUE(request);
    // The header already present keeps its lower-case name but loses the value "old" to the Basic
    // credentials from -u, so the command has one such header and not two.
    request->headers.push_back({"authorization", "old", "", true});
    auto curl = curl_command(*request);
    EXPECT_EQ(curl, "curl -X GET 'https://h.test/me' -H 'authorization: Basic bWU6cHc='");
    for (auto language : {"javascript", "java"}) {
        auto text = code_snippet(curl, language);
        ASSERT_TRUE(text);
        EXPECT_NE(text->find("Basic bWU6cHc="), std::string::npos) << language;
        EXPECT_EQ(text->find("manual adjustment"), std::string::npos) << language;
    }
}

TEST(AuthSnippets, ApiKeyInQuery) {
    request::RequestState r;
    r.url = "https://h.test/items?x=1";
    // The same x=1 also stands in the URL, yet it must appear once in the output.
    r.params = {{"x", "1", "", true}};
    r.auth.kind = auth::AuthKind::api_key;
    r.auth.api_key_location = auth::ApiKeyLocation::query;
    // The name is trimmed and then encoded, giving api+key, and the & in the value becomes %26 so
    // that it does not split the query. Python gets the plain pair, since requests encodes params
    // itself.
    r.auth.api_key_name = " api key ";
    r.auth.api_key_value = "a&b";
    EXPECT_EQ(curl_command(r), "curl -X GET 'https://h.test/items?x=1&api+key=a%26b'");
    auto python = python_requests_snippet(r);
    EXPECT_NE(
        python.find(
            "url = \"https://h.test/items\"\nparams = {\n    \"x\": \"1\",\n    \"api key\": \"a&b\",\n}"),
        std::string::npos)
        << python;
}

TEST(AuthSnippets, BearerHeaderInPython) {
    request::RequestState r;
    r.url = "https://h.test/";
    r.auth.kind = auth::AuthKind::bearer;
    r.auth.token = " t0k ";
    EXPECT_NE(python_requests_snippet(r).find("headers = {\n    \"Authorization\": \"Bearer t0k\",\n}"),
              std::string::npos);
}

TEST(AuthSnippets, PanelLanguages) {
    request::RequestState r;
    r.url = "http://h.test/";
    EXPECT_EQ(snippet_for_language(r, "curl"), "curl -X GET 'http://h.test/'");
    EXPECT_TRUE(snippet_for_language(r, "python").starts_with("import requests\n"));
    EXPECT_TRUE(snippet_for_language(r, "go").starts_with("package main\n"));
    EXPECT_TRUE(snippet_for_language(r, "java").starts_with("import java.net.URI;\n"));
    EXPECT_TRUE(snippet_for_language(r, "javascript").starts_with("const url = 'http://h.test/';\n"));
    // An unknown language yields a line of text, not a failure.
    EXPECT_EQ(snippet_for_language(r, "cobol"), "// Unsupported target language: cobol");
}

}  // namespace
}  // namespace domain::snippets
