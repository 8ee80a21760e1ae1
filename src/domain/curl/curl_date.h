// The dates curl's -z option reads: words in any order (weekday, day, month
// name, year, HH:MM[:SS], zone), as in "Sun, 06 Nov 1994 08:49:37 GMT",
// "06-Nov-94", "1 Jan 2024" or "20240131". Used by the curl paste.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace domain::curl {

// Seconds since the Unix epoch, UTC; none for a text curl reads no date in.
std::optional<std::int64_t> curl_date_seconds(std::string_view text);

}  // namespace domain::curl
