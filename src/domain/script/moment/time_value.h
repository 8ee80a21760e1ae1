// Times of the moment and Date emulations: signed milliseconds since
// 1970-01-01T00:00:00Z, UTC, with the smallest 64-bit integer for an
// invalid time.
#pragma once

#include <cstdint>
#include <limits>

namespace domain::script::moment {

using TimeValue = std::int64_t;
inline constexpr TimeValue INVALID_TIME = std::numeric_limits<std::int64_t>::min();

// An invalid time that remembers which field overflowed (moment's
// invalidAt: 0 year, 1 month, 2 date, 3 hour, 4 minute, 5 second,
// 6 millisecond, 7 week, 8 weekday); all of them lie outside the calendar.
inline constexpr TimeValue invalid_at_field(int field) { return INVALID_TIME + 1 + field; }
// The overflowed field of an invalid time, or -2 when none is known.
inline constexpr int invalid_at(TimeValue t) {
    return t > INVALID_TIME && t <= INVALID_TIME + 9 ? static_cast<int>(t - INVALID_TIME - 1) : -2;
}

}  // namespace domain::script::moment
