// Times for the moment and Date tests, written as UTC date-times.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/time/civil.h"

namespace moment_test {

inline std::int64_t utc(std::int64_t y, unsigned mo, unsigned d, std::int64_t h = 0, std::int64_t mi = 0,
                        std::int64_t s = 0, std::int64_t ms = 0) {
    return platform::time::days_from_civil(y, mo, d) * 86'400'000 + ((h * 60 + mi) * 60 + s) * 1000 + ms;
}

// An expected invalid time matches any invalid time (they also tell which
// field overflowed); a valid one must be equal.
inline void expect_time(std::int64_t got, std::int64_t want, std::string const& what) {
    if (!platform::time::in_calendar_range(want))
        EXPECT_FALSE(platform::time::in_calendar_range(got)) << what << " gave " << got;
    else
        EXPECT_EQ(got, want) << what;
}

}  // namespace moment_test
