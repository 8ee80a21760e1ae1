// The Sugar-style helpers of Postman runs: numbers, words, arrays, once,
// and a date's format in the machine's local time (set through TZ here).
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "domain/script/js_ops/core_engine.h"
#include "domain/script/js_ops/sugar.h"
#include "domain/templates/date_time.h"

namespace {

using namespace js_ops_test;
namespace js_ops = domain::script::js_ops;

// Sets TZ for the test's lifetime.
class ZoneGuard {
public:
    explicit ZoneGuard(char const* zone) {
        // The old value is copied into a string at once, because the pointer from getenv may
        // become invalid when setenv changes the variable.
        if (char const* old = std::getenv("TZ")) previous_ = old;
        setenv("TZ", zone, 1);
        // The C library may keep the zone it read earlier; tzset makes it read TZ again.
        tzset();
    }
    ~ZoneGuard() {
        // A variable that was absent is removed again, since an empty TZ is not the same as an
        // unset one.
        if (previous_)
            setenv("TZ", previous_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    // Empty when TZ was not set before the guard.
    std::optional<std::string> previous_;
};

// Edge cases to keep: hex prints -1 as its 64-bit two's complement, and 11 to 13 take "th" even
// within 112 or -12. daysAfter(2, 1000.7) is 2 * 86400000 + 1000, with the fraction dropped; a
// base that is no number gives 0, and overflow stops at the largest integer. shift wraps at 16
// bits, so 65536 changes nothing. average does not convert strings, so [1, "2"] gives NaN.
TEST(ScriptSugar, NumbersWordsAndArrays) {
    ScriptCase const cases[] = {
        {"[isEven(-4), isEven(0), isEven(-3), isOdd(-3)]", "[true, true, false, true]"},
        {"[hex(255), hex(0), hex(-1)]", R"j(["ff", "0", "ffffffffffffffff"])j"},
        {"[ordinalize(1), ordinalize(2), ordinalize(3), ordinalize(4), ordinalize(11), ordinalize(12), "
         "ordinalize(13)]",
         R"j(["1st", "2nd", "3rd", "4th", "11th", "12th", "13th"])j"},
        {"[ordinalize(112), ordinalize(101), ordinalize(0), ordinalize(-1), ordinalize(-12)]",
         R"j(["112th", "101st", "0th", "-1st", "-12th"])j"},
        {"[format(1234567), format(-1234.5)]", R"j(["grouped(1234567.0)", "grouped(-1234.5)"])j"},
        {"[daysAfter(1, 0), daysBefore(1, 0), daysAfter(2, 1000.7)]", "[86400000, -86400000, 172801000]"},
        {R"j([daysAfter(1, "5"), daysAfter(1, js_null()), daysAfter(9223372036854775807, 1)])j",
         "[0, 0, 9223372036854775807]"},
        {R"j([has("abc", ""), has("abc", "B"), has("abc", "bc")])j", "[true, false, true]"},
        {R"j([shift("abc", 1), shift("b", -1), shift("a", 65536), shift("", 3)])j",
         R"j(["bcd", "a", "a", ""])j"},
        {R"j([camelize("hello world"), camelize("a", false)])j",
         R"j(["camelize(hello world, true)", "camelize(a, false)"])j"},
        {R"j([underscore("helloWorld"), spacify("snake_case")])j",
         R"j(["separate_helloWorld", "separate snake case"])j"},
        {"[none([], 1), any([], 1), any([1, [2]], [2]), none([1], 2)]", "[true, false, true, true]"},
        {"[average([1, 2, 3]), average([1, 2]), average([]), average([1, \"2\"])]", "[2, 1.5, NaN, NaN]"},
        {"average([-0.0])", "0"},
    };
    CoreEngine core;
    for (auto const& c : cases) EXPECT_EQ(core.run(c.script), c.expected) << c.script;
}

TEST(ScriptSugar, ShiftMovesEachUtf16Unit) {
    // The halves of a surrogate pair move one by one: by 1 they still pair
    // (U+1F600 becomes U+1FA01), by 1024 the high half turns low and stands alone.
    EXPECT_EQ(js_ops::shift_text("\xF0\x9F\x98\x80", 1), "\xF0\x9F\xA8\x81");
    // 0xD83D + 0x400 is 0xDC3D, a lone low half, which is written as U+FFFD. 0xDE00 + 0x400 is
    // 0xE200, an ordinary unit that encodes as its own three bytes.
    EXPECT_EQ(js_ops::shift_text("\xF0\x9F\x98\x80", 1024), "\xEF\xBF\xBD\xEE\x88\x80");
    EXPECT_EQ(js_ops::shift_text("\xC3\xA9", -1), "\xC3\xA8");
}

TEST(ScriptSugar, OnceWrapsItsStateInACurriedCell) {
    CoreEngine core;
    // Cleared after the engine is built, because the registrar stubs write to the same log.
    calls().clear();
    // Each result is the stub's argument count: the curried state plus what the script passed, so
    // five arguments give 6.
    EXPECT_EQ(core.run(R"j(let f = once(Fn("g")); [f.call(), f.call(1), f.call(1, 2, 3, 4, 5)])j"),
              "[1, 2, 6]");
    EXPECT_EQ(calls(), (std::vector<std::string>{"sugar_once_call with 1 arguments",
                                                 "sugar_once_call with 2 arguments",
                                                 "sugar_once_call with 6 arguments"}));
    auto f = js_ops::once(rhai::Value::fn("g"));
    ASSERT_EQ(f.fn_ptr().name, "sugar_once_call");
    ASSERT_EQ(f.fn_ptr().curried.size(), 1u);
    // The state has to be shared: with a plain curried value, each call would work on its own copy
    // and a change to done would be lost.
    EXPECT_TRUE(f.fn_ptr().curried[0].is_shared());
    EXPECT_EQ(rhai::debug_text(f.fn_ptr().curried[0].cell().value), R"j(#{"fn": Fn(g), "done": false})j");
}

// Times are milliseconds since 1970 in UTC. Times before that round down, so -1 is the last
// millisecond of 1969, not second 0. Year -5 fills four characters with its sign, and its
// two-digit form is 95, the remainder counted upwards. Unknown or unclosed braces are copied as
// they stand; in "{{d}" the name read is "{d", so the d is not replaced. A time too large for the
// calendar gives "Invalid Date".
TEST(ScriptSugar, DateFormatInUtc) {
    ZoneGuard utc("UTC");
    struct Case {
        std::int64_t time;
        char const* pattern;
        char const* expected;
    } const cases[] = {
        {0, "{yyyy}-{MM}-{dd} {HH}:{mm}:{ss}.{SSS}", "1970-01-01 00:00:00.000"},
        {0, "{Dow}, {d} {Mon} {yy}", "Thu, 1 Jan 70"},
        {0, "{h} {tt}", "12 am"},
        {0, "{Weekday} {month}", "Thursday january"},
        {-1, "{yyyy} {ss} {ms}", "1969 59 999"},
        {1700000000123, "{Year}/{M}/{d} {H}:{m}:{s} {hh} {TT} {dow} {weekday} {mon} {Month}",
         "2023/11/14 22:13:20 10 PM tue tuesday nov November"},
        {domain::templates::days_from_civil(-5, 6, 1) * 86400000, "{yyyy} {yy}", "-005 95"},
        {0, "no braces", "no braces"},
        {0, "{nope} {yyyy", "{nope} {yyyy"},
        {0, "a}{MM}{{d}", "a}01{{d}"},
        {0, "", ""},
        {9000000000000000000, "{yyyy}", "Invalid Date"},
    };
    for (auto const& c : cases) EXPECT_EQ(js_ops::format_time(c.time, c.pattern), c.expected) << c.pattern;
    CoreEngine core;
    // The same formatter reached as a method on an integer in a script; it needs the UTC guard
    // above as well.
    EXPECT_EQ(core.run(R"j(0.format("{yyyy}"))j"), R"j("1970")j");
}

TEST(ScriptSugar, DateFormatFollowsTheLocalZone) {
    {
        // POSIX zone strings count hours west of Greenwich as positive, so "<-02>2" is two hours
        // behind UTC and midnight falls at 22:00 the day before. The block ends the guard before
        // the next zone is set.
        ZoneGuard west("<-02>2");
        EXPECT_EQ(js_ops::format_time(0, "{yyyy}-{MM}-{dd} {HH}"), "1969-12-31 22");
    }
    {
        // The string carries its own daylight rule, from the second Sunday in March to the first
        // Sunday in November, so no named zone has to be looked up. Noon UTC is 07:00 at five
        // hours behind and 08:00 at four, which shows that the offset is worked out for each date.
        ZoneGuard eastern("EST5EDT,M3.2.0,M11.1.0");
        EXPECT_EQ(js_ops::format_time(1704110400000, "{HH}:{mm}"),
                  "07:00");  // 2024-01-01T12:00Z, standard time
        EXPECT_EQ(js_ops::format_time(1719835200000, "{HH}:{mm}"),
                  "08:00");  // 2024-07-01T12:00Z, daylight time
    }
}

}  // namespace
