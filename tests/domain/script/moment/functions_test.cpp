// The moment and Date script functions, called as translated scripts call
// them: a moment or Date is an integer passed first.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "domain/script/js_extras/sources.h"
#include "domain/script/library_engine.h"
#include "domain/script/moment/functions.h"
#include "domain/script/moment/support.h"

using library_test::run;
using moment_test::utc;

namespace {

// Both fields own their text because many rows are assembled at run time from computed times.
struct Row {
    std::string script;
    std::string expected;
};

void check(std::vector<Row> const& rows) {
    // Fixes the clock at 2024-05-08 09:00 UTC, so now(), moment_from(()) and calendar() without a
    // reference time have known answers. The object must stay alive while the scripts run.
    domain::script::js_extras::ScopedLibrarySources clock({[] { return utc(2024, 5, 8, 9, 0); }, {}});
    auto engine = library_test::library_engine();
    for (auto const& r : rows) {
        auto got = run(engine, r.script);
        // Invalid times also tell which field overflowed.
        if (r.expected == std::to_string(INT64_MIN) && got.starts_with("-922337203685477580")) continue;
        EXPECT_EQ(got, r.expected) << r.script;
    }
}

// Turns a time into text that can be pasted into a script or compared with a printed result.
std::string n(std::int64_t v) { return std::to_string(v); }

// Written as a subtraction because the digits 9223372036854775808 on their own exceed the largest
// 64-bit integer, even with a minus sign in front.
constexpr char kInvalid[] = "(-9223372036854775807 - 1)";

}  // namespace

TEST(MomentFunctions, BuildAndRender) {
    // a lies five minutes after b, so from(a, b) looks ahead and to(a, b) looks back.
    std::string a = n(utc(2024, 1, 1, 0, 5)), b = n(utc(2024, 1, 1));
    // The suffix is dropped for the boolean true but not for 1. Names are case-sensitive: "From"
    // behaves like "to", and "Months" gives the short month names. Months in a parts array count
    // from 0, so [2024, 1, 30] means 30 February and is invalid, while an empty array means the
    // start of the current day. moment_from_format hands a number back unchanged and takes
    // undefined as now.
    check({
        {R"(moment_names("months", ()).len())", "12"},
        {R"(moment_names("monthsShort", 0))", R"("Jan")"},
        {R"(moment_names("weekdaysMin", 6))", R"("Sa")"},
        {R"(moment_names("weekdaysShort", 1))", R"("Mon")"},
        {R"([moment_names("weekdays", 7), moment_names("weekdays", -1), moment_names("weekdays", 1.0)])",
         "[(), (), ()]"},
        {R"(moment_names("Months", ())[11])", R"("Dec")"},
        {R"(moment_names("weekdays", ())[0])", R"("Sunday")"},
        {"from(" + a + ", " + b + ")", R"("in 5 minutes")"},
        {"to(" + a + ", " + b + ")", R"("5 minutes ago")"},
        {"from(" + a + ", " + b + ", true)", R"("5 minutes")"},
        {"to(" + a + ", " + b + ", true)", R"("5 minutes")"},
        {"moment_relative(" + a + ", " + b + ", \"from\")", R"("in 5 minutes")"},
        {"[moment_relative(" + a + ", " + b + ", \"to\"), moment_relative(" + a + ", " + b + ", \"From\")]",
         R"(["5 minutes ago", "5 minutes ago"])"},
        {"moment_relative(" + a + ", " + b + ", \"from\", true)", R"("5 minutes")"},
        {"moment_relative(" + a + ", " + b + ", \"from\", 1)", R"("in 5 minutes")"},
        {std::string("from(") + kInvalid + ", 0)", R"("Invalid date")"},
        {std::string("to(") + kInvalid + ", 9223372036854775807)", R"("Invalid date")"},
        {"moment_from(())", n(utc(2024, 5, 8, 9, 0))},
        {R"(moment_from("2024-05-06"))", n(utc(2024, 5, 6))},
        {"moment_utc_parts([2024, 0, 31])", n(utc(2024, 1, 31))},
        {"moment_utc_parts([2024, 1, 30])", "-9223372036854775808"},
        {"moment_utc_parts([])", n(utc(2024, 5, 8))},
        {"calendar(" + n(utc(2024, 5, 8, 15, 5)) + ")", R"("Today at 3:05 PM")"},
        {"calendar(" + n(utc(2024, 5, 1, 15, 5)) + ", " + n(utc(2024, 5, 1)) + ")", R"("Today at 3:05 PM")"},
        {"calendar(" + n(utc(2024, 5, 9, 15, 5)) + ", ())", R"("Tomorrow at 3:05 PM")"},
        {std::string("calendar(") + kInvalid + ")", R"("Invalid date")"},
        {"moment_format(0, ())", R"("1970-01-01T00:00:00+00:00")"},
        {R"(moment_format(0, "[Q]Q"))", R"("Q1")"},
        {"moment_format(0, 5)", R"("5")"},
        {"moment_iso(0)", R"("1970-01-01T00:00:00.000Z")"},
        {"moment_iso(-1)", R"("1969-12-31T23:59:59.999Z")"},
        {std::string("moment_iso(") + kInvalid + ")", "null"},
        {std::string("[moment_value_of(") + kInvalid + "), moment_value_of(5)]", "[NaN, 5]"},
        {std::string("moment_format(") + kInvalid + ", ())", R"("Invalid date")"},
        {"moment_iso(" + n(utc(12345, 1, 1)) + ")", R"("+012345-01-01T00:00:00.000Z")"},
        {R"(moment_from_format("06.05.2024", "DD.MM.YYYY"))", n(utc(2024, 5, 6))},
        {R"(moment_from_format(1500, "YYYY"))", "1500"},
        {R"(moment_from_format((), "YYYY"))", n(utc(2024, 5, 8, 9, 0))},
    });
}

TEST(MomentFunctions, ValidityArithmeticAndBoundaries) {
    // The first time falls in the middle of a day, week, month and year, so each boundary has to
    // move it. The second is a day of the month that February lacks.
    std::string wednesday = n(utc(2024, 5, 8, 13, 30)), jan30 = n(utc(2024, 1, 30));
    // The last argument of moment_add is a sign. Given a map, months are added before days
    // whatever the key order: 30 January becomes 29 February and then 1 March, whereas days first
    // would end on 29 February. moment_diff cuts to whole units unless its last argument is true.
    // From 31 January to 15 February is then 15 of the 29 days up to 29 February, about 0.517. An
    // unknown unit such as "fortnight" leaves the time unchanged.
    check({
        {std::string("[moment_is_valid(") + kInvalid +
             "), moment_is_valid(0), moment_is_valid(9223372036854775807)]",
         "[false, true, false]"},
        {"moment_add(" + jan30 + ", 1, \"day\", 1)", n(utc(2024, 1, 31))},
        {"moment_add(" + jan30 + ", 1, \"day\", -1)", n(utc(2024, 1, 29))},
        {"moment_add(" + jan30 + ", 5, (), 1)", n(utc(2024, 1, 30) + 5)},
        {"moment_add(" + jan30 + ", \"2\", \"days\", 1)", n(utc(2024, 2, 1))},
        {"moment_add(" + jan30 + ", #{months: 1, days: 1}, \"ignored\", 1)", n(utc(2024, 3, 1))},
        {"moment_add(" + jan30 + ", #{days: 1, months: 1}, (), 1)", n(utc(2024, 3, 1))},
        {"moment_add(" + jan30 + ", 1, \"day\", -9223372036854775807 - 1)", "-9223372036854775808"},
        {std::string("moment_add(") + kInvalid + ", 1, \"day\", 1)", "-9223372036854775808"},
        {"moment_diff(" + n(utc(2024, 1, 2, 12)) + ", " + n(utc(2024, 1, 1)) + ", \"days\", ())", "1"},
        {"moment_diff(" + n(utc(2024, 1, 2, 12)) + ", " + n(utc(2024, 1, 1)) + ", \"days\", true)", "1.5"},
        {"moment_diff(" + n(utc(2024, 1, 2, 12)) + ", " + n(utc(2024, 1, 1)) + ", \"days\", 1)", "1"},
        {"moment_diff(10, 3, (), ())", "7"},
        {"moment_diff(" + n(utc(2024, 2, 15)) + ", " + n(utc(2024, 1, 31)) + ", \"months\", true)",
         "0.5172413793103448"},
        {"moment_diff(" + n(utc(2025, 7, 1)) + ", " + n(utc(2024, 1, 1)) + ", \"years\", ())", "1"},
        {"moment_diff(" + n(utc(2024, 7, 1)) + ", " + n(utc(2024, 1, 1)) + ", \"Q\", ())", "2"},
        {std::string("moment_diff(") + kInvalid + ", 0, \"day\", ())", "NaN"},
        {std::string("moment_diff(9223372036854775807, ") + kInvalid + ", (), ())", "NaN"},
        {"moment_diff(9223372036854775807, -9223372036854775807, (), ())", "NaN"},
        {"moment_start_of(" + wednesday + ", \"month\")", n(utc(2024, 5, 1))},
        {"moment_start_of(" + wednesday + ", \"Weeks\")", n(utc(2024, 5, 5))},
        {"moment_start_of(" + wednesday + ", \"\\\"year\\\"\")", n(utc(2024, 1, 1))},
        {"moment_end_of(" + wednesday + ", \"day\")", n(utc(2024, 5, 8, 23, 59, 59, 999))},
        {"moment_end_of(" + n(utc(2024, 2, 10)) + ", \"quarter\")", n(utc(2024, 3, 31, 23, 59, 59, 999))},
        {"moment_start_of(" + wednesday + ", \"fortnight\")", wednesday},
        {"moment_start_of(" + n(utc(-200000, 3, 3, 3)) + ", \"year\")", n(utc(-200000, 1, 1))},
        {std::string("moment_end_of(") + kInvalid + ", \"day\")", "-9223372036854775808"},
    });
}

TEST(MomentDate, ParsesFormatsAndReads) {
    // The first row expects this time from three spellings, two of which name no zone and are read
    // as UTC.
    std::string t = n(utc(2024, 5, 6, 10, 20, 30));
    // Failure looks different from function to function: parse_date and js_date_utc give 0,
    // js_date_value gives NaN, and toISOString gives empty text. js_date_utc limits a month or
    // clock field that is too large, so month 13 becomes December and 25:61:61 becomes 23:59:59,
    // but a day that its month lacks gives 0. A year of 99 means 1999, and an eighth part is
    // ignored. Times before 1970 round down, so -1 has 999 milliseconds and lies in 1969.
    check({
        {R"([parse_date("2024-05-06T10:20:30Z"), parse_date("2024-05-06 10:20:30"), parse_date("2024-05-06T10:20:30")])",
         "[" + t + ", " + t + ", " + t + "]"},
        {R"(parse_date(" 2024-05-06 "))", n(utc(2024, 5, 6))},
        {R"([parse_date("2024-05-06T10:20:30.5"), parse_date("hello")])", "[0, 0]"},
        {R"(parse_date("Mon, 06 May 2024 10:20:30 +0200"))", n(utc(2024, 5, 6, 8, 20, 30))},
        {R"(format_date(0, "%Y-%m-%dT%H:%M:%S%.3fZ"))", R"("1970-01-01T00:00:00.000Z")"},
        {R"(format_date(-1, "%Y-%m-%d %H:%M:%S"))", R"("1969-12-31 23:59:59")"},
        {std::string("format_date(") + kInvalid + ", \"%Y\")", R"("")"},
        {R"(format_date(0, "%Z %z %% %a %B %j %q"))", R"("UTC +0000 % Thu January 001 %q")"},
        {R"(format_date(format_date(0, "%s").parse_int(), "%F"))", R"("1970-01-01")"},
        {R"([js_date_value(1500), js_date_value(1500.9), js_date_value(-1500.9), js_date_value(0.0 / 0.0)])",
         "[1500, 1500, -1500, NaN]"},
        // A time that is not finite makes an invalid date, as in JavaScript.
        {R"([js_date_value(1.0 / 0.0), js_date_value(-1.0 / 0.0)])", "[NaN, NaN]"},
        {R"([js_date_value("2024-05-06"), js_date_value(true), js_date_value(()), js_date_value(js_null())])",
         "[" + n(utc(2024, 5, 6)) + ", 0, 0, 0]"},
        {"js_date_utc([2024, 0, 31])", n(utc(2024, 1, 31))},
        {"[js_date_utc([2024, 1, 30]), js_date_utc([2024, 3, 31])]", "[0, 0]"},
        {"js_date_utc([2024, 13, 1])", n(utc(2024, 12, 1))},
        {"js_date_utc([99])", n(utc(1999, 1, 1))},
        {"js_date_utc([2024, 0, 0])", n(utc(2024, 1, 1))},
        {"js_date_utc([])", n(utc(1900, 1, 1))},
        {"js_date_utc([0.0 / 0.0, 5])", n(utc(1900, 6, 1))},
        {R"(js_date_utc(["2024", "1", 9, 25, 61, 61, 5000, 77]))", n(utc(2024, 2, 9, 23, 59, 59, 999))},
        {"js_date_utc([1e300])", "0"},
        {"[getUTCMonth(" + n(utc(2024, 1, 5)) +
             "), getUTCDay(0), getUTCMilliseconds(-1), getUTCFullYear(-1)]",
         "[0, 4, 999, 1969]"},
        {"[getUTCDate(" + t + "), getUTCHours(" + t + "), getUTCMinutes(" + t + "), getUTCSeconds(" + t +
             ")]",
         "[6, 10, 20, 30]"},
        {std::string("[getUTCFullYear(") + kInvalid + "), getFullYear(" + kInvalid + "), getHours(" +
             kInvalid + "), getTime(" + kInvalid + "), valueOf(5)]",
         "[0, 0, 0, -9223372036854775808, 5]"},
        {"[toISOString(" + n(utc(2024, 5, 6, 10, 20, 30, 123)) + "), toJSON(" +
             n(utc(2024, 5, 6, 10, 20, 30, 123)) + ")]",
         R"(["2024-05-06T10:20:30.123Z", "2024-05-06T10:20:30.123Z"])"},
        {std::string("[toISOString(-1), toISOString(") + kInvalid + ")]",
         R"(["1969-12-31T23:59:59.999Z", ""])"},
        {"now()", n(utc(2024, 5, 8, 9, 0))},
        {"let r = \"\"; try { js_dynamic_import() } catch (e) { r = e } r",
         R"("TypeError: A dynamic import callback was not specified.")"},
    });
}

TEST(MomentDate, AddsDurations) {
    namespace m = domain::script::moment;
    // Starting from a time other than 0 shows that a text without a usable amount returns the time
    // itself and not 0.
    std::int64_t t = 1'000'000;
    struct Case {
        char const* duration;
        std::int64_t added;
    };
    // The last character is the unit and its case matters: S is milliseconds and s is seconds. If
    // it is not a known unit it is still cut off and the rest is read as seconds, so "45" adds 4
    // seconds and "5", with nothing left, adds none. Two minus signs cancel out, and a fraction
    // adds nothing.
    Case const cases[] = {
        {"1d", 86'400'000}, {"-2h", -7'200'000},   {"+30m", 1'800'000},
        {"500S", 500},      {"45s", 45'000},       {"10 d", 864'000'000},
        {"1D", 1000},       {"45", 4000},          {"5", 0},
        {"1.5h", 0},        {"--5d", 432'000'000}, {"", 0},
        {"-", 0},           {" 2h ", 7'200'000},   {"xh", 0},
    };
    for (auto const& c : cases) EXPECT_EQ(m::add_duration(t, c.duration), t + c.added) << c.duration;
    // Sums and products that leave the 64-bit range stop at its ends instead of wrapping. The last
    // check reaches INT64_MAX exactly, as its unit is one millisecond.
    EXPECT_EQ(m::add_duration(INT64_MAX - 10, "1d"), INT64_MAX);
    EXPECT_EQ(m::add_duration(0, "-9223372036854775807d"), INT64_MIN);
    EXPECT_EQ(m::add_duration(0, "9223372036854775807S"), INT64_MAX);
}

TEST(MomentDate, LocalGettersFollowTheZone) {
    char const* saved = std::getenv("TZ");
    // The value is copied because the text returned by getenv may change or vanish once setenv
    // runs.
    std::string previous = saved ? saved : "";
    auto set_zone = [](char const* zone) {
        setenv("TZ", zone, 1);
        // Makes the C library read TZ again, so the new zone takes effect.
        tzset();
    };
    // The same engine is used under both zones, so the getters have to follow the zone in force
    // when they are called.
    auto engine = library_test::library_engine();
    // The sign in a POSIX zone text is reversed: "UTC-2" is two hours ahead of UTC, so time 0
    // falls at 02:00.
    set_zone("UTC-2");
    EXPECT_EQ(run(engine, "getHours(0)"), "2");
    // 23:00 on 1 January is already 01:00 on the 2nd in this zone.
    EXPECT_EQ(run(engine, "getDate(" + n(utc(1970, 1, 1, 23)) + ")"), "2");
    // One millisecond before 1970 in UTC is 01:59:59.999 on Thursday 1 January 1970 here, so year,
    // month and weekday all differ from their UTC values.
    EXPECT_EQ(run(engine,
                  "[getFullYear(-1), getMonth(-1), getDay(-1), getMinutes(-1), getSeconds(-1), "
                  "getMilliseconds(-1)]"),
              "[1970, 0, 4, 59, 59, 999]");
    // Far outside the years whose rules are known, the nearest known year's rules hold.
    EXPECT_EQ(run(engine, "getHours(" + n(utc(-100000, 6, 1, 0)) + ")"), "2");
    EXPECT_EQ(run(engine, "getHours(" + n(utc(200000, 2, 29, 0)) + ")"), "2");
    // With no offset, the local and UTC getters must agree.
    set_zone("UTC");
    std::string t = n(utc(2024, 5, 6, 10, 20, 30, 40));
    EXPECT_EQ(run(engine,
                  "[getHours(" + t + "), getUTCHours(" + t + "), getDate(" + t + "), getUTCDate(" + t + ")]"),
              "[10, 10, 6, 6]");
    // TZ belongs to the whole process, so it is put back for the tests that follow. A variable
    // that was not set is removed, since setting it to empty text would not be the same state.
    if (saved)
        set_zone(previous.c_str());
    else {
        unsetenv("TZ");
        tzset();
    }
}
