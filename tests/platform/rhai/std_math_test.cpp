// The number functions scripts get: checked integer helpers, max/min,
// conversions, parsing with its error texts, radix text and float math.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

#include "platform/rhai/run_helper.h"
#include "platform/rhai/std_math_parse.h"

namespace rhai = platform::rhai;
namespace mt = platform::rhai::math_text;

namespace {

// The lowest 64-bit integer has no positive counterpart, so abs reports an overflow for it and
// does not wrap. to_int drops the fraction toward zero, turning -2.9 into -2, and gives the code
// point of a character, 65 for 'A'.
TEST(RhaiStdMath, IntegerFunctions) {
    // Radix text shows a negative number as its 64 bits in two's complement, so -1 is sixteen f
    // digits in hex. The last two rows check that an integer is not silently turned into a float:
    // sqrt(4) has to be reported as a missing function.
    rhai_test::run_table({
        {"abs", "[abs(-5), abs(5), abs(0), (-7).abs()]", "[5, 5, 0, 7]"},
        {"abs overflow", "abs(-9223372036854775807 - 1)",
         "ERR: Negation overflow: --9223372036854775808 (line 1, position 1)"},
        {"sign", "[sign(-9), sign(0), sign(12)]", "[-1, 0, 1]"},
        {"is_zero", "[is_zero(0), (3).is_zero, is_zero(-1)]", "[true, false, false]"},
        {"is_odd and is_even",
         "[(3).is_odd, (-3).is_odd(), (4).is_odd, (0).is_even, (-2).is_even(), is_even(7)]",
         "[true, true, false, true, true, false]"},
        {"to_int", "[(5).to_int(), 'A'.to_int(), '日'.to_int(), (-2.9).to_int()]", "[5, 65, 26085, -2]"},
        {"to_float", "[(5).to_float(), (2.5).to_float()]", "[5.0, 2.5]"},
        {"to_hex", "[(255).to_hex(), (0).to_hex(), (-1).to_hex(), 0x1234abcd.to_hex()]",
         R"(["ff", "0", "ffffffffffffffff", "1234abcd"])"},
        {"to_octal", "[(8).to_octal(), 0x1234abcd.to_octal(), (-1).to_octal()]",
         R"(["10", "2215125715", "1777777777777777777777"])"},
        {"to_binary", "[(5).to_binary(), 0x1234abcd.to_binary(), (-9223372036854775807 - 1).to_binary()]",
         R"(["101", "10010001101001010101111001101", "1000000000000000000000000000000000000000000000000000000000000000"])"},
        {"math functions take floats only", "sqrt(4)",
         "ERR: Function not found: sqrt (i64) (line 1, position 1)"},
        {"rounding takes floats only", "(4).floor()",
         "ERR: Function not found: floor (i64) (line 1, position 5)"},
    });
}

// A mix of integer and float gives a float even when the integer wins, so max(3, 2.5) is 3.0.
// Strings compare by their text and not by length, which puts "b" above "abc".
TEST(RhaiStdMath, MaxAndMin) {
    // The row on ties uses 0.0 and -0.0, which compare equal but display differently, so the
    // result reveals which argument was returned. max(a, b) gives 0.0 and min(b, a) gives -0.0,
    // the first one each time.
    rhai_test::run_table({
        {"ints", "[max(1, 2), min(1, 2), max(-3, -4), min(-3, -4)]", "[2, 1, -3, -4]"},
        {"floats", "[max(1.5, 2.5), min(1.5, 2.5)]", "[2.5, 1.5]"},
        {"int and float give float", "[max(1, 2.5), max(3, 2.5), min(2.5, 1), min(1, 2.5)]",
         "[2.5, 3.0, 1.0, 1.0]"},
        {"strings", R"([max("apple", "banana"), min("apple", "banana"), max("b", "abc")])",
         R"(["banana", "apple", "b"])"},
        {"chars", "[max('a', 'z'), min('a', 'z'), max('日', 'a')]", "[z, a, 日]"},
        {"ties give the first", "let a = 0.0; let b = -0.0; [max(a, b), min(b, a)]", "[0.0, -0.0]"},
        {"method style", "(3).max(9)", "9"},
        {"mixed kinds not found", R"(max(1, "a"))",
         "ERR: Function not found: max (i64, &str | ImmutableString | String) (line 1, position 1)"},
    });
}

// White space around the number is ignored, including Unicode spaces, but an error quotes the text
// as it was given, spaces and all. A radix from 2 to 36 is the valid span, checked by its
// neighbours 1 and 37. In base 36, "zz" is 35 * 36 + 35 = 1295.
TEST(RhaiStdMath, ParseInt) {
    // The lowest value must parse even though its digits without the sign exceed the positive
    // maximum, so the sign has to be taken into account before the range check. One step beyond
    // either end gives its own message, too large or too small. A prefix such as 0x is refused
    // even in base 16, because x is not a digit there.
    rhai_test::run_table({
        {"decimal", R"([parse_int("42"), parse_int("-17"), parse_int("+8"), parse_int("007")])",
         "[42, -17, 8, 7]"},
        {"trims white space", "parse_int(\" \\t 42\\n\")", "42"},
        {"trims unicode white space", "parse_int(\"\\u00a042\\u2003\")", "42"},
        {"radix", R"([parse_int("ff", 16), parse_int("FF", 16), parse_int("-101", 2), parse_int("zz", 36)])",
         "[255, 255, -5, 1295]"},
        {"limits of i64",
         R"([parse_int("9223372036854775807"), parse_int("-9223372036854775808"), parse_int("-8000000000000000", 16)])",
         "[9223372036854775807, -9223372036854775808, -9223372036854775808]"},
        {"invalid digit", R"(parse_int("12a"))",
         "ERR: Error parsing integer number '12a': invalid digit found in string (line 1, position 1)"},
        {"digit beyond radix", R"(parse_int("19", 8))",
         "ERR: Error parsing integer number '19': invalid digit found in string (line 1, position 1)"},
        {"empty", R"(parse_int(""))",
         "ERR: Error parsing integer number '': cannot parse integer from empty string (line 1, position 1)"},
        {"white space only keeps the original text", R"(parse_int("  "))",
         "ERR: Error parsing integer number '  ': cannot parse integer from empty string (line 1, position "
         "1)"},
        {"sign only", R"(parse_int("-"))",
         "ERR: Error parsing integer number '-': invalid digit found in string (line 1, position 1)"},
        {"two signs", R"(parse_int("+-1"))",
         "ERR: Error parsing integer number '+-1': invalid digit found in string (line 1, position 1)"},
        {"inner space", R"(parse_int("1 2"))",
         "ERR: Error parsing integer number '1 2': invalid digit found in string (line 1, position 1)"},
        {"too large", R"(parse_int("9223372036854775808"))",
         "ERR: Error parsing integer number '9223372036854775808': number too large to fit in target type "
         "(line 1, "
         "position 1)"},
        {"too small", R"(parse_int("-9223372036854775809"))",
         "ERR: Error parsing integer number '-9223372036854775809': number too small to fit in target type "
         "(line 1, "
         "position 1)"},
        {"no radix prefix", R"(parse_int("0x10", 16))",
         "ERR: Error parsing integer number '0x10': invalid digit found in string (line 1, position 1)"},
        {"radix too small", R"(parse_int("1", 1))", "ERR: Invalid radix: '1' (line 1, position 1)"},
        {"radix too large", R"(parse_int("1", 37))", "ERR: Invalid radix: '37' (line 1, position 1)"},
        {"errors are arithmetic errors", R"(let r = (); try { parse_int("x") } catch (e) { r = e.error } r)",
         R"("ErrorArithmetic")"},
    });
}

// A number beyond the range of a float is not an error: 1e400 becomes infinity and 1e-400 becomes
// 0.0. This differs from parse_int, which rejects what does not fit. Just malformed or empty text
// fails.
TEST(RhaiStdMath, ParseFloat) {
    rhai_test::run_table({
        {"decimal", R"([parse_float("1.5"), parse_float("-0.25"), parse_float("+3"), parse_float("42")])",
         "[1.5, -0.25, 3.0, 42.0]"},
        {"forms",
         R"([parse_float("1."), parse_float(".5"), parse_float("1e3"), parse_float("2.5E-3"), parse_float("1.e2")])",
         "[1.0, 0.5, 1000.0, 0.0025, 100.0]"},
        {"trims", "parse_float(\"\\n 2.5 \")", "2.5"},
        {"infinity and nan",
         R"([parse_float("inf"), parse_float("-Infinity"), parse_float("NaN"), parse_float("+INF")])",
         "[inf, -inf, NaN, inf]"},
        {"out of range", R"([parse_float("1e400"), parse_float("-1e400"), parse_float("1e-400")])",
         "[inf, -inf, 0.0]"},
        {"integer too large for i64", R"(parse_float("99999999999999999999"))", "1e20"},
        {"invalid", R"(parse_float("1.5x"))",
         "ERR: Error parsing floating-point number '1.5x': invalid float literal (line 1, position 1)"},
        {"empty", R"(parse_float(""))",
         "ERR: Error parsing floating-point number '': cannot parse float from empty string (line 1, "
         "position 1)"},
    });
    // These cases call the parser directly, so the exact value and its sign can be compared
    // without going through display text.
    struct Good {
        char const* text;
        double value;
    };
    // The texts press on the exponent and on the smallest values. Leading zeros in an exponent
    // must not count as size, an exponent too long for a 64-bit integer must still end in
    // infinity, and a tiny fraction times 1e31 must come out as exactly 1. The smallest positive
    // double is about 5e-324, and 2e-324 is less than half of it, so it rounds to zero.
    for (Good g :
         {Good{"1e0000000000000000000000001", 10.0}, Good{"5e-324", 5e-324}, Good{"2e-324", 0.0},
          Good{"0.0000000000000000000000000000001e31", 1.0}, Good{"1e99999999999999999999", INFINITY},
          Good{"-0", -0.0}, Good{"\u00a01.5\u3000", 1.5}}) {
        auto r = mt::parse_float(g.text);
        // ASSERT_TRUE leaves the test on failure, so the value is not read from a failed result.
        ASSERT_TRUE(r) << g.text;
        EXPECT_EQ(*r, g.value) << g.text;
        // Zero and minus zero compare equal, so the check above cannot tell them apart. Without
        // this one, "-0" could lose its sign unnoticed.
        EXPECT_EQ(std::signbit(*r), std::signbit(g.value)) << g.text;
    }
    // Some of these would pass a parser that stops early or accepts C notation: "in" is a cut
    // "inf", "nana" has one letter after "nan", and "0x1p3" is a hexadecimal float.
    for (char const* bad :
         {".", "e5", "1e", "1e+", "-", "+", "0x10", "1_000", "1 2", "in", "nana", "--1", "1..2", "0x1p3"}) {
        auto r = mt::parse_float(bad);
        ASSERT_FALSE(r) << bad;
        // The empty string is not in this list because it has a message of its own, checked in the
        // table above.
        EXPECT_EQ(r.error(), "invalid float literal") << bad;
    }
}

// sign returns an integer and gives 0 for both zeros, but NaN has no sign to report and is an
// error. Halves round away from zero, so -2.5 becomes -3.0 and 2.5 becomes 3.0. floor goes down
// and ceiling goes up, which for -2.1 and -2.9 means -3.0 and -2.0.
TEST(RhaiStdMath, FloatFunctions) {
    // The int property cuts off the fraction but stays a float, -2.0 for -2.7, unlike to_int.
    // fraction keeps the sign, giving -0.75 for -2.75. to_int has to refuse 1e19, since a signed
    // 64-bit integer ends near 9.22e18. Display switches to an exponent for large values such as
    // 1e15, while 1e-5 is still written out as 0.00001.
    rhai_test::run_table({
        {"abs and sign", "[abs(-2.5), sign(-2.5), sign(0.0), sign(-0.0), sign(1e-300)]",
         "[2.5, -1, 0, 0, 1]"},
        {"sign of NaN", "sign(parse_float(\"nan\"))", "ERR: Sign of NaN is undefined (line 1, position 1)"},
        {"is_zero", "[(0.0).is_zero, is_zero(-0.0), (0.1).is_zero()]", "[true, true, false]"},
        {"trigonometry",
         "[sin(0.0), cos(0.0), tan(0.0), atan(1.0, 1.0) == PI() / 4.0, asin(1.0) == PI() / 2.0]",
         "[0.0, 1.0, 0.0, true, true]"},
        {"hyperbolic", "[sinh(0.0), cosh(0.0), tanh(0.0), asinh(0.0), acosh(1.0), atanh(0.0)]",
         "[0.0, 1.0, 0.0, 0.0, 0.0, 0.0]"},
        {"acos and atan", "[acos(1.0), atan(0.0)]", "[0.0, 0.0]"},
        {"hypot", "hypot(3.0, 4.0)", "5.0"},
        {"roots and logs", "[sqrt(16.0), exp(0.0), ln(E()), log(1000.0), log(8.0, 2.0)]",
         "[4.0, 1.0, 1.0, 3.0, 3.0]"},
        {"sqrt of negative", "sqrt(-1.0).is_nan", "true"},
        {"rounding gives floats",
         "[(2.7).floor, (2.1).ceiling, (-2.5).round, (2.5).round(), (-2.7).int, (2.75).fraction]",
         "[2.0, 3.0, -3.0, 3.0, -2.0, 0.75]"},
        {"negative rounding", "[(-2.1).floor(), (-2.9).ceiling(), (-2.75).fraction()]",
         "[-3.0, -2.0, -0.75]"},
        {"float tests",
         "let n = parse_float(\"nan\"); let i = 1.0 / 0.0; [n.is_nan, (1.0).is_nan(), i.is_infinite, "
         "(1.0).is_infinite, i.is_finite, (1.0).is_finite()]",
         "[true, false, true, false, false, true]"},
        {"degrees and radians", "[(180.0).to_radians() == PI(), PI().to_degrees(), (0.0).to_degrees()]",
         "[true, 180.0, 0.0]"},
        {"constants", "[PI(), E()]", "[3.141592653589793, 2.718281828459045]"},
        {"display form", "`${sqrt(2.0)} ${(1e15).floor()}`", R"("1.4142135623730951 1e15")"},
        {"display of results",
         R"([parse_float("1e-5").to_string(), (0.1 + 0.2).to_string(), (2.0).sqrt().floor().to_string(), to_string(E() * 1e13)])",
         R"(["0.00001", "0.30000000000000004", "1.0", "2.718281828459045e13"])"},
        {"to_int overflow", "(1e19).to_int()", "ERR: Integer overflow: to_int(1e19) (line 1, position 8)"},
    });
}

TEST(RhaiStdMath, RadixTextDirectly) {
    // Each case pairs a value and a radix with the digits expected, without a prefix or padding.
    struct R {
        int64_t v;
        unsigned radix;
        char const* text;
    };
    // A negative value is read as unsigned: -2 is 2^64 - 2, fifteen f digits and an e. In octal,
    // 64 bits make 21 groups of three with one bit left over, so -8 starts with 1 and has 22
    // digits. Zero must give "0" and not an empty text.
    for (R r : {R{0, 2, "0"}, R{10, 16, "a"}, R{-2, 16, "fffffffffffffffe"},
                R{INT64_MAX, 16, "7fffffffffffffff"}, R{-8, 8, "1777777777777777777770"}}) {
        // The value is added to the message because a failure inside the loop would not show which
        // case it came from.
        EXPECT_EQ(mt::to_radix(r.v, r.radix), r.text) << r.v;
    }
}

}  // namespace
