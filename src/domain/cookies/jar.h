// The cookie jar (`CookieJar`): storing cookies from responses and from
// cookie-file lines, choosing and ordering the cookies that go with a
// request, its Netscape-line form, merging what an exchange gives back,
// removing and grouping. Plain data without a lock; every operation takes
// the current time from its caller.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "domain/cookies/cookie.h"

namespace domain::cookies {

using HeaderPair = std::pair<std::string, std::string>;

// RFC 6265 section 6.1's floor for what a jar keeps, taken as its ceiling so
// that one server cannot grow every request it is sent: a larger cookie is
// not stored, and past a count the oldest cookies go.
inline constexpr std::size_t kMaxCookieBytes = 4096;  // name and value together
inline constexpr std::size_t kMaxCookiesPerDomain = 50;
inline constexpr std::size_t kMaxCookies = 3000;

struct CookieJar {
    // In the order they were stored.
    std::vector<Cookie> cookies;

    bool operator==(CookieJar const&) const = default;

    // False when the header gives no cookie, or a Secure one comes from a URL
    // that is not a secure context.
    bool store_set_cookie(std::string_view header, std::string_view url, std::uint64_t now_ms);
    void store_set_cookie_line(std::string_view header, std::string_view url, std::uint64_t now_ms) {
        store_set_cookie(header, url, now_ms);
    }
    // Every "set-cookie" header in order; true when any was stored.
    bool store_response_cookies(std::vector<HeaderPair> const& headers, std::string_view url,
                                std::uint64_t now_ms);
    // Replaces the cookie of the same name, domain and path (keeping its
    // created_at, and its SameSite when the new one has none); an expired
    // cookie only deletes, one over kMaxCookieBytes changes nothing. Then
    // the oldest cookies go while its domain or the jar holds too many.
    void insert(Cookie cookie, std::uint64_t now_ms);
    // Drops cookies over kMaxCookieBytes, then the oldest of every domain
    // past kMaxCookiesPerDomain, then the oldest of all past kMaxCookies.
    void enforce_limits();

    // Longest path first, then the oldest, then jar order; the pointers
    // are into `cookies` and last until the jar changes.
    std::vector<Cookie const*> matching(std::string_view url, std::uint64_t now_ms) const;
    // "name=value" pairs joined with "; "; none when nothing matches.
    std::optional<std::string> cookie_header(std::string_view url, std::uint64_t now_ms) const;
    std::vector<Cookie> live_cookies(std::uint64_t now_ms) const;
    std::vector<std::string> netscape_lines(std::uint64_t now_ms) const;

    // Folds in what an exchange gave back for the cookies it was handed;
    // true when the jar changed. An empty answer for a non-empty hand-over
    // deletes nothing.
    bool merge_changes(std::vector<Cookie> const& handed_over, std::vector<Cookie> const& returned,
                       std::uint64_t now_ms);

    bool remove(std::string_view name, std::string_view domain, std::string_view path);
    bool remove_domain(std::string_view domain);
    // The cookies the URL's host and path would take, whatever their expiry
    // and Secure flag; only those of `name` when given.
    std::size_t remove_for_url(std::string_view url, std::optional<std::string_view> name);

    // Domains in byte order, each with its cookies (pointers as above):
    // longer path first, then by name.
    std::vector<std::pair<std::string, std::vector<Cookie const*>>> by_domain() const;
};

}  // namespace domain::cookies
