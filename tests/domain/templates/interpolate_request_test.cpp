/*
 * Checks that interpolate_request returns a filled-in copy of a request, which fields it fills and
 * in what order. It is called with two record types: the small structs defined here, whose fields
 * are easy to set and compare, and the real request::RequestState. The last test follows a query
 * row from filling in to the finished URL, where a value that became empty must be told apart from
 * one that was never typed.
 */
#include "domain/templates/interpolate_request.h"

#include <gtest/gtest.h>

#include <memory>

namespace domain::templates {
namespace {

// The request record's shape, reduced to what interpolation touches plus a
// few fields it must leave alone.
struct KeyValue {
    std::string key, value, description;
    bool enabled = true;
};
struct MultipartParam {
    std::string key, value, kind, content_type, description;
    bool enabled = true;
};
struct OAuth2Param {
    int stage = 0;
    std::string name, value;
};
struct OAuth2State {
    std::string authorize_url, access_token_url, refresh_token_url, client_id, client_secret, redirect_uri,
        scope, state, token_header_prefix, token_query_key;
    std::vector<OAuth2Param> params;
};
struct AwsAuth {
    std::string access_key, secret_key, session_token, region, service, profile_name;
};
struct OAuth1Auth {
    std::string consumer_key, consumer_secret, token, token_secret, realm, private_key, callback_url,
        verifier, timestamp, nonce, version;
};
struct EdgeGridAuth {
    std::string access_token, client_token, client_secret, base_url, headers_to_sign, max_body_size, nonce,
        timestamp;
};
template <class T>
struct Block {
    T value;
    // Gives access through an arrow, so the fields of a block are reached as auth.oauth2->scope
    // although the block is stored by value and is never null.
    T const* operator->() const { return &value; }
    T* operator->() { return &value; }
};
struct AuthState {
    // Stays 0 in these tests while fields of several schemes are filled, so filling does not
    // depend on which scheme is selected.
    int kind = 0;
    std::string username, password, token, api_key_name, api_key_value;
    Block<OAuth2State> oauth2;
    Block<AwsAuth> aws;
    Block<OAuth1Auth> oauth1;
    std::string ntlm_domain;
    Block<EdgeGridAuth> edgegrid;
    std::string unsupported_scheme;
};
struct GraphQlBody {
    std::string query, variables;
};
struct RequestSettings {
    std::string proxy_url;
};
struct RequestState {
    std::string method = "GET";
    std::string url;
    std::vector<KeyValue> params, path_params, headers;
    std::string body;
    std::vector<KeyValue> form_params;
    std::vector<MultipartParam> multipart_params;
    GraphQlBody graphql;
    std::string binary_file;
    AuthState auth;
    RequestSettings settings;
};

DateTime const kNow{1714566896, 0, 0};

TEST(InterpolateRequest, FillsEveryTextFieldAndLeavesTheRest) {
    variables::VariableContext c;
    c.request_variables = {{"v", "X"}};
    RequestState r;
    r.method = "{{v}}";
    r.url = "https://{{v}}/";
    // The row is switched off to show that disabled rows are filled too and stay disabled.
    r.params = {{"{{v}}", "{{v}}", "{{v}}", false}};
    r.path_params = {{"id", "{{v}}", "", true}};
    r.headers = {{"H-{{v}}", "{{v}}", "", true}};
    r.body = "{{v}}";
    r.form_params = {{"{{v}}", "{{v}}", "", true}};
    r.multipart_params = {{"{{v}}", "{{v}}", "text", "{{v}}", "{{v}}"}};
    r.graphql = {"{{v}}", "{{v}}"};
    r.binary_file = "/tmp/{{v}}";
    r.settings.proxy_url = "{{v}}:8080";
    r.auth.username = "{{v}}";
    r.auth.oauth2->token_query_key = "{{v}}";
    r.auth.oauth2->params = {{1, "{{v}}", "{{v}}"}};
    r.auth.edgegrid->timestamp = "{{v}}";
    r.auth.unsupported_scheme = "{{v}}";

    RequestState const out = interpolate_request(r, kNow, c);
    // The method, descriptions, content types and the name of an unsupported scheme keep their
    // placeholders. A field added to the filling would break one of these checks if it were one of
    // them.
    EXPECT_EQ(out.method, "{{v}}");
    EXPECT_EQ(out.url, "https://X/");
    EXPECT_EQ(out.params[0].key, "X");
    EXPECT_EQ(out.params[0].value, "X");
    EXPECT_EQ(out.params[0].description, "{{v}}");
    EXPECT_FALSE(out.params[0].enabled);
    EXPECT_EQ(out.path_params[0].value, "X");
    EXPECT_EQ(out.headers[0].key, "H-X");
    EXPECT_EQ(out.body, "X");
    EXPECT_EQ(out.form_params[0].key, "X");
    EXPECT_EQ(out.multipart_params[0].value, "X");
    EXPECT_EQ(out.multipart_params[0].content_type, "{{v}}");
    EXPECT_EQ(out.graphql.query, "X");
    EXPECT_EQ(out.graphql.variables, "X");
    EXPECT_EQ(out.binary_file, "/tmp/X");
    EXPECT_EQ(out.settings.proxy_url, "X:8080");
    EXPECT_EQ(out.auth.username, "X");
    EXPECT_EQ(out.auth.oauth2->token_query_key, "X");
    EXPECT_EQ(out.auth.oauth2->params[0].name, "X");
    EXPECT_EQ(out.auth.oauth2->params[0].value, "X");
    EXPECT_EQ(out.auth.edgegrid->timestamp, "X");
    EXPECT_EQ(out.auth.unsupported_scheme, "{{v}}");
}

// Dynamic values are drawn in field order: auth first, then the URL, rows and body.
TEST(InterpolateRequest, FieldOrder) {
    // The counter is shared through a pointer, so it keeps counting even if the source is copied
    // on its way to the generators.
    auto n = std::make_shared<std::uint8_t>(0);
    dynamic::RandomSource const counting = [n](std::span<std::uint8_t> out) {
        // Only the last byte carries the counter. Since draws are read highest byte first,
        // successive four-byte draws are 0, 1, 2, 3, and $randomInt gives those numbers unchanged.
        for (std::size_t i = 0; i < out.size(); ++i) out[i] = i + 1 == out.size() ? (*n)++ : 0;
        return true;
    };
    RequestState r;
    // The fields are set in the reverse of the expected order, so the numbers below can only
    // reflect the order in which interpolate_request visits them.
    r.body = "{{$randomInt}}";
    r.headers = {{"h", "{{$randomInt}}", "", true}};
    r.url = "{{$randomInt}}";
    r.auth.password = "{{$randomInt}}";
    RequestState const out = interpolate_request(r, kNow, variables::VariableContext{}, counting);
    EXPECT_EQ(out.auth.password, "0");
    EXPECT_EQ(out.url, "1");
    EXPECT_EQ(out.headers[0].value, "2");
    EXPECT_EQ(out.body, "3");
}

}  // namespace
}  // namespace domain::templates

#include "domain/request/request_state.h"
#include "domain/request_url/query.h"

namespace domain::templates {
namespace {

TEST(InterpolateRequest, FillsTheRequestRecord) {
    variables::VariableContext context;
    context.request_variables = {{.key = "host", .value = "api.test"}, {.key = "tok", .value = "s3"}};
    request::RequestState r;
    r.url = "https://{{host}}/x";
    r.headers = {{.key = "X-{{host}}", .value = "{{tok}}"}};
    r.auth.token = "{{tok}}";
    r.settings.proxy_url = "http://{{host}}:3128";
    r.method = "{{host}}";
    // None of the fields uses a dynamic name, so neither the zero time nor the system's randomness
    // affects the result.
    auto out = interpolate_request(r, DateTime{}, context, dynamic::system_random());
    EXPECT_EQ(out.url, "https://api.test/x");
    EXPECT_EQ(out.headers[0].key, "X-api.test");
    EXPECT_EQ(out.headers[0].value, "s3");
    EXPECT_EQ(out.auth.token, "s3");
    EXPECT_EQ(out.settings.proxy_url, "http://api.test:3128");
    EXPECT_EQ(out.method, "{{host}}");  // methods are copied unchanged
}

// A query row keeps its "=" when its value filled in empty; one typed
// without a value goes as its key alone.
TEST(InterpolateRequest, QueryRowsWhoseValueFillsInEmpty) {
    variables::VariableContext context;
    context.request_variables = {{.key = "e", .value = ""}, {.key = "x", .value = "1"}};
    request::RequestState r;
    r.url = "http://h/get";
    r.settings.encode_url = false;
    // The three rows differ in how they come to their value: a fills in empty, b was typed empty
    // and c fills in with text. Only a needs the filled_empty mark, because after filling in, a
    // and b both hold an empty string.
    r.params = {{.key = "a", .value = "{{e}}"}, {.key = "b", .value = ""}, {.key = "c", .value = "{{x}}"}};
    r.headers = {{.key = "H", .value = "{{e}}"}};
    auto out = interpolate_request(r, DateTime{}, context, dynamic::system_random());
    EXPECT_EQ(request_url::url_with_query(out.url, out.params, false), "http://h/get?a=&b&c=1");
    // With the last argument true, b gets its "=" as well, so the mark makes a difference only
    // when it is false.
    EXPECT_EQ(request_url::url_with_query(out.url, out.params, true), "http://h/get?a=&b=&c=1");
    // Filled in once more, as a copy may be, the row still has its "=".
    auto again = interpolate_request(out, DateTime{}, context, dynamic::system_random());
    // On the second pass the value of a is already empty and has no placeholder left. The mark
    // therefore has to be carried over from the input; working it out afresh would turn "a=" into
    // "a".
    EXPECT_EQ(request_url::url_with_query(again.url, again.params, false), "http://h/get?a=&b&c=1");
    // The header also filled in empty, yet it is not marked.
    EXPECT_FALSE(out.headers[0].filled_empty);
    // The record as stored never carries the mark.
    EXPECT_FALSE(r.params[0].filled_empty);
}

}  // namespace
}  // namespace domain::templates
