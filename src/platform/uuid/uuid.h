// UUIDs (RFC 9562): random version 4 and time-ordered version 7 values, their
// 36-character lower-case text form and its parser; used for profile and item ids.
#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/result.h"

namespace platform::uuid {

struct Uuid {
    std::array<std::uint8_t, 16> bytes{};

    int version() const { return bytes[6] >> 4; }
    friend auto operator<=>(Uuid const&, Uuid const&) = default;
};

inline constexpr std::string_view kUuidBadText = "not a UUID in 8-4-4-4-12 hex form";

Result<Uuid> uuid_v4();

// Values made in this process sort (as bytes and as text) in the order they
// were made, also within one millisecond and across a clock that steps back.
Result<Uuid> uuid_v7();

// Lower-case 8-4-4-4-12, e.g. "0190b1d4-3f2a-7c01-8e5d-2b6f9a0c4d17".
std::string to_string(Uuid const& id);

// Exactly 36 characters in the 8-4-4-4-12 layout; hex digits of either case.
// Any version and variant are accepted, the nil and max UUIDs included.
Result<Uuid> parse_uuid(std::string_view text);

// The ordering state behind uuid_v7. It lives in one process-wide instance
// under a mutex; tests drive a local one with a clock of their own.
struct V7Sequence {
    std::uint64_t last_ms = 0;  // timestamp of the last value made
    std::uint16_t counter = 0;  // its 12-bit rand_a counter
    bool started = false;
};

// Makes the next version 7 value at `now_ms` (Unix milliseconds) from 10
// random bytes: the first two seed the counter when a new millisecond starts,
// the other eight fill rand_b.
Uuid next_v7(V7Sequence& seq, std::uint64_t now_ms, std::array<std::uint8_t, 10> const& noise);

}  // namespace platform::uuid
