#include "domain/cookies/cookie.h"

#include "platform/fs/read_file.h"

namespace domain::cookies {

std::vector<Cookie> cookies_from_text(std::string_view bytes, std::uint64_t now_ms) {
    auto file = platform::records::read_json_bytes<CookieJarFile>(bytes);
    if (!file) return {};
    return live_cookies(std::move(*file), now_ms);
}

std::vector<Cookie> live_cookies(CookieJarFile file, std::uint64_t now_ms) {
    std::vector<Cookie> kept;
    for (auto& c : file.cookies) {
        if (c.is_expired(now_ms)) continue;
        kept.push_back(std::move(c));
    }
    return kept;
}

std::vector<Cookie> load_cookie_jar(std::filesystem::path const& file, std::uint64_t now_ms) {
    // Regular files only, so a pipe at the path cannot block the start-up.
    auto bytes = platform::fs::read_file(file, {.max_bytes = kMaxJarFileBytes});
    if (!bytes) return {};
    return cookies_from_text(*bytes, now_ms);
}

std::string cookie_jar_text(std::vector<Cookie> const& cookies) {
    return platform::records::write_json_pretty(CookieJarFile{cookies}) + "\n";
}

}  // namespace domain::cookies
