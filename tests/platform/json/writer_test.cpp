/*
 * Checks the text the JSON writer produces and, in several tests, reads it back with parse() to
 * show that the text stands for the same value. Whole values go through write_compact and
 * write_pretty, while strings and numbers are also tested through the append functions, which add
 * to a string the caller owns. The last tests cover describe() and Value equality, on which the
 * round-trip checks depend.
 */
#include "platform/json/writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/json/parse.h"

namespace platform::json {
namespace {

// Holds a nested object, a mixed array and both empty containers, so that one value exercises each
// layout rule. The keys are set in alphabetical order, so the expected texts do not show whether
// the writer keeps insertion order or sorts.
Value sample() {
    Object inner;
    inner.set("k", Value(false));
    Object o;
    o.set("a", Value(1));
    o.set("b", Value(Array{Value(-2), Value(2.5), Value()}));
    o.set("c", Value(Object{}));
    o.set("d", Value(Array{}));
    o.set("e", Value(std::move(inner)));
    o.set("s", Value("x/y"));
    return Value(std::move(o));
}

TEST(JsonWriter, PrettyAndCompactLayout) {
    EXPECT_EQ(write_compact(sample()),
              R"({"a":1,"b":[-2,2.5,null],"c":{},"d":[],"e":{"k":false},"s":"x/y"})");
    // Each level indents by two spaces, empty containers stay on one line as {} and [], and no
    // newline follows the last brace.
    EXPECT_EQ(write_pretty(sample()),
              "{\n"
              "  \"a\": 1,\n"
              "  \"b\": [\n"
              "    -2,\n"
              "    2.5,\n"
              "    null\n"
              "  ],\n"
              "  \"c\": {},\n"
              "  \"d\": [],\n"
              "  \"e\": {\n"
              "    \"k\": false\n"
              "  },\n"
              "  \"s\": \"x/y\"\n"
              "}");
    EXPECT_EQ(write_pretty(Value(Array{})), "[]");
    EXPECT_EQ(write_pretty(Value("t")), "\"t\"");
}

TEST(JsonWriter, MinimalEscaping) {
    struct Case {
        char const* name;
        std::string text;
        char const* written;
    };
    // The raw literals hold the backslashes exactly as they must appear in the output. The text
    // with other controls is given its length, 4, because it begins with a NUL and would otherwise
    // be taken as empty.
    Case const cases[] = {
        {"solidus stays", "a/b", R"("a/b")"},
        {"non-ASCII stays", "é€😀", "\"é€😀\""},
        {"tab", "a\tb", R"("a\tb")"},
        {"unit separator", "\x1f", R"("\u001f")"},
        {"short escapes", "\"\\\b\f\n\r", R"("\"\\\b\f\n\r")"},
        {"other controls in lower-case hex", std::string("\0\x01\x0b\x1a", 4),
         R"("\u0000\u0001\u000b\u001a")"},
        {"delete stays", "\x7f", "\"\x7f\""},
        {"empty", "", R"("")"},
    };
    for (auto const& c : cases) {
        std::string out;
        append_escaped(out, c.text);
        EXPECT_EQ(out, c.written) << c.name;
        // Comparing text alone would not show that an escape means the right byte, so each result
        // is also parsed and compared with the input.
        auto back = parse(out);
        ASSERT_TRUE(back) << c.name;
        EXPECT_EQ(*back, Value(c.text)) << c.name;
    }
}

// Strings are scanned and copied in blocks: a byte that needs escaping must
// be found at every offset, in long and short texts, with non-ASCII around it.
TEST(JsonWriter, EscapesAtEveryOffset) {
    struct Special {
        char byte;
        char const* written;
    };
    Special const specials[] = {{'"', "\\\""}, {'\\', "\\\\"}, {'\n', "\\n"}, {'\x01', "\\u0001"}};
    for (auto const& sp : specials) {
        // The lengths lie just below, at and just above 16, and 40 leaves 8 bytes after two runs
        // of 16, so both full blocks and short tails of that size are met.
        for (std::size_t length : {1u, 15u, 16u, 17u, 40u}) {
            for (std::size_t at = 0; at < length; ++at) {
                std::string text(length, 'a');
                // Bytes 0xc3 and 0xa9 together are "é" in UTF-8. At length 16 the last 0xc3, at
                // offset 15, has no partner, so the test also expects incomplete sequences to pass
                // through writer and reader unchanged.
                for (std::size_t k = 0; k < length; k += 5) text[k] = '\xc3';
                for (std::size_t k = 1; k < length; k += 5) text[k] = '\xa9';
                // Written after the non-ASCII bytes so that it replaces whatever stood there. With
                // at = 1 it splits the first pair and leaves 0xc3 alone in front of it.
                text[at] = sp.byte;
                std::string out;
                append_escaped(out, text);
                // When the byte is the last one, at + 1 equals the length and substr gives an
                // empty string; only a position beyond the length would throw.
                std::string expected = "\"" + text.substr(0, at) + sp.written + text.substr(at + 1) + "\"";
                ASSERT_EQ(out, expected) << length << " " << at;
                EXPECT_EQ(write_pretty(Value(text)), expected);
                // The text is stored twice so that the second copy starts at another offset in the
                // document, and it is read correctly only if the first one ended at the right
                // quote.
                auto back = parse(write_compact(Value(Array{Value(text), Value(text)})));
                ASSERT_TRUE(back) << back.error().message;
                EXPECT_EQ(back->as_array()[1], Value(text));
            }
        }
    }
}

TEST(JsonWriter, DoubleForms) {
    struct Case {
        double value;
        char const* text;
    };
    // Finite values take few digits but must read back exactly. Whole numbers keep ".0" in plain
    // form, which 1e15 still has, while 1e16 and 1e-6 switch to an exponent. The literal
    // 9007199254740993.0 is 2^53 + 1, which a double cannot hold, so it is already ...992 before
    // the writer sees it.
    Case const cases[] = {
        {320.0, "320.0"},
        {1.0, "1.0"},
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {1.5, "1.5"},
        {-2.5, "-2.5"},
        {0.1, "0.1"},
        {1.0 / 3, "0.3333333333333333"},
        {123456.789, "123456.789"},
        {1e15, "1000000000000000.0"},
        {1e16, "1e16"},
        {1.2345e20, "1.2345e20"},
        {1e20, "1e20"},
        {9007199254740993.0, "9007199254740992.0"},
        {0.0001, "0.0001"},
        {0.00001, "0.00001"},
        {1e-6, "1e-6"},
        {1.5e-7, "1.5e-7"},
        {5e-324, "5e-324"},
        {1.7976931348623157e308, "1.7976931348623157e308"},
        {std::numeric_limits<double>::infinity(), "null"},
        {-std::numeric_limits<double>::infinity(), "null"},
        {std::nan(""), "null"},
    };
    for (auto const& c : cases) {
        std::string out;
        append_double(out, c.value);
        EXPECT_EQ(out, c.text) << c.value;
        // Infinities and NaN are written as null, which holds no number to compare.
        if (std::isfinite(c.value)) {
            auto back = parse(out);
            ASSERT_TRUE(back) << out;
            // Since -0.0 == 0.0, this comparison cannot see a lost sign; the text check above
            // does.
            EXPECT_EQ(back->as_float(), c.value) << out;
        }
    }
}

TEST(JsonWriter, FloatForms) {
    struct Case {
        float value;
        char const* text;
    };
    // Digits are chosen for float precision: 0.1f gives "0.1", not the longer digits of the same
    // value widened to double. The switch to an exponent also differs from append_double: 1e13f
    // has one already, and 1e-6f does not yet.
    Case const cases[] = {
        {280.0f, "280.0"},
        {0.1f, "0.1"},
        {1.5f, "1.5"},
        {16777216.0f, "16777216.0"},
        {1e12f, "1000000000000.0"},
        {1e13f, "1e13"},
        {3.4028235e38f, "3.4028235e38"},
        {1e-6f, "0.000001"},
        {1e-7f, "1e-7"},
        {std::numeric_limits<float>::infinity(), "null"},
        {std::nanf(""), "null"},
    };
    for (auto const& c : cases) {
        std::string out;
        append_float(out, c.value);
        EXPECT_EQ(out, c.text) << c.value;
    }
}

TEST(JsonWriter, Integers) {
    std::string out;
    // All three numbers go into one string, which shows that the calls append and do not replace.
    // INT64_MIN matters because its magnitude does not fit in int64_t, so plain negation would
    // overflow.
    append_uint(out, UINT64_MAX);
    out += ' ';
    append_int(out, INT64_MIN);
    out += ' ';
    append_int(out, 0);
    EXPECT_EQ(out, "18446744073709551615 -9223372036854775808 0");
}

TEST(JsonWriter, RoundTripsThroughBothForms) {
    // The integer 18446744073709551616 is UINT64_MAX + 1, beyond both 64-bit integer types.
    // Escapes in these raw literals are left for the parser to decode.
    char const* docs[] = {
        R"({"a":[1,-1,1.5,1e300,-0.0,18446744073709551616,"é\u0001\"",{}],"b":{"c":[[]],"d":null,"e":true}})",
        R"([0.1,0.2,0.30000000000000004,5e-324,123456789012345678,-9223372036854775808])",
        R"("\ud83d\ude00 tab\t /")",
    };
    for (auto const* d : docs) {
        auto v = parse(d);
        ASSERT_TRUE(v) << d;
        auto compact = write_compact(*v);
        auto pretty = write_pretty(*v);
        EXPECT_EQ(*parse(compact), *v) << compact;
        EXPECT_EQ(*parse(pretty), *v) << pretty;
        // Stricter than the comparisons above: Value equality ignores the order of object keys,
        // while equal text requires the same order and number forms.
        EXPECT_EQ(write_compact(*parse(compact)), compact);
    }
}

TEST(JsonValue, Describe) {
    struct Case {
        Value value;
        char const* text;
    };
    Case const cases[] = {
        {Value(), "null"},
        {Value(true), "boolean `true`"},
        {Value(false), "boolean `false`"},
        {Value(5), "integer `5`"},
        {Value(-7), "integer `-7`"},
        {Value(1.5), "floating point `1.5`"},
        {Value(2.0), "floating point `2.0`"},
        {Value("abc"), "string \"abc\""},
        {Value("a\"b\\c\nd\x01"), "string \"a\\\"b\\\\c\\nd\\u{1}\""},
        {Value("é"), "string \"é\""},
        {Value(Array{}), "sequence"},
        {Value(Object{}), "map"},
    };
    for (auto const& c : cases) EXPECT_EQ(describe(c.value), c.text);
}

TEST(JsonValue, ObjectEqualityIgnoresOrder) {
    EXPECT_EQ(*parse(R"({"a":1,"b":2})"), *parse(R"({"b":2,"a":1})"));
    EXPECT_NE(*parse(R"({"a":1,"b":2})"), *parse(R"({"a":1,"b":3})"));
    EXPECT_NE(*parse(R"({"a":1})"), *parse(R"({"a":1,"b":2})"));
    // An integer and a floating point value differ even when the numbers are equal, so dropping
    // ".0" from 1.0 would break a round trip.
    EXPECT_NE(Value(1), Value(1.0));
    EXPECT_EQ(Value(1), Value(std::int64_t{1}));
}

}  // namespace
}  // namespace platform::json
