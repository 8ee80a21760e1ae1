#include "domain/opencollection/values.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/yaml/parse.h"

namespace domain::opencollection {
namespace {

using platform::yaml::Value;

Value parsed(char const* text) {
    auto v = platform::yaml::parse(text);
    EXPECT_TRUE(v.has_value()) << text;
    return v ? *v : Value();
}

struct TextCase {
    char const* name;
    char const* yaml;  // nullptr: absent
    char const* text;
    char const* yaml_text;
    char const* display;
    char const* content;
};

TEST(ValueReadings, Texts) {
    TextCase const cases[] = {
        {"absent", nullptr, "", "", "", ""},
        {"null", "~", "", "", "", ""},
        {"true", "true", "true", "true", "true", "true"},
        {"false", "False", "false", "false", "false", "false"},
        {"integer", "30000", "30000", "30000", "30000", "30000"},
        {"negative", "-7", "-7", "-7", "-7", "-7"},
        {"float", "1.50", "1.5", "1.5", "1.5", "1.5"},
        {"infinity", "-.inf", "-.inf", "-.inf", "-.inf", "-.inf"},
        {"float without a fraction keeps its point", "1.0", "1.0", "1.0", "1.0", "1.0"},
        {"large and small floats", "[1e20, 1e-7]", "- 1e20\n- 1e-7", "- 1e20\n- 1e-7",
         "Sequence [Number(1e20), Number(1e-7)]", ""},
        {"text kept untrimmed", "' a b '", " a b ", " a b ", " a b ", " a b "},
        {"text with a line break", "|\n  one\n  two\n", "one\ntwo\n", "one\ntwo\n", "one\ntwo\n",
         "one\ntwo\n"},
        {"mapping", "{a: 1, b: [x, z]}", "a: 1\nb:\n- x\n- z", "a: 1\nb:\n- x\n- z",
         R"(Mapping {"a": Number(1), "b": Sequence [String("x"), String("z")]})", ""},
        {"sequence", "[1, true]", "- 1\n- true", "- 1\n- true", "Sequence [Number(1), Bool(true)]", ""},
        {"mapping with content", "{content: abc, type: text}", "content: abc\ntype: text",
         "content: abc\ntype: text", R"(Mapping {"content": String("abc"), "type": String("text")})", "abc"},
        {"content that is a number", "{content: 5}", "content: 5", "content: 5",
         R"(Mapping {"content": Number(5)})", ""},
        {"tagged content", "{content: !t abc}", "content: !t abc", "content: !t abc",
         R"(Mapping {"content": TaggedValue { tag: !t, value: String("abc") }})", "abc"},
        {"tagged text", "!t abc", "!t abc", "!t abc", R"(TaggedValue { tag: !t, value: String("abc") })",
         "abc"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<Value> v;
        if (c.yaml) v = parsed(c.yaml);
        EXPECT_EQ(value_text(v), c.text);
        EXPECT_EQ(value_yaml_text(v), c.yaml_text);
        EXPECT_EQ(value_display_text(v), c.display);
        EXPECT_EQ(content_text(v), c.content);
    }
}

TEST(ValueReadings, Truthy) {
    struct Case {
        char const* yaml;
        bool truthy;
    } const cases[] = {
        {"true", true},    {"false", false},   {"' Yes '", true}, {"ON", true},  {"'1'", true},
        {"'TRUE '", true}, {"no", false},      {"'2'", false},    {"''", false}, {"1", true},
        {"-3", true},      {"0", false},       {"0.0", false},    {"0.5", true}, {"[true]", false},
        {"{a: 1}", false}, {"!t true", false}, {"~", false},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.yaml);
        EXPECT_EQ(value_truthy(parsed(c.yaml)), c.truthy);
    }
    EXPECT_FALSE(value_truthy(std::optional<Value>()));
}

TEST(ValueReadings, MappingItemsAndRealFlags) {
    auto list = parsed("- {name: a}\n- text\n- [1]\n- {name: b, on: true, off: 'true', tagged: !t false}\n");
    auto items = mapping_items(&list);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(value_text(items[0]->find("name")), "a");
    EXPECT_EQ(real_flag(*items[1], "on"), true);
    EXPECT_EQ(real_flag(*items[1], "off"), std::nullopt);
    EXPECT_EQ(real_flag(*items[1], "tagged"), false);
    EXPECT_EQ(real_flag(*items[1], "missing"), std::nullopt);

    auto mapping = parsed("{name: a}");
    EXPECT_TRUE(mapping_items(&mapping).empty());
    EXPECT_TRUE(mapping_items(nullptr).empty());

    auto tagged = parsed("!t {a: 1}");
    ASSERT_NE(member(&tagged, "a"), nullptr);
    EXPECT_EQ(member(&tagged, "b"), nullptr);
    EXPECT_EQ(member(&list, "a"), nullptr);
}

}  // namespace
}  // namespace domain::opencollection
