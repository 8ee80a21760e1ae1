// The system clock as whole seconds since the Unix epoch, for signers, token
// expiry checks and other wall-clock stamps (negative before 1970).
#pragma once

#include <chrono>
#include <cstdint>

namespace platform::time {

inline std::int64_t unix_seconds_now() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

inline std::int64_t unix_millis_now() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace platform::time
