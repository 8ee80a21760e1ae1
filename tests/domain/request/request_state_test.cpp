#include "domain/request/request_state.h"

#include <gtest/gtest.h>

#include <string>

namespace domain::request {
namespace {

// Written out by hand from the field mapping, not from the writer: every
// stored fingerprint depends on these bytes.
constexpr char kDefaultOAuth2[] =
    R"({"grant_type":"authorization_code","authorize_url":"","access_token_url":"","client_id":"",)"
    R"("client_secret":"","redirect_uri":"http://127.0.0.1:8788/callback","scope":"","state":"",)"
    R"("pkce":true,"client_auth":"body","token_placement":"header","token_query_key":"access_token",)"
    R"("token_source":"access_token","auto_fetch":true,"auto_refresh":false,)"
    R"("token":{"access_token":"","token_type":"","refresh_token":"","expires_at":null,"scope":""}})";

std::string default_auth() {
    return std::string(R"({"kind":"none","username":"","password":"","token":"","api_key_name":"",)"
                       R"("api_key_value":"","api_key_location":"header","oauth2":)") +
           kDefaultOAuth2 +
           R"(,"aws_access_key":"","aws_secret_key":"","aws_session_token":"","aws_region":"",)"
           R"("aws_service":"","oauth1_consumer_key":"","oauth1_consumer_secret":"","oauth1_token":"",)"
           R"("oauth1_token_secret":"","oauth1_signature_method":"hmac_sha1","oauth1_realm":"",)"
           R"("oauth1_placement":"header"})";
}

constexpr char kDefaultSettings[] =
    R"({"follow_redirects":true,"max_redirects":10,"timeout_secs":0,"verify_ssl":true,"proxy_url":"",)"
    R"("encode_url":true})";

std::string default_request() {
    return std::string(R"({"method":"GET","url":"","params":[],"path_params":[],"headers":[],"body":"",)"
                       R"("raw_format":"text","body_mode":"raw","form_params":[],"multipart_params":[],)"
                       R"("graphql":{"query":"","variables":""},"binary_file":"","auth":)") +
           default_auth() + R"(,"settings":)" + kDefaultSettings +
           R"(,"runtime":{"scripts":[],"assertions":[]},"vars":{"pre_request":[],"post_response":[]}})";
}

TEST(RequestCompactForm, NewRequestGolden) {
    EXPECT_EQ(request_compact_json(RequestState::defaults()), default_request());
    auto back = read_request(default_request());
    ASSERT_TRUE(back) << back.error().message;
    EXPECT_EQ(*back, RequestState::defaults());
    auto empty = read_request("{}");
    ASSERT_TRUE(empty);
    EXPECT_EQ(*empty, RequestState::defaults());
}

}  // namespace
}  // namespace domain::request
