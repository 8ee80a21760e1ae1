/*
 * Checks three readers that turn text into a double, each against a table of texts.
 * js_text_to_number takes the whole trimmed text or gives NaN, while parse_int_text and
 * parse_float_text read as long a valid prefix as they can and ignore the rest. The tables share
 * expect_number, because NaN results cannot be compared with ==.
 */
#include "domain/script/helpers/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace domain::script::helpers;
using platform::rhai::Value;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// EXPECT_EQ fails for NaN against NaN, so that case is tested apart. It also takes 0 and -0 as
// equal, so a zero's sign needs its own check.
void expect_number(double actual, double expected, std::string_view label) {
    if (std::isnan(expected))
        EXPECT_TRUE(std::isnan(actual)) << label << " gave " << actual;
    else
        EXPECT_EQ(actual, expected) << label;
}

TEST(ScriptNumberText, TextToNumber) {
    struct Case {
        char const* text;
        double number;
    };
    // A sign may follow the 0x prefix only as a plus, and none may precede it. Sixteen f digits
    // are 2^64 - 1, which rounds to 2^64 as a double; one more digit gives NaN. Decimal text
    // overflows to infinity and underflows to 0 instead.
    Case const cases[] = {
        {"   ", 0},
        {"", 0},
        {" 42 ", 42},
        {"\u00a042\u3000", 42},
        {"1e3", 1000},
        {".5", 0.5},
        {"5.", 5},
        {"-2.5e-3", -0.0025},
        {"0x10", 16},
        {"0X1F", 31},
        {"0b101", 5},
        {"0o17", 15},
        {"0x+1f", 31},
        {"0x-1", kNaN},
        {"0x", kNaN},
        {"0x+", kNaN},
        {"-0x10", kNaN},
        {"0xffffffffffffffff", 18446744073709551616.0},
        {"0x1ffffffffffffffff", kNaN},
        {"0b102", kNaN},
        {"Infinity", kInf},
        {"+Infinity", kInf},
        {"infinity", kInf},
        {"inf", kInf},
        {"-Infinity", -kInf},
        {"-inf", -kInf},
        {"nan", kNaN},
        {"12abc", kNaN},
        {"1_000", kNaN},
        {".", kNaN},
        {"1e", kNaN},
        {"+", kNaN},
        {"1e400", kInf},
        {"-1e400", -kInf},
        {"1e-400", 0},
        {"7", 7},
    };
    for (auto const& c : cases) expect_number(js_text_to_number(c.text), c.number, c.text);
}

TEST(ScriptNumberText, ParseInt) {
    struct Case {
        char const* text;
        Value radix;
        double number;
    };
    // Radix 16.9 is cut to 16, so "12" gives 18. Radix 0 and "abc" fall back to 10, and 1 and 37
    // lie outside 2 to 36. 2^128 - 1 is still read as a finite number; the nines exceed it and
    // give infinity.
    Case const cases[] = {
        {"  -0x1A", Value(), -26},
        {"0x1A", Value::integer(10), 0},
        {"0x1A", Value::integer(16), 26},
        {"0x", Value(), kNaN},
        {"12px", Value(), 12},
        {"ff", Value::integer(16), 255},
        {"z", Value::integer(36), 35},
        {"12", Value::integer(1), kNaN},
        {"12", Value::integer(37), kNaN},
        {"12", Value::floating(16.9), 18},
        {"12", Value::string("abc"), 12},
        {"12", Value::integer(0), 12},
        {"", Value(), kNaN},
        {"-", Value(), kNaN},
        {"abc", Value(), kNaN},
        {"999999999999999999999999999999999999999", Value(), kInf},
        {"-999999999999999999999999999999999999999", Value(), -kInf},
        {"340282366920938463463374607431768211455", Value(), 340282366920938463463374607431768211455.0},
        {"\t+7.9", Value(), 7},
    };
    for (auto const& c : cases) expect_number(parse_int_text(c.text, c.radix), c.number, c.text);
    double negative_zero = parse_int_text("-0", Value());
    EXPECT_EQ(negative_zero, 0);
    EXPECT_TRUE(std::signbit(negative_zero));
}

TEST(ScriptNumberText, ParseFloat) {
    struct Case {
        char const* text;
        double number;
    };
    // An unfinished exponent is dropped, so "1e" gives 1. Infinity must be spelled exactly, unlike
    // in js_text_to_number.
    Case const cases[] = {
        {"  3.14abc", 3.14}, {".5", 0.5},        {"-.5e2", -50},     {"1e", 1},     {"-Infinity", -kInf},
        {"Infinityx", kInf}, {"infinity", kNaN}, {"Inf", kNaN},      {"abc", kNaN}, {"", kNaN},
        {"\n 12", 12},       {"1.2.3", 1.2},     {"+0.25e+1x", 2.5}, {"١٢", kNaN},
    };
    for (auto const& c : cases) expect_number(parse_float_text(c.text), c.number, c.text);
}

}  // namespace
