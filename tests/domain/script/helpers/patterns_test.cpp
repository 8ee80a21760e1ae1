/*
 * Checks the pattern and error helpers that scripts rely on: time format checks, regex building,
 * random text, float parsing, error values and JSONP unwrapping. Most tests walk a table of inputs
 * and expected results, and the failing row's text is printed with the failure. The two regex
 * builders fail differently, one with an empty result and the other by ending the process.
 */
#include "domain/script/helpers/patterns.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace domain::script::helpers;
namespace rhai = platform::rhai;

TEST(ScriptRuntimePatterns, TimeFormat) {
    struct Case {
        char const* text;
        bool valid;
    };
    // Second 60 is accepted but 61 is not, and seconds are required. The offset is checked for its
    // digits alone, so +99:99 passes while +5 is too short. Digits outside ASCII are refused.
    Case const cases[] = {
        {"23:59:60Z", true},     {"23:59:60z", true},      {"24:00:00", false},      {"12:60:00", false},
        {"12:00:00+0530", true}, {"12:00:00+05:30", true}, {"12:00:00+99:99", true}, {"12:00", false},
        {"12:00:00.123", true},  {"12:00:61", false},      {"١٢:00:00", false},      {"12:00:00+5", false},
    };
    for (auto const& c : cases) EXPECT_EQ(check_time_format(c.text), c.valid) << c.text;
}

TEST(ScriptRuntimePatterns, JavaScriptRegex) {
    auto i = build_js_regex("abc", "gi");
    ASSERT_TRUE(i);
    EXPECT_TRUE(i->is_match("xABCx"));
    auto s = build_js_regex("a.b", "s");
    ASSERT_TRUE(s && s->is_match("a\nb"));
    // The g and u flags are accepted but do not let the dot match a newline; that takes s.
    auto none = build_js_regex("a.b", "gu");
    ASSERT_TRUE(none && !none->is_match("a\nb"));
    auto m = build_js_regex("^b", "m");
    ASSERT_TRUE(m && m->is_match("a\nb"));
    EXPECT_FALSE(build_js_regex("(a", ""));
    EXPECT_FALSE(build_js_regex("(a)\\1", ""));
    EXPECT_TRUE(compile_format_pattern("^uuid$").is_match("UUID"));
    // A bad pattern ends the process here, so this builder suits fixed patterns, not text from a
    // script, for which build_js_regex reports failure by an empty result.
    EXPECT_DEATH(compile_format_pattern("("), "format pattern");
}

TEST(ScriptRuntimePatterns, RandomAndParseFloat) {
    struct Case {
        std::int64_t asked;
        std::size_t length;
    };
    // The length asked for is held to 1 through 128, so 0 and -5 give one character and 500 gives
    // 128.
    Case const cases[] = {{0, 1}, {-5, 1}, {1, 1}, {2, 2}, {500, 128}, {128, 128}};
    for (auto const& c : cases) {
        auto text = random_alphanumeric(c.asked);
        EXPECT_EQ(text.size(), c.length) << c.asked;
        // The cast matters because std::isalnum is undefined for a negative char.
        for (char ch : text) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(ch))) << text;
    }
    EXPECT_EQ(js_parse_float(rhai::Value::string(" 2.5kg")).as_float(), 2.5);
    EXPECT_TRUE(std::isnan(js_parse_float(rhai::Value()).as_float()));
}

TEST(ScriptRuntimePatterns, FixedErrors) {
    struct Case {
        rhai::EvalError error;
        char const* text;
    };
    Case const cases[] = {
        {json_parse_error(true, platform::Error("bad")), "JSONError: bad"},
        {json_parse_error(false, platform::Error("bad")), "SyntaxError: bad"},
        {super_outside_class_error(), "'super' outside of a class"},
        {not_a_function_error("x.y"), "TypeError: x.y is not a function"},
        {iterator_next_error(), "TypeError: iterator.next is not a function"},
        {once_state_lost_error(), "once state lost"},
        {message_error_result("not supported").error(), "not supported"},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(c.error.kind, rhai::ErrorKind::Runtime) << c.text;
        EXPECT_EQ(c.error.value.text(), c.text);
    }
    // A parse error keeps its position and cannot be caught by the script, unlike the Runtime
    // errors above.
    auto parse = parse_error_as_script_error(rhai::ParseError{"Unexpected end", {2, 5}});
    EXPECT_EQ(parse.kind, rhai::ErrorKind::Parsing);
    EXPECT_EQ(parse.pos, (rhai::Position{2, 5}));
    EXPECT_FALSE(parse.catchable());
}

TEST(ScriptRuntimePatterns, JsonpPadding) {
    struct Case {
        char const* text;
        char const* stripped;
    };
    // The text inside the call is returned untouched, its newlines included, and JSON without
    // parentheses comes back as it was.
    Case const cases[] = {
        {"callback([1,2]);", "[1,2]"},     {"cb({\"a\":1})", "{\"a\":1}"},
        {"{\"a\":1}", "{\"a\":1}"},        {"[1,2]", "[1,2]"},
        {"{\"a\":\"x)y\"}", "{\"a\":\"x"}, {"f(\n[1]\n)", "\n[1]\n"},
    };
    for (auto const& c : cases) EXPECT_EQ(strip_jsonp_padding(c.text), c.stripped) << c.text;
}

}  // namespace
