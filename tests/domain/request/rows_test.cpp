/*
 * Feeds JSON texts to the readers of the parts a request is made of, and compares the outcome with
 * either the text written back or an error with its column. The tables show which keys are
 * required, which have defaults, and which are left out again on writing. Each table is run by one
 * test that names the type to read. The last test builds requests with random content in nearly
 * all of their nested parts and sends them through a round trip, which covers combinations that
 * the tables do not list.
 */
#include "domain/request/rows.h"

#include <gtest/gtest.h>

#include "domain/json_cases.h"
#include "domain/request/request_state.h"
#include "domain/request/vars.h"

namespace domain::request {
namespace {

using opencollection::RequestRuntime;
using opencollection::RuntimeAssertion;
using opencollection::RuntimeScript;
using testing::JsonCase;

// key and value are required, while description defaults to empty and enabled to true. The array
// form follows the same rule by position: ["a","b"] is enough, but ["a"] fails because value is
// missing. Absent and null are different: leaving enabled out gives true, whereas null is a type
// error. Unknown keys are skipped together with whatever is nested in them.
JsonCase const kKeyValueCases[] = {
    {"defaults", R"({"key":"a","value":"b"})",
     R"(ok {"key":"a","value":"b","description":"","enabled":true})"},
    {"no value", R"({"key":"a"})", "error missing field `value` at line 1 column 11"},
    {"no key", R"({"value":"b"})", "error missing field `key` at line 1 column 13"},
    {"array form", R"(["a","b"])", R"(ok {"key":"a","value":"b","description":"","enabled":true})"},
    {"array too short", R"(["a"])",
     "error invalid length 1, expected struct KeyValue with 4 elements at line 1 column 5"},
    {"empty array", "[]",
     "error invalid length 0, expected struct KeyValue with 4 elements at line 1 column 2"},
    {"array too long", R"(["a","b","",true,1])", "error trailing characters at line 1 column 18"},
    {"enabled null", R"({"key":"a","value":"b","enabled":null})",
     "error invalid type: null, expected a boolean at line 1 column 37"},
    {"value null", R"({"key":"a","value":null})",
     "error invalid type: null, expected a string at line 1 column 23"},
    {"unknown key with nested value", R"({"key":"a","value":"b","note":{"x":[1]}})",
     R"(ok {"key":"a","value":"b","description":"","enabled":true})"},
    {"disabled row", R"({"key":"a","value":"b","enabled":false})",
     R"(ok {"key":"a","value":"b","description":"","enabled":false})"},
    {"enabled twice", R"({"key":"a","value":"b","enabled":true,"enabled":true})",
     "error duplicate field `enabled` at line 1 column 47"},
    {"null row", "null", "error invalid type: null, expected struct KeyValue at line 1 column 4"},
};

TEST(KeyValueReader, Cases) { testing::run_text_cases<KeyValue>(kKeyValueCases); }

// No key is required here, unlike in a key-value row. file_name is written last, and left out when
// the input gives none. Variant names are case-sensitive, so File is refused. In the object form
// of kind a single member is allowed; with two, the error stands at column 20, where the first
// member ends and the closing brace should follow.
JsonCase const kMultipartCases[] = {
    {"empty object", "{}",
     R"(ok {"key":"","value":"","kind":"text","content_type":"","description":"","enabled":true})"},
    {"file part", R"({"kind":"file","value":"/tmp/a.png"})",
     R"(ok {"key":"","value":"/tmp/a.png","kind":"file","content_type":"","description":"","enabled":true})"},
    {"file part with its own name", R"({"kind":"file","value":"/tmp/a.csv","file_name":"r.csv"})",
     R"(ok {"key":"","value":"/tmp/a.csv","kind":"file","content_type":"","description":"","enabled":true,"file_name":"r.csv"})"},
    {"kind in other case", R"({"kind":"File"})",
     "error unknown variant `File`, expected `text` or `file` at line 1 column 14"},
    {"kind object form", R"({"kind":{"file":null}})",
     R"(ok {"key":"","value":"","kind":"file","content_type":"","description":"","enabled":true})"},
    {"kind object form with two members", R"({"kind":{"file":null,"text":null}})",
     "error expected value at line 1 column 20"},
};

TEST(MultipartParamReader, Cases) { testing::run_text_cases<MultipartParam>(kMultipartCases); }

// variables holds text, not JSON: an object is refused, while the broken text {id: is kept as it
// is, so half-typed input survives being stored and read.
JsonCase const kGraphQlCases[] = {
    {"only query", R"({"query":"{a}"})", R"(ok {"query":"{a}","variables":""})"},
    {"variables as an object", R"({"variables":{"id":1}})",
     "error invalid type: map, expected a string at line 1 column 13"},
    {"variables not valid JSON kept", R"({"variables":"{id:"})", R"(ok {"query":"","variables":"{id:"})"},
};

TEST(GraphQlBodyReader, Cases) { testing::run_text_cases<GraphQlBody>(kGraphQlCases); }

// The integer readers are strict. 4294967295 is the largest u32 and passes, one more fails, and so
// does -1. A number written with a point or an exponent counts as floating point even when its
// value is whole, so 1e3 is refused and reported as 1000.0. The u64 limit, 18446744073709551615,
// must come back digit for digit, which it could not after passing through a double. A zero is a
// value of its own and does not bring back the default of 10 redirects.
JsonCase const kSettingsCases[] = {
    {"empty object", "{}",
     R"(ok {"follow_redirects":true,"max_redirects":10,"timeout_secs":0,"verify_ssl":true,"proxy_url":"","encode_url":true})"},
    {"zeros kept", R"({"max_redirects":0,"timeout_secs":0,"follow_redirects":false})",
     R"(ok {"follow_redirects":false,"max_redirects":0,"timeout_secs":0,"verify_ssl":true,"proxy_url":"","encode_url":true})"},
    {"u32 limit", R"({"max_redirects":4294967295})",
     R"(ok {"follow_redirects":true,"max_redirects":4294967295,"timeout_secs":0,"verify_ssl":true,"proxy_url":"","encode_url":true})"},
    {"u32 past limit", R"({"max_redirects":4294967296})",
     "error invalid value: integer `4294967296`, expected u32 at line 1 column 27"},
    {"u32 negative", R"({"max_redirects":-1})",
     "error invalid value: integer `-1`, expected u32 at line 1 column 19"},
    {"u32 integral float", R"({"max_redirects":1.0})",
     "error invalid type: floating point `1.0`, expected u32 at line 1 column 20"},
    {"u32 exponent", R"({"max_redirects":1e3})",
     "error invalid type: floating point `1000.0`, expected u32 at line 1 column 20"},
    {"u64 fraction", R"({"timeout_secs":2.5})",
     "error invalid type: floating point `2.5`, expected u64 at line 1 column 19"},
    {"u64 in a string", R"({"timeout_secs":"30"})",
     "error invalid type: string \"30\", expected u64 at line 1 column 20"},
    {"u64 limit", R"({"timeout_secs":18446744073709551615})",
     R"(ok {"follow_redirects":true,"max_redirects":10,"timeout_secs":18446744073709551615,"verify_ssl":true,"proxy_url":"","encode_url":true})"},
    {"null settings", "null", "error invalid type: null, expected struct RequestSettings at line 1 column 4"},
    {"empty array", "[]",
     R"(ok {"follow_redirects":true,"max_redirects":10,"timeout_secs":0,"verify_ssl":true,"proxy_url":"","encode_url":true})"},
};

TEST(RequestSettingsReader, Cases) { testing::run_text_cases<RequestSettings>(kSettingsCases); }

// A script needs kind and code, though code may be empty and the script is still kept. Its syntax
// defaults to rhai and is dropped on writing when it has that value. Assertions carry disabled
// rather than enabled, so an enabled key is skipped as unknown and the assertion stays active. An
// assertion without a value is written with null, but a number is refused, since the value is
// text. The runtime has three fields, so in the array form the fourth element fails at its opening
// bracket, column 11.
JsonCase const kRuntimeCases[] = {
    {"empty", "{}", R"(ok {"scripts":[],"assertions":[]})"},
    {"empty array", "[]", R"(ok {"scripts":[],"assertions":[]})"},
    {"inheritance choices last", R"({"skip_inherited":["auth"]})",
     R"(ok {"scripts":[],"assertions":[],"skip_inherited":["auth"]})"},
    {"empty test script", R"({"scripts":[{"kind":"tests","code":""}]})",
     R"(ok {"scripts":[{"kind":"tests","code":""}],"assertions":[]})"},
    {"explicit rhai dropped", R"({"scripts":[{"kind":"after-response","code":"x","syntax":"rhai"}]})",
     R"(ok {"scripts":[{"kind":"after-response","code":"x"}],"assertions":[]})"},
    {"bruno kept after code", R"({"scripts":[{"syntax":"bruno","code":"x","kind":"after-response"}]})",
     R"(ok {"scripts":[{"kind":"after-response","code":"x","syntax":"bruno"}],"assertions":[]})"},
    {"no kind", R"({"scripts":[{"code":"x"}]})", "error missing field `kind` at line 1 column 24"},
    {"no code", R"({"scripts":[{"kind":"tests"}]})", "error missing field `code` at line 1 column 28"},
    {"script array too short", R"({"scripts":[["tests"]]})",
     "error invalid length 1, expected struct RuntimeScript with 3 elements at line 1 column 21"},
    {"script array form", R"({"scripts":[["tests","x"]]})",
     R"(ok {"scripts":[{"kind":"tests","code":"x"}],"assertions":[]})"},
    {"unknown kind", R"({"scripts":[{"kind":"test","code":""}]})",
     "error unknown variant `test`, expected one of `before-request`, `after-response`, `tests` at line 1 "
     "column 26"},
    {"unknown syntax", R"({"scripts":[{"kind":"tests","code":"","syntax":"JavaScript"}]})",
     "error unknown variant `JavaScript`, expected one of `rhai`, `postman`, `bruno` at line 1 column 59"},
    {"syntax object form", R"({"scripts":[{"kind":"tests","code":"","syntax":{"bruno":null}}]})",
     R"(ok {"scripts":[{"kind":"tests","code":"","syntax":"bruno"}],"assertions":[]})"},
    {"syntax null", R"({"scripts":[{"kind":"tests","code":"","syntax":null}]})",
     "error expected value at line 1 column 48"},
    {"assertion defaults", R"({"assertions":[{"expression":"res.status","operator":"eq"}]})",
     R"(ok {"scripts":[],"assertions":[{"expression":"res.status","operator":"eq","value":null,"description":"","disabled":false}]})"},
    {"enabled is no assertion key", R"({"assertions":[{"expression":"e","operator":"eq","enabled":false}]})",
     R"(ok {"scripts":[],"assertions":[{"expression":"e","operator":"eq","value":null,"description":"","disabled":false}]})"},
    {"no expression", R"({"assertions":[{"operator":"eq"}]})",
     "error missing field `expression` at line 1 column 32"},
    {"no operator", R"({"assertions":[{"expression":"e"}]})",
     "error missing field `operator` at line 1 column 33"},
    {"value as a number", R"({"assertions":[{"expression":"e","operator":"eq","value":200}]})",
     "error invalid type: integer `200`, expected a string at line 1 column 60"},
    {"assertion array too short", R"({"assertions":[["e"]]})",
     "error invalid length 1, expected struct RuntimeAssertion with 5 elements at line 1 column 20"},
    {"runtime null", "null", "error invalid type: null, expected struct RequestRuntime at line 1 column 4"},
    {"list null", R"({"scripts":null})", "error invalid type: null, expected a sequence at line 1 column 15"},
    {"four elements", "[[],[],[],[]]", "error trailing characters at line 1 column 11"},
};

TEST(RequestRuntimeReader, Cases) { testing::run_text_cases<RequestRuntime>(kRuntimeCases); }

// The two lists differ in their rules. A pre-request variable must state enabled, so its array
// form needs three elements; a post-response variable defaults to enabled, with environment as
// target. secret is written even when false, local when it is true, and kind when it is set. A
// null kind means no kind, because that field is optional, whereas a null target is an error,
// because target falls back to its default when the key is absent, not when it is null.
JsonCase const kVarsCases[] = {
    {"empty", "{}", R"(ok {"pre_request":[],"post_response":[]})"},
    {"null list", R"({"pre_request":null})",
     "error invalid type: null, expected a sequence at line 1 column 19"},
    {"null post list", R"({"post_response":null})",
     "error invalid type: null, expected a sequence at line 1 column 21"},
    {"var without enabled", R"({"pre_request":[{"key":"a","value":"1"}]})",
     "error missing field `enabled` at line 1 column 39"},
    {"var defaults", R"({"pre_request":[{"key":"a","value":"1","enabled":true}]})",
     R"(ok {"pre_request":[{"key":"a","value":"1","enabled":true,"secret":false}],"post_response":[]})"},
    {"kind null", R"({"pre_request":[{"key":"a","value":"1","enabled":true,"kind":null}]})",
     R"(ok {"pre_request":[{"key":"a","value":"1","enabled":true,"secret":false}],"post_response":[]})"},
    {"kind object form", R"({"pre_request":[{"key":"a","value":"1","enabled":true,"kind":{"json":null}}]})",
     R"(ok {"pre_request":[{"key":"a","value":"1","enabled":true,"secret":false,"kind":"json"}],"post_response":[]})"},
    {"kind unknown", R"({"pre_request":[{"key":"a","value":"1","enabled":true,"kind":"Number"}]})",
     "error unknown variant `Number`, expected one of `number`, `boolean`, `json` at line 1 column 69"},
    {"var array too short", R"({"pre_request":[["a","1"]]})",
     "error invalid length 2, expected struct EnvVar with 6 elements at line 1 column 25"},
    {"var array disabled", R"({"pre_request":[["a","1",false]]})",
     R"(ok {"pre_request":[{"key":"a","value":"1","enabled":false,"secret":false}],"post_response":[]})"},
    {"local kept, false dropped",
     R"({"pre_request":[{"key":"a","value":"1","enabled":true,"local":true},{"key":"b","value":"","enabled":true,"local":false}]})",
     R"(ok {"pre_request":[{"key":"a","value":"1","enabled":true,"secret":false,"local":true},{"key":"b","value":"","enabled":true,"secret":false}],"post_response":[]})"},
    {"value twice", R"({"pre_request":[{"key":"a","value":"1","value":"2"}]})",
     "error duplicate field `value` at line 1 column 46"},
    {"post var defaults", R"({"post_response":[{"name":"n","expression":"e","description":"x"}]})",
     R"(ok {"pre_request":[],"post_response":[{"name":"n","expression":"e","target":"environment","enabled":true}]})"},
    {"target null", R"({"post_response":[{"name":"n","expression":"e","target":null}]})",
     "error expected value at line 1 column 57"},
    {"target in other case", R"({"post_response":[{"name":"n","expression":"e","target":"Global"}]})",
     "error unknown variant `Global`, expected one of `request`, `folder`, `environment`, `collection`, "
     "`global` at line 1 column 64"},
    {"target object form", R"({"post_response":[{"name":"n","expression":"e","target":{"global":null}}]})",
     R"(ok {"pre_request":[],"post_response":[{"name":"n","expression":"e","target":"global","enabled":true}]})"},
    {"post var array too short", R"({"post_response":[["n"]]})",
     "error invalid length 1, expected struct PostResponseVar with 4 elements at line 1 column 23"},
    {"vars null", "null", "error invalid type: null, expected struct RequestVars at line 1 column 4"},
};

TEST(RequestVarsReader, Cases) { testing::run_text_cases<RequestVars>(kVarsCases); }

TEST(KeyValueList, CompactForm) {
    // Both rows share key and value and differ in the description alone; the list must keep them
    // both, in order, without merging.
    std::vector<KeyValue> rows = {{"a", "b", "", true}, {"a", "b", "note", true}};
    EXPECT_EQ(platform::records::write_json_compact(std::vector<KeyValue>{}), "[]");
    EXPECT_EQ(platform::records::write_json_compact(rows),
              R"([{"key":"a","value":"b","description":"","enabled":true},)"
              R"({"key":"a","value":"b","description":"note","enabled":true}])");
}

// A random request exercises every nested mapping at once.
RequestState random_request(testing::Gen& g) {
    // Members in a braced list are evaluated from left to right, so the generator is drawn on in a
    // fixed order. Ordinary function arguments would give no such promise.
    auto kv = [&] { return KeyValue{g.text(), g.text(), g.text(), g.flag()}; };
    RequestState r;
    r.method = g.text();
    r.url = g.text();
    r.params = g.list<KeyValue>(kv);
    r.path_params = g.list<KeyValue>(kv);
    r.headers = g.list<KeyValue>(kv);
    r.body = g.text();
    // The counts match the names the readers list in their errors: four raw formats here, five
    // body modes below, three script kinds further down. A new enum value calls for a higher count
    // here, or it would not be drawn.
    r.raw_format = g.choice<RawFormat>(4);
    r.body_mode = g.choice<BodyMode>(5);
    r.form_params = g.list<KeyValue>(kv);
    r.multipart_params = g.list<MultipartParam>([&] {
        // The six values fill the members up to enabled. file_name keeps its default and is
        // covered by the multipart table instead.
        return MultipartParam{g.text(), g.text(), g.choice<MultipartKind>(2), g.text(), g.text(), g.flag()};
    });
    r.graphql = {g.text(), g.text()};
    r.binary_file = g.text();
    r.auth.kind = g.choice<auth::AuthKind>(11);
    r.auth.password = g.text();
    r.auth.api_key_location = g.choice<auth::ApiKeyLocation>(2);
    r.auth.aws->profile_name = g.text();
    r.auth.oauth1->signature_method = g.choice<auth::OAuth1SignatureMethod>(7);
    r.auth.oauth1->private_key_is_file = g.flag();
    r.auth.oauth1->placement = g.choice<auth::OAuth1Placement>(3);
    r.auth.edgegrid->max_body_size = g.text();
    r.auth.unsupported_scheme = g.text();
    // Writes go through this reference into the request's own OAuth2 part, as in the full request
    // of the golden test.
    auto& o = r.auth.oauth2.mut();
    o.grant_type = g.choice<auth::OAuth2GrantType>(4);
    o.redirect_uri = g.text();
    o.pkce = g.flag();
    o.client_auth = g.choice<auth::OAuth2ClientAuth>(2);
    o.refresh_token_url = g.text();
    o.token_placement = g.choice<auth::OAuth2TokenPlacement>(2);
    o.token_header_prefix = g.text();
    o.token_query_key = g.text();
    o.token_source = g.choice<auth::OAuth2TokenSource>(2);
    o.auto_refresh = g.flag();
    o.params = g.list<auth::OAuth2Param>([&] {
        return auth::OAuth2Param{g.choice<auth::OAuth2ParamStage>(3), g.text(), g.text(),
                                 g.choice<auth::OAuth2ParamPlacement>(3), g.flag()};
    });
    // Covers both written forms of the expiry, null and a number.
    o.token.expires_at = g.maybe<std::int64_t>([&] { return g.integer<std::int64_t>(); });
    o.token.id_token = g.text();
    // Filled by position in written order. The integer types must match the fields, u32 for
    // max_redirects and u64 for timeout_secs, or the braces would reject the narrowing.
    r.settings = {g.flag(), g.integer<std::uint32_t>(), g.integer<std::uint64_t>(), g.flag(), g.text(),
                  g.flag()};
    r.runtime.scripts = g.list<RuntimeScript>([&] {
        return RuntimeScript{g.choice<opencollection::ScriptKind>(3), g.text(),
                             g.choice<opencollection::ScriptSyntax>(3)};
    });
    r.runtime.assertions = g.list<RuntimeAssertion>([&] {
        // A missing value and an empty one are different states, written as null and "", and the
        // round trip must keep them apart.
        return RuntimeAssertion{g.text(), g.text(), g.maybe<std::string>([&] { return g.text(); }), g.text(),
                                g.flag()};
    });
    // An empty list is left out on writing, so reading has to restore it from the missing key.
    r.runtime.skip_inherited = g.list<std::string>([&] { return g.text(); });
    r.vars.pre_request = g.list<EnvVar>([&] {
        // secret and local are neighbouring flags of the same type, followed by the optional kind.
        // Swapping the two would still compile, so the order here has to follow the struct.
        return EnvVar{g.text(), g.text(), g.flag(),
                      g.flag(), g.flag(), g.maybe<EnvVarKind>([&] { return g.choice<EnvVarKind>(3); })};
    });
    r.vars.post_response = g.list<PostResponseVar>([&] {
        return PostResponseVar{g.text(), g.text(), g.choice<VarTarget>(5), g.flag()};
    });
    r.examples = g.list<response::ResponseExample>([&] {
        // Names are drawn at random and may repeat, which the pair arrays have to preserve.
        auto pair = [&] { return response::HeaderPair{g.text(), g.text()}; };
        return response::ResponseExample{g.text(),
                                         g.text(),
                                         g.text(),
                                         g.text(),
                                         g.list<response::HeaderPair>(pair),
                                         g.text(),
                                         g.integer<std::uint16_t>(),
                                         g.text(),
                                         g.list<response::HeaderPair>(pair),
                                         g.text()};
    });
    return r;
}

TEST(RequestRoundTrip, RandomRequests) {
    // One generator serves the whole loop, so every request depends on the draws made before it.
    // Adding or moving a draw in random_request changes the requests that follow, and a failure
    // seen before may then no longer appear at the same iteration.
    testing::Gen g(20261221);
    for (int i = 0; i < 300; ++i) testing::expect_round_trip(random_request(g));
}

}  // namespace
}  // namespace domain::request
