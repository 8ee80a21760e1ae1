#include "app/transport/transfer_cookies.h"

#include <mutex>

#include "domain/script/run_state.h"

namespace app::transport {

using domain::cookies::SharedCookieJar;

CookieLines cookie_jar_snapshot(SharedCookieJar const& jar) {
    if (!jar) return {};
    auto now = domain::cookies::system_now_ms();
    std::lock_guard lock(jar->cookie_jar_lock);
    return jar->jar.netscape_lines(now);
}

std::vector<domain::cookies::Cookie> cookies_for_transfer(std::span<std::string const> lines) {
    auto now = domain::cookies::system_now_ms();
    std::vector<domain::cookies::Cookie> cookies;
    for (auto const& line : lines)
        if (auto cookie = domain::cookies::parse_netscape_cookie_line(line, now))
            cookies.push_back(std::move(*cookie));
    return cookies;
}

SharedCookieJar transfer_jar_from_lines(std::span<std::string const> lines) {
    auto jar = std::make_shared<domain::cookies::LockedCookieJar>();
    jar->jar.cookies = cookies_for_transfer(lines);
    return jar;
}

std::optional<CookieLines> transfer_cookie_lines(std::optional<CookieLines> const& caller_lines,
                                                 SharedCookieJar const& run_jar,
                                                 CookieLines const& prepared_snapshot) {
    if (!caller_lines) return std::nullopt;
    auto now = cookie_jar_snapshot(run_jar);
    if (now == prepared_snapshot) return *caller_lines;
    return now;
}

void replace_jar_cookies(SharedCookieJar const& jar, std::span<std::string const> lines) {
    if (!jar) return;
    auto fresh = domain::script::cookie_jar_from_lines(lines);
    std::lock_guard lock(jar->cookie_jar_lock);
    jar->jar = std::move(fresh);
}

}  // namespace app::transport
