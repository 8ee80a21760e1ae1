/*
 * Checks how stored responses are read from JSON and written back. Tables pair an input with
 * either the rewritten value or the exact error text, and the later tests send whole
 * StoredResponse records through the writer and both readers. Error wording and columns are
 * compared literally, so changing the order in which fields are checked can break a case.
 */
#include "domain/response/stored.h"

#include <gtest/gtest.h>

#include "domain/json_cases.h"

namespace domain::response {
namespace {

using testing::JsonCase;

// Each entry is a name, the input and the outcome: "ok" with the value written again, or "error"
// with the message. A missing field is reported at the closing brace, so [{"name":"t"}] fails at
// column 13. On writing, error appears even when null, while an empty via and a false skipped are
// left out.
JsonCase const kTestResultCases[] = {
    {"empty list", "[]", "ok []"},
    {"defaults", R"([{"name":"t","passed":true}])", R"(ok [{"name":"t","passed":true,"error":null}])"},
    {"no passed", R"([{"name":"t"}])", "error missing field `passed` at line 1 column 13"},
    {"no name", R"([{"passed":true}])", "error missing field `name` at line 1 column 16"},
    {"false skip and empty via dropped",
     R"([{"name":"t","passed":false,"via":[],"skipped":false,"error":"e"}])",
     R"(ok [{"name":"t","passed":false,"error":"e"}])"},
    {"skip and via kept", R"([{"name":"t","passed":false,"skipped":true,"via":["pm.test"]}])",
     R"(ok [{"name":"t","passed":false,"error":null,"via":["pm.test"],"skipped":true}])"},
    {"via null", R"([{"name":"t","passed":true,"via":null}])",
     "error invalid type: null, expected a sequence at line 1 column 37"},
    {"via element not text", R"([{"name":"t","passed":true,"via":[1]}])",
     "error invalid type: integer `1`, expected a string at line 1 column 35"},
    {"array form too short", R"([["t"]])",
     "error invalid length 1, expected struct TestResult with 5 elements at line 1 column 6"},
    {"not a list", "{}", "error invalid type: map, expected a sequence at line 1 column 0"},
};

TEST(TestResultReader, Cases) { testing::run_text_cases<std::vector<TestResult>>(kTestResultCases); }

// With several fields missing, the first in field order is named, sha256 before path. A bad size
// is reported as soon as it is read, although the other fields are missing too. The array form
// takes the fields by position and needs five of them.
JsonCase const kBodyCases[] = {
    {"null", "null", "ok null"},
    {"whole", R"({"sha256":"s","size_bytes":0,"media_type":"m","encoding":"gzip","path":"p"})",
     R"(ok {"sha256":"s","size_bytes":0,"media_type":"m","encoding":"gzip","path":"p"})"},
    {"no path", R"({"sha256":"s","size_bytes":0,"media_type":"m","encoding":"e"})",
     "error missing field `path` at line 1 column 61"},
    {"no digest nor path", R"({"size_bytes":0,"media_type":"m","encoding":"e"})",
     "error missing field `sha256` at line 1 column 48"},
    {"size negative", R"({"size_bytes":-1})",
     "error invalid value: integer `-1`, expected u64 at line 1 column 16"},
    {"size integral float", R"({"size_bytes":1.0})",
     "error invalid type: floating point `1.0`, expected u64 at line 1 column 17"},
    {"short array", R"(["s",1])",
     "error invalid length 2, expected struct BlobReference with 5 elements at line 1 column 7"},
};

TEST(BlobReferenceReader, Cases) { testing::run_text_cases<std::optional<BlobReference>>(kBodyCases); }

// null means no status. A number must be whole and at most 65535: 70000 is refused rather than
// wrapped, and 404.5 is not rounded.
JsonCase const kStatusCases[] = {
    {"null", "null", "ok null"},
    {"kept", "404", "ok 404"},
    {"past u16", "70000", "error invalid value: integer `70000`, expected u16 at line 1 column 5"},
    {"fraction", "404.5", "error invalid type: floating point `404.5`, expected u16 at line 1 column 5"},
    {"text", R"("404")", "error invalid type: string \"404\", expected u16 at line 1 column 5"},
};

TEST(StatusReader, Cases) { testing::run_text_cases<std::optional<std::uint16_t>>(kStatusCases); }

// Unlike the optional status, a plain number does not take null.
TEST(SchemaVersionReader, Limits) {
    auto neg = platform::records::read_json<std::uint32_t>("-1");
    ASSERT_FALSE(neg);
    EXPECT_EQ(neg.error().message, "invalid value: integer `-1`, expected u32 at line 1 column 2");
    EXPECT_FALSE(platform::records::read_json<std::uint32_t>("null"));
}

TEST(StoredResponseFile, BytesAndTextAgree) {
    StoredResponse r;
    r.kind = std::string(kResponseKind);
    r.schema_version = 1;
    r.id = std::string(64, 'a');
    r.status = 200;
    // The repeated name has to survive as two entries in their order.
    r.headers = {{"Content-Type", "text/plain"}, {"Set-Cookie", "a=1"}, {"Set-Cookie", "b=2"}};
    // The order is digest, size, media type, encoding, path.
    r.body = BlobReference{std::string(64, 'b'), 5, "text/plain", "deflate", "blobs/sha256/bb/x.deflate"};
    r.test_results = {{"t", true, std::nullopt, {}, false}, {"u", false, "boom", {"x"}, true}};
    // The file text is indented by two spaces a level and ends with a line feed, which the next
    // checks pin down.
    auto file = stored_response_file(r);
    EXPECT_EQ(file.back(), '\n');
    EXPECT_NE(file.find("  \"status\": 200,\n"), std::string::npos);
    EXPECT_NE(file.find("  \"body\": {\n    \"sha256\": "), std::string::npos);
    auto a = read_stored_response_bytes(file);
    auto b = read_stored_response_text(file);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(*a, r);
    EXPECT_EQ(*b, r);
    // The byte 0xff cannot occur in UTF-8. The bytes reader refuses it, while the text reader does
    // not check and accepts the record. The fields left out here, such as status and headers, are
    // therefore optional on reading.
    std::string bad = "{\"kind\":\"velmor-response\",\"schema_version\":1,\"id\":\"\xff\"}";
    auto bytes = read_stored_response_bytes(bad);
    ASSERT_FALSE(bytes);
    // Only the first 26 characters are compared, the length of the expected phrase, so the
    // position after it is free to change.
    EXPECT_EQ(bytes.error().message.substr(0, 26), "invalid unicode code point");
    EXPECT_TRUE(read_stored_response_text(bad));
}

}  // namespace
}  // namespace domain::response

namespace domain::response {
namespace {

// Covers combinations the tables do not list, with optional fields and lists filled at random.
// kind is arbitrary text here, so reading must not depend on kResponseKind.
TEST(StoredResponseRoundTrip, RandomRecords) {
    testing::Gen g(107);
    for (int i = 0; i < 200; ++i) {
        StoredResponse r;
        r.kind = g.text();
        r.schema_version = g.integer<std::uint32_t>();
        r.id = g.text();
        r.error = g.maybe<std::string>([&] { return g.text(); });
        r.status = g.maybe<std::uint16_t>([&] { return g.integer<std::uint16_t>(); });
        r.ok = g.flag();
        r.duration_ms = g.integer<std::uint64_t>();
        r.headers = g.list<HeaderPair>([&] { return HeaderPair{g.text(), g.text()}; });
        // Arguments in braces are evaluated left to right, so the generator is drawn from in the
        // same order on every compiler.
        r.body = g.maybe<BlobReference>([&] {
            return BlobReference{g.text(), g.integer<std::uint64_t>(), g.text(), g.text(), g.text()};
        });
        r.test_results = g.list<TestResult>([&] {
            return TestResult{g.text(), g.flag(), g.maybe<std::string>([&] { return g.text(); }),
                              g.list<std::string>([&] { return g.text(); }), g.flag()};
        });
        testing::expect_round_trip(r);
        ResponseRefs refs{g.text(), g.integer<std::uint32_t>(),
                          g.list<std::string>([&] { return g.text(); })};
        testing::expect_round_trip(refs);
    }
}

}  // namespace
}  // namespace domain::response
