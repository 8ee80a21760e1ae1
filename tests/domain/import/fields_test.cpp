/*
 * Pins how loosely typed JSON members are read as text, flags, unsigned numbers and arrays. Each
 * table row is spliced into a small object, parsed, and handed to one reader. Members that are
 * missing or of an unusable kind must give an empty value or no value, not an error.
 */
#include "domain/import/fields.h"

#include <gtest/gtest.h>

#include "platform/json/parse.h"

namespace domain::import {
namespace {

// A parse failure is recorded against the test but does not stop it; the caller goes on with a
// default value.
JsonValue parse(std::string_view text) {
    auto v = platform::json::parse(text);
    EXPECT_TRUE(v.has_value()) << text;
    return v ? *v : JsonValue{};
}

// An object with a content member is replaced by that member, repeatedly:
// {"content":{"content":7}} becomes 7. Other objects and arrays become compact JSON, and null
// becomes empty text.
TEST(ValueToString, EveryKind) {
    struct Case {
        char const* json;
        char const* text;
    } const cases[] = {
        {"null", ""},
        {"true", "true"},
        {"false", "false"},
        {"12", "12"},
        {"-3", "-3"},
        {"1.5", "1.5"},
        {"\"a b\"", "a b"},
        {"[1,\"x\",null]", "[1,\"x\",null]"},
        {"{\"a\": 1, \"b\": [true]}", "{\"a\":1,\"b\":[true]}"},
        {"{\"content\": \"inner\"}", "inner"},
        {"{\"content\": {\"content\": 7}}", "7"},
        {"{\"content\": {\"x\": 1}}", "{\"x\":1}"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(value_to_string(parse(c.json)), c.text);
    }
    EXPECT_EQ(value_to_string(nullptr), "");
}

// Any number but zero is true, while text must be one of the known words after trimming and
// ignoring case. So -2 is true, but the string "2" gives no value, which differs from false.
TEST(FlagField, Readings) {
    struct Case {
        char const* value;
        std::optional<bool> flag;
    } const cases[] = {
        {"true", true},
        {"false", false},
        {"1", true},
        {"0", false},
        {"-2", true},
        {"0.0", false},
        {"0.5", true},
        {"\" Yes \"", true},
        {"\"ON\"", true},
        {"\"1\"", true},
        {"\"off\"", false},
        {"\"No\"", false},
        {"\"False\"", false},
        {"\"2\"", std::nullopt},
        {"\"\"", std::nullopt},
        {"null", std::nullopt},
        {"[]", std::nullopt},
        {"{}", std::nullopt},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.value);
        auto doc = parse(std::string("{\"f\": ") + c.value + "}");
        EXPECT_EQ(flag_field(doc, "f"), c.flag);
    }
    EXPECT_EQ(flag_field(parse("{\"F\": true}"), "f"), std::nullopt) << "keys match exactly";
    EXPECT_EQ(flag_field(parse("[true]"), "f"), std::nullopt);
}

// Text may have outer blanks and one leading plus. The largest accepted value is 2^64 - 1; one
// more gives no value instead of wrapping to 0. The number 30.0 is refused although it is whole.
TEST(UintField, Readings) {
    struct Case {
        char const* value;
        std::optional<std::uint64_t> number;
    } const cases[] = {
        {"30", 30},
        {"\"+30\"", 30},
        {"\" 42 \"", 42},
        {"\"18446744073709551615\"", 18446744073709551615ull},
        {"\"18446744073709551616\"", std::nullopt},
        {"-1", std::nullopt},
        {"\"-1\"", std::nullopt},
        {"\"30s\"", std::nullopt},
        {"\"+\"", std::nullopt},
        {"\"+ 3\"", std::nullopt},
        {"30.0", std::nullopt},
        {"true", std::nullopt},
        {"null", std::nullopt},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.value);
        auto doc = parse(std::string("{\"n\": ") + c.value + "}");
        EXPECT_EQ(uint_field(doc, "n"), c.number);
    }
}

// Text is converted from other kinds, so 5 reads as "5", but an array is never made from another
// kind: the object under o reads as empty.
TEST(TextAndArrayFields, MissingAndMistyped) {
    auto doc = parse(R"({"t": 5, "a": [1, 2], "o": {"x": 1}})");
    EXPECT_EQ(text_field(doc, "t"), "5");
    EXPECT_EQ(text_field(doc, "missing"), "");
    EXPECT_EQ(text_field(parse("\"not an object\""), "t"), "");
    EXPECT_EQ(array_field(doc, "a").size(), 2u);
    EXPECT_TRUE(array_field(doc, "o").empty());
    EXPECT_TRUE(array_field(doc, "missing").empty());
    EXPECT_TRUE(array_field(parse("[1]"), "a").empty());
}

}  // namespace
}  // namespace domain::import
