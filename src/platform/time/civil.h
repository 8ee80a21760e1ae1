// Proleptic Gregorian calendar arithmetic on signed day and millisecond
// counts since 1970-01-01 (UTC), for the years -262143 to 262142: the range
// of dates that scripts and cookies can name. Used by the script cookie
// helpers and the moment and Date emulations.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform::time {

inline constexpr std::int64_t kMinYear = -262143;
inline constexpr std::int64_t kMaxYear = 262142;
inline constexpr std::int64_t kDayMs = 86'400'000;

struct Civil {
    std::int64_t year;
    unsigned month;  // 1..12
    unsigned day;    // 1..31
};

// H. Hinnant's algorithms, for any year whose day count fits 64 bits.
Civil civil_from_days(std::int64_t days);
std::int64_t days_from_civil(std::int64_t year, unsigned month, unsigned day);

bool is_leap_year(std::int64_t year);
unsigned days_in_month(std::int64_t year, unsigned month);
// Whether the month is 1..12 and the day exists in it.
bool is_valid_date(std::int64_t year, std::int64_t month, std::int64_t day);

std::int64_t floor_div(std::int64_t a, std::int64_t b);
std::int64_t floor_mod(std::int64_t a, std::int64_t b);

// A millisecond count split into its UTC calendar fields.
struct DateTime {
    Civil date;
    unsigned hour, minute, second, millisecond;
    unsigned weekday;      // 0 Sunday .. 6 Saturday
    unsigned day_of_year;  // 1..366
    std::int64_t days;     // since 1970-01-01
};

// The first and last millisecond of the calendar range.
std::int64_t min_calendar_ms();
std::int64_t max_calendar_ms();
bool in_calendar_range(std::int64_t ms);

// None outside the calendar range.
std::optional<DateTime> split_ms(std::int64_t ms);

// The year as "%Y" writes it: four digits at least, a sign beyond 0..9999.
std::string year_text(std::int64_t year);
// "%Y-%m-%dT%H:%M:%S%.3fZ"; empty outside the calendar range.
std::string iso_millis_text(std::int64_t ms);

}  // namespace platform::time
