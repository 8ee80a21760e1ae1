/*
 * Feeds small JSON texts to the parser and compares the value, or the whole error message with its
 * line and column, against expected results. Texts go in through parse, parse_bytes, or a Reader
 * stepped by hand with read_value taking over for single values. Two of the tests check one route
 * against another: parsed array elements against the Reader's own number reads, and parse against
 * parse_without_fast_path. The tests share no state; ASSERT guards the places where a result is
 * about to be dereferenced or its error read, EXPECT the comparisons that can fail independently.
 */
#include "platform/json/parse.h"
#include "platform/json/writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace platform::json {
namespace {

// One rejected text. The input is a std::string, not a literal pointer, because some cases are
// built at run time, such as 129 brackets or a 1 followed by 400 zeros. The message is compared
// whole, so a change in wording or position breaks the case.
struct ErrorCase {
    char const* name;
    std::string input;
    bool lenient;
    char const* message;
};

// Gives the opening characters only; a caller wanting a balanced text appends the closers. The
// depth must not be negative, since the cast would turn it into a huge length.
std::string nested(char open, int depth) { return std::string(static_cast<std::size_t>(depth), open); }

// Each error text of the reader, with the position it reports.
TEST(JsonParse, ErrorTable) {
    ErrorCase const cases[] = {
        {"empty input", "", false, "EOF while parsing a value at line 1 column 0"},
        {"only white space", " \n ", false, "EOF while parsing a value at line 2 column 1"},
        {"byte-order mark", "\xEF\xBB\xBF{}", false, "expected value at line 1 column 1"},
        {"two values", "1 2", false, "trailing characters at line 1 column 3"},
        {"text after object", "{} x", false, "trailing characters at line 1 column 4"},
        {"comment in strict text", "[1] // c", false, "trailing characters at line 1 column 5"},
        {"leading comment in strict text", "/* */ 1", false, "expected value at line 1 column 1"},
        {"trailing comma in array", "[1,]", false, "trailing comma at line 1 column 4"},
        {"trailing comma in object", "{\"a\":1,}", false, "trailing comma at line 1 column 8"},
        {"missing comma in array", "[1 2]", false, "expected `,` or `]` at line 1 column 4"},
        {"missing comma in object", "{\"a\":1 \"b\":2}", false, "expected `,` or `}` at line 1 column 8"},
        {"missing colon", "{\"a\" 1}", false, "expected `:` at line 1 column 6"},
        {"missing colon on third line", "{\n  \"a\": 1,\n  \"b\" 2\n}", false,
         "expected `:` at line 3 column 7"},
        {"number key", "{1:2}", false, "key must be a string at line 1 column 2"},
        {"number key after comma", "{\"a\":1,2:3}", false, "key must be a string at line 1 column 8"},
        {"open array", "[", false, "EOF while parsing a list at line 1 column 1"},
        {"array after element", "[1, 2", false, "EOF while parsing a list at line 1 column 5"},
        {"array after comma", "[1,", false, "EOF while parsing a value at line 1 column 3"},
        {"open object", "{", false, "EOF while parsing an object at line 1 column 1"},
        {"object after key", "{\"a\"", false, "EOF while parsing an object at line 1 column 4"},
        {"object after colon", "{\"a\":", false, "EOF while parsing a value at line 1 column 5"},
        {"object after comma", "{\"a\":1,", false, "EOF while parsing a value at line 1 column 7"},
        {"open string", "\"abc", false, "EOF while parsing a string at line 1 column 4"},
        {"string ends in backslash", "\"ab\\", false, "EOF while parsing a string at line 1 column 4"},
        {"truncated null", "nul", false, "EOF while parsing a value at line 1 column 3"},
        {"misspelt null", "nulx", false, "expected ident at line 1 column 4"},
        {"misspelt true in array", "[tx]", false, "expected ident at line 1 column 3"},
        {"misspelt false", "fals", false, "EOF while parsing a value at line 1 column 4"},
        {"unknown word", "xyz", false, "expected value at line 1 column 1"},
        {"single quotes", "['a']", false, "expected value at line 1 column 2"},
        {"NaN literal", "NaN", false, "expected value at line 1 column 1"},
        {"leading zero", "01", false, "invalid number at line 1 column 2"},
        {"lone minus", "-", false, "EOF while parsing a value at line 1 column 1"},
        {"minus letter", "-x", false, "invalid number at line 1 column 2"},
        {"Infinity", "-Infinity", false, "invalid number at line 1 column 2"},
        {"point at end", "1.", false, "EOF while parsing a value at line 1 column 2"},
        {"point letter", "1.x", false, "invalid number at line 1 column 3"},
        {"exponent at end", "1e", false, "EOF while parsing a value at line 1 column 2"},
        {"exponent letter", "1e+x", false, "invalid number at line 1 column 4"},
        {"huge exponent", "1e400", false, "number out of range at line 1 column 5"},
        {"exponent beyond 32 bits", "[1e99999999999]", false, "number out of range at line 1 column 13"},
        {"huge integer", "1" + std::string(400, '0'), false, "number out of range at line 1 column 401"},
        {"invalid escape", "\"\\x\"", false, "invalid escape at line 1 column 3"},
        {"short hex escape", "\"\\u12\"", false, "EOF while parsing a string at line 1 column 6"},
        {"bad hex digit", "\"\\u12zz\"", false, "invalid escape at line 1 column 7"},
        {"lone trailing surrogate", "\"\\udc00\"", false,
         "lone leading surrogate in hex escape at line 1 column 7"},
        {"leading surrogate alone", "\"\\ud800\"", false, "unexpected end of hex escape at line 1 column 8"},
        {"leading surrogate, other escape", "\"\\ud800\\n\"", false,
         "unexpected end of hex escape at line 1 column 9"},
        {"leading surrogate, no pair", "\"\\ud800\\u0041\"", false,
         "lone leading surrogate in hex escape at line 1 column 13"},
        {"raw tab in string", "\"a\tb\"", false,
         "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 3"},
        {"raw newline in key", "{\"a\nb\":1}", false,
         "control character (\\u0000-\\u001F) found while parsing a string at line 2 column 0"},
        {"depth 129", nested('[', 129), false, "recursion limit exceeded at line 1 column 129"},
        {"open block comment", "/* abc", true, "EOF while parsing a block comment at line 1 column 6"},
        {"open block comment after value", "[1] /*", true,
         "EOF while parsing a block comment at line 1 column 6"},
        {"double comma", "[1,,]", true, "expected value at line 1 column 4"},
        {"comma alone", "[,]", true, "expected value at line 1 column 2"},
        {"lone slash", "1 /", true, "expected `/` or `*` after `/` at line 1 column 3"},
        {"slash for a value", "[/]", true, "expected `/` or `*` after `/` at line 1 column 3"},
        {"slash before a key", "{\n /x\"a\":1}", true, "expected `/` or `*` after `/` at line 2 column 3"},
        {"slash in strict text", "[/]", false, "expected value at line 1 column 2"},
        {"lenient still needs colon", "{\"a\" /* c */ 1}", true, "expected `:` at line 1 column 14"},
    };
    for (auto const& c : cases) {
        auto r = parse(c.input, c.lenient ? lenient_options : strict_options);
        // Must be an ASSERT: the next line reads the error, which a successful result does not
        // have. One text parsed by mistake therefore ends the whole table.
        ASSERT_FALSE(r) << c.name;
        EXPECT_EQ(r.error().message, c.message) << c.name;
    }
}

TEST(JsonParse, LenientAcceptsCommentsAndTrailingCommas) {
    // Each text has to contain at least one comment or trailing comma, because the loop also
    // requires strict parsing to refuse it. The last one shows that a line comment stops at the
    // newline: the comma on the following line still separates the two elements.
    char const* texts[] = {
        "// head\n[1, /* two */ 2,] // tail",
        "{\"a\": [1,], \"b\": {\"c\": 1,},}",
        "/* a */ /* b */ {} // c\n",
        "[1 // one\n, 2]",
    };
    for (auto const* t : texts) {
        EXPECT_TRUE(parse(t, lenient_options)) << t;
        EXPECT_FALSE(parse(t, strict_options)) << t;
    }
    // Acceptance alone would not show what was built: the comma before the bracket must not add a
    // third element.
    EXPECT_EQ(*parse("[1, /* x */ 2,]", lenient_options), Value(Array{Value(1), Value(2)}));
}

// Pins both sides of each limit: 128 levels pass and 129 fail by default, while script_options
// stops one level earlier, at 127. The reported column is that of the bracket that goes one too
// deep.
TEST(JsonParse, DepthLimits) {
    // Balanced, unlike nested alone, so that depth is the only reason such a text can be refused.
    auto doc = [](int depth) {
        return nested('[', depth) + std::string(static_cast<std::size_t>(depth), ']');
    };
    EXPECT_TRUE(parse(doc(128)));
    EXPECT_TRUE(parse(doc(128), lenient_options));
    EXPECT_EQ(parse(doc(129)).error().message, "recursion limit exceeded at line 1 column 129");
    EXPECT_TRUE(parse(doc(127), script_options));
    EXPECT_EQ(parse(doc(128), script_options).error().message,
              "recursion limit exceeded at line 1 column 128");
    // Siblings do not add up: depth is the nesting, not the count.
    std::string wide = "[";
    // Each round opens two arrays inside the outer one, so nesting never passes 3 although 601
    // arrays are opened in total. A counter that was not lowered on close would hit the limit
    // here.
    for (int i = 0; i < 300; ++i) wide += "[[]],";
    wide += "1]";
    EXPECT_TRUE(parse(wide));
    // Mixed objects and arrays count alike.
    std::string mixed;
    // 64 rounds of an object holding an array make 128 levels, exactly the limit; the extra pair
    // of brackets in the last check makes 129.
    for (int i = 0; i < 64; ++i) mixed += "{\"k\":[";
    mixed += "1";
    for (int i = 0; i < 64; ++i) mixed += "]}";
    EXPECT_TRUE(parse(mixed));
    EXPECT_FALSE(parse("[" + mixed + "]"));
}

TEST(JsonParse, NumberKinds) {
    struct Case {
        char const* text;
        Value expected;
    };
    // Whole numbers without a point or exponent stay integers while they fit: unsigned when not
    // negative, signed when negative. One step past either end, as with 18446744073709551616, they
    // become doubles. A point or an exponent gives a double even for a whole value, so 1e2 is
    // 100.0. Too small a number quietly becomes 0.0, unlike 1e400, which is an error, and a zero
    // mantissa stays zero however large its exponent.
    Case const cases[] = {
        {"0", Value(std::uint64_t{0})},
        {"42", Value(std::uint64_t{42})},
        {"-1", Value(std::int64_t{-1})},
        {"18446744073709551615", Value(UINT64_MAX)},
        {"-9223372036854775808", Value(INT64_MIN)},
        {"18446744073709551616", Value(18446744073709551616.0)},
        {"-9223372036854775809", Value(-9223372036854775809.0)},
        {"1.0", Value(1.0)},
        {"1e2", Value(100.0)},
        {"1E+2", Value(100.0)},
        {"-2.5e-3", Value(-0.0025)},
        {"0.1", Value(0.1)},
        {"1e-400", Value(0.0)},
        {"0e99999999999", Value(0.0)},
        {"1e-99999999999", Value(0.0)},
        {"123456789012345678901234567890", Value(1.2345678901234568e29)},
        {"2.2250738585072011e-308", Value(2.2250738585072011e-308)},
        {"0.30000000000000004", Value(0.30000000000000004)},
    };
    for (auto const& c : cases) {
        auto r = parse(c.text);
        ASSERT_TRUE(r) << c.text << ": " << r.error().message;
        // The kind is compared separately from the value, so that an integer read as a double is
        // reported as such.
        EXPECT_EQ(r->kind(), c.expected.kind()) << c.text;
        EXPECT_EQ(*r, c.expected) << c.text;
    }
    auto minus_zero = parse("-0");
    ASSERT_TRUE(minus_zero && minus_zero->is_float());
    // An integer cannot hold a negative zero, so this text has to yield a double. The sign bit is
    // tested because -0.0 == 0.0 is true and an equality check would miss a lost sign.
    EXPECT_TRUE(std::signbit(minus_zero->as_float()));
}

TEST(JsonParse, RepeatedKeyKeepsFirstPlaceAndLastValue) {
    // The second "a" must overwrite the value in slot 0 and not append a slot, leaving a=3 then
    // b=2.
    auto r = parse(R"({"a":1,"b":2,"a":3})");
    ASSERT_TRUE(r);
    auto const& members = r->as_object().members();
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(members[0].key, "a");
    EXPECT_EQ(members[0].value, Value(3));
    EXPECT_EQ(members[1].key, "b");
    // A last value of null takes the place of the earlier one too.
    auto nulled = parse(R"({"a":1,"b":[2],"a":null})");
    ASSERT_TRUE(nulled);
    EXPECT_EQ(nulled->as_object().members()[0].value, Value());

    // Past the size where lookups switch to an index.
    std::string big = "{";
    // Every member ends in a comma so that the two repeats can follow directly. The text then has
    // 102 members but only 100 distinct keys, and since the keys go in by number, k7 sits at
    // position 7.
    for (int i = 0; i < 100; ++i) big += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    big += "\"k7\":\"again\",\"k99\":null}";
    auto b = parse(big);
    ASSERT_TRUE(b);
    auto const& o = b->as_object();
    EXPECT_EQ(o.size(), 100u);
    EXPECT_EQ(o.members()[7].value, Value("again"));
    EXPECT_EQ(o.members()[99].value, Value());
    EXPECT_EQ(*o.find("k50"), Value(50));
    EXPECT_EQ(o.find("k100"), nullptr);
    // The copy must not share members or lookup state with its source: setting k3 changes slot 3
    // of the copy in place, while the source still finds 3. Here o refers into b, which has to
    // stay alive throughout.
    Object copy = o;
    copy.set("k3", Value(true));
    EXPECT_EQ(copy.members()[3].value, Value(true));
    EXPECT_EQ(*o.find("k3"), Value(3));
}

TEST(JsonParse, StringsAndEscapes) {
    // The raw literal passes the backslashes through to the parser undecoded. The surrogate pair
    // must join into one code point: 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600, which is the four
    // UTF-8 bytes F0 9F 98 80 expected below.
    auto r = parse(R"(["a\"b\\c\/d\b\f\n\r\t", "\u00e9\u20AC", "\ud83d\ude00", "", "plain é"])");
    ASSERT_TRUE(r) << r.error().message;
    auto const& a = r->as_array();
    EXPECT_EQ(a[0], Value("a\"b\\c/d\b\f\n\r\t"));
    EXPECT_EQ(a[1], Value("é€"));
    EXPECT_EQ(a[2], Value("\xF0\x9F\x98\x80"));
    EXPECT_EQ(a[3], Value(""));
    EXPECT_EQ(a[4], Value("plain é"));
    // Built with a length because a plain literal would end at the NUL and compare as an empty
    // string.
    EXPECT_EQ(*parse(R"("\u0000")"), Value(std::string(1, '\0')));
}

TEST(JsonParse, InvalidUtf8OnlyFailsTheByteReader) {
    struct Case {
        char const* name;
        std::string bytes;
        char const* message;
    };
    // For bad bytes inside a string the column is that of the closing quote, not of the bad byte:
    // the stray continuation is byte 3, the quote byte 4. A bad byte outside a string is simply
    // not the start of a value.
    Case const cases[] = {
        {"stray continuation", "\"a\x80\"", "invalid unicode code point at line 1 column 4"},
        {"truncated sequence", "[\"\xE2\x82\"]", "invalid unicode code point at line 1 column 5"},
        {"overlong", "{\"\xC0\xAF\":1}", "invalid unicode code point at line 1 column 5"},
        {"encoded surrogate", "\"\xED\xA0\x80\"", "invalid unicode code point at line 1 column 5"},
        {"outside strings", "\xFF", "expected value at line 1 column 1"},
    };
    for (auto const& c : cases) {
        auto r = parse_bytes(c.bytes);
        ASSERT_FALSE(r) << c.name;
        EXPECT_EQ(r.error().message, c.message) << c.name;
    }
    // The same bytes as the first case: parse does not reject invalid UTF-8, so callers with
    // unchecked bytes need parse_bytes.
    EXPECT_TRUE(parse("\"a\x80\""));
    EXPECT_EQ(*parse_bytes("\"caf\xC3\xA9 \xF0\x9F\x98\x80\""), Value("café 😀"));
}

// read_value in the middle of a typed walk: the reader carries on just past
// the value, and a malformed value reports the reader's own error.
TEST(JsonParse, ReadValueInsideAWalk) {
    // Calls must follow the order of the text: begin_object once, then next_member, read_key and a
    // value read for each member. The last member is malformed on purpose, after two good ones
    // have moved the reader along.
    Reader r(R"({"a": [1, {"b": "x\ny"}], "c": 5, "d": [1 2]})");
    std::string scratch;
    ASSERT_TRUE(r.begin_object());
    ASSERT_TRUE(*r.next_member());
    EXPECT_EQ(*r.read_key(scratch), "a");
    auto a = read_value(r);
    ASSERT_TRUE(a) << a.error().message;
    EXPECT_EQ(*a, *parse(R"([1, {"b": "x\ny"}])"));
    ASSERT_TRUE(*r.next_member());
    EXPECT_EQ(*r.read_key(scratch), "c");
    EXPECT_EQ(*read_value(r), Value(5));
    ASSERT_TRUE(*r.next_member());
    EXPECT_EQ(*r.read_key(scratch), "d");
    auto d = read_value(r);
    ASSERT_FALSE(d);
    // Column 43 is the 2 counted from the start of the whole text; counted from the start of the
    // inner array it would be 4.
    EXPECT_EQ(d.error().message, "expected `,` or `]` at line 1 column 43");
}

// Each value read through the fast path equals the same text read element
// by element through the reader's own scalar reads.
TEST(JsonParse, ValuesMatchTheReaderScalars) {
    std::string const items[] = {"0",
                                 "-0",
                                 "7",
                                 "-7",
                                 "18446744073709551615",
                                 "18446744073709551616",
                                 "-9223372036854775808",
                                 "-9223372036854775809",
                                 "12345678901234567890123",
                                 "1.5",
                                 "-2.5e-3",
                                 "1e308",
                                 "4.9e-324",
                                 "1E+2",
                                 "123456789.123456789e-5"};
    std::string doc = "[";
    for (auto const& t : items) doc += t + ",";
    // Overwrites the comma left after the last item, so the array closes without a trailing one.
    doc.back() = ']';
    auto parsed = parse(doc);
    ASSERT_TRUE(parsed) << parsed.error().message;
    ASSERT_EQ(parsed->as_array().size(), std::size(items));
    for (std::size_t k = 0; k < std::size(items); ++k) {
        // A fresh reader per item sees the number at the very end of its input, whereas in the
        // array a comma or bracket follows it.
        Reader r(items[k]);
        auto n = r.read_number();
        ASSERT_TRUE(n) << items[k];
        Value const& v = parsed->as_array()[k];
        EXPECT_EQ(v.kind(), n->kind) << items[k];
        EXPECT_EQ(v, n->to_value()) << items[k];
    }
}

// Every prefix of a valid document fails with an error, never a crash.
TEST(JsonParse, TruncatedInputFails) {
    // The outermost value is an object whose closing brace is the last byte, so no shorter prefix
    // is complete. A bare number would not do: 12 cut to 1 is still valid.
    std::string const doc = R"({"a": [1, -2.5e3, true, null], "s": "x\u00e9\n", "o": {"k": false}})";
    ASSERT_TRUE(parse(doc));
    for (std::size_t n = 0; n < doc.size(); ++n) {
        auto r = parse(doc.substr(0, n));
        ASSERT_FALSE(r) << n;
        EXPECT_NE(r.error().message.find(" at line 1 column "), std::string::npos) << r.error().message;
    }
}

}  // namespace
}  // namespace platform::json

namespace platform::json {
namespace {

// The fast path for well-formed text and the reader-driven builder must build
// the same values, members in the same order, and fail alike.
TEST(JsonParse, FastPathAgreesWithTheReader) {
    // Well-formed texts, with repeated keys, escapes and integer limits, come first; malformed
    // ones follow, to compare the error messages.
    char const* const docs[] = {
        R"({"b":1,"a":[true,false,null,-0,1e2,"x\u00e9\ud83d\ude00"],"b":{"c":[]}})",
        R"([1.5, -9223372036854775808, 18446744073709551616, "tab\tin", {"k": "v"}])",
        R"({"a":1,"a":2,"a":3})",
        "[1,]",
        "{\"a\" 1}",
        "\"\\ud800\"",
    };
    for (auto const* doc : docs) {
        SCOPED_TRACE(doc);
        auto fast = parse(doc);
        auto slow = detail::parse_without_fast_path(doc);
        // Both results must agree before going on, because the branch below looks only at fast and
        // then dereferences both or reads both errors.
        ASSERT_EQ(fast.has_value(), slow.has_value());
        if (fast)
            EXPECT_EQ(write_compact(*fast), write_compact(*slow));
        else
            EXPECT_EQ(fast.error().message, slow.error().message);
    }
}

}  // namespace
}  // namespace platform::json
