// The Expires dates of Set-Cookie headers: the five date layouts servers
// send, read as UTC instants in milliseconds since the Unix epoch. Used when
// a Set-Cookie header is read.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace domain::cookies {

// None when no layout reads the whole trimmed text, with or without a
// trailing zone name; an instant before the epoch gives 0.
std::optional<std::uint64_t> read_cookie_date(std::string_view value);

}  // namespace domain::cookies
