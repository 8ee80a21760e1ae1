/*
 * Turns Unix seconds and a UTC offset into dates, clock times and ages as text. split_local makes
 * a local day number and the seconds of that day, civil_from_days makes the day number a calendar
 * date, and the formatters put the pieces together. Relative ages count elapsed seconds below one
 * day, then local calendar days, then calendar months, while the short age uses fixed unit
 * lengths. Only the local offset and the clock style are read from the system; the other results
 * follow from the arguments.
 */
#include "app/collection_git/commit_dates.h"

#include <fmt/format.h>

#include <array>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <string_view>

#include "app/collection_git/git_text.h"

namespace app::collection_git {
namespace {

constexpr std::array<std::string_view, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

constexpr std::array<std::string_view, 26> kTwelveHourLocales = {
    "C",     "POSIX", "fil-PH", "ccp-BD", "es-MX", "es-CO", "es-SV", "es-NI", "es-HN",
    "en-US", "en-CA", "en-AU",  "en-NZ",  "ar-SA", "ar-EG", "ar-JO", "en-IN", "hi-IN",
    "en-PK", "ur-PK", "en-PH",  "bn-BD",  "en-IE", "ga-IE", "en-MY", "ms-MY"};

struct Civil {
    std::int64_t year;
    unsigned month;  // 1..12
    unsigned day;    // 1..31
};

// Rounds down where plain division rounds toward zero: -1 / 146097 is 0, but day -1 belongs to era
// -1.
std::int64_t floor_div(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

// Days since 1970-01-01 to the proleptic Gregorian date (H. Hinnant's
// civil_from_days).
Civil civil_from_days(std::int64_t z) {
    // Moves day 0 to 1 March of year 0, so a leap day ends its year. For z = 0: era 4, doe 135080,
    // yoe 369, doy 306, mp 10, which gives day 1, month 1 and year 1969 before the last step.
    z += 719468;
    std::int64_t era = floor_div(z, 146097);
    auto doe = static_cast<std::uint64_t>(z - era * 146097);
    std::uint64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
    std::uint64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    std::uint64_t mp = (5 * doy + 2) / 153;
    auto d = static_cast<unsigned>(doy - (153 * mp + 2) / 5 + 1);
    auto m = static_cast<unsigned>(mp < 10 ? mp + 3 : mp - 9);
    // January and February close the March-based year, so they belong to the next calendar year:
    // 1969 becomes 1970 in the example.
    return {m <= 2 ? y + 1 : y, m, d};
}

// Local day number and seconds of that day.
std::pair<std::int64_t, std::int64_t> split_local(std::int64_t unix, std::int64_t offset) {
    // Saturating, so that extreme inputs still give a text.
    std::int64_t t;
    // When the sum does not fit, the offset is dropped and the time is split as it is.
    if (__builtin_add_overflow(unix, offset, &t)) t = unix;
    std::int64_t secs = t % 86400;
    std::int64_t day = t / 86400;
    // The remainder takes the sign of t: -1 gives day 0 and -1 seconds, corrected to day -1 and
    // 86399, the last second of 1969.
    if (secs < 0) {
        secs += 86400;
        --day;
    }
    return {day, secs};
}

std::int64_t local_day(LocalDateTime t) { return split_local(t.unix, t.offset).first; }

std::string two(std::int64_t v) { return fmt::format("{:02}", v); }

// The sign is written apart because a width of 4 would count it: -5 becomes "-0005", not "-005".
std::string year_text(std::int64_t y) { return y < 0 ? fmt::format("-{:04}", -y) : fmt::format("{:04}", y); }

std::string clock_text(std::int64_t seconds, bool twelve_hour) {
    std::int64_t minutes = seconds / 60 % 60;
    if (!twelve_hour) return two(seconds / 3600) + ":" + two(minutes);
    // Midnight's hour shows as 12 and noon's stays 12; subtraction starts at 13:00 (46800), so
    // 45000 seconds read "12:30 PM".
    std::int64_t h = seconds < 3600 ? 12 : seconds >= 46800 ? seconds / 3600 - 12 : seconds / 3600;
    return fmt::format("{}:{} {}", h, two(minutes), seconds < 43200 ? "AM" : "PM");
}

std::string plural(std::uint64_t n, std::string_view one, std::string_view many) {
    return fmt::format("{} {}", n, n == 1 ? one : many);
}

}  // namespace

// The offset in force at that moment, not today's, so daylight saving follows the date. A time the
// platform cannot represent or convert gets 0.
std::int64_t local_offset(std::int64_t unix) {
    auto t = static_cast<std::time_t>(unix);
    if (static_cast<std::int64_t>(t) != unix) return 0;
    std::tm tm{};
    if (!::localtime_r(&t, &tm)) return 0;
    return tm.tm_gmtoff;
}

std::string format_date_time(std::int64_t unix, std::int64_t offset) {
    auto [day, secs] = split_local(unix, offset);
    auto c = civil_from_days(day);
    return fmt::format("{} {} {} {}:{}", two(c.day), kMonths[c.month - 1], year_text(c.year),
                       two(secs / 3600), two(secs % 3600 / 60));
}

std::string format_date_month_first(std::int64_t unix, std::int64_t offset) {
    auto c = civil_from_days(split_local(unix, offset).first);
    return fmt::format("{} {}, {}", kMonths[c.month - 1], two(c.day), year_text(c.year));
}

std::string format_date_day_first(std::int64_t unix, std::int64_t offset) {
    auto c = civil_from_days(split_local(unix, offset).first);
    return fmt::format("{} {} {}", two(c.day), kMonths[c.month - 1], year_text(c.year));
}

std::string format_commit_date(std::int64_t unix) {
    return format_date_month_first(unix, local_offset(unix));
}

// The first variable that is set, not empty and valid UTF-8 decides, even if a later one names a
// listed locale; with none, en_US gives the 12-hour clock.
bool uses_12_hour_clock() {
    std::string locale = "en_US";
    for (char const* name : {"LC_ALL", "LC_TIME", "LANG"}) {
        char const* value = std::getenv(name);
        if (value && *value && is_valid_utf8(value)) {
            locale = value;
            break;
        }
    }
    // "en_US.UTF-8" becomes "en_US" and then "en-US", the spelling of the table.
    locale = locale.substr(0, locale.find('.'));
    if (locale.empty()) return false;
    for (auto& c : locale)
        if (c == '_') c = '-';
    for (auto tag : kTwelveHourLocales)
        if (locale == tag) return true;
    return false;
}

std::string format_commit_time(LocalDateTime now, LocalDateTime time, bool twelve_hour) {
    auto [day, secs] = split_local(time.unix, time.offset);
    std::string clock = clock_text(secs, twelve_hour);
    std::int64_t today = local_day(now);
    if (day == today) return "Today at " + clock;
    // Days are compared, not hours: 23:59 seen at 00:01 is already yesterday. A time on a later
    // day than now gets the full date.
    if (day + 1 == today) return "Yesterday at " + clock;
    auto c = civil_from_days(day);
    if (twelve_hour) return fmt::format("{}/{}/{} {}", two(c.month), two(c.day), c.year, clock);
    return fmt::format("{}/{}/{} {}", two(c.day), two(c.month), c.year, clock);
}

// Days of the month are ignored: 31 January to 1 February counts as 1. November 2023 to February
// 2024 is 12 + (2 - 11) = 3.
std::uint64_t months_between(LocalDateTime earlier, LocalDateTime later) {
    auto a = civil_from_days(local_day(earlier));
    auto b = civil_from_days(local_day(later));
    auto months = static_cast<std::int64_t>(b.month) - static_cast<std::int64_t>(a.month);
    if (a.year < b.year) return static_cast<std::uint64_t>((b.year - a.year) * 12 + months);
    return months < 0 ? 0 : static_cast<std::uint64_t>(months);
}

std::string format_relative_age(LocalDateTime now, LocalDateTime time) {
    // A time in the future counts as now and reads "Just now".
    LocalDateTime t = time.unix < now.unix ? time : now;
    std::int64_t s;
    if (__builtin_sub_overflow(now.unix, t.unix, &s)) s = std::numeric_limits<std::int64_t>::max();
    if (s < 60) return "Just now";
    if (s < 120) return "1 minute ago";
    if (s < 3600) return fmt::format("{} minutes ago", s / 60);
    if (s < 7200) return "1 hour ago";
    if (s < 86400) return fmt::format("{} hours ago", s / 3600);
    // From 24 hours on, midnights count: Monday 23:00 to Wednesday 00:30 is 25.5 hours but "2 days
    // ago". The result can still be 0 when the two offsets differ.
    std::int64_t d = local_day(now) - local_day(t);
    if (d == 0) return "Today";
    if (d == 1) return "Yesterday";
    if (d >= 2 && d <= 6) return fmt::format("{} days ago", d);
    if (d >= 7 && d <= 13) return "1 week ago";
    if (d >= 14 && d <= 34) return fmt::format("{} weeks ago", d / 7);
    std::uint64_t m = months_between(t, now);
    if (m < 2) return "1 month ago";
    if (m <= 11) return fmt::format("{} months ago", m);
    // From five years on, the age is rounded to the nearest year: 65 months give 5, 66 give 6.
    // Below that the rest is spelled out, so 26 months read "2 years, 2 months ago".
    if (m >= 60) return fmt::format("{} years ago", (m + 6) / 12);
    std::uint64_t y = m / 12, r = m % 12;
    if (r == 0) return plural(y, "year", "years") + " ago";
    return plural(y, "year", "years") + ", " + plural(r, "month", "months") + " ago";
}

std::string format_age_short(std::int64_t now, std::int64_t time) {
    std::int64_t d;
    // On overflow only the direction counts: a far future becomes -1 and reads "just now", a far
    // past the largest age.
    if (__builtin_sub_overflow(now, time, &d)) d = now < time ? -1 : std::numeric_limits<std::int64_t>::max();
    if (d < 60) return "just now";
    std::int64_t n;
    std::string_view unit;
    if (d < 3600) {
        n = d / 60, unit = "minute";
    } else if (d < 86400) {
        n = d / 3600, unit = "hour";
    } else if (d < 2592000) {
        n = d / 86400, unit = "day";
    } else if (d >= 31536000) {
        n = d / 31536000, unit = "year";
    } else {
        // A month is 30 days and a year 365, so 360 to 364 days read "12 months ago".
        n = d / 2592000, unit = "month";
    }
    return fmt::format("{} {}{} ago", n, unit, n == 1 ? "" : "s");
}

}  // namespace app::collection_git
