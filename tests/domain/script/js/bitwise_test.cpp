/*
 * Checks the bitwise operators on script values against a table of results, calling the functions
 * directly without an engine. Operands are first turned into 32-bit integers, and the answer comes
 * back as a 64-bit one.
 */
#include "domain/script/js/bitwise.h"

#include <gtest/gtest.h>

#include <cmath>

#include "domain/script/js/support.h"

namespace {

using namespace js_test;
using namespace domain::script::js;

// Each value as Node.js gives it for the same operands.
TEST(ScriptValueBitwise, OperandsBecome32BitIntegersAsInJavaScript) {
    struct Case {
        char const* op;
        Value a, b;
        std::int64_t expected;
    };
    // Fractions are cut towards zero, and NaN, infinity and non-numeric text become 0. Larger
    // numbers wrap modulo 2^32: 4294967301 is 2^32 + 5 and gives 5, while 2^31 turns into the
    // lowest negative value. The `>>>` operator reads the bits as unsigned, so -16 shifted by 28
    // leaves the top four bits, 15.
    Case const cases[] = {
        {"&", num(5), num(3), 1},
        {"|", num(5), num(3), 7},
        {"^", num(5), num(3), 6},
        {"<<", num(1), num(3), 8},
        {">>", num(-16), num(2), -4},
        {">>>", num(-16), num(28), 15},
        {"|", flt(15.9), num(0), 15},
        {"|", flt(-15.9), num(0), -15},
        {"&", str("12"), num(10), 8},
        {"|", flt(NAN), num(0), 0},
        {"|", flt(INFINITY), num(0), 0},
        {"|", str("abc"), num(0), 0},
        {"|", flt(4294967301.0), num(0), 5},
        {"|", flt(2147483648.0), num(0), -2147483648},
        {"|", flt(1e21), num(0), -559939584},
        {"|", flt(-1e21), num(0), 559939584},
        {"<<", num(1), num(31), -2147483648},
        // The count is taken modulo 32.
        {"<<", num(1), num(32), 1},
        {"<<", num(1), num(33), 2},
        {"<<", num(1), num(-1), -2147483648},
        {">>>", num(-1), num(0), 4294967295},
    };
    for (auto const& c : cases) {
        auto v = js_bitwise(c.op, c.a, c.b);
        ASSERT_TRUE(v) << c.op;
        ASSERT_EQ(v->kind(), rhai::Kind::Int) << c.op;
        EXPECT_EQ(v->as_int(), c.expected)
            << rhai::debug_text(c.a) << " " << c.op << " " << rhai::debug_text(c.b);
    }
    // An operator that is not bitwise gives no result at all, so callers have to check before
    // reading the value.
    EXPECT_FALSE(js_bitwise("&&", num(1), num(1)));
    // The complement of n is -n - 1 after the same conversion: 2.7 becomes 2 and gives -3.
    for (auto [a, expected] : {std::pair{num(5), -6}, {num(-1), 0}, {str("7"), -8}, {flt(2.7), -3}})
        EXPECT_EQ(js_bit_not(a).as_int(), expected) << rhai::debug_text(a);
}

}  // namespace
