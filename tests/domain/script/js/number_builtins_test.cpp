/*
 * Runs tables of arguments through the number and math built-ins and compares the kind of a result
 * as well as its value. The division and math tests pass results through typed, so an integer 2
 * and a float 2.0 give different texts and cannot be mistaken for each other. Static functions are
 * compared by their debug text, while parsed integers and constants are compared as doubles.
 * Unknown names are part of the tables too, since the built-ins answer them with a value instead
 * of failing.
 */
#include "domain/script/js/number_builtins.h"

#include <gtest/gtest.h>

#include "domain/script/js/support.h"

namespace {

using namespace js_test;
using namespace domain::script::js;

// "i:<n>" for an integer result, "f:<n>" for a float.
std::string typed(Value const& v) {
    if (v.kind() == rhai::Kind::Int) return "i:" + std::to_string(v.as_int());
    if (v.kind() == rhai::Kind::Float) {
        double d = v.as_float();
        // NaN and the infinities get fixed words here, so the tables do not depend on how
        // display_text spells them.
        if (std::isnan(d)) return "f:NaN";
        if (std::isinf(d)) return d > 0 ? "f:inf" : "f:-inf";
        return "f:" + rhai::display_text(v);
    }
    // A result of another kind falls through to its debug text, which matches no "i:" or "f:" row
    // and shows up readably in the failure.
    return rhai::debug_text(v);
}

TEST(ScriptValueNumbers, DivisionAndRemainder) {
    struct Case {
        Value a, b;
        char const* div;
        char const* mod;
    };
    // A whole quotient of integers is an integer, any other a float: 6 / 3 gives 2, 7 / 2 gives
    // 3.5. INT64_MIN / -1 is 2^63, one more than int64 can hold, so it becomes a float while its
    // remainder is still integer 0. The remainder takes the sign of the dividend: -7 % 3 is -1. A
    // text operand makes the result a float even when it is whole, so "8" / 2 is 4.0.
    Case const cases[] = {
        {num(6), num(3), "i:2", "i:0"},
        {num(7), num(2), "f:3.5", "i:1"},
        {num(1), num(0), "f:inf", "f:NaN"},
        {num(-1), num(0), "f:-inf", "f:NaN"},
        {num(0), num(0), "f:NaN", "f:NaN"},
        {num(INT64_MIN), num(-1), "f:9.223372036854776e18", "i:0"},
        {num(-7), num(3), "f:-2.3333333333333335", "i:-1"},
        {num(7), num(-1), "i:-7", "i:0"},
        {flt(5.5), num(2), "f:2.75", "f:1.5"},
        {str("8"), num(2), "f:4.0", "f:0.0"},
        {cell(num(9)), num(3), "i:3", "i:0"},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(typed(js_div(c.a, c.b)), c.div) << rhai::debug_text(c.a) << " / " << rhai::debug_text(c.b);
        EXPECT_EQ(typed(js_mod(c.a, c.b)), c.mod) << rhai::debug_text(c.a) << " % " << rhai::debug_text(c.b);
    }
}

TEST(ScriptValueNumbers, ParseIntAndStatics) {
    struct Case {
        Value text, radix;
        double number;
    };
    // Blanks, a sign and a 0x prefix are accepted in that order, so "  -0x1A" is -26. A radix must
    // lie in 2 to 36, hence NaN for 1 and 37. Parsing stops at the first character that is no
    // digit, which leaves 12 of "12px". A number is turned into text first: 15 in radix 16 is 1 *
    // 16 + 5 = 21.
    Case const cases[] = {
        {str("  -0x1A"), undef(), -26}, {str("08"), undef(), 8},
        {str("z"), num(36), 35},        {str("1"), num(1), kNaN},
        {str("1"), num(37), kNaN},      {str("12px"), undef(), 12},
        {str(""), undef(), kNaN},       {str(std::string(50, '9')), undef(), kInf},
        {num(15), num(16), 21},
    };
    // Some expected results are NaN, which is unequal to itself under ==, so the comparison goes
    // through same_number.
    for (auto const& c : cases)
        EXPECT_TRUE(same_number(js_parse_int(c.text, c.radix), c.number)) << rhai::debug_text(c.text);

    struct Static {
        char const* name;
        std::vector<Value> args;
        char const* result;
    };
    // The is... functions do not convert their argument: "5" is no integer and "abc" is not NaN.
    // 9007199254740992 is 2^53, one past the largest safe integer. A parsed number comes back as a
    // float, hence "255.0", and an unknown name gives the unit value "()".
    Static const statics[] = {
        {"isInteger", {flt(5.0)}, "true"},
        {"isInteger", {str("5")}, "false"},
        {"isInteger", {flt(kInf)}, "false"},
        {"isSafeInteger", {flt(9007199254740992.0)}, "false"},
        {"isSafeInteger", {num(9007199254740991)}, "true"},
        {"isNaN", {flt(kNaN)}, "true"},
        {"isNaN", {str("abc")}, "false"},
        {"isNaN", {}, "false"},
        {"isFinite", {num(1)}, "true"},
        {"isFinite", {str("1")}, "false"},
        {"parseInt", {str("ff"), num(16)}, "255.0"},
        {"parseInt", {}, "NaN"},
        {"parseFloat", {str(" 3.5abc")}, "3.5"},
        {"isEven", {num(2)}, "()"},
    };
    for (auto const& s : statics)
        EXPECT_EQ(rhai::debug_text(js_number_static(s.name, s.args)), s.result) << s.name;

    EXPECT_EQ(js_number_constant("MIN_VALUE"), 5e-324);
    EXPECT_EQ(js_number_constant("EPSILON"), 0x1p-52);
    EXPECT_EQ(js_number_constant("MAX_SAFE_INTEGER"), 9007199254740991.0);
    EXPECT_EQ(js_number_constant("NEGATIVE_INFINITY"), -kInf);
    // An unknown constant gives NaN, whereas an unknown static function above gives unit.
    EXPECT_TRUE(std::isnan(js_number_constant("nope")));
    EXPECT_EQ(js_math_constant("PI"), 3.141592653589793);
    EXPECT_EQ(js_math_constant("SQRT1_2"), 0.7071067811865476);
    EXPECT_TRUE(std::isnan(js_math_constant("TAU")));
    // An undefined argument does not give NaN here, although to_js_number, tested in ops_test.cpp,
    // gives NaN for it.
    EXPECT_TRUE(std::isnan(js_number(undef())) == false);
    EXPECT_EQ(js_number(str(" 12 ")), 12);
}

TEST(ScriptValueNumbers, Math) {
    struct Case {
        char const* name;
        std::vector<Value> args;
        char const* result;
    };
    // Whole results come back as integers, so sqrt(4) is i:2 and sqrt(2) stays a float;
    // 9007199254740994, beyond 2^53, stays a float although whole. With no arguments max and min
    // give the infinity that any number would replace. Halves round upwards: 2.5 to 3, -2.5 to -2.
    // imul keeps the low 32 bits as a signed number: 0x7FFFFFFF * 2 is 4294967294, which reads as
    // -2.
    Case const cases[] = {
        {"floor", {flt(2.7)}, "i:2"},
        {"sqrt", {num(2)}, "f:1.4142135623730951"},
        {"sqrt", {num(4)}, "i:2"},
        {"max", {}, "f:-inf"},
        {"min", {}, "f:inf"},
        {"max", {num(1), flt(kNaN)}, "f:NaN"},
        {"max", {num(1), num(5), num(3)}, "i:5"},
        {"min", {str("2"), num(5)}, "i:2"},
        {"round", {flt(-0.4)}, "i:0"},
        {"round", {flt(2.5)}, "i:3"},
        {"round", {flt(-2.5)}, "i:-2"},
        {"clz32", {num(1)}, "i:31"},
        {"clz32", {num(-5)}, "i:32"},
        {"imul", {num(3), num(4)}, "i:12"},
        {"imul", {num(0x7FFFFFFF), num(2)}, "i:-2"},
        {"imul", {flt(kNaN), num(2)}, "i:0"},
        {"pow", {num(2), num(10)}, "i:1024"},
        {"pow", {num(1), flt(kNaN)}, "i:1"},
        {"sign", {flt(-3)}, "i:-1"},
        {"sign", {flt(kNaN)}, "f:NaN"},
        {"hypot", {num(3), num(4)}, "i:5"},
        {"hypot", {}, "i:0"},
        {"atan2", {num(1), num(0)}, "f:1.5707963267948966"},
        {"acosh", {flt(0.5)}, "f:NaN"},
        {"fround", {flt(5.5)}, "f:5.5"},
        {"fround", {flt(0.1)}, "f:0.10000000149011612"},
        {"abs", {flt(-9007199254740994.0)}, "f:9.007199254740994e15"},
        {"trunc", {flt(-1.9)}, "i:-1"},
        {"cbrt", {num(-1)}, "i:-1"},
        {"nope", {num(1)}, "f:NaN"},
        {"abs", {}, "f:NaN"},
    };
    for (auto const& c : cases) EXPECT_EQ(typed(js_math(c.name, c.args)), c.result) << c.name;
    // A random result has no fixed value, so repeated draws check the range, with 0 allowed and 1
    // excluded. The kind is asserted first because as_float is read right after it, and a draw
    // must be a float whatever its value.
    for (int i = 0; i < 50; ++i) {
        Value r = js_math("random", {});
        ASSERT_EQ(r.kind(), rhai::Kind::Float);
        EXPECT_GE(r.as_float(), 0);
        EXPECT_LT(r.as_float(), 1);
    }
}

}  // namespace
