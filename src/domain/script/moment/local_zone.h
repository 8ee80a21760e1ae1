// The machine's time zone as the local Date getters read it: the UTC offset
// in force at an instant, from the zone's standard and daylight-saving
// rules. Years before 1601 use the rules of 1601 and years after 30827
// those of 30827.
#pragma once

#include <cstdint>
#include <optional>

namespace domain::script::moment {

class LocalZone {
public:
    virtual ~LocalZone() = default;
    // Seconds east of UTC at the instant; none when the rules cannot be read.
    virtual std::optional<std::int64_t> offset_seconds(std::int64_t unix_seconds) const = 0;
};

// The zone of the C library's local time (TZ, /etc/localtime), read at
// every call.
LocalZone const& system_local_zone();

// The instant moved to the same date and time of day in the nearest year
// whose zone rules are known (1601 to 30827).
std::int64_t clamp_to_rule_years(std::int64_t unix_seconds);

}  // namespace domain::script::moment
