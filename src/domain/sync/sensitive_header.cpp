/*
 * Decides by name alone whether a header counts as sensitive, using a fixed list.
 */
#include "domain/sync/sensitive_header.h"

#include "platform/ascii.h"
#include "platform/text/white_space.h"

namespace domain::sync {

bool is_sensitive_header(std::string_view name) {
    static constexpr std::string_view kNames[] = {
        "cookie",    "set-cookie",   "authorization",  "proxy-authorization", "api-key",
        "x-api-key", "x-auth-token", "x-access-token", "x-session-token",
    };
    auto trimmed = platform::text::trim(name);
    // Whole names must match: " Cookie " counts, "cookie2" does not.
    for (auto n : kNames)
        if (platform::ascii::equals_ignoring_case(trimmed, n)) return true;
    return false;
}

}  // namespace domain::sync
