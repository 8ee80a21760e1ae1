/*
 * Checks the Value and Mapping types by themselves, with no parsing. The mapping tests share a
 * fixture of four text keys and follow how set, remove and find treat entry order and key type.
 * The remaining tests settle equality, the removal of tags and the wording of describe, on which
 * duplicate-key detection, comparisons and error messages elsewhere depend.
 */
#include "platform/yaml/value.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace platform::yaml {
namespace {

// Text keys are listed as they are and others through describe, so the text "1" and the number 1
// would look different in the list.
std::vector<std::string> keys(Mapping const& m) {
    std::vector<std::string> out;
    for (auto const& e : m.entries()) out.push_back(e.key.is_string() ? e.key.as_string() : describe(e.key));
    return out;
}

// GoogleTest builds a new fixture object for each test, so what one test does to m does not reach
// the next. Each starts with a, b, c, d holding "a1" to "d1".
class YamlMapping : public ::testing::Test {
protected:
    void SetUp() override {
        for (char const* k : {"a", "b", "c", "d"}) m.set(k, std::string(k) + "1");
    }
    Mapping m;
};

TEST_F(YamlMapping, SettingAnExistingKeyKeepsItsPlace) {
    m.set("b", "new");
    EXPECT_EQ(keys(m), (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(*m.find("b"), Value("new"));
}

TEST_F(YamlMapping, NewKeyIsAppended) {
    // "0" sorts before "a" but still goes last: place follows insertion, not key order.
    m.set("0", 0);
    EXPECT_EQ(keys(m), (std::vector<std::string>{"a", "b", "c", "d", "0"}));
}

TEST_F(YamlMapping, RemovingMovesTheLastKeyIntoTheHole) {
    // The last entry d takes the freed second place, giving a, d, c. Removal therefore changes
    // document order, and code that relies on order must not expect the rest to shift up.
    EXPECT_EQ(m.remove("b"), Value("b1"));
    EXPECT_EQ(keys(m), (std::vector<std::string>{"a", "d", "c"}));
    EXPECT_EQ(m.remove(Value("c")), Value("c1"));  // the last one: nothing moves
    EXPECT_EQ(keys(m), (std::vector<std::string>{"a", "d"}));
    // Removing an absent key gives nullopt and leaves the size alone.
    EXPECT_EQ(m.remove("zz"), std::nullopt);
    EXPECT_EQ(m.size(), 2u);
}

TEST_F(YamlMapping, TextLookupMatchesOnlyTextKeys) {
    m.set(Value(std::uint64_t{1}), "number");
    // Looking up by text considers text keys only, so "1" does not find the number 1; the lookup
    // by Value does. The null check comes before the pointer is dereferenced.
    EXPECT_EQ(m.find("1"), nullptr);
    ASSERT_NE(m.find(Value(1)), nullptr);
    EXPECT_EQ(*m.find(Value(1)), Value("number"));
    EXPECT_TRUE(m.contains("a"));
    EXPECT_FALSE(m.contains("A"));
}

TEST(YamlValue, Equality) {
    double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(Value(5), Value(std::uint64_t{5}));  // non-negative integers are unsigned
    EXPECT_TRUE(Value(-5).is_int());
    EXPECT_TRUE(Value(std::int64_t{7}).is_uint());
    EXPECT_NE(Value(1), Value(1.0));
    EXPECT_NE(Value("1"), Value(1));
    EXPECT_NE(Value(), Value(false));
    // Departing from plain double comparison lets a repeated .nan key be recognised and lets trees
    // with NaN be compared.
    EXPECT_EQ(Value(nan), Value(nan));
    // Equality can't see the sign of a zero; a test that cares about it must compare written text.
    EXPECT_EQ(Value(0.0), Value(-0.0));
    EXPECT_EQ(Value::tagged("!a", 1), Value::tagged("!a", 1));
    EXPECT_NE(Value::tagged("!a", 1), Value::tagged("!b", 1));
    EXPECT_NE(Value::tagged("!a", 1), Value::tagged("!a", 2));
    EXPECT_NE(Value::tagged("!a", 1), Value(1));

    Mapping ab, ba;
    ab.set("a", 1);
    // The NaN sits inside a sequence, so the comparison must use Value equality at every depth for
    // the copy to match.
    ab.set("b", Value(Sequence{Value(nan)}));
    ba.set("b", Value(Sequence{Value(nan)}));
    ba.set("a", 1);
    Mapping ab2 = ab;
    EXPECT_EQ(Value(ab), Value(ab2));
    EXPECT_NE(Value(ab), Value(ba));  // document order is part of a mapping
}

TEST(YamlValue, UntaggedRemovesEveryLayer) {
    Value v = Value::tagged("!outer", Value::tagged("!inner", "x"));
    EXPECT_EQ(v.untagged(), Value("x"));
    // On a value without a tag, untagged gives the value itself.
    EXPECT_EQ(Value(3).untagged(), Value(3));
}

TEST(YamlValue, Describe) {
    struct Case {
        Value value;
        // Whole floats keep ".0" so that 2.0 does not read like the integer 2. Containers are
        // named without their content, and a tag is skipped in favour of the value under it.
        char const* text;
    } const cases[] = {
        {Value(), "unit value"},
        {Value(true), "boolean `true`"},
        {Value(false), "boolean `false`"},
        {Value(5), "integer `5`"},
        {Value(-5), "integer `-5`"},
        {Value(std::numeric_limits<std::uint64_t>::max()), "integer `18446744073709551615`"},
        {Value(1.5), "floating point `1.5`"},
        {Value(2.0), "floating point `2.0`"},
        {Value(std::numeric_limits<double>::quiet_NaN()), "floating point `NaN`"},
        {Value(std::numeric_limits<double>::infinity()), "floating point `inf`"},
        {Value(-std::numeric_limits<double>::infinity()), "floating point `-inf`"},
        {Value("abc"), "string \"abc\""},
        {Value(Sequence{}), "sequence"},
        {Value(Mapping{}), "map"},
        {Value::tagged("!t", 5), "integer `5`"},
    };
    for (auto const& c : cases) EXPECT_EQ(describe(c.value), c.text);
}

}  // namespace
}  // namespace platform::yaml
