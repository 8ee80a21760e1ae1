/*
 * Pins the exact bytes of a request's compact JSON, because the fingerprint is a SHA-256 hash over
 * those bytes. Expected texts are compared with what the writer produces and then fed to the
 * reader, whose result must equal the request they stand for. The expected text nests: the default
 * request takes in the auth text, which takes in the OAuth2 text, so a changed OAuth2 default
 * shows up in the golden test and the fingerprint test alike. Later tests cover the indented form
 * and how the reader treats odd input, down to the wording and column of its errors.
 */
#include "domain/request/request_state.h"

#include <gtest/gtest.h>

#include <string>

#include "domain/json_cases.h"
#include "platform/crypto/digest.h"

namespace domain::request {
namespace {

using testing::JsonCase;

// Written out by hand from the field mapping, not from the writer: every
// stored fingerprint depends on these bytes.
constexpr char kDefaultOAuth2[] =
    R"({"grant_type":"authorization_code","authorize_url":"","access_token_url":"","client_id":"",)"
    R"("client_secret":"","redirect_uri":"http://127.0.0.1:8788/callback","scope":"","state":"",)"
    R"("pkce":true,"client_auth":"body","token_placement":"header","token_query_key":"access_token",)"
    R"("token_source":"access_token","auto_fetch":true,"auto_refresh":false,)"
    R"("token":{"access_token":"","token_type":"","refresh_token":"","expires_at":null,"scope":""}})";

// The oauth2 object is spliced in between api_key_location and aws_access_key, since key order is
// part of the expected bytes. Keys that are left out while unset, such as aws_profile_name or
// ntlm_domain, have no place here; the full request text further down shows where they go.
std::string default_auth() {
    return std::string(R"({"kind":"none","username":"","password":"","token":"","api_key_name":"",)"
                       R"("api_key_value":"","api_key_location":"header","oauth2":)") +
           kDefaultOAuth2 +
           R"(,"aws_access_key":"","aws_secret_key":"","aws_session_token":"","aws_region":"",)"
           R"("aws_service":"","oauth1_consumer_key":"","oauth1_consumer_secret":"","oauth1_token":"",)"
           R"("oauth1_token_secret":"","oauth1_signature_method":"hmac_sha1","oauth1_realm":"",)"
           R"("oauth1_placement":"header"})";
}

// Settings have no omissible key: the zero timeout and the empty proxy URL are written out too.
constexpr char kDefaultSettings[] =
    R"({"follow_redirects":true,"max_redirects":10,"timeout_secs":0,"verify_ssl":true,"proxy_url":"",)"
    R"("encode_url":true})";

// The text ends after vars: with no examples and no skipped inheritance, neither of those two keys
// is written.
std::string default_request() {
    return std::string(R"({"method":"GET","url":"","params":[],"path_params":[],"headers":[],"body":"",)"
                       R"("raw_format":"text","body_mode":"raw","form_params":[],"multipart_params":[],)"
                       R"("graphql":{"query":"","variables":""},"binary_file":"","auth":)") +
           default_auth() + R"(,"settings":)" + kDefaultSettings +
           R"(,"runtime":{"scripts":[],"assertions":[]},"vars":{"pre_request":[],"post_response":[]}})";
}

// Every key that a writer may leave out, set.
RequestState full_request() {
    // Settings stay at their defaults here, so that part of the expected text matches the default
    // request's.
    RequestState r;
    r.method = "POST";
    r.url = "u";
    r.params = {{"p", "1", "", true}};
    r.path_params = {{"id", "2", "d", false}};
    r.headers = {{"h", "v", "", true}};
    r.body = "b";
    r.raw_format = RawFormat::json;
    r.body_mode = BodyMode::multipart_form;
    r.form_params = {{"f", "3", "", true}};
    r.multipart_params = {{"m", "/tmp/x", MultipartKind::file, "text/plain", "n", false}};
    r.graphql = {"q", "{}"};
    r.binary_file = "bin";
    auto& a = r.auth;
    a.kind = auth::AuthKind::akamai_edgegrid;
    a.aws->profile_name = "ap";
    a.oauth1->private_key = "pk";
    a.oauth1->private_key_is_file = true;
    a.oauth1->callback_url = "cb";
    a.oauth1->verifier = "ve";
    a.oauth1->timestamp = "ts";
    a.oauth1->nonce = "no";
    a.oauth1->version = "1.0";
    a.oauth1->include_body_hash = true;
    a.ntlm_domain = "nd";
    a.edgegrid->access_token = "ea";
    a.edgegrid->client_token = "ec";
    a.edgegrid->client_secret = "es";
    a.edgegrid->base_url = "eb";
    a.edgegrid->headers_to_sign = "eh";
    a.edgegrid->max_body_size = "131072";
    a.edgegrid->nonce = "en";
    a.edgegrid->timestamp = "et";
    a.unsupported_scheme = "us";
    // mut() hands out a reference, so the writes through o below land inside r.auth.oauth2 and
    // must show up in the oauth2 object of the expected text.
    auto& o = a.oauth2.mut();
    o.refresh_token_url = "rt";
    o.token_header_prefix = "Token";
    o.params = {{auth::OAuth2ParamStage::refresh, "audience", "x", auth::OAuth2ParamPlacement::query, false}};
    // A negative number tells a set expiry apart from the default, which is written as null.
    o.token.expires_at = -5;
    o.token.id_token = "id";
    r.runtime.scripts = {{opencollection::ScriptKind::tests, "t", opencollection::ScriptSyntax::postman}};
    // The last flag of an assertion is disabled, not enabled as in the rows above, so true
    // switches this one off.
    r.runtime.assertions = {{"res.status", "eq", "200", "", true}};
    r.runtime.skip_inherited = {"scripts"};
    r.vars.pre_request = {{"k", "v", true, true, true, EnvVarKind::json}};
    r.vars.post_response = {{"n", "res.body.id", VarTarget::global, false}};
    response::ResponseExample e;
    e.name = "Created";
    e.description = "d";
    e.request_method = "POST";
    e.request_url = "ru";
    // The repeated name is deliberate input: headers are written as an array of pairs,
    // [["A","1"],["A","2"]], which keeps both entries and their order where an object keyed by
    // name could not.
    e.request_headers = {{"A", "1"}, {"A", "2"}};
    e.request_body = "rb";
    e.status = 201;
    e.status_text = "Created";
    e.headers = {{"B", "3"}};
    e.body = "ok";
    r.examples = {e};
    return r;
}

// Omissible keys appear at fixed places among the others, not at the end of their object:
// refresh_token_url comes between client_auth and token_placement, and oauth1_private_key comes
// before oauth1_placement. Moving a field in the writer changes these bytes, and with them the
// fingerprint of requests that set it.
constexpr char kFullRequest[] =
    R"({"method":"POST","url":"u","params":[{"key":"p","value":"1","description":"","enabled":true}],)"
    R"("path_params":[{"key":"id","value":"2","description":"d","enabled":false}],)"
    R"("headers":[{"key":"h","value":"v","description":"","enabled":true}],"body":"b",)"
    R"("raw_format":"json","body_mode":"multipart-form",)"
    R"("form_params":[{"key":"f","value":"3","description":"","enabled":true}],)"
    R"("multipart_params":[{"key":"m","value":"/tmp/x","kind":"file","content_type":"text/plain",)"
    R"("description":"n","enabled":false}],"graphql":{"query":"q","variables":"{}"},"binary_file":"bin",)"
    R"("auth":{"kind":"akamai_edgegrid","username":"","password":"","token":"","api_key_name":"",)"
    R"("api_key_value":"","api_key_location":"header","oauth2":{"grant_type":"authorization_code",)"
    R"("authorize_url":"","access_token_url":"","client_id":"","client_secret":"",)"
    R"("redirect_uri":"http://127.0.0.1:8788/callback","scope":"","state":"","pkce":true,)"
    R"("client_auth":"body","refresh_token_url":"rt","token_placement":"header",)"
    R"("token_header_prefix":"Token","token_query_key":"access_token","token_source":"access_token",)"
    R"("auto_fetch":true,"auto_refresh":false,"params":[{"stage":"refresh","name":"audience","value":"x",)"
    R"("placement":"query","enabled":false}],"token":{"access_token":"","token_type":"",)"
    R"("refresh_token":"","expires_at":-5,"scope":"","id_token":"id"}},"aws_access_key":"",)"
    R"("aws_secret_key":"","aws_session_token":"","aws_region":"","aws_service":"",)"
    R"("aws_profile_name":"ap","oauth1_consumer_key":"","oauth1_consumer_secret":"","oauth1_token":"",)"
    R"("oauth1_token_secret":"","oauth1_signature_method":"hmac_sha1","oauth1_realm":"",)"
    R"("oauth1_private_key":"pk","oauth1_private_key_is_file":true,"oauth1_callback_url":"cb",)"
    R"("oauth1_verifier":"ve","oauth1_timestamp":"ts","oauth1_nonce":"no","oauth1_version":"1.0",)"
    R"("oauth1_placement":"header","oauth1_include_body_hash":true,"ntlm_domain":"nd",)"
    R"("edgegrid_access_token":"ea","edgegrid_client_token":"ec","edgegrid_client_secret":"es",)"
    R"("edgegrid_base_url":"eb","edgegrid_headers_to_sign":"eh","edgegrid_max_body_size":"131072",)"
    R"("edgegrid_nonce":"en","edgegrid_timestamp":"et","unsupported_scheme":"us"},)"
    R"("settings":{"follow_redirects":true,"max_redirects":10,"timeout_secs":0,"verify_ssl":true,)"
    R"("proxy_url":"","encode_url":true},"runtime":{"scripts":[{"kind":"tests","code":"t",)"
    R"("syntax":"postman"}],"assertions":[{"expression":"res.status","operator":"eq","value":"200",)"
    R"("description":"","disabled":true}],"skip_inherited":["scripts"]},)"
    R"("vars":{"pre_request":[{"key":"k","value":"v","enabled":true,"secret":true,"local":true,)"
    R"("kind":"json"}],"post_response":[{"name":"n","expression":"res.body.id","target":"global",)"
    R"("enabled":false}]},"examples":[{"name":"Created","description":"d","request_method":"POST",)"
    R"("request_url":"ru","request_headers":[["A","1"],["A","2"]],"request_body":"rb","status":201,)"
    R"("status_text":"Created","headers":[["B","3"]],"body":"ok"}]})";

TEST(RequestCompactForm, NewRequestGolden) {
    EXPECT_EQ(request_compact_json(RequestState::defaults()), default_request());
    auto back = read_request(default_request());
    ASSERT_TRUE(back) << back.error().message;
    EXPECT_EQ(*back, RequestState::defaults());
    // An empty object reads as a default request, so no top-level key is required.
    auto empty = read_request("{}");
    ASSERT_TRUE(empty);
    EXPECT_EQ(*empty, RequestState::defaults());
}

// Reading the text back catches a key that is written but not read, which comparing the written
// bytes alone would miss.
TEST(RequestCompactForm, EveryOmissibleKeySetGolden) {
    EXPECT_EQ(request_compact_json(full_request()), kFullRequest);
    auto back = read_request(kFullRequest);
    ASSERT_TRUE(back) << back.error().message;
    EXPECT_EQ(*back, full_request());
}

TEST(RequestCompactForm, EscapingGolden) {
    RequestState r;
    r.url = "https://h/é";
    r.body = "a\tb\x1f";
    r.method = "\"\\";
    auto text = request_compact_json(r);
    // The 50 is a count of bytes, not characters: é takes two bytes in UTF-8 and is written
    // unescaped, as are the slashes. The quote and the backslash in the method take two bytes
    // each.
    EXPECT_EQ(text.substr(0, 50), R"({"method":"\"\\","url":"https://h/é","params":[],)");
    EXPECT_NE(text.find(R"("body":"a\tb\u001f")"), std::string::npos) << text;
    auto back = read_request(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, r);
}

TEST(RequestFingerprint, FollowsTheCompactForm) {
    auto base = request_fingerprint(RequestState::defaults());
    EXPECT_EQ(base, "sha256:" + platform::crypto::sha256_hex(default_request()));
    // The order of keys in the input must not matter, because the hash is taken over the text
    // written anew from the state that was read.
    auto a = read_request(R"({"url":"x","method":"PUT"})");
    auto b = read_request(R"({"method":"PUT","url":"x"})");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(request_fingerprint(*a), request_fingerprint(*b));
    // The writer drops the syntax key when it is rhai, so naming it and leaving it out give the
    // same bytes and the same hash.
    auto rhai = read_request(R"({"runtime":{"scripts":[{"kind":"tests","code":"x","syntax":"rhai"}]}})");
    auto plain = read_request(R"({"runtime":{"scripts":[{"kind":"tests","code":"x"}]}})");
    ASSERT_TRUE(rhai && plain);
    EXPECT_EQ(request_fingerprint(*rhai), request_fingerprint(*plain));

    // Starts from a fresh full request for each edit, so one edit cannot hide or cause the effect
    // of another.
    auto changed = [&](auto edit) {
        RequestState r = full_request();
        edit(r);
        return request_fingerprint(r) != request_fingerprint(full_request());
    };
    EXPECT_TRUE(changed([](RequestState& r) { r.headers[0].description = "new"; }));
    EXPECT_TRUE(changed([](RequestState& r) { r.examples[0].body = "other"; }));
    EXPECT_TRUE(changed([](RequestState& r) { r.runtime.scripts[0].code = "y"; }));
    // The full request uses postman. Switching to rhai removes the syntax key from the text, which
    // must change the hash just as a new value would.
    EXPECT_TRUE(
        changed([](RequestState& r) { r.runtime.scripts[0].syntax = opencollection::ScriptSyntax::rhai; }));
    EXPECT_TRUE(changed([](RequestState& r) { r.vars.pre_request[0].local = false; }));
    EXPECT_TRUE(changed([](RequestState& r) { r.vars.pre_request[0].kind.reset(); }));
}

TEST(RequestPrettyForm, LayoutAndExamplesLast) {
    RequestState r;
    // With just a name set, the example's other empty fields are left out, but status is still
    // written, as 0.
    r.examples.push_back({.name = "E"});
    auto text = request_pretty_json(r);
    // These 39 bytes reach into the third key, which fixes the two-space indent, the space after
    // the colon and the line break after each member.
    EXPECT_EQ(text.substr(0, 39), "{\n  \"method\": \"GET\",\n  \"url\": \"\",\n  \"pa");
    EXPECT_NE(text.find("\"params\": [],\n"), std::string::npos);
    auto tail =
        std::string("  \"examples\": [\n    {\n      \"name\": \"E\",\n      \"status\": 0\n    }\n  ]\n}");
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    EXPECT_EQ(request_pretty_json(RequestState::defaults()).find("examples"), std::string::npos);
}

// Columns tell how far the reader had got. A null for a string is reported at its last letter,
// column 11 in {"url":null}, but a null for an enum at its first, column 14 in {"body_mode":null}.
// A repeated key is reported at the closing quote of its second use, before its value is read.
// Enums also accept an object with one member whose value is null.
JsonCase const kRequestCases[] = {
    {"lower-case method kept", R"({"method":"get"})", "ok {\"method\":\"get\""},
    {"empty method kept", R"({"method":""})", "ok {\"method\":\"\""},
    {"unknown body mode", R"({"body_mode":"graphql"})",
     "error unknown variant `graphql`, expected one of `raw`, `form-url-encoded`, `multipart-form`, "
     "`graph-ql`, `binary-file` at line 1 column 22"},
    {"raw format in other case", R"({"raw_format":"JSON"})",
     "error unknown variant `JSON`, expected one of `text`, `json`, `xml`, `sparql` at line 1 column 20"},
    {"body mode object form", R"({"body_mode":{"binary-file":null}})", "ok {\"method\":\"GET\""},
    {"body mode object form with a value", R"({"body_mode":{"binary-file":1}})",
     "error invalid type: integer `1`, expected unit at line 1 column 29"},
    {"body mode null", R"({"body_mode":null})", "error expected value at line 1 column 14"},
    {"auth null", R"({"auth":null})",
     "error invalid type: null, expected struct AuthState at line 1 column 12"},
    {"url null", R"({"url":null})", "error invalid type: null, expected a string at line 1 column 11"},
    {"params null", R"({"params":null})",
     "error invalid type: null, expected a sequence at line 1 column 14"},
    {"unknown keys of any kind skipped", R"({"x":[1,{}],"y":{"z":null},"w":2,"v":null,"url":"u"})",
     "ok {\"method\":\"GET\",\"url\":\"u\""},
    {"headers twice", R"({"headers":[],"headers":[]})",
     "error duplicate field `headers` at line 1 column 23"},
    {"array form", R"(["POST","https://x"])", "ok {\"method\":\"POST\",\"url\":\"https://x\""},
    {"empty array form", "[]", "ok {\"method\":\"GET\""},
    {"wrong kind", "5", "error invalid type: integer `5`, expected struct RequestState at line 1 column 1"},
    {"trailing comma", R"({"url":"u",})", "error trailing comma at line 1 column 12"},
};

// Only the start of the written form is compared in these cases.
TEST(RequestReader, Cases) {
    for (auto const& c : kRequestCases) {
        auto got = testing::outcome(platform::records::read_json<RequestState>(c.input));
        // Cutting the result to the length of the expected text lets the long tail of default
        // fields go unlisted. A result shorter than expected still fails, since substr then
        // returns what there is.
        EXPECT_EQ(got.substr(0, c.expected.size()), c.expected) << c.name;
    }
}

TEST(RequestReader, ArrayOfEighteenFails) {
    // The first 17 elements fill the fields in written order, from method to examples. The number
    // 1 is the eighteenth, and the error points at it, column 63, not at the comma before it.
    std::string text = "[\"GET\",\"\",[],[],[],\"\",\"text\",\"raw\",[],[],{},\"\",{},{},{},{},[],1]";
    auto r = read_request(text);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message, "trailing characters at line 1 column 63");
}

// Unlike the fields of a request, the request key itself is required. A missing one is reported at
// the closing bracket or brace, column 2 for both empty forms.
JsonCase const kPortableCases[] = {
    {"request beside another key", R"({"other":[1],"request":{}})", "ok {\"request\":{\"method\":\"GET\""},
    {"empty object", "{}", "error missing field `request` at line 1 column 2"},
    {"empty array", "[]",
     "error invalid length 0, expected struct PortableRequest with 1 element at line 1 column 2"},
    {"request twice", R"({"request":{},"request":{}})",
     "error duplicate field `request` at line 1 column 23"},
    {"wrong kind", "true",
     "error invalid type: boolean `true`, expected struct PortableRequest at line 1 column 4"},
};

TEST(PortableRequestReader, Cases) {
    for (auto const& c : kPortableCases) {
        auto got = testing::outcome(platform::records::read_json<PortableRequest>(c.input));
        EXPECT_EQ(got.substr(0, c.expected.size()), c.expected) << c.name;
    }
}

}  // namespace
}  // namespace domain::request
