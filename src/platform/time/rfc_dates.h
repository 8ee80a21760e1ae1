// Readers of the two standard date-time texts, RFC 3339 and RFC 2822 (the
// form of e-mail Date headers), into milliseconds since the Unix epoch in
// UTC, for the years -262143 to 262142. Used by the script cookie helpers
// and the moment and Date emulations.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace platform::time {

// YYYY-MM-DD(T|t| )HH:MM:SS[.fraction](Z|z|+HH:MM|-HH:MM); the fraction is
// cut to milliseconds.
std::optional<std::int64_t> parse_rfc3339(std::string_view text);

// [Day,] DD Mon YYYY HH:MM[:SS] zone, the zone as +HHMM / -HHMM or a name of
// RFC 2822 section 4.3.
std::optional<std::int64_t> parse_rfc2822(std::string_view text);

}  // namespace platform::time
