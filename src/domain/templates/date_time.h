// An instant with the UTC offset it is shown in, and the calendar arithmetic
// and strftime-style formatting that placeholders and dynamic values need.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace domain::templates {

// Callers take it once per request, so every placeholder sees the same instant.
struct DateTime {
    std::int64_t unix_seconds = 0;
    std::uint32_t nanos = 0;  // 0 to 999 999 999
    std::int32_t offset_seconds = 0;
    friend bool operator==(DateTime const&, DateTime const&) = default;
};

// The system clock's instant in the local time zone's offset.
DateTime local_now();

struct CivilTime {
    std::int64_t year = 1970;
    int month = 1;  // 1 to 12
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
std::int64_t days_from_civil(std::int64_t year, int month, int day);
CivilTime civil_from_days(std::int64_t days);

// The wall-clock reading of the instant in its own offset.
CivilTime local_civil(DateTime const& t);

bool is_valid_date(std::int64_t year, int month, int day);

// Midnight at the start of the day `day_offset` days after the instant's local
// date, in the same offset; none outside years -262143 to 262142.
std::optional<DateTime> start_of_day(DateTime const& t, std::int64_t day_offset);

// Applies %Y %y %m %M %d %H %S and %%; every other character is copied.
std::string format_pattern(DateTime const& t, std::string_view pattern);

// RFC 3339 in the instant's offset: fraction digits as needed (none, 3, 6 or
// 9) and the offset always as sign, hours, colon, minutes.
std::string rfc3339(DateTime const& t);

// UTC with exactly three fraction digits and "Z", e.g. 2024-05-01T12:34:56.789Z.
std::string iso_millis_utc(std::int64_t unix_millis);

}  // namespace domain::templates
