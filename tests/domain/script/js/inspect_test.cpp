/*
 * Pins the texts that show values in assertion messages: inspect with a width limit,
 * inspect_for_message with its own abbreviations, and the comma-joined display_value. Widths are
 * counted in UTF-16 units, so an ellipsis costs one unit although it takes three bytes. Rows whose
 * expected text is too long to spell out hold nullptr, are skipped by the loop and are checked
 * after it by hand.
 */
#include "domain/script/js/inspect.h"

#include <gtest/gtest.h>

#include "domain/script/event_loop/event_loop.h"

#include "domain/script/chai_runtime/display_value.h"
#include "domain/script/js/support.h"
#include "domain/script/js/utf16.h"

namespace {

using namespace js_test;
using namespace domain::script::js;
using domain::script::chai_runtime::display_value;

std::string at_width(Value const& v, double width) { return inspect(v, width); }

// Both ends are included, and from above to gives an empty array.
Value numbers(int from, int to) {
    std::vector<Value> items;
    for (int i = from; i <= to; ++i) items.push_back(num(i));
    return arr(std::move(items));
}

Value cookie_host(bool pairs) {
    return make_host([&](TestHost& h) {
        // The form is set even without pairs, so the value still prints under its name, as
        // "Cookie{}".
        h.form = domain::script::postman::InspectionForm{"Cookie", {}};
        if (pairs) h.form->pairs.push_back({"name", str("a")});
    });
}

TEST(ScriptValueInspect, AtMessageWidth) {
    std::string twelve = "abcdefghijkl";
    std::string twenty = "abcdefghijklmnopqrst";
    struct Case {
        char const* name;
        Value value;
        char const* text;
    };
    // Items are listed while they and the "…(n)" count of the rest fit in 40 units. Twenty numbers
    // use the limit exactly: 2 for the opening, 31 for 1 to 10 with their commas, 5 for "…(10)"
    // and 2 for the end. Integer zero prints as "+0" to tell it from "-0".
    Case const cases[] = {
        {"short array", numbers(1, 3), "[ 1, 2, 3 ]"},
        {"twenty numbers", numbers(1, 20), "[ 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, …(10) ]"},
        {"four 12-letter strings", arr({str(twelve), str(twelve), str(twelve), str(twelve)}),
         "[ 'abcdefghijkl', 'abcdefghijkl', …(2) ]"},
        {"two 20-letter values and a third key",
         obj({{"key1", str(twenty)}, {"key2", str(twenty)}, {"key3", num(1)}}),
         "{ key1: 'abcdefghijklmnopqrst', …(2) }"},
        {"50-letter string", str(std::string(50, 'x')), nullptr},
        {"zero", num(0), "+0"},
        {"negative zero", flt(-0.0), "-0"},
        {"1.5", flt(1.5), "1.5"},
        {"NaN", flt(kNaN), "NaN"},
        {"infinity", flt(-kInf), "-Infinity"},
        {"small object", obj({{"a", num(1)}, {"b", str("x")}}), "{ a: 1, b: 'x' }"},
        {"key with a blank", obj({{"my key", num(1)}}), "{ 'my key': 1 }"},
        {"numeric key", obj({{"1", num(1)}}), "{ '1': 1 }"},
        {"key with quotes", obj({{"it's \"q\"", num(1)}}), "{ 'it\\'s \"q\"': 1 }"},
        {"empty object", obj(), "{}"},
        {"empty array", arr(), "[]"},
        {"apostrophe", str("it's"), "'it\\'s'"},
        {"tab", str("a\tb"), "'a\\tb'"},
        {"backslash", str("a\\b"), "'a\\b'"},
        {"soft hyphen", str("\u00ad"), "'\\u00ad'"},
        {"control character", str("\x01"), "'\\u0001'"},
        {"anonymous function", fn("anon$3"), "[Function]"},
        {"named function", fn("f"), "[Function f]"},
        {"undefined", undef(), "undefined"},
        {"null", null(), "null"},
        {"char", Value::character('c'), "'c'"},
        {"blob", Value::blob({1, 2}), "[ 1, 2 ]"},
        {"promise", domain::script::event_loop::promise_value(1), "Promise{…}"},
        {"error", obj({{"__js_type", str("Error")}, {"name", str("TypeError")}, {"message", str("bad")}}),
         "TypeError: bad"},
        {"error without name", obj({{"__js_type", str("Error")}, {"message", str("bad")}}), "Error: bad"},
        {"regexp", obj({{"__js_type", str("RegExp")}, {"source", str("a+")}, {"flags", str("g")}}), "/a+/g"},
        {"class instance",
         obj({{"__js_proto", obj({{"__js_name", str("Point")}})}, {"x", num(1)}, {"y", num(2)}}),
         "Point{ x: 1, y: 2 }"},
        {"empty class instance", obj({{"__js_proto", obj({{"name", str("P")}})}}), "P{}"},
        {"hidden keys", obj({{"__js_class", arr()}, {"x", num(1)}}), "{ x: 1 }"},
        {"host with pairs", cookie_host(true), "Cookie{ name: 'a' }"},
        {"host without pairs", cookie_host(false), "Cookie{}"},
        {"shared array", cell(numbers(1, 2)), "[ 1, 2 ]"},
    };
    for (auto const& c : cases) {
        if (!c.text) continue;
        EXPECT_EQ(at_width(c.value, 40), c.text) << c.name;
    }
    std::string fifty = at_width(str(std::string(50, 'x')), 40);
    // A cut string keeps its quotes, so 40 units leave 37 letters: two go to the quotes and one to
    // the ellipsis.
    EXPECT_EQ(fifty, "'" + std::string(37, 'x') + "…'");
    EXPECT_EQ(utf16_length(fifty), 40u);
    // Refers to the row with two 20-letter values by its index, so a row added above it would
    // break this check. Its text is 38 units long, and a second entry of 28 more would not fit.
    EXPECT_EQ(utf16_length(at_width(cases[3].value, 40)), 38u);
}

TEST(ScriptValueInspect, UnboundedListsEverything) {
    // An infinite width turns the limit off for lists and strings alike.
    EXPECT_EQ(at_width(numbers(1, 20), kInf),
              "[ 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20 ]");
    EXPECT_EQ(at_width(str(std::string(50, 'x')), kInf), "'" + std::string(50, 'x') + "'");
}

TEST(ScriptValueInspect, TruncationCountsUtf16Units) {
    struct Case {
        char const* text;
        double width;
        char const* expected;
    };
    // The ellipsis takes one unit of the width, so 3 leaves "ab…", and width 0 still gives "…".
    // Text that is itself one unit long is never replaced by it. The emoji is two units: width 3
    // keeps "a" plus half of the emoji, which becomes U+FFFD, while 2.5 keeps just the "a". A NaN
    // width cuts nothing.
    Case const cases[] = {
        {"abcdef", 0, "…"},   {"abcdef", 3, "ab…"},        {"abcdef", 6, "abcdef"},
        {"a", 0, "a"},        {"a\U0001F600b", 2.5, "a…"}, {"a\U0001F600b", 3, "a\uFFFD…"},
        {"abc", kNaN, "abc"},
    };
    for (auto const& c : cases) EXPECT_EQ(truncate_to_width(c.text, c.width), c.expected) << c.text;
}

TEST(ScriptValueInspect, MessageAbbreviations) {
    // Both fill the 40 units exactly.
    Value long_map = obj({{"a", num(1)}, {"b", num(2)}, {"c", str(std::string(19, 's'))}});
    Value two_keys = obj({{"a", num(1)}, {"b", str(std::string(25, 's'))}});
    struct Case {
        char const* name;
        Value value;
        char const* text;
    };
    // Reaching 40 units is already too long, which the two maps prove by sitting right on the
    // limit. A long array shrinks to its length and a long map to its first two keys, with "..."
    // only when there are more.
    Case const cases[] = {
        {"twenty numbers", numbers(1, 20), "[ Array(20) ]"},
        {"long map with three keys", long_map, "{ Object (a, b, ...) }"},
        {"long map with two keys", two_keys, "{ Object (a, b) }"},
        {"long function name", fn(std::string(45, 'f')), nullptr},
        {"short array", numbers(1, 3), "[ 1, 2, 3 ]"},
        {"long error map kept", obj({{"__js_type", str("Error")}, {"message", str(std::string(60, 'm'))}}),
         nullptr},
    };
    for (auto const& c : cases)
        if (c.text) {
            EXPECT_EQ(inspect_for_message(c.value), c.text) << c.name;
        }
    // Long functions and errors are not shortened. The function form used here has a colon, unlike
    // the "[Function f]" of inspect.
    EXPECT_EQ(inspect_for_message(fn(std::string(45, 'f'))), "[Function: " + std::string(45, 'f') + "]");
    // Index 5 is the error row, so the order of the table matters here.
    EXPECT_EQ(inspect_for_message(cases[5].value), "Error: " + std::string(60, 'm'));
}

TEST(ScriptValueInspect, ChaiDisplayValue) {
    struct Case {
        char const* name;
        Value value;
        char const* text;
    };
    // Nested arrays flatten into one comma list, and undefined inside an array is spelled out. A
    // blob gives "[object Object]" here, where inspect lists its bytes.
    Case const cases[] = {
        {"array with undefined", arr({num(1), undef()}), "1,undefined"},
        {"nested arrays", arr({arr({num(1), num(2)}), str("a")}), "1,2,a"},
        {"string", str("bare"), "bare"},
        {"char", Value::character('c'), "c"},
        {"function", fn("f"), "[object Object]"},
        {"map", obj({{"a", num(1)}}), "[object Object]"},
        {"regexp", obj({{"__js_type", str("RegExp")}, {"source", str("x")}, {"flags", str("i")}}), "/x/i"},
        {"null", null(), "null"},
        {"float", flt(0.5), "0.5"},
        {"blob", Value::blob({1}), "[object Object]"},
    };
    for (auto const& c : cases) EXPECT_EQ(display_value(c.value), c.text) << c.name;
}

}  // namespace
