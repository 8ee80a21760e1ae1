/*
 * Turns one Set-Cookie header and the URL it came from into a Cookie, or into nothing when the
 * header is unusable. parse_set_cookie first fills in defaults from the URL, then lets each
 * attribute override them in header order, with apply_domain able to reject the whole cookie.
 * Expiry is settled after the loop because it depends on two attributes that may come in either
 * order. Whether a Secure cookie is acceptable from this URL is left to the jar.
 */
#include <limits>

#include "domain/cookies/cookie.h"
#include "domain/cookies/cookie_date.h"
#include "domain/cookies/cookie_url.h"
#include "domain/cookies/decimal.h"
#include "domain/cookies/public_suffix.h"
#include "platform/ascii.h"
#include "platform/text/white_space.h"

namespace domain::cookies {

namespace {

using platform::text::trim;

// "/a/b/c" gives "/a/b"; "/a", "/" and anything not starting with "/" give "/".
std::string default_path(std::string_view url_path) {
    if (url_path.empty() || url_path.front() != '/') return "/";
    auto last = url_path.rfind('/');
    if (last == 0) return "/";
    return std::string(url_path.substr(0, last));
}

std::uint64_t expiry_after(std::uint64_t now_ms, std::int64_t max_age) {
    // Handled before the unsigned cast, which would turn -1 into a huge lifetime.
    if (max_age <= 0) return 0;
    constexpr auto top = std::numeric_limits<std::uint64_t>::max();
    auto seconds = static_cast<std::uint64_t>(max_age);
    // Tests for overflow by division, before multiplying. With now_ms 1000, a max_age of 60 gives
    // 61000; a lifetime that does not fit becomes the largest value.
    if (seconds > (top - now_ms) / 1000) return top;
    return now_ms + seconds * 1000;
}

// False rejects the whole cookie.
bool apply_domain(Cookie& cookie, CookieUrl const& url, std::string_view value) {
    while (value.starts_with('.')) value.remove_prefix(1);
    // An empty Domain leaves the cookie as it stands, host-only unless an earlier Domain changed
    // it.
    if (value.empty()) return true;
    auto domain = platform::ascii::lowered(value);
    // A Domain that names a registry ("com", "co.uk") would reach every site
    // under it (RFC 6265 section 5.3 step 5): only the host itself may say
    // it, and then the cookie stays with that host.
    if (is_public_suffix(domain)) {
        if (domain != url.host) return false;
        cookie.domain = std::move(domain);
        cookie.host_only = true;
        return true;
    }
    // A host may name itself or a parent: "a.example.com" may claim "example.com", but not
    // "b.example.com".
    if (!domain_matches(url, domain, false)) return false;
    cookie.domain = std::move(domain);
    cookie.host_only = false;
    return true;
}

}  // namespace

std::optional<Cookie> Cookie::parse_set_cookie(std::string_view header, std::string_view url,
                                               std::uint64_t now_ms) {
    auto facts = cookie_url(url);
    if (!facts || header.empty()) return std::nullopt;

    auto semi = header.find(';');
    auto pair = header.substr(0, semi);
    auto attributes = semi == std::string_view::npos ? std::string_view{} : header.substr(semi + 1);
    // Only the first "=" splits, so "a=b=c" has the value "b=c". The search stays within the pair,
    // so an "=" in an attribute does not count.
    auto eq = pair.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    auto name = trim(pair.substr(0, eq));
    if (name.empty()) return std::nullopt;

    Cookie cookie;
    cookie.name = std::string(name);
    cookie.value = std::string(trim(pair.substr(eq + 1)));
    cookie.domain = facts->host;
    cookie.host_only = true;
    cookie.path = default_path(facts->path);
    cookie.created_at = now_ms;

    std::optional<std::int64_t> max_age;
    std::optional<std::uint64_t> expiry_date;
    // Tracks whether a piece is still due, and is updated before the empty-key "continue" so that
    // ";;" or a trailing ";" cannot stall the loop.
    bool more = semi != std::string_view::npos;
    while (more) {
        auto cut = attributes.find(';');
        auto piece = attributes.substr(0, cut);
        more = cut != std::string_view::npos;
        if (more) attributes.remove_prefix(cut + 1);

        auto attr_eq = piece.find('=');
        auto key = platform::ascii::lowered(trim(piece.substr(0, attr_eq)));
        auto value = attr_eq == std::string_view::npos ? std::string_view{} : trim(piece.substr(attr_eq + 1));
        if (key.empty()) continue;
        if (key == "domain") {
            if (!apply_domain(cookie, *facts, value)) return std::nullopt;
        } else if (key == "path") {
            // Any other value keeps the path set so far.
            if (value.starts_with('/')) cookie.path = std::string(value);
        } else if (key == "secure") {
            cookie.secure = true;
        } else if (key == "httponly") {
            cookie.http_only = true;
        } else if (key == "samesite") {
            cookie.same_site = std::string(value);
        } else if (key == "max-age") {
            // An unreadable value is ignored and does not clear an earlier readable one; Expires
            // works the same way.
            if (auto v = read_signed_decimal(value)) max_age = v;
        } else if (key == "expires") {
            if (auto v = read_cookie_date(value)) expiry_date = v;
        }
    }

    // Max-Age wins over Expires wherever it stands. With neither, expires_at stays empty.
    if (max_age)
        cookie.expires_at = expiry_after(now_ms, *max_age);
    else
        cookie.expires_at = expiry_date;
    return cookie;
}

}  // namespace domain::cookies
