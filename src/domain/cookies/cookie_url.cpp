/*
 * Reduces a URL to the facts the cookie rules need and decides from them whether a cookie goes
 * with it. Both cookie_url overloads end in the same reduction, and cookie_goes_with tests expiry,
 * domain, Secure and path against the result. Cookie::matches runs both steps for a single cookie.
 */
#include "domain/cookies/cookie_url.h"

#include "domain/cookies/cookie.h"
#include "platform/ascii.h"

namespace domain::cookies {

namespace {

// The byte before the suffix must be a dot: "a.example.com" is under "example.com",
// "badexample.com" is not. The size test keeps that index in range.
bool ends_with_subdomain_of(std::string_view host, std::string_view domain) {
    return host.size() > domain.size() && host.ends_with(domain) &&
           host[host.size() - domain.size() - 1] == '.';
}

}  // namespace

std::optional<CookieUrl> cookie_url(platform::url::Url const& url) {
    if (!url.has_host() || url.host.empty()) return std::nullopt;
    CookieUrl out;
    out.host = platform::ascii::lowered(url.host);
    out.ip_host =
        url.host_kind == platform::url::HostKind::ipv4 || url.host_kind == platform::url::HostKind::ipv6;
    out.secure = url_is_secure_context(url);
    out.path = platform::url::pathname(url);
    return out;
}

std::optional<CookieUrl> cookie_url(std::string_view url) {
    auto parsed = platform::url::parse(url);
    if (!parsed) return std::nullopt;
    return cookie_url(*parsed);
}

bool domain_matches(CookieUrl const& url, std::string_view domain, bool host_only) {
    if (url.host == domain) return true;
    return !host_only && !url.ip_host && ends_with_subdomain_of(url.host, domain);
}

bool path_matches(std::string_view url_path, std::string_view cookie_path) {
    if (url_path == cookie_path) return true;
    if (!url_path.starts_with(cookie_path)) return false;
    // The URL path is strictly longer here, so the index is in range. "/docs" takes "/docs/a" but
    // not "/docsearch".
    return cookie_path.ends_with('/') || url_path[cookie_path.size()] == '/';
}

bool url_is_secure_context(platform::url::Url const& url) {
    if (url.scheme == "https" || url.scheme == "wss") return true;
    // Loopback hosts count as secure whatever the scheme, so a local http server can set and
    // receive Secure cookies.
    auto host = platform::ascii::lowered(url.host);
    return url.has_host() && (host == "localhost" || host == "127.0.0.1" || host == "[::1]" || host == "::1");
}

bool cookie_goes_with(Cookie const& cookie, CookieUrl const& url, std::uint64_t now_ms) {
    return !cookie.is_expired(now_ms) && domain_matches(url, cookie.domain, cookie.host_only) &&
           (!cookie.secure || url.secure) && path_matches(url.path, cookie.path);
}

bool Cookie::matches(platform::url::Url const& url, std::uint64_t now_ms) const {
    auto facts = cookie_url(url);
    return facts && cookie_goes_with(*this, *facts, now_ms);
}

}  // namespace domain::cookies
