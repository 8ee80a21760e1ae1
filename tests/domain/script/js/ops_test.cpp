/*
 * Checks how script values turn into text and numbers, and which type names they report. The
 * conversion tests are tables of named rows, each pairing a value with its expected result, and
 * the name is printed when a row fails. host and regexp build the values that need more than one
 * call to set up. Text and number conversion are linked: an array becomes a number by way of its
 * joined text, so a change to the first table's array rows can also move results in the second.
 * The last test covers the printing of plain doubles.
 */
#include "domain/script/js/ops.h"

#include <gtest/gtest.h>

#include "domain/script/event_loop/event_loop.h"

#include "domain/script/js/number_format.h"
#include "domain/script/js/support.h"

namespace {

using namespace js_test;
using namespace domain::script::js;

Value host(bool callable) {
    // The lambda captures callable by reference, so it has to run before host returns.
    return make_host([&](TestHost& h) {
        h.callable = callable;
        h.display = "[host]";
    });
}

Value regexp(std::optional<char const*> source, std::optional<char const*> flags) {
    rhai::Map m;
    m.set("__js_type", str("RegExp"));
    // An option that is not given leaves its key out of the map altogether, which lets the tables
    // tell a missing source or flags from an empty one.
    if (source) m.set("source", str(*source));
    if (flags) m.set("flags", str(*flags));
    return Value::map(std::move(m));
}

TEST(ScriptValueConversion, StringOfValues) {
    struct Case {
        char const* name;
        Value value;
        char const* text;
    };
    // Null and undefined have words of their own but become empty text inside an array, so [1,
    // null, undefined, "a"] is "1,,,a". Nested arrays are joined by the same comma and lose their
    // grouping. Integers are printed through a double: 9007199254740993 has no exact double and
    // prints as 9007199254740992. An error map shows neither its type nor its message, while a
    // regexp map is recognised by its __js_type. A shared cell is read as the value inside it.
    Case const cases[] = {
        {"undefined", undef(), "undefined"},
        {"null", null(), "null"},
        {"integer beyond 2^53", num(9007199254740993), "9007199254740992"},
        {"float", flt(0.1 + 0.2), "0.30000000000000004"},
        {"char", Value::character(U'é'), "é"},
        {"array with holes", arr({num(1), null(), undef(), str("a")}), "1,,,a"},
        {"nested array", arr({arr({num(1), num(2)}), num(3)}), "1,2,3"},
        {"blob", Value::blob({0, 7, 255}), "0,7,255"},
        {"regexp", regexp("a+", "g"), "/a+/g"},
        {"regexp without flags", regexp("a+", std::nullopt), "/a+/"},
        {"regexp without source", regexp(std::nullopt, "i"), "//i"},
        {"plain object", obj({{"a", num(1)}}), "[object Object]"},
        {"error object", obj({{"__js_type", str("Error")}, {"message", str("m")}}), "[object Object]"},
        {"named function", fn("f"), "function f() { [native code] }"},
        {"anonymous function", fn("anon$12"), "function anon$12() { [native code] }"},
        {"host object", host(false), "[host]"},
        {"shared cell", cell(arr({boolean(true)})), "true"},
        {"timestamp", Value::timestamp(1), "<timestamp>"},
    };
    for (auto const& c : cases) EXPECT_EQ(to_js_string(c.value), c.text) << c.name;
}

TEST(ScriptValueConversion, NumberOfValues) {
    struct Case {
        char const* name;
        Value value;
        double number;
    };
    // Blanks around a text are ignored and a text with nothing else is 0. After the 0x prefix the
    // rest is read as a signed 64-bit number: 0x8000000000000000 is one past the largest and gives
    // NaN, while 0x-8000000000000000 just fits. The sign belongs after the prefix, so "-0x1" is
    // NaN. Arrays go through their text: ["7"] is "7" and so 7, [1, 2] is "1,2" and so NaN, and
    // [null] is "" and so 0.
    Case const cases[] = {
        {"blanks around", str("  12  "), 12},
        {"empty", str(""), 0},
        {"blanks", str("   "), 0},
        {"hex", str("0x1F"), 31},
        {"hex without digits", str("0x"), kNaN},
        {"hex with sign after prefix", str("0x-1"), -1},
        {"sign before hex", str("-0x1"), kNaN},
        {"hex bad digit", str("0x1g"), kNaN},
        {"hex overflow", str("0x8000000000000000"), kNaN},
        {"hex smallest", str("0x-8000000000000000"), -9223372036854775808.0},
        {"exponent", str("1e3"), 1000},
        {"leading point", str(".5"), 0.5},
        {"inf", str("inf"), kInf},
        {"Infinity", str("-Infinity"), -kInf},
        {"nan word", str("NaN"), kNaN},
        {"unit suffix", str("12px"), kNaN},
        {"empty array", arr(), 0},
        {"one text", arr({str("7")}), 7},
        {"one nested", arr({arr({num(7)})}), 7},
        {"two elements", arr({num(1), num(2)}), kNaN},
        {"array of null", arr({null()}), 0},
        {"array of undefined", arr({undef()}), 0},
        {"nested null", arr({arr({null()})}), 0},
        {"char", Value::character('5'), kNaN},
        {"integer beyond 2^53", num(9007199254740993), 9007199254740992.0},
        {"undefined", undef(), kNaN},
        {"null", null(), 0},
        {"true", boolean(true), 1},
        {"map", obj(), kNaN},
        {"shared", cell(str("3")), 3},
    };
    // same_number lets the rows that expect NaN pass, which == could not.
    for (auto const& c : cases) EXPECT_TRUE(same_number(to_js_number(c.value), c.number)) << c.name;
}

TEST(ScriptValueConversion, TypeofAndTypeLabels) {
    // These maps differ in their marker keys: the first two carry __js_proto and report "function"
    // as their type, while the one with __js_class reports "object".
    Value class_object = obj({{"__js_name", str("A")}, {"__js_proto", obj()}});
    Value created = obj({{"__js_proto", obj()}, {"x", num(1)}});
    Value instance = obj({{"__js_class", arr({str("A")})}, {"x", num(1)}});
    struct Case {
        char const* name;
        Value value;
        char const* type_of_text;
        char const* primitive;
        char const* label;
    };
    // type_of and primitive_type_of disagree just in the first two rows, where the markers count
    // for the former and not for the latter. The label is finer than both: null, arrays, promises
    // and error maps get names of their own, and a blob is labelled as an array. A custom type
    // with a qualified name is labelled by its last part, so the long crypto_js name gives
    // WordArray, but Assertion is reported as a plain Object.
    Case const cases[] = {
        {"class object", class_object, "function", "object", "Object"},
        {"Object.create result", created, "function", "object", "Object"},
        {"instance", instance, "object", "object", "Object"},
        {"null", null(), "object", "object", "JsNull"},
        {"undefined", undef(), "undefined", "undefined", "undefined"},
        {"callable host", host(true), "function", "function", "function"},
        {"plain host", host(false), "object", "object", "Object"},
        {"blob", Value::blob({1}), "object", "object", "Array"},
        {"array in a cell", cell(arr()), "object", "object", "Array"},
        {"error map", obj({{"__js_type", str("Error")}}), "object", "object", "Error"},
        {"char", Value::character('a'), "string", "string", "string"},
        {"float", flt(1.5), "number", "number", "number"},
        {"function", fn("f"), "function", "function", "function"},
        {"promise", domain::script::event_loop::promise_value(1), "object", "object", "Promise"},
        {"assertion", Value::custom("Assertion", std::make_shared<int>(1)), "object", "object", "Object"},
        {"other custom",
         Value::custom("velmor::domain::script::crypto_js::WordArray", std::make_shared<int>(1)), "object",
         "object", "WordArray"},
        {"timestamp", Value::timestamp(0), "object", "object", "timestamp"},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(type_of(c.value), c.type_of_text) << c.name;
        EXPECT_EQ(primitive_type_of(c.value), c.primitive) << c.name;
        EXPECT_EQ(type_label(c.value), c.label) << c.name;
    }
}

TEST(ScriptValueConversion, KindTests) {
    EXPECT_TRUE(is_js_number(cell(num(1))));
    // NaN counts as a number here, because the test is about the kind of the value and not about
    // what it holds.
    EXPECT_TRUE(is_js_number(flt(kNaN)));
    EXPECT_FALSE(is_js_number(str("1")));
    EXPECT_EQ(dynamic_string_clone(cell(str("x"))), "x");
    // No conversion takes place: a char gives nothing, even though type_of calls it a string, and
    // so does a number. A string inside a shared cell is still found.
    EXPECT_EQ(dynamic_string_clone(Value::character('x')), std::nullopt);
    EXPECT_EQ(dynamic_string_clone(num(1)), std::nullopt);
}

TEST(ScriptValueNumberText, AsJavaScriptPrintsNumbers) {
    struct Case {
        double value;
        char const* text;
    };
    // The rows sit on both sides of the points where the notation changes: 1e20 is written out in
    // full and 1e21 takes an exponent, 0.000001 is written out and 0.0000001 becomes 1e-7.
    // Negative zero loses its sign. Digits are the fewest that read back as the same double, which
    // is why 0.1 + 0.2 shows seventeen of them and 5e-324 just one.
    Case const cases[] = {
        {0.0, "0"},
        {-0.0, "0"},
        {1, "1"},
        {-1.5, "-1.5"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1e21, "1e+21"},
        {123456789012345680000.0, "123456789012345680000"},
        {1e20, "100000000000000000000"},
        {0.000001, "0.000001"},
        {0.0000001, "1e-7"},
        {1.5e-7, "1.5e-7"},
        {1.2e-10, "1.2e-10"},
        {9007199254740993.0, "9007199254740992"},
        {5e-324, "5e-324"},
        {1.7976931348623157e308, "1.7976931348623157e+308"},
        {-1e21, "-1e+21"},
        {123.456, "123.456"},
        {kNaN, "NaN"},
        {kInf, "Infinity"},
        {-kInf, "-Infinity"},
    };
    for (auto const& c : cases) EXPECT_EQ(js_number_to_string(c.value), c.text) << c.text;
}

}  // namespace
