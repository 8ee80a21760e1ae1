/*
 * Pins down the compact JSON of a request and the SHA-256 fingerprint taken over it. Fixed digests
 * and hand-written JSON guard the exact bytes, since a change in member order, escaping or
 * left-out members would make fingerprints stored earlier stop matching. Other tests edit a
 * request and expect a new fingerprint, or load YAML through the opencollection reader and expect
 * layout not to matter.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "domain/opencollection/to_request.h"
#include "domain/request/request_state.h"

namespace domain::request {
namespace {

// Digests worked out apart from the code, over the compact texts of the
// default request and of the same request with a method and URL: every
// stored history entry is checked against texts made this way.
constexpr char kDefaultFingerprint[] =
    "sha256:fee50c14889e385565ca4d4d76b89c3c3def374d562c18109d1a051ad4000f77";
constexpr char kPostFingerprint[] = "sha256:8fdd12b88d3657ba316eebb95564f887603bb79c342141e89bc715fcd9d1dd84";

// Two headers are the least that lets a test swap their order.
RequestState with_headers() {
    RequestState r;
    r.headers = {{"A", "1", "", true}, {"B", "2", "", true}};
    return r;
}

TEST(Fingerprint, Goldens) {
    EXPECT_EQ(request_fingerprint(RequestState::defaults()), kDefaultFingerprint);
    // Starts from a plain RequestState, not defaults(), and sets just the method and URL.
    RequestState post;
    post.method = "POST";
    post.url = "https://example.test/items";
    EXPECT_EQ(request_fingerprint(post), kPostFingerprint);
}

// Every nested mapping rule at once: escapes, the syntax member only for
// other syntaxes, a null assertion value, `local` and `kind` only when set,
// `skip_inherited` when it holds texts, and only the filled example members.
// The digest was worked out apart from the code over the text written by hand.
TEST(Fingerprint, RichRequestGolden) {
    using opencollection::ScriptKind;
    using opencollection::ScriptSyntax;
    RequestState r;
    r.method = "PUT";
    r.url = "https://h/{{id}}";
    r.params = {{"q", "1", "d", true}};
    r.body = "\xc3\xa9\"\\\n\t\x01\x7f";
    r.raw_format = RawFormat::json;
    r.body_mode = BodyMode::multipart_form;
    r.multipart_params = {{"f", "/a", MultipartKind::file, "text/plain", "", false}};
    r.graphql = {"{ me }", ""};
    r.settings = {false, 3, 30, true, "", true};
    // The Rhai script is written without a syntax member and the Postman one with it, so Rhai is
    // the syntax a reader must assume when the member is absent.
    r.runtime.scripts = {{ScriptKind::tests, "t", ScriptSyntax::rhai},
                         {ScriptKind::before_request, "p", ScriptSyntax::postman}};
    // A missing value is written as null, not left out. The last member means disabled here, the
    // reverse of the enabled flag in the other rows.
    r.runtime.assertions = {{"res.status", "eq", std::nullopt, "", false}, {"x", "neq", "1", "d", true}};
    r.runtime.skip_inherited = {"auth"};
    // The first variable leaves out both "local" and "kind"; the second has both. "enabled" and
    // "secret" are written even when false.
    r.vars.pre_request = {{"a", "1", true, false, false, std::nullopt},
                          {"b", "2", false, true, true, EnvVarKind::number}};
    r.vars.post_response = {{"id", "res.body.id", VarTarget::folder, true}};
    // Unset members of an example are left out, and its headers become pairs, [["H","v"]], not
    // objects with keys.
    r.examples = {{.name = "E", .request_method = "GET", .status = 200, .headers = {{"H", "v"}}}};

    auto json = request_compact_json(r);
    // The hand-written text covers the start and the end. The auth object between them is checked
    // through the digest below, which runs over the whole text.
    EXPECT_TRUE(json.starts_with(
        "{\"method\":\"PUT\",\"url\":\"https://h/{{id}}\",\"params\":[{\"key\":\"q\",\"value\":\"1\","
        "\"description\":\"d\",\"enabled\":true}],\"path_params\":[],\"headers\":[],"
        "\"body\":\"\xc3\xa9\\\"\\\\\\n\\t\\u0001\x7f\",\"raw_format\":\"json\",\"body_mode\":\"multipart-"
        "form\","
        "\"form_params\":[],\"multipart_params\":[{\"key\":\"f\",\"value\":\"/a\",\"kind\":\"file\","
        "\"content_type\":\"text/plain\",\"description\":\"\",\"enabled\":false}],"
        "\"graphql\":{\"query\":\"{ me }\",\"variables\":\"\"},\"binary_file\":\"\",\"auth\":{"))
        << json;
    // Ends with "examples", so a member added after it breaks this check as well as the digest.
    EXPECT_TRUE(json.ends_with(
        "\"settings\":{\"follow_redirects\":false,\"max_redirects\":3,\"timeout_secs\":30,"
        "\"verify_ssl\":true,\"proxy_url\":\"\",\"encode_url\":true},"
        "\"runtime\":{\"scripts\":[{\"kind\":\"tests\",\"code\":\"t\"},"
        "{\"kind\":\"before-request\",\"code\":\"p\",\"syntax\":\"postman\"}],"
        "\"assertions\":[{\"expression\":\"res.status\",\"operator\":\"eq\",\"value\":null,"
        "\"description\":\"\",\"disabled\":false},{\"expression\":\"x\",\"operator\":\"neq\",\"value\":\"1\","
        "\"description\":\"d\",\"disabled\":true}],\"skip_inherited\":[\"auth\"]},"
        "\"vars\":{\"pre_request\":[{\"key\":\"a\",\"value\":\"1\",\"enabled\":true,\"secret\":false},"
        "{\"key\":\"b\",\"value\":\"2\",\"enabled\":false,\"secret\":true,\"local\":true,\"kind\":\"number\"}"
        "],"
        "\"post_response\":[{\"name\":\"id\",\"expression\":\"res.body.id\",\"target\":\"folder\","
        "\"enabled\":true}]},"
        "\"examples\":[{\"name\":\"E\",\"request_method\":\"GET\",\"status\":200,\"headers\":[[\"H\",\"v\"]]}"
        "]}"))
        << json;
    EXPECT_EQ(request_fingerprint(r),
              "sha256:a68776e6c9a178f9c9d2b00292e7d3fbabe8edf209330eb3f133aa29dbf70d65");
}

TEST(Fingerprint, FormIsFixed) {
    auto f = request_fingerprint(with_headers());
    // 7 characters of "sha256:" and 64 hex digits, two for each of the 32 bytes.
    ASSERT_EQ(f.size(), 71u);
    EXPECT_TRUE(f.starts_with("sha256:"));
    // The search starts at 7, past the prefix, whose letters aren't all hex digits.
    EXPECT_EQ(f.find_first_not_of("0123456789abcdef", 7), std::string::npos);
    EXPECT_EQ(request_fingerprint(with_headers()), f) << "the same request always gives the same text";
}

TEST(Fingerprint, EveryVisibleDifferenceCounts) {
    struct Case {
        char const* name;
        std::function<void(RequestState&)> edit;
    } const cases[] = {
        {"header order", [](RequestState& r) { std::swap(r.headers[0], r.headers[1]); }},
        {"a disabled row",
         [](RequestState& r) {
             r.headers.push_back({"C", "3", "", false});
         }},
        {"a row description", [](RequestState& r) { r.headers[0].description = "d"; }},
        {"the enabled flag", [](RequestState& r) { r.headers[1].enabled = false; }},
        {"a secret flag",
         [](RequestState& r) {
             r.vars.pre_request.push_back({"k", "", true, true, false, {}});
         }},
        {"an example", [](RequestState& r) { r.examples.push_back({.name = "Example 1"}); }},
    };
    // Each case edits its own new request, so the base digest can be worked out once before the
    // loop.
    auto base = request_fingerprint(with_headers());
    for (auto const& c : cases) {
        RequestState r = with_headers();
        c.edit(r);
        EXPECT_NE(request_fingerprint(r), base) << c.name;
    }
}

TEST(Fingerprint, ExamplesMemberOnlyWhenThereAreExamples) {
    RequestState r;
    // An empty list leaves the member out altogether, so a request without examples has the same
    // text as if examples didn't exist.
    EXPECT_EQ(request_compact_json(r).find("\"examples\""), std::string::npos);
    r.examples.push_back({.name = "Example 1"});
    // The status is written even at 0, while the other unset members of the example are dropped.
    EXPECT_NE(request_compact_json(r).find(R"("examples":[{"name":"Example 1","status":0}])"),
              std::string::npos);
}

TEST(Fingerprint, ScriptSyntaxRoundTrip) {
    using opencollection::ScriptSyntax;
    RequestState r;
    r.runtime.scripts = {{opencollection::ScriptKind::tests, "t", ScriptSyntax::rhai}};
    auto rhai = request_fingerprint(r);
    r.runtime.scripts[0].syntax = ScriptSyntax::postman;
    EXPECT_NE(request_fingerprint(r), rhai);
    r.runtime.scripts[0].syntax = ScriptSyntax::rhai;
    // Going back to the first syntax must give the first digest, so the fingerprint depends on the
    // present state and not on the edits before it.
    EXPECT_EQ(request_fingerprint(r), rhai);
}

TEST(Fingerprint, AHandEditedFileNoLongerMatches) {
    // Takes the full way from YAML text to fingerprint. The checks are EXPECT because ASSERT
    // returns without a value, which a lambda that returns a string can't do.
    auto read = [](std::string const& text) {
        auto file = opencollection::read_request_yaml(text);
        EXPECT_TRUE(file.has_value());
        auto r = opencollection::request_from_file(std::move(*file));
        EXPECT_TRUE(r.has_value());
        return request_fingerprint(*r);
    };
    auto written = read("http:\n  method: GET\n  url: https://h/a\n");
    // The comment, flow style, quotes, member order and lower-case "get" all differ, yet the
    // request read is the same. The fingerprint follows the request's meaning, not the bytes of
    // the file.
    EXPECT_EQ(read("# reformatted\nhttp: {url: 'https://h/a', method: get}\n"), written);
    // One changed letter in the URL is enough to break the match.
    EXPECT_NE(read("http:\n  method: GET\n  url: https://h/b\n"), written);
}

}  // namespace
}  // namespace domain::request
