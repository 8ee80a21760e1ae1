// Values nested far deeper than any native stack allows, and values that hold
// themselves through a shared cell, through every walker of the value model.
#include <gtest/gtest.h>

#include "domain/script/chai_runtime/display_value.h"
#include "domain/script/js/array_text.h"
#include "domain/script/js/convert.h"
#include "domain/script/js/deep_equal.h"
#include "domain/script/js/equality.h"
#include "domain/script/js/inspect.h"
#include "domain/script/js/json_stringify.h"
#include "domain/script/js/ops.h"
#include "domain/script/js/plain_text.h"
#include "domain/script/js/support.h"
#include "platform/json/value.h"

namespace {

using namespace js_test;
using namespace domain::script::js;

// Used as the depth in three tests, where a level is an array, a JSON object or a held function
// argument.
constexpr size_t kDeep = 100000;

// Builds the JSON text expected of nested one-element arrays: brackets(2, "1") gives [[1]].
std::string brackets(size_t depth, std::string_view leaf) {
    return std::string(depth, '[') + std::string(leaf) + std::string(depth, ']');
}

TEST(ScriptValueNesting, DeepValuesThroughEveryWalker) {
    // The two values are built separately, so the comparisons below have to go down through both
    // instead of meeting the same storage twice.
    Value deep = nested_arrays(kDeep);
    Value twin = nested_arrays(kDeep);
    // Joining a single element writes no separator, so 100000 levels come down to the text of the
    // innermost 1.
    EXPECT_EQ(to_js_string(deep), "1");
    EXPECT_EQ(js_join_values(std::span<Value const>(&deep, 1), "-"), "1");
    EXPECT_EQ(domain::script::chai_runtime::display_value(deep), "1");
    EXPECT_EQ(js_value_to_json_text(deep), brackets(kDeep, "1"));
    std::string out;
    ASSERT_TRUE(json_stringify_into(deep, "", "", out));
    EXPECT_EQ(out, brackets(kDeep, "1"));
    EXPECT_TRUE(js_deep_equal(deep, twin));
    EXPECT_TRUE(js_deep_equals(deep, twin));
    // The difference sits in the innermost element, so a comparison that stopped early could not
    // answer false.
    EXPECT_FALSE(js_deep_equal(deep, nested_arrays(kDeep, num(2))));
    EXPECT_FALSE(js_deep_equals(deep, nested_arrays(kDeep, num(2))));
    EXPECT_EQ(to_plain_string(deep), rhai::display_text(deep));
    // Each level keeps its one element however little width is left.
    EXPECT_EQ(inspect_for_message(deep), "[ Array(1) ]");
    // An infinite budget lifts the width limit, yet inner arrays are still shortened to [Array],
    // so the cut here comes from depth.
    double unbounded = kInf;
    std::string text = inspect(deep, unbounded);
    EXPECT_TRUE(text.find("[Array]") != std::string::npos);

    // The JSON form is a tree of the same depth, and comes apart again.
    platform::json::Value tree = js_value_to_json(deep);
    EXPECT_TRUE(tree.is_array());
    // The tree is moved from and must not be read afterwards; the round trip is checked against
    // deep.
    Value back = json_to_js_value(std::move(tree));
    EXPECT_TRUE(js_deep_equal(back, deep));
}

TEST(ScriptValueNesting, DeepJsonThroughTheConversions) {
    platform::json::Value doc = platform::json::Array{};
    for (size_t i = 0; i < kDeep; ++i) {
        platform::json::Object o;
        o.set("k", std::move(doc));
        doc = std::move(o);
    }
    Value v = json_to_script_value(std::move(doc));
    // A level adds six characters, the five of {"k": and the closing brace, and the empty array at
    // the centre adds two: 600002 in all.
    EXPECT_EQ(js_value_to_json_text(v).size(), kDeep * 6 + 2);
}

TEST(ScriptValueNesting, LongCurriedChainsCompare) {
    // The chains share no function value, so equality has to come from the names and the held
    // arguments, compared level by level.
    Value a = fn("f"), b = fn("f");
    for (size_t i = 0; i < kDeep; ++i) {
        a = fn("f", {a});
        b = fn("f", {b});
    }
    EXPECT_TRUE(js_strict_equals(a, b));
}

TEST(ScriptValueNesting, SelfHoldingValuesEnd) {
    SelfHolding array_self;
    SelfHoldingMap map_self;
    // These are references into the two holders, which must stay alive while a and m are in use.
    Value const& a = array_self.cell;
    Value const& m = map_self.cell;
    EXPECT_EQ(to_js_string(a), "");
    EXPECT_EQ(domain::script::chai_runtime::display_value(a), "");
    // Meeting itself again, a value is written as null in JSON, as empty text in a join and as a
    // marker by the inspecting walkers.
    EXPECT_EQ(js_value_to_json_text(a), "[null]");
    EXPECT_EQ(js_value_to_json_text(m), R"({"a":1,"self":null})");
    std::string out;
    ASSERT_TRUE(json_stringify_into(m, "", "", out));
    EXPECT_EQ(out, R"({"a":1,"self":null})");
    EXPECT_EQ(to_plain_string(a), "[<shared>]");
    double budget = kInf;
    EXPECT_EQ(inspect(m, budget), "{ a: 1, self: [Circular] }");
    EXPECT_TRUE(js_deep_equal(a, a));
    EXPECT_TRUE(js_deep_equals(m, m));
    // Key a matches, but self is an empty map on one side and m itself on the other, so the answer
    // is false.
    EXPECT_FALSE(js_deep_equals(m, obj({{"a", num(1)}, {"self", obj()}})));
    EXPECT_FALSE(js_loose_equals(a, str("x")));
    EXPECT_TRUE(std::isnan(to_js_number(m)));

    Value f = cell(Value());
    // The function holds f as its argument and f holds the function, which closes the loop.
    f.cell().value = fn("f", {f});
    EXPECT_TRUE(js_strict_equals(f, f));
    // Emptying the cell breaks the loop before f goes out of scope; reference counting alone
    // cannot release values that hold each other.
    f.cell().value = Value();
}

}  // namespace
