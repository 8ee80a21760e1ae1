/*
 * Checks how a ResponseExample is read from JSON and written back. Each case pairs an input with
 * one line of text: "ok" and the JSON written from the value, or "error" and the exact message
 * with its position.
 */
#include "domain/response/example.h"

#include <gtest/gtest.h>

#include "domain/json_cases.h"

namespace domain::response {
namespace {

using testing::JsonCase;

// Only the name is required. A missing status becomes 0 and is still written, while an empty
// header list and unknown members are left out. An array is read by position, so its first element
// is the name. For a number out of range the column is that of its last digit: in the 65536 case
// the digits fill columns 21 to 25.
JsonCase const kExampleCases[] = {
    {"name only", R"({"name":"Created"})", R"(ok {"name":"Created","status":0})"},
    {"empty object", "{}", "error missing field `name` at line 1 column 2"},
    {"status without name", R"({"status":200})", "error missing field `name` at line 1 column 14"},
    {"empty name", R"({"name":""})", R"(ok {"name":"","status":0})"},
    {"u16 limit", R"({"name":"","status":65535})", R"(ok {"name":"","status":65535})"},
    {"u16 past limit", R"({"name":"","status":65536})",
     "error invalid value: integer `65536`, expected u16 at line 1 column 25"},
    {"u16 negative", R"({"name":"","status":-1})",
     "error invalid value: integer `-1`, expected u16 at line 1 column 22"},
    {"u16 fraction", R"({"name":"","status":200.5})",
     "error invalid type: floating point `200.5`, expected u16 at line 1 column 25"},
    {"u16 string", R"({"name":"","status":"200"})",
     "error invalid type: string \"200\", expected u16 at line 1 column 25"},
    {"repeated header names kept in order", R"({"name":"","headers":[["A","1"],["A","2"]]})",
     R"(ok {"name":"","status":0,"headers":[["A","1"],["A","2"]]})"},
    {"pair with only a name", R"({"name":"","headers":[["A"]]})",
     "error invalid length 1, expected a tuple of size 2 at line 1 column 27"},
    {"pair with three values", R"({"name":"","headers":[["A","1","x"]]})",
     "error trailing characters at line 1 column 32"},
    {"pair as an object", R"({"name":"","headers":[{"name":"A","value":"1"}]})",
     "error invalid type: map, expected a tuple of size 2 at line 1 column 22"},
    {"empty header list dropped", R"({"name":"","headers":[]})", R"(ok {"name":"","status":0})"},
    {"array form", R"(["Created"])", R"(ok {"name":"Created","status":0})"},
    {"empty array", "[]",
     "error invalid length 0, expected struct ResponseExample with 10 elements at line 1 column 2"},
    {"no aliases", R"({"name":"","statusText":"OK"})", R"(ok {"name":"","status":0})"},
    {"body twice", R"({"name":"","body":"","body":""})", "error duplicate field `body` at line 1 column 27"},
};

TEST(ResponseExampleReader, Cases) { testing::run_text_cases<ResponseExample>(kExampleCases); }

TEST(ResponseExampleList, NullIsNoList) {
    // A null list is an error, not an empty list; column 4 is the last letter of null.
    auto r = platform::records::read_json<std::vector<ResponseExample>>("null");
    // Must stop the test on success, because error() may be read only from a failed result.
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message, "invalid type: null, expected a sequence at line 1 column 4");
}

}  // namespace
}  // namespace domain::response
