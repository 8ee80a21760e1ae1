// moment's unit names, week numbering and the getters, setters and
// comparisons of a moment by unit name, as the library behaves in UTC:
// setters carry past their field's range as Date setters do.
#pragma once

#include <optional>
#include <string_view>

#include "domain/script/moment/time_value.h"
#include "platform/rhai/engine.h"
#include "platform/time/civil.h"

namespace domain::script::moment {

// A unit text as moment's aliases read it ("d" day, "D" date, "Days" day,
// "W" isoWeek ...): the canonical name, or none.
std::optional<std::string_view> moment_unit(std::string_view text);

struct WeekOfYear {
    std::int64_t week;
    std::int64_t year;
};
// The week of a date for weeks starting on `dow` (0 Sunday) whose first week
// holds 1 January's day `7 + dow - doy` (English: 0, 6; ISO: 1, 4).
WeekOfYear week_of_year(platform::time::DateTime const& t, int dow, int doy);
std::int64_t weeks_in_year(std::int64_t year, int dow, int doy);
// The day of the year (may be out of 1..366) that starts a week count.
std::int64_t first_week_offset(std::int64_t year, int dow, int doy);

// The time of the fields, each carried into the next as Date does; none
// outside the calendar range.
std::optional<TimeValue> make_time(std::int64_t year, std::int64_t month0, std::int64_t day,
                                   std::int64_t hour, std::int64_t minute, std::int64_t second,
                                   std::int64_t millisecond);

void register_field_functions(platform::rhai::Engine& engine);

}  // namespace domain::script::moment
