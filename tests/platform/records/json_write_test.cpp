/*
 * Checks that records written as JSON have the expected text, and that the direct writer and the
 * route through a json::Value agree. A small family of types with its own field tables covers
 * lists, maps, an optional enumeration, a choice and fields that are left out when they hold their
 * default. The round-trip test reads the output back on both paths and compares whole records. The
 * last test looks up field and variant names without any JSON text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/json/parse.h"
#include "platform/json/writer.h"
#include "platform/records/record.h"

namespace platform::records::writing {

enum class Tone { soft, loud };

struct Leaf {
    std::string text;
    bool flag = false;

    bool operator==(Leaf const&) const = default;
};

// The inherited constructors let a Leaf or a string be assigned directly. A default Either holds
// its first alternative, the empty string, and is written as "".
struct Either : std::variant<std::string, Leaf> {
    using variant::variant;
};

struct Node {
    std::string name;
    std::vector<Leaf> leaves;
    std::optional<Tone> tone;
    std::vector<std::string> tags;
    float width = 0;
    std::int64_t delta = 0;
    std::map<std::string, std::string> env;
    Either either;
    bool hidden = false;

    // The round-trip test relies on this comparison. A new member joins it by itself, but reaches
    // the JSON only through an entry in the field table below.
    bool operator==(Node const&) const = default;
};

}  // namespace platform::records::writing

template <>
struct platform::records::Enum<platform::records::writing::Tone> {
    // Must follow the order of the enumerators: loud has the value 1 and is the second name.
    static constexpr std::string_view names[] = {"soft", "loud"};
};
template <>
struct platform::records::Choice<platform::records::writing::Either> {
    static constexpr std::string_view name = "Either";
};
template <>
struct platform::records::Record<platform::records::writing::Leaf> {
    using T = platform::records::writing::Leaf;
    static constexpr std::string_view name = "Leaf";
    static constexpr FieldInfo fields[] = {field<&T::text>("text"), omissible<&T::flag>("flag")};
};
template <>
struct platform::records::Record<platform::records::writing::Node> {
    using T = platform::records::writing::Node;
    static constexpr std::string_view name = "Node";
    // The order here is the order of the output and also the index that field_from_name returns,
    // so moving width from the fifth place breaks the expected 4. An empty tone is written as
    // null, since only omissible fields disappear.
    static constexpr FieldInfo fields[] = {
        field<&T::name>("name"),     field<&T::leaves>("leaves"), field<&T::tone>("tone"),
        omissible<&T::tags>("tags"), field<&T::width>("width"),   field<&T::delta>("delta"),
        field<&T::env>("env"),       field<&T::either>("either"), omissible<&T::hidden>("hidden"),
    };
};

namespace platform::records::writing {
namespace {

TEST(JsonRecordWriter, PrettyLayoutAndOmissions) {
    Node n;
    n.name = "n";
    n.leaves = {{"a", false}, {"b", true}};
    n.width = 320.0f;
    n.delta = -3;
    // The map sorts by key, so a is written before z although z is listed first.
    n.env = {{"z", "1"}, {"a", "2"}};
    n.either = Leaf{"c", false};
    EXPECT_EQ(write_json_pretty(n),
              "{\n"
              "  \"name\": \"n\",\n"
              "  \"leaves\": [\n"
              "    {\n"
              "      \"text\": \"a\"\n"
              "    },\n"
              "    {\n"
              "      \"text\": \"b\",\n"
              "      \"flag\": true\n"
              "    }\n"
              "  ],\n"
              "  \"tone\": null,\n"
              "  \"width\": 320.0,\n"
              "  \"delta\": -3,\n"
              "  \"env\": {\n"
              "    \"a\": \"2\",\n"
              "    \"z\": \"1\"\n"
              "  },\n"
              "  \"either\": {\n"
              "    \"text\": \"c\"\n"
              "  }\n"
              "}");
    // With everything at its default, tags and hidden vanish, while the empty leaves and env stay.
    // A float zero is written as 0.0 and an integer zero as 0.
    Node empty;
    EXPECT_EQ(write_json_compact(empty),
              R"({"name":"","leaves":[],"tone":null,"width":0.0,"delta":0,"env":{},"either":""})");
    EXPECT_EQ(write_json_pretty(Leaf{}), "{\n  \"text\": \"\"\n}");
}

// Floats use the shortest form that suits single precision: 0.55f widened to double would print as
// about 0.550000011920929. JSON has no infinity or NaN, so these become null.
TEST(JsonRecordWriter, SinglePrecisionForms) {
    struct Case {
        float value;
        char const* text;
    };
    Case const cases[] = {
        {240.5f, "240.5"},
        {320.0f, "320.0"},
        {0.55f, "0.55"},
        {-0.0f, "-0.0"},
        {std::numeric_limits<float>::infinity(), "null"},
        {-std::numeric_limits<float>::infinity(), "null"},
        {std::numeric_limits<float>::quiet_NaN(), "null"},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(write_json_compact(c.value), c.text) << c.text;
        EXPECT_EQ(json::write_compact(to_json_value(c.value)), c.text) << c.text;
    }
}

TEST(JsonRecordWriter, ValueFormMatchesTheText) {
    Node n;
    // Covers a character outside ASCII, a slash and a tab, which JSON must escape inside a string.
    n.name = "é/\t";
    n.tone = Tone::loud;
    n.tags = {"x"};
    n.width = 1e-7f;
    // The smallest value has no positive counterpart in 64 bits, so a writer that negated it first
    // would overflow.
    n.delta = std::numeric_limits<std::int64_t>::min();
    n.hidden = true;
    auto value = to_json_value(n);
    EXPECT_EQ(json::write_compact(value), write_json_compact(n));
    EXPECT_EQ(json::write_pretty(value), write_json_pretty(n));
    auto back = from_json_value<Node>(value);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, n);
    auto from_text = read_json<Node>(write_json_pretty(n));
    ASSERT_TRUE(from_text);
    EXPECT_EQ(*from_text, n);
}

TEST(RecordNames, FieldAndVariantMatchers) {
    EXPECT_EQ(field_from_name<Node>("width"), 4u);
    EXPECT_FALSE(field_from_name<Node>("Width"));
    EXPECT_FALSE(field_from_name<Node>(""));
    auto loud = variant_from_name<Tone>("loud");
    ASSERT_TRUE(loud);
    EXPECT_EQ(*loud, Tone::loud);
    auto other = variant_from_name<Tone>("Loud");
    ASSERT_FALSE(other);
    EXPECT_EQ(other.error().message, "unknown variant `Loud`, expected `soft` or `loud`");
    auto empty = variant_from_name<Tone>("");
    ASSERT_FALSE(empty);
    EXPECT_EQ(empty.error().message, "unknown variant ``, expected `soft` or `loud`");
    // A null payload and a missing one, passed as nullptr, both count as a unit variant. The
    // payload 1 below is refused even though the name is known.
    json::Value null_payload;
    json::Value one(1);
    EXPECT_TRUE(variant_from_name<Tone>("soft", &null_payload));
    EXPECT_TRUE(variant_from_name<Tone>("soft", nullptr));
    auto bad = variant_from_name<Tone>("soft", &one);
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().message, "invalid type: integer `1`, expected unit");
}

}  // namespace
}  // namespace platform::records::writing
