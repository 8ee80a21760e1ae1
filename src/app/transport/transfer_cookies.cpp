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

CookieLines cookie_lines_after_run(SharedCookieJar const& run_jar, CookieLines const& caller_lines) {
    auto lines = cookie_jar_snapshot(run_jar);
    if (!run_jar || !lines.empty()) return lines;
    // Netscape fields: domain, subdomains, path, secure, expiry, name, value.
    for (auto const& line : caller_lines) {
        std::size_t at = std::string::npos, from = 0;
        for (int tab = 0; tab < 4; ++tab) {
            at = line.find('\t', from);
            if (at == std::string::npos) break;
            from = at + 1;
        }
        if (at == std::string::npos) continue;
        auto const end = line.find('\t', at + 1);
        if (end == std::string::npos) continue;
        lines.push_back(line.substr(0, at + 1) + "1" + line.substr(end));
    }
    return lines;
}

void replace_jar_cookies(SharedCookieJar const& jar, std::span<std::string const> lines) {
    if (!jar) return;
    auto fresh = domain::script::cookie_jar_from_lines(lines);
    std::lock_guard lock(jar->cookie_jar_lock);
    jar->jar = std::move(fresh);
}

}  // namespace app::transport
