// Public suffixes ("com", "co.uk", "github.io") from the public suffix list
// that libpsl ships; a cookie may not claim one as its Domain.
#pragma once

#include <string_view>

namespace domain::cookies {

// Lower-case domain without leading dots; a suffix only by a listed rule, so
// an unlisted top-level name (an intranet's "corp") is not one.
bool is_public_suffix(std::string_view domain);

}  // namespace domain::cookies
