// Adding amounts of time units to a time value and the fractional month
// difference of two times, in UTC: fixed-length units add milliseconds,
// months, quarters and years step along the calendar with month-end
// clamping.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "domain/script/moment/time_value.h"
#include "platform/time/civil.h"

namespace domain::script::moment {

enum class Unit { Millisecond, Second, Minute, Hour, Day, Week, Month, Quarter, Year };

// "ms", "M", "Q" and "m" exactly; otherwise lower-cased with trailing "s"
// removed (nothing left is seconds); anything unknown is milliseconds.
Unit normalize_unit(std::string_view text);
// The fixed length of the unit in milliseconds; 0 for the calendar units.
std::int64_t unit_length_ms(Unit unit);

// INVALID_TIME for an invalid start or a result that cannot be formed.
TimeValue add_units(TimeValue time, double amount, std::string_view unit);
TimeValue add_units(TimeValue time, double amount, Unit unit);
// None when the count or the target year leaves the calendar range.
std::optional<TimeValue> add_months(platform::time::DateTime const& date_time, std::int64_t count);
// a - b in months, fractional; NaN when either has no calendar date.
double month_diff(TimeValue a, TimeValue b);

}  // namespace domain::script::moment
