/*
 * Checks the helpers that give script values JavaScript-like behaviour: number conversion, slice
 * bounds, sorting, callbacks, type names, URL and form maps, JSON paths, UTF-8 decoding and
 * calendar rounding. Most tests are tables of input and expected result, with a name or the input
 * printed on failure. Helpers that need a call context are reached through run, which binds them
 * as functions of a script engine. Maps and lists are mostly compared by their display text, which
 * checks order as well as content.
 */
#include "domain/script/helpers/value_helpers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>

#include "domain/script/js/null.h"
#include "platform/json/parse.h"
#include "platform/json/writer.h"
#include "platform/rhai/format.h"

namespace {

using namespace domain::script::helpers;
namespace rhai = platform::rhai;
using rhai::Value;

constexpr double kHelperNaN = std::numeric_limits<double>::quiet_NaN();

Value helper_text(char const* s) { return Value::string(s); }
Value array(std::vector<Value> items) { return Value::array(std::move(items)); }

TEST(ScriptValueHelpers, ValueToNumber) {
    struct Case {
        char const* name;
        Value value;
        double number;
    };
    // An array is read through its text: [5] is "5" and gives 5, [1, 2] is "1,2" and gives NaN,
    // and an empty array or one holding null gives 0. Undefined counts as 0 too, and a shared
    // value is read as what it holds.
    Case const cases[] = {
        {"undefined", Value(), 0},
        {"null", domain::script::js::js_null(), 0},
        {"true", Value::boolean(true), 1},
        {"integer", Value::integer(-3), -3},
        {"float", Value::floating(2.5), 2.5},
        {"hex text", helper_text("  0x1A  "), 26},
        {"one element", array({Value::integer(5)}), 5},
        {"empty array", array({}), 0},
        {"two elements", array({Value::integer(1), Value::integer(2)}), kHelperNaN},
        {"array of null", array({domain::script::js::js_null()}), 0},
        {"nested array", array({array({Value::integer(3)})}), 3},
        {"nested null", array({array({domain::script::js::js_null()})}), 0},
        {"map", Value::map(), kHelperNaN},
        {"shared", Value::shared(Value::integer(7)), 7},
        {"function", Value::fn("f"), kHelperNaN},
    };
    for (auto const& c : cases) {
        double n = value_to_number(c.value);
        if (std::isnan(c.number))
            EXPECT_TRUE(std::isnan(n)) << c.name;
        else
            EXPECT_EQ(n, c.number) << c.name;
    }
    // NaN becomes 0, huge values stop at the integer limits and fractions are cut toward zero, so
    // -2.9 gives -2. The limits must be applied before any cast, since casting a double out of
    // range is undefined in C++.
    EXPECT_EQ(number_to_position(kHelperNaN), 0);
    EXPECT_EQ(number_to_position(1e300), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(number_to_position(-1e300), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(number_to_position(-2.9), -2);
}

TEST(ScriptValueHelpers, SliceBounds) {
    struct Case {
        char const* method;
        Value start;
        Value end;
        SliceBounds bounds;
    };
    // The length is 5, so slice(-2) starts at 3. substring swaps its bounds when start is larger
    // and takes negatives as 0. The second argument of substr is a count: 1 and 2 give 1 to 3, and
    // a negative count gives an empty range. slice does not swap, so {3, 1} is a possible result
    // and callers must cope with a start past the end.
    Case const cases[] = {
        {"slice", Value::integer(-2), Value(), {3, 5}},
        {"substring", Value::integer(4), Value::integer(1), {1, 4}},
        {"substring", Value::integer(-3), Value(), {0, 5}},
        {"substr", Value::integer(1), Value::integer(2), {1, 3}},
        {"substr", Value::integer(1), Value::integer(-1), {1, 1}},
        {"substr", Value::integer(-2), Value::floating(1e300), {3, 5}},
        {"slice", Value::integer(3), Value::integer(1), {3, 1}},
        {"slice", Value::integer(-10), Value::integer(-1), {0, 4}},
        {"slice", Value(), Value::integer(99), {0, 5}},
        {"slice", helper_text("2"), Value::floating(kHelperNaN), {2, 0}},
        {"slice", Value::floating(-1e300), Value::floating(1e300), {0, 5}},
    };
    for (auto const& c : cases)
        EXPECT_EQ(js_slice_bounds(5, c.start, c.end, c.method), c.bounds)
            << c.method << " " << rhai::display_text(c.start) << " " << rhai::display_text(c.end);
}

// Undefined is spelled out so that its place in a sorted list can be seen.
std::vector<std::string> texts(std::vector<Value> const& values) {
    std::vector<std::string> out;
    for (auto const& v : values) out.push_back(v.is_unit() ? "undefined" : rhai::display_text(v));
    return out;
}

TEST(ScriptValueHelpers, DefaultSortOrder) {
    // Without a comparator the values are ordered by their text, so 10 comes before 2, and
    // undefined goes last whatever its text.
    auto sorted = merge_sort_values(
        {Value::integer(10), Value::integer(9), Value::integer(1), Value(), Value::integer(2)});
    EXPECT_EQ(texts(sorted), (std::vector<std::string>{"1", "10", "2", "9", "undefined"}));
    EXPECT_EQ(texts(merge_sort_values({helper_text("aa"), helper_text("a")})),
              (std::vector<std::string>{"a", "aa"}));
    // U+1F600 is the surrogate pair D83D DE00, which sorts before U+FF5E.
    EXPECT_EQ(texts(merge_sort_values({helper_text("\uff5e"), helper_text("\U0001F600")})),
              (std::vector<std::string>{"\U0001F600", "\uff5e"}));
    // Equal texts keep their order.
    auto stable = merge_sort_values({Value::integer(1), helper_text("1"), Value::floating(1.5)});
    // The number 1 and the text "1" read the same, so only their kinds show that the number stayed
    // first.
    EXPECT_EQ(stable[0].kind(), rhai::Kind::Int);
    EXPECT_EQ(stable[1].kind(), rhai::Kind::String);
}

// Runs `script` on an engine with `test_sort(array, fn)` and `test_callback(fn,
// args)` bound to the helpers.
rhai::NativeResult run(std::string_view script) {
    // A new engine for each call keeps functions and variables of one script from reaching the
    // next.
    rhai::Engine engine;
    engine.register_fn("test_sort", {rhai::ParamType::of(rhai::Kind::Array), rhai::ParamType::any_value()},
                       [](rhai::CallContext& ctx, std::span<Value* const> args) {
                           return merge_sort_with_comparator(args[0]->items(), ctx, *args[1]);
                       });
    engine.register_fn("test_callback",
                       {rhai::ParamType::any_value(), rhai::ParamType::of(rhai::Kind::Array)},
                       [](rhai::CallContext& ctx, std::span<Value* const> args) {
                           return call_js_callback(ctx, *args[0], args[1]->items());
                       });
    return engine.eval(script);
}

TEST(ScriptValueHelpers, SortWithComparator) {
    // The comparator's result is read as a number. The text "-1" therefore works like -1, and
    // undefined counts as equal, which leaves [3, 1, 2] in its old order because the sort is
    // stable.
    auto by_number = run("test_sort([3, 1, 2], |a, b| a - b)");
    ASSERT_TRUE(by_number);
    EXPECT_EQ(rhai::display_text(*by_number), "[1, 2, 3]");
    auto text_result = run("test_sort([3, 1, 2], |a, b| if a < b { \"-1\" } else { \"1\" })");
    ASSERT_TRUE(text_result);
    EXPECT_EQ(rhai::display_text(*text_result), "[1, 2, 3]");
    auto undefined_result = run("test_sort([3, 1, 2], |a, b| ())");
    ASSERT_TRUE(undefined_result);
    EXPECT_EQ(rhai::display_text(*undefined_result), "[3, 1, 2]");
    // An error thrown by the comparator reaches the script's own catch, and the array still reads
    // [2, 1], so the sort does not work in place.
    auto throws =
        run("let a = [2, 1]; let r = (); try { test_sort(a, |x, y| throw \"no\"); } catch (e) { r = "
            "`${e}:${a}` } r");
    ASSERT_TRUE(throws);
    EXPECT_EQ(rhai::display_text(*throws), "no:[2, 1]");
}

TEST(ScriptValueHelpers, CallbackArity) {
    struct Case {
        char const* script;
        char const* result;
    };
    // Surplus arguments are dropped to fit the function: two gets 1 and 2 of the four. Curried
    // arguments take up parameters first, so add with 10 bound takes only the 5 and gives 15.
    Case const cases[] = {
        {"fn two(a, b) { a + b } test_callback(Fn(\"two\"), [1, 2, 3, 4])", "3"},
        {"fn none() { 9 } test_callback(Fn(\"none\"), [1, 2])", "9"},
        {"fn three(a, b, c) { c } test_callback(Fn(\"three\"), [1, 2, 3, 4])", "3"},
        {"fn add(a, b) { a + b } test_callback(Fn(\"add\").curry(10), [5, 6])", "15"},
        {"test_callback(|a| a * 2, [4, 5])", "8"},
    };
    for (auto const& c : cases) {
        auto r = run(c.script);
        ASSERT_TRUE(r) << c.script << ": " << r.error().to_string();
        EXPECT_EQ(rhai::display_text(*r), c.result) << c.script;
    }
    // Missing arguments are not filled in: four values for five parameters end in an error that
    // names the function.
    auto five = run("fn five(a, b, c, d, e) { a } test_callback(Fn(\"five\"), [1, 2, 3, 4])");
    ASSERT_FALSE(five);
    EXPECT_EQ(five.error().kind, rhai::ErrorKind::FunctionNotFound);
    EXPECT_EQ(five.error().message, "Function not found: five ()");
    // A failed lookup inside the callback must be reported under its own name, not mistaken for a
    // callback that does not fit its arguments.
    auto inner = run("fn bad(a) { missing_fn(a) } test_callback(Fn(\"bad\"), [1])");
    ASSERT_FALSE(inner);
    EXPECT_NE(inner.error().to_string().find("missing_fn"), std::string::npos);
}

TEST(ScriptValueHelpers, TypeNames) {
    struct Case {
        Value value;
        char const* name;
    };
    // Null, a character and a blob have no name of their own and fall under "object". A shared
    // value is named after what it holds.
    Case const cases[] = {
        {Value(), "undefined"},
        {Value::boolean(false), "boolean"},
        {helper_text("x"), "string"},
        {Value::integer(1), "number"},
        {Value::floating(1), "number"},
        {array({}), "array"},
        {Value::fn("f"), "function"},
        {Value::map(), "object"},
        {domain::script::js::js_null(), "object"},
        {Value::character(U'x'), "object"},
        {Value::blob(), "object"},
        {Value::shared(array({})), "array"},
    };
    for (auto const& c : cases) EXPECT_EQ(value_type_name(c.value), c.name) << c.name;
}

std::string map_text(rhai::Map const& m) { return rhai::display_text(Value::map(m)); }

TEST(ScriptValueHelpers, UrlAndFormMaps) {
    // The default port 443 disappears from href and host and leaves port empty. The credentials
    // stay in href but are not part of origin. The text also pins the order of the entries.
    EXPECT_EQ(
        map_text(url_to_map("https://u:p@example.com:443/a/b?x=1#frag")),
        "#{\"href\": \"https://u:p@example.com/a/b?x=1#frag\", \"origin\": \"https://example.com\", "
        "\"protocol\": \"https:\", \"host\": \"example.com\", \"hostname\": \"example.com\", \"port\": \"\", "
        "\"username\": \"u\", \"password\": \"p\", \"pathname\": \"/a/b\", \"path\": \"/a/b\", "
        "\"search\": \"?x=1\", \"query\": \"x=1\", \"hash\": \"#frag\"}");
    // A lone question mark shows in search but leaves query empty, and a port other than the
    // default stays in host.
    auto with_port = url_to_map("http://h:8080/?");
    EXPECT_EQ(with_port.find("host")->text(), "h:8080");
    EXPECT_EQ(with_port.find("port")->text(), "8080");
    EXPECT_EQ(with_port.find("search")->text(), "?");
    EXPECT_EQ(with_port.find("query")->text(), "");
    EXPECT_TRUE(url_to_map("not a url").empty());

    // Outer spaces and leading question marks are removed. A repeated key collects its values in a
    // list, b without an equals sign gets empty text, the gap between the two ampersands is
    // skipped, and + and %21 decode to a space and an exclamation mark.
    EXPECT_EQ(map_text(form_text_to_map(" ??a=1&a=2&b&&c=x+y%21 ")),
              "#{\"a\": [\"1\", \"2\"], \"b\": \"\", \"c\": \"x y!\"}");
    EXPECT_EQ(map_text(form_text_to_map("bad=%FF")), "#{\"bad\": \"\uFFFD\"}");
}

TEST(ScriptValueHelpers, JsonPaths) {
    auto doc = *platform::json::parse(R"({"items":[{"name":"a"},{"name":"b"}],"a":{"b":3},"":1})");
    struct Case {
        char const* path;
        char const* json;  // null: missing
    };
    // Empty steps between dots are skipped, so a..b reads the same as a.b. A bracket whose content
    // does not parse as an index, such as -1, x or a number too large, is ignored and the list
    // itself is returned. A valid index past the end, or one used on an object, finds nothing.
    Case const cases[] = {
        {"items[1].name", "\"b\""},
        {"items[+1].name", "\"b\""},
        {"items[-1]", R"([{"name":"a"},{"name":"b"}])"},
        {"items[x]", R"([{"name":"a"},{"name":"b"}])"},
        {"a..b", "3"},
        {"a.b.", "3"},
        {"items[5]", nullptr},
        {"missing", nullptr},
        {"a[0]", nullptr},
        {"a]b[0", nullptr},
        {"items[99999999999999999999]", R"([{"name":"a"},{"name":"b"}])"},
    };
    for (auto const& c : cases) {
        auto found = json_value_at_path(doc, c.path);
        if (!c.json) {
            EXPECT_FALSE(found) << c.path;
            continue;
        }
        // This has to be a fatal check, because the next line dereferences the result.
        ASSERT_TRUE(found) << c.path;
        EXPECT_EQ(platform::json::write_compact(*found), c.json) << c.path;
    }
    auto list = *platform::json::parse("[10,20]");
    EXPECT_EQ(platform::json::write_compact(*json_value_at_path(list, "[1]")), "20");
    // An empty path has no steps and returns the value it was given.
    EXPECT_EQ(platform::json::write_compact(*json_value_at_path(list, "")), "[10,20]");
}

TEST(ScriptValueHelpers, LossyUtf8) {
    std::string const r = "\uFFFD";
    struct Case {
        std::string bytes;
        std::string text;
    };
    // Each byte that cannot be decoded gives its own U+FFFD: the cut-off E2 82 gives two, not one
    // for the sequence. The surrogate ED A0 80, the overlong C0 AF and F4 90 80 80, which lies
    // above U+10FFFF, are treated in the same way, byte by byte.
    Case const cases[] = {
        {"\xE2\x82", r + r},
        {"\xED\xA0\x80", r + r + r},
        {"\xF8\x90\x80\x80", r + r + r + r},
        {"a\xC0\xAFz", "a" + r + r + "z"},
        {"\xE2\x82\xAC", "\u20AC"},
        {"\xF4\x90\x80\x80", r + r + r + r},
        {"\xF0\x9F\x98\x80", "\U0001F600"},
    };
    for (auto const& c : cases) EXPECT_EQ(decode_utf8_lossy(c.bytes), c.text);
}

// Counts milliseconds since the epoch from calendar fields, so expected values do not come from
// the helper under test. 2 January 1970 is day 1, which gives 24 * 60 * 60000 = 86,400,000, and
// earlier dates are negative. The days are widened to 64 bits before multiplying, as a present-day
// result does not fit in 32.
std::int64_t utc(int y, unsigned m, unsigned d, int h = 0, int min = 0, int s = 0, int ms = 0) {
    namespace c = std::chrono;
    auto days = c::sys_days{c::year{y} / c::month{m} / c::day{d}}.time_since_epoch().count();
    return ((static_cast<std::int64_t>(days) * 24 + h) * 60 + min) * 60000 + s * 1000 + ms;
}

TEST(ScriptValueHelpers, TimeUnitBoundaries) {
    struct Case {
        char const* name;
        std::int64_t time;
        char const* unit;
        bool end;
        std::int64_t result;
    };
    auto t = utc(2024, 5, 31, 13, 45, 10, 500);
    // An end is one millisecond before the next unit starts, so February 2024 ends on the 29th at
    // 23:59:59.999. Weeks start on Sunday: 2 June 2024 is its own start, and Saturday the 8th goes
    // back to it. Units may be plural, quoted or in any case. An unknown unit has no length, so
    // its start is the time itself and its end is t - 1. A time beyond the calendar comes back
    // unchanged.
    Case const cases[] = {
        {"quarter start", t, "quarter", false, utc(2024, 4, 1)},
        {"first quarter end", utc(2023, 2, 10), "quarters", true, utc(2023, 3, 31, 23, 59, 59, 999)},
        {"leap February end", utc(2024, 2, 3), "month", true, utc(2024, 2, 29, 23, 59, 59, 999)},
        {"week of a Sunday", utc(2024, 6, 2, 8), "week", false, utc(2024, 6, 2)},
        {"week of a Saturday", utc(2024, 6, 8, 8), "weeks", false, utc(2024, 6, 2)},
        {"quoted unit", t, "\"Day\"", false, utc(2024, 5, 31)},
        {"date", t, "date", true, utc(2024, 5, 31, 23, 59, 59, 999)},
        {"year", t, "YEAR", false, utc(2024, 1, 1)},
        {"hour", t, "hours", false, utc(2024, 5, 31, 13)},
        {"minute end", t, "minute", true, utc(2024, 5, 31, 13, 45, 59, 999)},
        {"second", t, "second", false, utc(2024, 5, 31, 13, 45, 10)},
        {"before the epoch", utc(1969, 12, 31, 23, 30), "day", false, utc(1969, 12, 31)},
        {"unknown unit", t, "fortnight", false, t},
        {"unknown unit end", t, "", true, t - 1},
        {"far outside the calendar", std::numeric_limits<std::int64_t>::max(), "year", false,
         std::numeric_limits<std::int64_t>::max()},
    };
    for (auto const& c : cases) EXPECT_EQ(time_unit_boundary(c.time, c.unit, c.end), c.result) << c.name;
}

TEST(ScriptValueHelpers, SmallHelpers) {
    std::vector<Value> out;
    std::vector<Value> input{Value::integer(1), array({Value::integer(2), array({Value::integer(3)})}),
                             Value::shared(array({Value::integer(4)}))};
    // Results are appended to out, and lists are opened at any depth, shared ones too.
    flatten_values_deep(input, out);
    EXPECT_EQ(rhai::display_text(Value::array(out)), "[1, 2, 3, 4]");

    rhai::Map row;
    row.set("key", Value::integer(5));
    // The key entry is turned into text, so 5 gives "5". A map without that entry and a value that
    // is not a map both give empty text.
    EXPECT_EQ(map_key_text(Value::map(row)), "5");
    EXPECT_EQ(map_key_text(Value::shared(Value::map(row))), "5");
    EXPECT_EQ(map_key_text(Value::map()), "");
    EXPECT_EQ(map_key_text(helper_text("key")), "");

    using domain::variables::VariableKind;
    // For a missing value the flag chooses between undefined and empty text.
    EXPECT_TRUE(optional_text_value(std::nullopt, true).is_unit());
    EXPECT_EQ(optional_text_value(std::nullopt, false).text(), "");
    // The stored text is converted by its kind, so "true" marked Boolean comes out as a boolean,
    // while Plain stays text.
    EXPECT_EQ(optional_text_value(std::pair{std::string("true"), VariableKind::Boolean}, true).as_bool(),
              true);
    EXPECT_EQ(optional_text_value(std::pair{std::string("x"), VariableKind::Plain}, false).text(), "x");
}

}  // namespace
