// Date texts of the git panel: fixed English dates of commits (graph rows,
// details, project diff), clock times with "Today"/"Yesterday", relative ages
// in words, compact ages, and the 12- or 24-hour clock chosen from the locale
// variables. Pure functions of their arguments; "now" is always passed in.
#pragma once

#include <cstdint>
#include <string>

namespace app::collection_git {

// A point in time with the local UTC offset at that point (seconds east).
struct LocalDateTime {
    std::int64_t unix = 0;
    std::int64_t offset = 0;
};

// The local zone's offset at `unix` by the system's time zone database; 0
// when the instant cannot be converted.
std::int64_t local_offset(std::int64_t unix);
inline LocalDateTime local_date_time(std::int64_t unix) { return {unix, local_offset(unix)}; }

// 05 Mar 2024 09:07
std::string format_date_time(std::int64_t unix, std::int64_t offset);
// Mar 05, 2024
std::string format_date_month_first(std::int64_t unix, std::int64_t offset);
// 05 Mar 2024
std::string format_date_day_first(std::int64_t unix, std::int64_t offset);
// The month-first date in the local zone.
std::string format_commit_date(std::int64_t unix);

bool uses_12_hour_clock();
std::string format_commit_time(LocalDateTime now, LocalDateTime time, bool twelve_hour);
std::string format_relative_age(LocalDateTime now, LocalDateTime time);
std::uint64_t months_between(LocalDateTime earlier, LocalDateTime later);
std::string format_age_short(std::int64_t now, std::int64_t time);

}  // namespace app::collection_git
