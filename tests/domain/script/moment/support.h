// Times for the moment and Date tests, written as UTC date-times.
#pragma once

#include <cstdint>

#include "platform/time/civil.h"

namespace moment_test {

inline std::int64_t utc(std::int64_t y, unsigned mo, unsigned d, std::int64_t h = 0, std::int64_t mi = 0,
                        std::int64_t s = 0, std::int64_t ms = 0) {
    return platform::time::days_from_civil(y, mo, d) * 86'400'000 + ((h * 60 + mi) * 60 + s) * 1000 + ms;
}

}  // namespace moment_test
