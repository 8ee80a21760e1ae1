/*
 * Converts between Gregorian dates and days counted from 1970-01-01, and builds date fields and
 * ISO text from Unix milliseconds on top of that. `split_ms` checks the range, floors the time to
 * a day, and lets `civil_from_days` find the date; `iso_millis_text` formats its result. No
 * function keeps state between calls.
 */
#include "platform/time/civil.h"

#include <cstdio>

namespace platform::time {

Civil civil_from_days(std::int64_t z) {
    // Moves day 0 to 0000-03-01, so a leap day falls at the end of a March-based year. For
    // 1970-01-01, z becomes 719468: era 4, `doe` 135080, `yoe` 369, `doy` 306, `mp` 10, which
    // gives January 1.
    z += 719468;
    // Division truncates toward zero, so negative days are shifted to round down: z = -1 gives era
    // -1 and `doe` 146096.
    std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    auto doe = static_cast<unsigned>(z - era * 146097);
    unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
    unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    unsigned mp = (5 * doy + 2) / 153;
    unsigned d = doy - (153 * mp + 2) / 5 + 1;
    unsigned m = mp < 10 ? mp + 3 : mp - 9;
    // January and February close the March-based year, so they belong to the next civil one: 1969
    // becomes 1970 in the example above.
    return {y + (m <= 2), m, d};
}

std::int64_t days_from_civil(std::int64_t y, unsigned m, unsigned d) {
    // The inverse of `civil_from_days`, with the same March-based year: 1970-01-01 becomes year
    // 1969, `doy` 306, `doe` 135080 and finally 0.
    y -= m <= 2;
    std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    auto yoe = static_cast<unsigned>(y - era * 400);
    unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

bool is_leap_year(std::int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

unsigned days_in_month(std::int64_t y, unsigned m) {
    static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // `m` must be 1 to 12, since it indexes the table; `is_valid_date` tests the month first for
    // that reason.
    return m == 2 && is_leap_year(y) ? 29 : kDays[m - 1];
}

bool is_valid_date(std::int64_t year, std::int64_t month, std::int64_t day) {
    return month >= 1 && month <= 12 && day >= 1 &&
           day <= static_cast<std::int64_t>(days_in_month(year, static_cast<unsigned>(month)));
}

std::int64_t floor_div(std::int64_t a, std::int64_t b) {
    // Takes one off the truncated quotient when the signs differ and a remainder exists: -1 ms
    // falls in day -1, at millisecond 86399999 of it.
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}
std::int64_t floor_mod(std::int64_t a, std::int64_t b) { return a - floor_div(a, b) * b; }

std::int64_t min_calendar_ms() { return days_from_civil(kMinYear, 1, 1) * kDayMs; }
std::int64_t max_calendar_ms() { return days_from_civil(kMaxYear + 1, 1, 1) * kDayMs - 1; }
bool in_calendar_range(std::int64_t ms) { return ms >= min_calendar_ms() && ms <= max_calendar_ms(); }

std::optional<DateTime> split_ms(std::int64_t ms) {
    if (!in_calendar_range(ms)) return std::nullopt;
    std::int64_t days = floor_div(ms, kDayMs);
    auto in_day = static_cast<unsigned>(ms - days * kDayMs);
    Civil date = civil_from_days(days);
    // Sunday is 0: day 0 gives 4, and day -5 gives 6, a Saturday.
    auto weekday = static_cast<unsigned>(floor_mod(days + 4, 7));  // 1970-01-01 was a Thursday
    auto day_of_year = static_cast<unsigned>(days - days_from_civil(date.year, 1, 1) + 1);
    unsigned seconds = in_day / 1000;
    return DateTime{date,          seconds / 3600, seconds / 60 % 60, seconds % 60,
                    in_day % 1000, weekday,        day_of_year,       days};
}

std::string year_text(std::int64_t year) {
    std::string digits = std::to_string(year < 0 ? -year : year);
    // Pads to four digits before the sign goes on: 33 gives "0033", -5 gives "-0005" and 12345
    // gives "+12345".
    if (digits.size() < 4) digits.insert(0, 4 - digits.size(), '0');
    if (year < 0) return "-" + digits;
    if (year > 9999) return "+" + digits;
    return digits;
}

std::string iso_millis_text(std::int64_t ms) {
    auto t = split_ms(ms);
    // A time outside the calendar range gives an empty string.
    if (!t) return {};
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "-%02u-%02uT%02u:%02u:%02u.%03uZ", t->date.month, t->date.day,
                  t->hour, t->minute, t->second, t->millisecond);
    return year_text(t->date.year) + buffer;
}

}  // namespace platform::time
