/*
 * Checks how commit times become text: fixed dates, clock times with Today and Yesterday, long and
 * short ages, and the choice of a 12-hour clock. Most cases pass the time, the zone offset and the
 * current time explicitly, so the machine's clock and zone don't matter. The tests that do read
 * the environment set it for their own scope first.
 */
#include "app/collection_git/commit_dates.h"

#include <gtest/gtest.h>

#include <ctime>

#include "git_fixture.h"

namespace app::collection_git {
namespace {

using testing::ScopedEnv;

// tm counts years from 1900 and months from 0. timegm reads the fields as UTC, where mktime would
// apply the local zone and make the expected values depend on the machine.
std::int64_t utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    return ::timegm(&tm);
}

// The offset is in seconds and is added to the UTC time to get the local one.
LocalDateTime at(std::int64_t unix, std::int64_t offset = 0) { return {unix, offset}; }

TEST(CommitDates, FixedEnglishDates) {
    EXPECT_EQ(format_date_time(0, 0), "01 Jan 1970 00:00");
    EXPECT_EQ(format_date_month_first(0, 0), "Jan 01, 1970");
    EXPECT_EQ(format_date_day_first(0, 0), "01 Jan 1970");
    // Times before 1970 round down: one second before the epoch is 23:59 of the previous day, not
    // 00:00.
    EXPECT_EQ(format_date_time(-1, 0), "31 Dec 1969 23:59");
    EXPECT_EQ(format_date_time(utc(2024, 3, 5, 9, 7), 0), "05 Mar 2024 09:07");
    EXPECT_EQ(format_date_time(utc(2024, 3, 5, 23, 30), 3600), "06 Mar 2024 00:30");
    // The offset can move the date: midnight on 29 February less 60 seconds falls on the 28th.
    EXPECT_EQ(format_date_month_first(utc(2024, 2, 29), -60), "Feb 28, 2024");
    EXPECT_EQ(format_date_day_first(utc(900, 7, 1), 0), "01 Jul 0900");
    // Extreme values still give a text.
    EXPECT_FALSE(format_date_time(std::numeric_limits<std::int64_t>::min(), -1).empty());
    // Time plus offset doesn't fit in 64 bits here, nor in the case above, so only a non-empty
    // text is asked for.
    EXPECT_FALSE(format_date_time(std::numeric_limits<std::int64_t>::max(), 1).empty());
}

TEST(CommitDates, LocalOffsetFromZoneDatabase) {
    // After TZ changes, tzset makes the C library read it again; without the call the earlier zone
    // could stay in use.
    ScopedEnv tz("TZ", "UTC");
    ::tzset();
    EXPECT_EQ(local_offset(utc(2024, 6, 1)), 0);
    EXPECT_EQ(format_commit_date(utc(2024, 6, 1, 12)), "Jun 01, 2024");
    // Skipped where the zone file isn't installed. Berlin is two hours ahead of UTC in June and
    // one in January, so the offset has to be looked up for the given time.
    if (testing::exists("/usr/share/zoneinfo/Europe/Berlin")) {
        ScopedEnv berlin("TZ", "Europe/Berlin");
        ::tzset();
        EXPECT_EQ(local_offset(utc(2024, 6, 1)), 7200);
        EXPECT_EQ(local_offset(utc(2024, 1, 1)), 3600);
    }
    ::tzset();
}

TEST(CommitDates, ClockTimes) {
    auto now = at(utc(2024, 5, 10, 15, 0));
    struct Case {
        LocalDateTime time;
        bool twelve;
        char const* want;
    };
    // Today and Yesterday need a matching local date; other days, even tomorrow, get a numeric
    // date. That date is month first with a 12-hour clock and day first otherwise. Hours 0 and 12
    // are both shown as 12, with AM and PM.
    Case const cases[] = {
        {at(utc(2024, 5, 10, 0, 5)), true, "Today at 12:05 AM"},
        {at(utc(2024, 5, 10, 12, 0)), true, "Today at 12:00 PM"},
        {at(utc(2024, 5, 10, 13, 7)), true, "Today at 1:07 PM"},
        {at(utc(2024, 5, 10, 11, 59)), true, "Today at 11:59 AM"},
        {at(utc(2024, 5, 10, 0, 5)), false, "Today at 00:05"},
        {at(utc(2024, 5, 10, 13, 7)), false, "Today at 13:07"},
        {at(utc(2024, 5, 9, 23, 59)), false, "Yesterday at 23:59"},
        {at(utc(2023, 3, 4, 9, 0)), true, "03/04/2023 9:00 AM"},
        {at(utc(2023, 3, 4, 9, 0)), false, "04/03/2023 09:00"},
        {at(utc(2024, 5, 11, 8, 0)), false, "11/05/2024 08:00"},
        // The same instant read in another zone falls on its own local date.
        {at(utc(2024, 5, 10, 23, 30), 3600), false, "11/05/2024 00:30"},
    };
    for (auto const& c : cases) EXPECT_EQ(format_commit_time(now, c.time, c.twelve), c.want) << c.want;
    // Just two minutes apart, but midnight lies between them, so the calendar date decides.
    EXPECT_EQ(format_commit_time(at(utc(2024, 5, 10, 0, 1)), at(utc(2024, 5, 9, 23, 59)), true),
              "Yesterday at 11:59 PM");
}

TEST(CommitDates, RelativeAges) {
    auto now_unix = utc(2024, 1, 5, 12, 0);
    struct Case {
        std::int64_t seconds_ago;
        char const* want;
    };
    // Units round down, so 119 seconds is 1 minute. Below 24 hours the elapsed time decides: 86399
    // seconds before noon falls on the previous date but still reads 23 hours. At 34 days the text
    // is still in weeks, 34 / 7 giving 4, and a time in the future reads Just now.
    Case const cases[] = {
        {59, "Just now"},
        {60, "1 minute ago"},
        {119, "1 minute ago"},
        {120, "2 minutes ago"},
        {3599, "59 minutes ago"},
        {3600, "1 hour ago"},
        {7199, "1 hour ago"},
        {7200, "2 hours ago"},
        {86399, "23 hours ago"},
        {25 * 3600, "Yesterday"},
        {3 * 86400, "3 days ago"},
        {10 * 86400, "1 week ago"},
        {34 * 86400, "4 weeks ago"},
        {-500, "Just now"},
    };
    for (auto const& c : cases)
        EXPECT_EQ(format_relative_age(at(now_unix), at(now_unix - c.seconds_ago)), c.want) << c.seconds_ago;
    EXPECT_EQ(format_relative_age(at(utc(2024, 1, 1, 0, 1)), at(utc(2023, 12, 31, 23, 59))), "2 minutes ago");
}

TEST(CommitDates, MonthsAndYears) {
    struct Case {
        std::int64_t from, to;
        std::uint64_t months;
        char const* want;
    };
    // Months are counted by calendar month, ignoring the day: 31 January 2023 to 1 January 2024 is
    // 12. From five years on, the months are rounded into the years, so 65 (5 years 5 months)
    // gives 5 and 66 gives 6.
    Case const cases[] = {
        {utc(2023, 11, 20), utc(2024, 1, 5), 2, "2 months ago"},
        {utc(2023, 1, 31), utc(2024, 1, 1), 12, "1 year ago"},
        {utc(2022, 12, 1), utc(2024, 1, 1), 13, "1 year, 1 month ago"},
        {utc(2021, 11, 1), utc(2024, 1, 1), 26, "2 years, 2 months ago"},
        {utc(2019, 2, 1), utc(2024, 1, 1), 59, "4 years, 11 months ago"},
        {utc(2018, 8, 1), utc(2024, 1, 1), 65, "5 years ago"},
        {utc(2018, 7, 1), utc(2024, 1, 1), 66, "6 years ago"},
        {utc(2024, 1, 1), utc(2024, 2, 10), 1, "1 month ago"},
        {utc(2024, 1, 1), utc(2024, 7, 1), 6, "6 months ago"},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(months_between(at(c.from), at(c.to)), c.months) << c.want;
        // The argument order is reversed here: the age takes the current time first,
        // months_between the earlier one.
        EXPECT_EQ(format_relative_age(at(c.to), at(c.from)), c.want);
    }
    // Later month number in the same year never goes below zero.
    EXPECT_EQ(months_between(at(utc(2024, 5, 1)), at(utc(2024, 3, 1))), 0u);
}

TEST(CommitDates, ShortAges) {
    struct Case {
        std::int64_t d;
        char const* want;
    };
    // This format uses fixed lengths, 30 days for a month and 365 for a year, and has no weeks. So
    // 364 days is 364 / 30 = 12 months, and one day more is 1 year.
    Case const cases[] = {
        {-5, "just now"},
        {59, "just now"},
        {60, "1 minute ago"},
        {7200, "2 hours ago"},
        {29 * 86400, "29 days ago"},
        {30 * 86400, "1 month ago"},
        {364 * 86400, "12 months ago"},
        {365 * 86400, "1 year ago"},
        {800 * 86400, "2 years ago"},
    };
    for (auto const& c : cases)
        EXPECT_EQ(format_age_short(1'000'000'000, 1'000'000'000 - c.d), c.want) << c.d;
    // The difference doesn't fit in 64 bits and is held at the largest value, which divided by
    // 31536000 seconds a year gives 292471208677. Wrapped around it would be -1 and read as just
    // now.
    EXPECT_EQ(
        format_age_short(std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::min()),
        "292471208677 years ago");
}

TEST(CommitDates, TwelveHourClockFromLocale) {
    struct Case {
        std::optional<std::string> lc_all, lc_time, lang;
        bool twelve;
    };
    // LC_ALL wins over LC_TIME, and LC_TIME over LANG: German time with US English as LANG gives
    // 24 hours, while C in LC_ALL overrides de_DE. With none of them set the answer is 12 hours.
    Case const cases[] = {
        {std::nullopt, std::nullopt, "en_US.UTF-8", true},
        {std::nullopt, "de_DE.UTF-8", "en_US.UTF-8", false},
        {"", std::nullopt, "en_GB.UTF-8", false},
        {std::nullopt, std::nullopt, std::nullopt, true},
        {"C", "de_DE", std::nullopt, true},
        {"POSIX.UTF-8", std::nullopt, std::nullopt, true},
        {std::nullopt, std::nullopt, "en_US@euro", false},
        {std::nullopt, std::nullopt, ".UTF-8", false},
        {std::nullopt, std::nullopt, "fil_PH", true},
        {std::nullopt, std::nullopt, "es_ES", false},
    };
    for (auto const& c : cases) {
        // All three are set in each round, so that the machine's own locale can't affect a case.
        ScopedEnv a("LC_ALL", c.lc_all), t("LC_TIME", c.lc_time), l("LANG", c.lang);
        EXPECT_EQ(uses_12_hour_clock(), c.twelve) << c.lang.value_or("-") << " " << c.lc_time.value_or("-");
    }
}

}  // namespace
}  // namespace app::collection_git
