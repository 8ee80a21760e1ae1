// Times of the moment and Date emulations: signed milliseconds since
// 1970-01-01T00:00:00Z, UTC, with the smallest 64-bit integer for an
// invalid time.
#pragma once

#include <cstdint>
#include <limits>

namespace domain::script::moment {

using TimeValue = std::int64_t;
inline constexpr TimeValue INVALID_TIME = std::numeric_limits<std::int64_t>::min();

}  // namespace domain::script::moment
