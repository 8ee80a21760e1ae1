/*
 * Pins how engine values turn into JSON, plain text and stored variable text, and how JSON and
 * stored text turn back into values. Most tests hold a local table of cases and loop over it,
 * streaming the row's name or text so that a failure tells which row broke. Expected results are
 * exact strings, kinds or flags, so even a small change of format shows. Truthiness, js_deep_equal
 * and map_push_value are covered as well, and some rows wrap a value in a cell to check that the
 * functions look through it.
 */
#include "domain/script/js/convert.h"

#include <gtest/gtest.h>

#include "domain/script/event_loop/event_loop.h"

#include "domain/script/js/deep_equal.h"
#include "domain/script/js/plain_text.h"
#include "domain/script/js/support.h"
#include "domain/script/js/truthy.h"
#include "platform/json/parse.h"
#include "platform/json/writer.h"

namespace {

using namespace js_test;
using namespace domain::script::js;
namespace json = platform::json;

// Dereferences the parse result without testing it, so pass only well-formed JSON.
json::Value parse(char const* text) { return *json::parse(text); }

Value named_host() {
    // This text comes back from to_plain_string only; the JSON writers give "Object" for the same
    // value.
    return make_host([](TestHost& h) { h.display = "thing!"; });
}

// One document goes through both converters, which differ in what JSON null becomes:
// json_to_js_value gives the JS null value, json_to_script_value gives unit. The null inside the
// array checks that the choice also reaches nested values.
TEST(ScriptValueConvert, JsonNullIsJsNullOrUnitByConversion) {
    auto doc = parse(R"({"a": null, "b": [1, null]})");
    Value js = json_to_js_value(doc);
    Value rhai_value = json_to_script_value(doc);
    EXPECT_TRUE(is_js_null(*js.entries().find("a")));
    EXPECT_TRUE(is_js_null(js.entries().find("b")->items()[1]));
    EXPECT_TRUE(rhai_value.entries().find("a")->is_unit());
    EXPECT_TRUE(rhai_value.entries().find("b")->items()[1].is_unit());
}

TEST(ScriptValueConvert, JsonNumbersKeepTheirForms) {
    // The first number is 2^64 - 1, too big for a signed 64-bit integer, so it becomes a float and
    // rounds up to 2^64. The second is exactly INT64_MAX and stays an integer. 1.0 stays a float
    // although it is whole, because the spelling decides.
    Value v = json_to_script_value(parse("[18446744073709551615, 9223372036854775807, -5, 1.0, 2]"));
    auto const& items = v.items();
    EXPECT_EQ(items[0].kind(), rhai::Kind::Float);
    EXPECT_EQ(items[0].as_float(), 18446744073709551616.0);
    EXPECT_EQ(items[1].kind(), rhai::Kind::Int);
    EXPECT_EQ(items[1].as_int(), INT64_MAX);
    EXPECT_EQ(items[2].as_int(), -5);
    EXPECT_EQ(items[3].kind(), rhai::Kind::Float);
    EXPECT_EQ(items[4].kind(), rhai::Kind::Int);
}

TEST(ScriptValueConvert, MemberOrderSurvivesARoundTrip) {
    // The keys are out of alphabetical order at the top level and inside "a", so a map that sorted
    // them would fail the comparison.
    char const* text = R"({"z":1,"a":{"y":[true,"x"],"b":null},"m":2.5})";
    EXPECT_EQ(js_value_to_json_text(json_to_js_value(parse(text))), text);
    EXPECT_EQ(json::write_compact(js_value_to_json(json_to_js_value(parse(text)))), text);
}

TEST(ScriptValueConvert, JsonFormOfEngineValues) {
    struct Case {
        char const* name;
        Value value;
        char const* text;
    };
    // Hidden keys and functions vanish from maps, even when the function sits in a cell, while a
    // function on its own becomes its display text. Undefined in an array must hold its place, so
    // it turns into null. Floats keep a mark of being floats: 100 as a float gives 100.0, the
    // integer gives 100.
    Case const cases[] = {
        {"hidden keys and functions left out", obj({{"__js_proto", obj()}, {"x", num(1)}, {"f", fn("f")}}),
         R"({"x":1})"},
        {"a function in a cell is a function", obj({{"f", cell(fn("g"))}, {"y", null()}}), R"({"y":null})"},
        {"NaN", flt(kNaN), "null"},
        {"infinity", flt(kInf), "null"},
        {"undefined element", arr({undef()}), "[null]"},
        {"promise", domain::script::event_loop::promise_value(1), "{}"},
        {"float one hundred", flt(100), "100.0"},
        {"integer one hundred", num(100), "100"},
        {"1e16", flt(1e16), "1e16"},
        {"negative zero", flt(-0.0), "-0.0"},
        {"char", Value::character(U'é'), "\"é\""},
        {"function alone", fn("f"), "\"Fn(f)\""},
        {"escapes", str("a\"\\\n\x1f/é"), R"("a\"\\\n\u001f/é")"},
        {"host object", named_host(), "\"Object\""},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(js_value_to_json_text(c.value), c.text) << c.name;
        // The direct text writer and the route through a json::Value must agree on each row, so a
        // change to one needs the same change in the other.
        EXPECT_EQ(json::write_compact(js_value_to_json(c.value)), c.text) << c.name;
    }
}

TEST(ScriptValueConvert, PlainText) {
    struct Case {
        char const* name;
        Value value;
        char const* text;
    };
    // Floats are written out in full without an exponent, so 1e-7 gives 0.0000001, and a whole
    // float loses its fraction, unlike in the JSON form. Infinity is "inf" here but "Infinity" in
    // stored variables. Strings come out bare at the top level and quoted inside an array.
    Case const cases[] = {
        {"float one hundred", flt(100), "100"},
        {"2.5", flt(2.5), "2.5"},
        {"1e21", flt(1e21), "1000000000000000000000"},
        {"1e-7", flt(1e-7), "0.0000001"},
        {"negative zero", flt(-0.0), "-0"},
        {"NaN", flt(kNaN), "NaN"},
        {"infinity", flt(kInf), "inf"},
        {"minus infinity", flt(-kInf), "-inf"},
        {"integer", num(-12), "-12"},
        {"undefined", undef(), ""},
        {"null", null(), "null"},
        {"bool", boolean(false), "false"},
        {"string in a cell", cell(str("x")), "x"},
        {"host object", named_host(), "thing!"},
        {"array by engine display", arr({num(1), str("a")}), "[1, \"a\"]"},
        {"char by engine display", Value::character(U'ß'), "ß"},
    };
    for (auto const& c : cases) EXPECT_EQ(to_plain_string(c.value), c.text) << c.name;
}

TEST(ScriptValueConvert, Truthiness) {
    struct Case {
        char const* name;
        Value value;
        bool truthy;
    };
    // The falsy values come first, then the truthy ones. A cell counts as its content, so a cell
    // holding 0 is falsy, while "0", a single blank and empty containers are truthy.
    Case const cases[] = {
        {"null", null(), false},
        {"NaN", flt(kNaN), false},
        {"negative zero", flt(-0.0), false},
        {"empty text", str(""), false},
        {"undefined", undef(), false},
        {"integer zero", num(0), false},
        {"false", boolean(false), false},
        {"cell of zero", cell(num(0)), false},
        {"one space", str(" "), true},
        {"text 0", str("0"), true},
        {"empty array", arr(), true},
        {"empty map", obj(), true},
        {"char", Value::character('x'), true},
        {"function", fn("f"), true},
        {"promise", domain::script::event_loop::promise_value(1), true},
    };
    for (auto const& c : cases) EXPECT_EQ(is_js_truthy(c.value), c.truthy) << c.name;
}

TEST(ScriptValueConvert, DeepEqual) {
    auto host = named_host();
    Value same = arr({num(1)});
    struct Case {
        char const* name;
        Value a, b;
        bool equal;
    };
    // These rules differ from those of js_deep_equals: here 0 equals -0, hidden keys are compared,
    // and two nulls, or a host object and itself, are unequal. Code that swaps one function for
    // the other changes results.
    Case const cases[] = {
        {"integer and float", num(1), flt(1.0), true},
        {"NaN and NaN", flt(kNaN), flt(kNaN), true},
        {"zero and negative zero", flt(0.0), flt(-0.0), true},
        {"maps in another order", obj({{"a", num(1)}, {"b", num(2)}}), obj({{"b", num(2)}, {"a", num(1)}}),
         true},
        {"nested arrays built apart", arr({num(1), arr({num(2)})}), arr({num(1), arr({num(2)})}), true},
        {"hidden keys take part", obj({{"__js_x", num(1)}}), obj({{"__js_x", num(2)}}), false},
        {"through a cell", cell(arr({str("a")})), arr({str("a")}), true},
        {"two nulls", null(), null(), false},
        {"host object with itself", host, host, false},
        {"undefined and undefined", undef(), undef(), true},
        {"undefined and null", undef(), null(), false},
        {"1 and text 1", num(1), str("1"), false},
        {"array and map", arr(), obj(), false},
        {"one array with itself", same, same, true},
        {"different lengths", arr({num(1)}), arr({num(1), num(2)}), false},
        {"missing key", obj({{"a", num(1)}}), obj({{"b", num(1)}}), false},
        {"chars never equal", Value::character('a'), Value::character('a'), false},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(js_deep_equal(c.a, c.b), c.equal) << c.name;
        // Swapping the operands checks that the comparison is symmetric, which matters where just
        // one side is a cell.
        EXPECT_EQ(js_deep_equal(c.b, c.a), c.equal) << c.name << " (swapped)";
    }
}

TEST(ScriptValueConvert, VariableTextFromValues) {
    struct Case {
        char const* name;
        Value value;
        VarValue stored;
    };
    // A stored variable is a text plus a kind, and both are compared. The float 3.0 is stored as
    // "3", so the text no longer tells it from an integer. Null is kept as Json but undefined as
    // empty Plain text, which keeps the two apart.
    Case const cases[] = {
        {"infinity", flt(kInf), {"Infinity", VarValueKind::Number}},
        {"minus infinity", flt(-kInf), {"-Infinity", VarValueKind::Number}},
        {"NaN", flt(kNaN), {"NaN", VarValueKind::Number}},
        {"float three", flt(3.0), {"3", VarValueKind::Number}},
        {"float 2.5", flt(2.5), {"2.5", VarValueKind::Number}},
        {"integer", num(-7), {"-7", VarValueKind::Number}},
        {"undefined", undef(), {"", VarValueKind::Plain}},
        {"null", null(), {"null", VarValueKind::Json}},
        {"map", obj({{"a", num(1)}}), {R"({"a":1})", VarValueKind::Json}},
        {"array", arr({str("x")}), {R"(["x"])", VarValueKind::Json}},
        {"bool", boolean(true), {"true", VarValueKind::Boolean}},
        {"string", str("hi"), {"hi", VarValueKind::Plain}},
        {"shared number", cell(num(4)), {"4", VarValueKind::Number}},
    };
    for (auto const& c : cases) EXPECT_EQ(var_value_from_js(c.value), c.stored) << c.name;
}

TEST(ScriptValueConvert, VariableTextToValues) {
    struct Case {
        char const* text;
        VarValueKind kind;
        bool js_null;
        Value expected;
    };
    // Blanks around a number, boolean or JSON text are ignored. Text that does not fit its kind
    // comes back unchanged as a string: "False" has the wrong case, and "[1] x" has something
    // after the array. 9223372036854775808 is one above INT64_MAX and turns into a float, while
    // -9223372036854775808 is INT64_MIN and still fits an integer.
    Case const cases[] = {
        {" 42 ", VarValueKind::Number, true, num(42)},
        {"4.2e1", VarValueKind::Number, true, flt(42.0)},
        {"abc", VarValueKind::Number, true, str("abc")},
        {"9223372036854775808", VarValueKind::Number, true, flt(9223372036854775808.0)},
        {"-9223372036854775808", VarValueKind::Number, true, num(INT64_MIN)},
        {"+7", VarValueKind::Number, true, num(7)},
        {"Infinity", VarValueKind::Number, true, flt(kInf)},
        {"-Infinity", VarValueKind::Number, true, flt(-kInf)},
        {" true", VarValueKind::Boolean, true, boolean(true)},
        {"False", VarValueKind::Boolean, true, str("False")},
        {"True", VarValueKind::Boolean, true, str("True")},
        {"{\"a\": [1]} ", VarValueKind::Json, true, obj({{"a", arr({num(1)})}})},
        {"{oops", VarValueKind::Json, true, str("{oops")},
        {"[1] x", VarValueKind::Json, true, str("[1] x")},
        {"plain", VarValueKind::Plain, true, str("plain")},
    };
    for (auto const& c : cases) {
        Value v = var_value_to_js(c.text, c.kind, c.js_null);
        // The kind needs its own check because js_deep_equal treats 1 and 1.0 as equal; without
        // it, "4.2e1" could come back as the integer 42 unnoticed.
        EXPECT_EQ(v.kind(), c.expected.kind()) << c.text;
        EXPECT_TRUE(js_deep_equal(v, c.expected)) << c.text << " gave " << rhai::debug_text(v);
    }
    Value nan = var_value_to_js("NaN", VarValueKind::Number, true);
    EXPECT_TRUE(std::isnan(nan.as_float()));
    // Null cannot be a row of the table, since js_deep_equal calls two nulls unequal. The last
    // argument picks what stored null becomes: JS null when true, unit when false.
    EXPECT_TRUE(is_js_null(var_value_to_js("null", VarValueKind::Json, true)));
    EXPECT_TRUE(var_value_to_js("null", VarValueKind::Json, false).is_unit());
}

TEST(ScriptValueConvert, MapPushValueCollectsRepeatedKeys) {
    rhai::Map m;
    m.set("first", num(0));
    map_push_value(m, "a", num(1));
    map_push_value(m, "a", num(2));
    map_push_value(m, "a", num(3));
    // Three pushes under one key end as a single array in push order, while "first" stays a bare 0
    // and keeps its place.
    EXPECT_EQ(rhai::display_text(Value::map(m)), R"(#{"first": 0, "a": [1, 2, 3]})");

    // An array already there grows, and copies of it elsewhere stay as they were.
    Value kept = arr({num(0)});
    rhai::Map n;
    n.set("k", kept);
    map_push_value(n, "k", num(1));
    EXPECT_EQ(rhai::display_text(*n.find("k")), "[0, 1]");
    EXPECT_EQ(rhai::display_text(kept), "[0]");

    // An array inside a shared cell grows in the cell.
    Value shared = cell(arr({str("x")}));
    rhai::Map s;
    s.set("c", shared);
    map_push_value(s, "c", str("y"));
    // Reads the outer handle, not the map entry, so a push that put a fresh array into the map
    // would fail here.
    EXPECT_EQ(rhai::display_text(shared), R"(["x", "y"])");
}

}  // namespace
