#include "platform/yaml/to_json.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/json/writer.h"
#include "platform/yaml/parse.h"

namespace platform::yaml {
namespace {

std::string compact(std::string_view yaml_text) {
    auto parsed = parse(yaml_text);
    if (!parsed) return "parse error: " + parsed.error().message;
    auto converted = to_json(*parsed);
    if (!converted) return "error: " + converted.error().message;
    return json::write_compact(*converted);
}

TEST(YamlToJson, DocumentsBecomeTheSameJson) {
    struct Case {
        char const* yaml;
        char const* json;
    };
    Case const cases[] = {
        {"", "null"},
        {"~", "null"},
        {"a: 1\nb: [true, false, null]\n", R"({"a":1,"b":[true,false,null]})"},
        // Document order, not key order.
        {"z: 1\na: 2\nm: 3\n", R"({"z":1,"a":2,"m":3})"},
        {"n: -7\nu: 18446744073709551615\nf: 2.5\n", R"({"n":-7,"u":18446744073709551615,"f":2.5})"},
        // Quoted scalars stay texts; an integer too large for 64 bits stays text.
        {"a: '1'\nb: \"true\"\nc: 99999999999999999999\n",
         R"({"a":"1","b":"true","c":"99999999999999999999"})"},
        {"x: .inf\n", R"({"x":null})"},
        {"- {}\n- []\n", "[{},[]]"},
        // Keys that are not texts become their compact JSON text.
        {"1: a\ntrue: b\n~: c\n2.5: d\n", R"({"1":"a","true":"b","null":"c","2.5":"d"})"},
        {"? [1, 2]\n: seq\n? {k: v}\n: map\n", R"({"[1,2]":"seq","{\"k\":\"v\"}":"map"})"},
        // A text key and a number key of the same spelling meet: first place, last value.
        {"1: a\n'1': b\nz: c\n", R"({"1":"b","z":"c"})"},
        // Tags are dropped; the tagged node keeps its read type.
        {"a: !custom {b: 1}\nc: !!str 5\nd: !x 7\n", R"({"a":{"b":1},"c":"5","d":7})"},
        // Aliases read as copies of their anchored node.
        {"base: &b {u: 1}\nuse: *b\nlist: [&n 3, *n]\n", R"({"base":{"u":1},"use":{"u":1},"list":[3,3]})"},
        {"<<: 1\n", R"({"<<":1})"},
    };
    for (auto const& c : cases) EXPECT_EQ(compact(c.yaml), c.json) << c.yaml;
}

Value nested(int depth) {
    Value v = Value(Null{});
    for (int i = 0; i < depth; ++i) {
        Sequence s;
        s.push_back(std::move(v));
        v = Value(std::move(s));
    }
    return v;
}

TEST(YamlToJson, NestingIsLimited) {
    EXPECT_TRUE(to_json(nested(kToJsonMaxDepth)));
    auto deep = to_json(nested(kToJsonMaxDepth + 1));
    ASSERT_FALSE(deep);
    EXPECT_EQ(deep.error().message, "recursion limit exceeded");
    // A value built in memory can be far deeper than any parsed document.
    EXPECT_FALSE(to_json(nested(5000)));
    EXPECT_TRUE(to_json(nested(3), 3));
    EXPECT_FALSE(to_json(nested(3), 2));
}

TEST(YamlToJson, KeysCountTowardsTheLimit) {
    Mapping m;
    m.set(nested(2), Value(1));
    EXPECT_TRUE(to_json(Value(m), 3));
    EXPECT_FALSE(to_json(Value(m), 2));
}

TEST(YamlToJson, ManyAliasesToOneAnchorConvert) {
    std::string text = "a: &a [1, 2, 3, 4, 5, 6, 7, 8]\nb: [";
    for (int i = 0; i < 50; ++i) text += "*a, ";
    text += "*a]\n";
    auto parsed = parse(text);
    ASSERT_TRUE(parsed) << parsed.error().message;
    auto converted = to_json(*parsed);
    ASSERT_TRUE(converted);
    EXPECT_EQ(converted->find("b")->as_array().size(), 51u);
}

}  // namespace
}  // namespace platform::yaml
