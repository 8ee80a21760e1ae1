/*
 * Pins how loosely shaped script values become header rows, name and value pairs or a list of
 * names, and when two values count as equal. Inputs are built with header_object and list_text,
 * and expected results are written in the order of the input, so order is checked too. Row results
 * pass through pairs_of, which checks the fields it drops before the comparison. The row readers
 * and the pair readers differ on purpose: a disabled entry or a nested list gives different
 * results in the two.
 */
#include "domain/script/helpers/header_lists.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/rhai/format.h"

namespace {

using namespace domain::script::helpers;
namespace rhai = platform::rhai;
using rhai::Value;

Value header_object(std::initializer_list<std::pair<char const*, Value>> entries) {
    rhai::Map m;
    for (auto const& [k, v] : entries) m.set(k, v);
    return Value::map(std::move(m));
}
Value list_text(char const* s) { return Value::string(s); }

// Reduces rows to pairs so that expected tables stay short. The two checks use EXPECT because the
// fatal ASSERT forms compile only in functions that return void.
std::vector<HeaderPair> pairs_of(std::vector<domain::request::KeyValue> const& rows) {
    std::vector<HeaderPair> out;
    for (auto const& r : rows) {
        EXPECT_TRUE(r.enabled);
        EXPECT_TRUE(r.description.empty());
        out.emplace_back(r.key, r.value);
    }
    return out;
}

TEST(ScriptHeaderLists, RowsFromLists) {
    // Nine elements give six rows. X-B goes because its disabled entry is boolean true, while the
    // text "true" leaves X-C in. "no colon" has no separator and the last map has no name, so both
    // are dropped, yet ":empty key" stays with an empty name. Text splits at the first colon and
    // both sides are trimmed, so "  Name  :  a:b:c  " gives Name and a:b:c.
    Value list =
        Value::array({list_text("Accept: text/plain"),
                      header_object({{"name", list_text("X-A")}, {"value", Value::integer(1)}}),
                      header_object({{"key", list_text("X-B")}, {"disabled", Value::boolean(true)}}),
                      list_text("no colon"), list_text("  Name  :  a:b:c  "), list_text(":empty key"),
                      header_object({{"key", list_text("X-C")}, {"disabled", list_text("true")}}),
                      header_object({{"value", list_text("v")}}), Value::array({list_text("Nested: 1")})});
    EXPECT_EQ(pairs_of(key_value_rows_from_list(list)),
              (std::vector<HeaderPair>{{"Accept", "text/plain"},
                                       {"X-A", "1"},
                                       {"Name", "a:b:c"},
                                       {"", "empty key"},
                                       {"X-C", ""},
                                       {"[\"Nested", "1\"]"}}));  // a list element is split as its text
    // A value that is not a list gives no rows, even a text that would be a good element inside
    // one.
    EXPECT_TRUE(key_value_rows_from_list(header_object({{"a", list_text("b")}})).empty());
    EXPECT_TRUE(key_value_rows_from_list(list_text("A: b")).empty());
    EXPECT_TRUE(key_value_rows_from_map({}).empty());
    rhai::Map map;
    // The rows come back as b and then the empty name, so they follow insertion order, not sorted
    // order, and an empty name is kept.
    map.set("b", Value::integer(2));
    map.set("", list_text("x"));
    EXPECT_EQ(pairs_of(key_value_rows_from_map(map)), (std::vector<HeaderPair>{{"b", "2"}, {"", "x"}}));
}

TEST(ScriptHeaderLists, PairsFromAnyShape) {
    struct Case {
        char const* name;
        Value value;
        std::vector<HeaderPair> pairs;
    };
    // A nested list is opened here, not split as text. A map with a key or name entry is one pair,
    // while {B: 2} has neither, so its own entries are read as pairs.
    Case const cases[] = {
        {"nested list",
         Value::array({Value::array({list_text("A: 1")}), header_object({{"B", Value::integer(2)}})}),
         {{"A", "1"}, {"B", "2"}}},
        {"disabled is not looked at",
         header_object(
             {{"name", list_text("A")}, {"value", Value::integer(1)}, {"disabled", Value::boolean(true)}}),
         {{"A", "1"}}},
        {"key only", header_object({{"key", list_text("A")}}), {{"A", ""}}},
        {"empty list", Value::array({}), {}},
        {"empty map", Value::map(), {}},
        {"text without colon", list_text("nothing"), {}},
        {"shared list", Value::shared(Value::array({list_text("C:3")})), {{"C", "3"}}},
    };
    for (auto const& c : cases) EXPECT_EQ(header_pairs_from_value(c.value), c.pairs) << c.name;

    rhai::Map with_headers;
    with_headers.set("headers", header_object({{"x", Value::integer(1)}, {"y", list_text("2")}}));
    // Just the names are returned, without their values, and a "headers" entry that is a list
    // counts as no headers.
    EXPECT_EQ(headers_from_map(with_headers), (std::vector<std::string>{"x", "y"}));
    rhai::Map list_headers;
    list_headers.set("headers", Value::array({list_text("x")}));
    EXPECT_TRUE(headers_from_map(list_headers).empty());
    EXPECT_TRUE(headers_from_map({}).empty());
}

TEST(ScriptHeaderLists, ScriptHeaderRows) {
    rhai::Map both;
    // A headerRows list wins over headers and is passed on unparsed: "anything" has no colon and
    // still comes through.
    both.set("headerRows", Value::array({list_text("anything")}));
    both.set("headers", header_object({{"a", list_text("b")}}));
    EXPECT_EQ(rhai::display_text(Value::array(script_header_rows(both))), "[\"anything\"]");
    rhai::Map not_list;
    // With headerRows not a list, the headers map is used, and its values keep their type: the
    // result shows 1, not "1".
    not_list.set("headerRows", list_text("x"));
    not_list.set("headers", header_object({{"a", Value::integer(1)}}));
    EXPECT_EQ(rhai::display_text(Value::array(script_header_rows(not_list))),
              "[#{\"key\": \"a\", \"value\": 1}]");
    EXPECT_TRUE(script_header_rows({}).empty());
}

TEST(ScriptHeaderLists, LooseEquality) {
    double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        char const* name;
        Value a;
        Value b;
        bool equal;
    };
    // Both close float pairs are neighbouring doubles, so the cut is on the size of the gap: 0.1 +
    // 0.2 and 0.3 differ by 2^-54 and are equal, 1.0 and 1.0 + 2^-52 are not. NaN equals itself
    // here, unlike in JavaScript.
    Case const cases[] = {
        {"integer and text", Value::integer(1), list_text("1"), true},
        {"float and text", Value::floating(1.0), list_text("1"), false},
        {"sum of tenths", Value::floating(0.1 + 0.2), Value::floating(0.3), true},
        {"one ulp apart", Value::floating(1.0), Value::floating(1.0 + 0x1p-52), false},
        {"nan", Value::floating(nan), Value::floating(nan), true},
        {"undefined and empty text", Value(), list_text(""), true},
        {"boolean and text", Value::boolean(true), list_text("true"), true},
        {"integer and float", Value::integer(2), Value::floating(2.0), true},
        {"different texts", list_text("a"), list_text("b"), false},
    };
    for (auto const& c : cases) EXPECT_EQ(values_equal(c.a, c.b), c.equal) << c.name;
}

}  // namespace
