/*
 * Runs tables of JSON inputs through the record reader twice, once directly from text and once
 * from an already parsed value, and compares a one-line summary of each outcome. The tables go to
 * run_json, whose template argument picks the record type. Errors from the text path end in a line
 * and column; those from the value path have none unless the parse itself failed. The last two
 * tests call the readers directly, for other options and for bytes that are not UTF-8.
 */
#include <gtest/gtest.h>

#include <span>
#include <string>

#include "platform/json/parse.h"
#include "platform/records/test_records.h"

namespace platform::records::testing {
namespace {

// A rejected value is reported at its last character, counting from 1: in {"text":null} the null
// fills columns 9 to 12, so the error says 12. Repeated keys split the two paths. From text, a
// second text key is an error and a second once key is skipped, even with a list in it. A parsed
// object has kept the last entry, so text reads as b and once meets [1] and fails.
Case const kFieldCases[] = {
    {"fields", R"({"text":"a","i64":-5,"flag":true,"f64":2.5,"f32":1})",
     "ok text=\"a\" flag=true i64=-5 f64=2.5 f32=1", "ok text=\"a\" flag=true i64=-5 f64=2.5 f32=1"},
    {"unknown keys skipped twice", R"({"x":[1,{"y":null}],"x":2,"text":"a"})", "ok text=\"a\"",
     "ok text=\"a\""},
    {"keys match with case", R"({"Text":"a"})", "ok {}", "ok {}"},
    {"a repeatable key twice: the first counts", R"({"once":"a","once":[1],"text":"t"})",
     "ok text=\"t\" once=\"a\"", "error invalid type: sequence, expected a string"},
    {"known key twice", R"({"text":"a","text":"b"})", "error duplicate field `text` at line 1 column 18",
     "ok text=\"b\""},
    {"null in a text field", R"({"text":null})",
     "error invalid type: null, expected a string at line 1 column 12",
     "error invalid type: null, expected a string"},
    {"null in an optional field", R"({"opt_text":null,"opt_i64":null,"opt_info":null})", "ok {}", "ok {}"},
    {"null in a list", R"({"list":null})",
     "error invalid type: null, expected a sequence at line 1 column 12",
     "error invalid type: null, expected a sequence"},
    {"null in a record field", R"({"info":null})",
     "error invalid type: null, expected struct Info at line 1 column 12",
     "error invalid type: null, expected struct Info"},
    {"text given a number", R"({"text":5})",
     "error invalid type: integer `5`, expected a string at line 1 column 9",
     "error invalid type: integer `5`, expected a string"},
    {"flag given a string", R"({"flag":"true"})",
     "error invalid type: string \"true\", expected a boolean at line 1 column 14",
     "error invalid type: string \"true\", expected a boolean"},
    {"flag given 1", R"({"flag":1})",
     "error invalid type: integer `1`, expected a boolean at line 1 column 9",
     "error invalid type: integer `1`, expected a boolean"},
    {"u32 maximum", R"({"u32":4294967295})", "ok u32=4294967295", "ok u32=4294967295"},
    {"u32 above", R"({"u32":4294967296})",
     "error invalid value: integer `4294967296`, expected u32 at line 1 column 17",
     "error invalid value: integer `4294967296`, expected u32"},
    {"u32 negative", R"({"u32":-1})", "error invalid value: integer `-1`, expected u32 at line 1 column 9",
     "error invalid value: integer `-1`, expected u32"},
    {"u32 fraction", R"({"u32":1.5})",
     "error invalid type: floating point `1.5`, expected u32 at line 1 column 10",
     "error invalid type: floating point `1.5`, expected u32"},
    {"u32 exponent", R"({"u32":1e3})",
     "error invalid type: floating point `1000.0`, expected u32 at line 1 column 10",
     "error invalid type: floating point `1000.0`, expected u32"},
    {"u32 string", R"({"u32":"5"})", "error invalid type: string \"5\", expected u32 at line 1 column 10",
     "error invalid type: string \"5\", expected u32"},
    {"i64 above", R"({"i64":9223372036854775808})",
     "error invalid value: integer `9223372036854775808`, expected i64 at line 1 column 26",
     "error invalid value: integer `9223372036854775808`, expected i64"},
    {"list and map", R"({"list":["a","b"],"map":{"k":"1","k":"2"}})", "ok list=\"a\" list=\"b\" map=k:\"2\"",
     "ok list=\"a\" list=\"b\" map=k:\"2\""},
    {"map keys in order, out of order and again",
     R"({"map":{"b":"1","d":"2","a":"3","d":"4","c":"5","b":"6"}})",
     "ok map=a:\"3\" map=b:\"6\" map=c:\"5\" map=d:\"4\"",
     "ok map=a:\"3\" map=b:\"6\" map=c:\"5\" map=d:\"4\""},
    {"nested error", R"({"info":{"seq":"x"}})",
     "error invalid type: string \"x\", expected i64 at line 1 column 18",
     "error invalid type: string \"x\", expected i64"},
    {"top-level wrong kind", "5", "error invalid type: integer `5`, expected struct Kinds at line 1 column 1",
     "error invalid type: integer `5`, expected struct Kinds"},
    {"trailing characters", "{} x", "error trailing characters at line 1 column 4",
     "error trailing characters at line 1 column 4"},
};

// The summary leaves out defaults, so a skipped key, a null optional and a key in the wrong case
// all come out as ok {}.
TEST(JsonRecord, Fields) { run_json<Kinds>(kFieldCases); }

// A variant is a bare name, or an object with the name as its one key and null as its value. The
// paths notice a bad object differently: with off and on both present, the text path stops at
// column 19, the end of the first null, where the object had to close, while the value path sees
// the whole map and asks for a single key.
Case const kEnumCases[] = {
    {"bare name", R"({"syntax":"bruno","mode":"off"})", "ok syntax=bruno mode=off",
     "ok syntax=bruno mode=off"},
    {"one-member object", R"({"mode":{"off":null}})", "ok mode=off", "ok mode=off"},
    {"unknown among two", R"({"mode":"Off"})",
     "error unknown variant `Off`, expected `on` or `off` at line 1 column 13",
     "error unknown variant `Off`, expected `on` or `off`"},
    {"unknown among three", R"({"syntax":"x"})",
     "error unknown variant `x`, expected one of `rhai`, `postman`, `bruno` at line 1 column 13",
     "error unknown variant `x`, expected one of `rhai`, `postman`, `bruno`"},
    {"unknown in the object form", R"({"mode":{"maybe":null}})",
     "error unknown variant `maybe`, expected `on` or `off` at line 1 column 16",
     "error unknown variant `maybe`, expected `on` or `off`"},
    {"object form with a value", R"({"mode":{"off":1}})",
     "error invalid type: integer `1`, expected unit at line 1 column 16",
     "error invalid type: integer `1`, expected unit"},
    {"object form with two members", R"({"mode":{"off":null,"on":null}})",
     "error expected value at line 1 column 19", "error invalid value: map, expected map with a single key"},
    {"empty object form", R"({"mode":{}})", "error expected value at line 1 column 10",
     "error invalid value: map, expected map with a single key"},
    {"number", R"({"mode":5})", "error expected value at line 1 column 9",
     "error invalid type: integer `5`, expected string or map"},
    {"null in an optional enumeration", R"({"mode":null})", "ok {}", "ok {}"},
};

// Syntax defaults to rhai, which the summary omits, so the success row uses bruno to prove that
// the key was read.
TEST(JsonRecord, Enumerations) { run_json<Kinds>(kEnumCases); }

Case const kDocCases[] = {
    {"required keys", R"({"kind":"k","schema_version":1})", "ok kind=\"k\" schema_version=1",
     "ok kind=\"k\" schema_version=1"},
    {"empty object", "{}", "error missing field `kind` at line 1 column 2", "error missing field `kind`"},
    {"second required missing", "{\"kind\":\"x\"\n}",
     "error missing field `schema_version` at line 2 column 1", "error missing field `schema_version`"},
    {"array form", R"(["k", 1])", "ok kind=\"k\" schema_version=1", "ok kind=\"k\" schema_version=1"},
    {"array form with every field", R"(["k", 1, "t", false, "off"])",
     "ok kind=\"k\" schema_version=1 theme=\"t\" animations=false mode=off",
     "ok kind=\"k\" schema_version=1 theme=\"t\" animations=false mode=off"},
    {"array form too short", R"(["k"])",
     "error invalid length 1, expected struct Doc with 5 elements at line 1 column 5",
     "error invalid length 1, expected struct Doc with 5 elements"},
    {"empty array", "[]", "error invalid length 0, expected struct Doc with 5 elements at line 1 column 2",
     "error invalid length 0, expected struct Doc with 5 elements"},
    {"array form too long", R"(["k", 1, "t", false, "off", 0])",
     "error trailing characters at line 1 column 29",
     "error invalid length 6, expected fewer elements in array"},
    {"array element of the wrong kind", R"(["k", "1"])",
     "error invalid type: string \"1\", expected u32 at line 1 column 9",
     "error invalid type: string \"1\", expected u32"},
};

TEST(JsonRecord, RequiredAndArrayForm) { run_json<Doc>(kDocCases); }

// The extra field keeps any JSON and the summary prints just its kind, so the nested content shows
// as map. JsonDoc has the array form turned off, which makes an array a type error.
Case const kKeptCases[] = {
    {"kept value", R"({"kind":"k","extra":{"a":[1,null]}})", "ok kind=\"k\" extra=map",
     "ok kind=\"k\" extra=map"},
    {"no array form", R"(["k"])", "error invalid type: sequence, expected struct JsonDoc at line 1 column 0",
     "error invalid type: sequence, expected struct JsonDoc"},
};

TEST(JsonRecord, KeptValues) { run_json<JsonDoc>(kKeptCases); }

TEST(JsonRecord, StrictByDefaultLenientOnRequest) {
    char const* text = "{\n  // theme\n  \"kind\": \"k\", \"schema_version\": 1,\n}";
    // Two spaces precede the comment, so column 3 is its first slash, where a key had to start.
    EXPECT_EQ(outcome(read_json<Doc>(text)), "error key must be a string at line 2 column 3");
    EXPECT_EQ(outcome(read_json<Doc>(text, json::lenient_options)), "ok kind=\"k\" schema_version=1");
    // The comma is column 34; the error names 35, the closing brace, because only there is it
    // clear that no key follows.
    EXPECT_EQ(outcome(read_json<Doc>("{\"kind\": \"k\", \"schema_version\": 1,}")),
              "error trailing comma at line 1 column 35");
}

// The byte 0xff occurs in no valid UTF-8 sequence. read_json lets it through inside a string,
// while read_json_bytes checks the encoding.
TEST(JsonRecord, BytesMustBeUtf8) {
    std::string bytes = "{\"kind\":\"\xff\",\"schema_version\":1}";
    EXPECT_EQ(outcome(read_json<Doc>(bytes)).substr(0, 2), "ok");
    // rfind with a start of 0 can match only at the beginning, so this is a prefix test that
    // leaves the reported position open.
    EXPECT_EQ(outcome(read_json_bytes<Doc>(bytes)).rfind("error invalid unicode code point", 0), 0u)
        << outcome(read_json_bytes<Doc>(bytes));
}

}  // namespace
}  // namespace platform::records::testing
