/*
 * Exercises the pull reader call by call: the values it hands out, the exact error messages, and
 * the line and column at which reading stopped. The first two tests go through a small record
 * walker that asks for the kind of a value, reads it and passes an error up to its caller. The
 * others drive a reader directly, in the order begin, next, read, end, since each call carries on
 * from where the one before it left off.
 */
#include "platform/json/reader.h"

#include <gtest/gtest.h>

#include <string>

namespace platform::json {
namespace {

// A small typed walk of {"name": <string>, "size": <integer>} the way a
// record reader would do it, skipping unknown keys.
struct Record {
    std::string name;
    // Stays 0 when the text has no "size" member, as the walk does not insist on either member.
    std::uint64_t size = 0;
};

// Repeated keys are not refused here: with two "size" members the later value overwrites the
// earlier one.
Result<Record> read_record(Reader& r) {
    Record rec;
    std::string scratch;
    // The kind is checked before the object is opened, so that the message can name what was
    // expected: for the text 5 it is "integer `5`, expected struct Record".
    if (TRY(r.peek()) != Peek::Object) return unexpected(r.invalid_type("struct Record"));
    TRY(r.begin_object());
    while (TRY(r.next_member())) {
        // The key gets a string of its own, because scratch is handed to read_key again for the
        // next member.
        std::string key(TRY(r.read_key(scratch)));
        if (key == "name") {
            if (TRY(r.peek()) != Peek::String) return unexpected(r.invalid_type("a string"));
            rec.name = TRY(r.read_string());
        } else if (key == "size") {
            auto n = TRY(r.read_number());
            // The kind must be checked before n.u is read, as only an unsigned integer is held
            // there.
            if (n.kind != Kind::UInt) return unexpected(r.error("invalid value"));
            rec.size = n.u;
        } else {
            // The value must be consumed even though it is not wanted, or next_member would meet
            // it instead of a comma or the closing brace.
            TRY(r.skip_value());
        }
    }
    TRY(r.end_object());
    TRY(r.finish());
    return rec;
}

// The reader lives only for this call, while the record owns its strings, so the result does not
// depend on the text afterwards.
Result<Record> read_record_text(std::string_view text) {
    Reader r(text);
    return read_record(r);
}

TEST(JsonReader, TypedWalkSkipsUnknownValues) {
    auto rec = read_record_text(
        R"({"x": {"deep": [1, {"a": null}, "s\"\u0041"]}, "name": "n", "y": -1.5e3, "size": 7})");
    ASSERT_TRUE(rec) << rec.error().message;
    EXPECT_EQ(rec->name, "n");
    EXPECT_EQ(rec->size, 7u);
}

// Wrong scalars are read to their end first: in {"name": 1.5} the number fills columns 10 to 12
// and 12 is reported. Arrays and objects are reported before their bracket is consumed, hence
// column 9 for a bracket at column 10. A misspelt word is reported at the byte that breaks it, the
// brace at column 13 after tru.
TEST(JsonReader, WrongKindsAreDescribedWhereReadingStopped) {
    struct Case {
        char const* name;
        char const* text;
        char const* message;
    };
    Case const cases[] = {
        {"integer for text", R"({"name": 7})",
         "invalid type: integer `7`, expected a string at line 1 column 10"},
        {"float for text", R"({"name": 1.5})",
         "invalid type: floating point `1.5`, expected a string at line 1 column 12"},
        {"null for text", R"({"name": null})", "invalid type: null, expected a string at line 1 column 13"},
        {"bool for text", R"({"name": true})",
         "invalid type: boolean `true`, expected a string at line 1 column 13"},
        {"array for text", R"({"name": [1]})",
         "invalid type: sequence, expected a string at line 1 column 9"},
        {"object for text", R"({"name": {}})", "invalid type: map, expected a string at line 1 column 9"},
        {"text for record", R"("abc")",
         "invalid type: string \"abc\", expected struct Record at line 1 column 5"},
        {"integer for record", "5", "invalid type: integer `5`, expected struct Record at line 1 column 1"},
        {"malformed wrong value", R"({"name": tru})", "expected ident at line 1 column 13"},
    };
    for (auto const& c : cases) {
        auto r = read_record_text(c.text);
        ASSERT_FALSE(r) << c.name;
        EXPECT_EQ(r.error().message, c.message) << c.name;
    }
}

TEST(JsonReader, KeyErrorsStandBeforeTheColon) {
    // A record reader rejecting a key reports the position just past it.
    Reader r(R"({"tabs": 1, "tabs": 2})");
    std::string scratch;
    ASSERT_TRUE(r.begin_object());
    ASSERT_TRUE(*r.next_member());
    ASSERT_EQ(*r.read_key(scratch), "tabs");
    ASSERT_TRUE(r.skip_value());
    ASSERT_TRUE(*r.next_member());
    ASSERT_EQ(*r.read_key(scratch), "tabs");
    // The second key's closing quote is byte 18 of the line and its colon byte 19.
    EXPECT_EQ(r.error("duplicate field `tabs`").message, "duplicate field `tabs` at line 1 column 18");
}

TEST(JsonReader, EndArrayReportsExtraValues) {
    struct Case {
        char const* text;
        Options options;
        char const* message;  // nullptr: fine
    };
    Case const cases[] = {
        {"[1]", strict_options, nullptr},
        {"[1, 2]", strict_options, "trailing characters at line 1 column 5"},
        {"[1,]", strict_options, "trailing comma at line 1 column 4"},
        {"[1,]", lenient_options, nullptr},
        {"[1", strict_options, "EOF while parsing a list at line 1 column 2"},
    };
    for (auto const& c : cases) {
        Reader r(c.text, c.options);
        ASSERT_TRUE(r.begin_array());
        ASSERT_TRUE(*r.next_element());
        ASSERT_TRUE(r.read_number());
        // Called without asking next_element first, so whatever follows the 1 is still unread and
        // end_array itself must tell a second value from a trailing comma.
        auto end = r.end_array();
        if (!c.message) {
            EXPECT_TRUE(end) << c.text;
            EXPECT_TRUE(r.finish()) << c.text;
        } else {
            ASSERT_FALSE(end) << c.text;
            EXPECT_EQ(end.error().message, c.message) << c.text;
        }
    }
}

// An unexpected byte is reported at its own column, the end of the text at the column of the last
// byte. 1e999 passes because skipping checks how a number is spelled, not whether a double can
// hold it.
TEST(JsonReader, SkipValueErrors) {
    struct Case {
        char const* text;
        Options options;
        char const* message;  // nullptr: skips fine
    };
    Case const cases[] = {
        {R"({"a": [1, {"b": "c"}], "d": 1e999})", strict_options, nullptr},
        {R"([1, /* c */ 2,])", lenient_options, nullptr},
        {R"({"a": 1,})", lenient_options, nullptr},
        {R"([1,])", strict_options, "expected value at line 1 column 4"},
        {R"({"a": 1,})", strict_options, "key must be a string at line 1 column 9"},
        {R"([1 2])", strict_options, "expected `,` or `]` at line 1 column 4"},
        {R"({"a" 1})", strict_options, "expected `:` at line 1 column 6"},
        {R"({"a": 1 "b"})", strict_options, "expected `,` or `}` at line 1 column 9"},
        {R"(["a)", strict_options, "EOF while parsing a string at line 1 column 3"},
        {R"([)", strict_options, "EOF while parsing a list at line 1 column 1"},
        {R"({)", strict_options, "EOF while parsing an object at line 1 column 1"},
        {R"("\q")", strict_options, "invalid escape at line 1 column 3"},
        {R"(01)", strict_options, "invalid number at line 1 column 2"},
        {R"(-)", strict_options, "invalid number at line 1 column 1"},
        {R"(1.)", strict_options, "invalid number at line 1 column 2"},
        {R"(x)", strict_options, "expected value at line 1 column 1"},
    };
    for (auto const& c : cases) {
        Reader r(c.text, c.options);
        auto skipped = r.skip_value();
        if (!c.message) {
            EXPECT_TRUE(skipped) << c.text << ": " << skipped.error().message;
            EXPECT_TRUE(r.finish()) << c.text;
        } else {
            ASSERT_FALSE(skipped) << c.text;
            EXPECT_EQ(skipped.error().message, c.message) << c.text;
        }
    }
    // Skipping is iterative: deep nesting costs no stack.
    std::string deep(100000, '[');
    deep += std::string(100000, ']');
    Reader r(deep);
    EXPECT_TRUE(r.skip_value());
}

TEST(JsonReader, PositionsCountBytesOnTheLine) {
    Reader r("[\n  \"é\",\n  true\n]");
    ASSERT_TRUE(r.begin_array());
    ASSERT_TRUE(*r.next_element());
    ASSERT_TRUE(r.read_string());
    // Two spaces, a quote, two bytes of é and a quote make 6; counting characters would give 5.
    EXPECT_EQ(r.position(), (Position{2, 6}));
    ASSERT_TRUE(*r.next_element());
    ASSERT_TRUE(r.read_bool());
    EXPECT_EQ(r.position(), (Position{3, 6}));
    EXPECT_EQ(r.error("x").message, "x at line 3 column 6");
}

TEST(JsonReader, StringViewsPointIntoTextOrScratch) {
    std::string text = R"(["plain", "esc\naped"])";
    Reader r(text);
    std::string scratch;
    ASSERT_TRUE(r.begin_array());
    ASSERT_TRUE(*r.next_element());
    auto plain = *r.read_string(scratch);
    EXPECT_EQ(plain, "plain");
    // A string without escapes is a view into the text itself, so it holds only as long as the
    // text does.
    EXPECT_TRUE(plain.data() >= text.data() && plain.data() < text.data() + text.size());
    ASSERT_TRUE(*r.next_element());
    EXPECT_EQ(*r.read_string(scratch), "esc\naped");
}

}  // namespace
}  // namespace platform::json
