/*
 * Checks the strict, loose and deep comparisons and the chai equality built for test assertions,
 * each against its own table of value pairs. The same pairs return in several tables on purpose,
 * because the functions disagree about NaN, null, -0, characters and host objects. The strict,
 * loose and deep loops also compare each pair with its sides swapped, so an answer that depended
 * on the order would fail.
 */
#include "domain/script/js/equality.h"

#include <gtest/gtest.h>

#include "domain/script/js/support.h"
#include "domain/script/js/truthy.h"

namespace {

using namespace js_test;
using namespace domain::script::js;

Value host() {
    // Each call builds a new object, so host() twice gives two identities with the same JSON form.
    // Tests that need one object on both sides keep it in a variable.
    return make_host([](TestHost& h) { h.json = obj({{"code", num(200)}}); });
}

struct Pair {
    char const* name;
    Value a, b;
    bool equal;
};

TEST(ScriptValueEquality, Strict) {
    Value h = host();
    Value list = arr({num(1)});
    // Numbers compare by value whether integer or float, and a character equals a one-letter
    // string. Named functions are equal when the names and curried arguments match, with 1 and 1.0
    // counting as a match. The anonymous function is unequal even to one of the same name.
    Pair const cases[] = {
        {"1 and 1.0", num(1), flt(1.0), true},
        {"0 and -0", num(0), flt(-0.0), true},
        {"NaN and NaN", flt(kNaN), flt(kNaN), false},
        {"string and char", str("a"), Value::character('a'), true},
        {"undefined and null", undef(), null(), false},
        {"null and null", null(), null(), true},
        {"undefined and undefined", undef(), undef(), true},
        // One container held twice is the same object; equal contents are not.
        {"same array", list, list, true},
        {"two equal arrays", arr({num(1)}), arr({num(1)}), false},
        {"named functions", fn("f"), fn("f"), true},
        {"named functions, other curried", fn("f", {num(1)}), fn("f", {num(2)}), false},
        {"named functions, equal curried", fn("f", {num(1)}), fn("f", {flt(1)}), true},
        {"anonymous function with itself", fn("anon$1"), fn("anon$1"), false},
        {"same host object", h, h, true},
        {"two host objects", host(), host(), false},
        {"cell and content", cell(str("x")), str("x"), true},
        {"bools", boolean(true), boolean(true), true},
        {"text 1 and 1", str("1"), num(1), false},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(js_strict_equals(c.a, c.b), c.equal) << c.name;
        EXPECT_EQ(js_strict_equals(c.b, c.a), c.equal) << c.name << " (swapped)";
    }
}

TEST(ScriptValueEquality, Loose) {
    Value h = host();
    // Loose rules convert before comparing. An array becomes its joined text, so [1, 2] equals
    // "1,2"; [0] becomes "0", then 0, and so equals false. Blank text counts as 0, and a map or
    // host object counts as "[object Object]". Two containers are still compared by identity,
    // which is why two empty arrays differ. Null equals undefined but not 0. A character and its
    // text are unequal here, though the strict comparison accepts them.
    Pair const cases[] = {
        {"[] and empty text", arr(), str(""), true},
        {"[0] and false", arr({num(0)}), boolean(false), true},
        {"host object and its text", h, str("[object Object]"), true},
        {"host object and another text", h, str("x"), false},
        {"same host object", h, h, true},
        {"two host objects", host(), host(), false},
        {"host object and null", h, null(), false},
        {"text 1 and 1", str("1"), num(1), true},
        {"true and 1", boolean(true), num(1), true},
        {"[1] and 1", arr({num(1)}), num(1), true},
        {"[1, 2] and text 1,2", arr({num(1), num(2)}), str("1,2"), true},
        {"null and undefined", null(), undef(), true},
        {"null and 0", null(), num(0), false},
        {"NaN and NaN", flt(kNaN), flt(kNaN), false},
        {"two empty arrays", arr(), arr(), false},
        {"char and its text", Value::character('a'), str("a"), false},
        {"blank text and 0", str(" "), num(0), true},
        {"map and its text", obj(), str("[object Object]"), true},
        {"function and object", fn("f"), obj(), false},
        {"1 and 1.0", num(1), flt(1.0), true},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(js_loose_equals(c.a, c.b), c.equal) << c.name;
        EXPECT_EQ(js_loose_equals(c.b, c.a), c.equal) << c.name << " (swapped)";
    }
}

TEST(ScriptValueEquality, Deep) {
    // Here NaN equals itself and 0 differs from -0, the reverse of the strict rules. Most hidden
    // keys are ignored, as the pair with __js_class and __js_proto shows, but __js_type counts, so
    // a RegExp map does not equal a plain map with the same source.
    Pair const cases[] = {
        {"0 and -0", num(0), flt(-0.0), false},
        {"-0 and -0", flt(-0.0), flt(-0.0), true},
        {"NaN and NaN", flt(kNaN), flt(kNaN), true},
        {"[1, 2] built apart", arr({num(1), num(2)}), arr({num(1), num(2)}), true},
        {"[1, 2] and [1, 2.0]", arr({num(1), num(2)}), arr({num(1), flt(2.0)}), true},
        {"maps in another order", obj({{"a", num(1)}, {"b", num(2)}}), obj({{"b", num(2)}, {"a", num(1)}}),
         true},
        {"RegExp and plain map", obj({{"__js_type", str("RegExp")}, {"source", str("a")}}),
         obj({{"source", str("a")}}), false},
        {"maps differing in hidden keys only", obj({{"__js_class", arr({str("A")})}, {"x", num(1)}}),
         obj({{"__js_proto", obj()}, {"x", num(1)}}), true},
        {"array and blob", arr({num(1)}), Value::blob({1}), false},
        {"blobs", Value::blob({1, 2}), Value::blob({1, 2}), true},
        {"null and null", null(), null(), true},
        {"null and empty map", null(), obj(), false},
        {"nested difference", obj({{"a", arr({num(1), obj({{"b", str("x")}})})}}),
         obj({{"a", arr({num(1), obj({{"b", str("y")}})})}}), false},
        {"map against shared map", cell(obj({{"a", num(1)}})), obj({{"a", num(1)}}), true},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(js_deep_equals(c.a, c.b), c.equal) << c.name;
        EXPECT_EQ(js_deep_equals(c.b, c.a), c.equal) << c.name << " (swapped)";
    }
}

TEST(ScriptValueEquality, ChaiEqualAndEql) {
    Value h = host();
    struct Case {
        char const* name;
        Value a, b;
        bool deep;
        // The expected result, where deep is the flag handed to chai_values_equal: false for
        // equal, true for eql.
        bool equal;
    };
    // With eql a host object matches a plain map equal to its JSON form, yet two separate host
    // objects do not match even though their JSON forms agree. Two nulls are unequal under equal,
    // unlike in js_strict_equals.
    Case const cases[] = {
        {"[1] and [1], equal", arr({num(1)}), arr({num(1)}), false, false},
        {"[1] and [1], eql", arr({num(1)}), arr({num(1)}), true, true},
        {"NaN, equal", flt(kNaN), flt(kNaN), false, false},
        {"NaN, eql", flt(kNaN), flt(kNaN), true, true},
        {"1 and 1.0, equal", num(1), flt(1.0), false, true},
        {"host against its JSON form, eql", h, obj({{"code", num(200)}}), true, true},
        {"host against its JSON form, equal", h, obj({{"code", num(200)}}), false, false},
        {"host against a function, eql", h, fn("f"), true, false},
        {"host with itself", h, h, true, true},
        {"two hosts, eql", host(), host(), true, false},
        {"two named functions", fn("f"), fn("f"), false, true},
        {"nulls", null(), null(), false, false},
        {"strings", str("a"), str("a"), false, true},
    };
    // Compared in one order only, so the mixed host rows fix the result just for the host on the
    // left.
    for (auto const& c : cases) EXPECT_EQ(chai_values_equal(c.a, c.b, c.deep), c.equal) << c.name;
    // The check looks through a cell to the float inside, and the text "NaN" does not count as the
    // number.
    EXPECT_TRUE(is_nan_float(cell(flt(kNaN))));
    EXPECT_FALSE(is_nan_float(str("NaN")));
}

TEST(ScriptValueEquality, TruthinessOfEdgeValues) {
    EXPECT_TRUE(is_js_truthy(str("0")));
    EXPECT_TRUE(is_js_truthy(arr()));
    EXPECT_TRUE(is_js_truthy(obj()));
    EXPECT_FALSE(is_js_truthy(str("")));
    EXPECT_FALSE(is_js_truthy(flt(kNaN)));
}

}  // namespace
