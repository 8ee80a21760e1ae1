/*
 * Filters expired cookies out of a jar and renders a cookie list as file text.
 */
#include "domain/cookies/cookie.h"

namespace domain::cookies {

std::vector<Cookie> live_cookies(CookieJarFile file, std::uint64_t now_ms) {
    std::vector<Cookie> kept;
    for (auto& c : file.cookies) {
        // No expiry time means never expired, so session cookies stay.
        if (c.is_expired(now_ms)) continue;
        kept.push_back(std::move(c));
    }
    return kept;
}

std::string cookie_jar_text(std::vector<Cookie> const& cookies) {
    return platform::records::write_json_pretty(CookieJarFile{cookies}) + "\n";
}

}  // namespace domain::cookies
