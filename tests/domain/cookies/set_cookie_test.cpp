/*
 * Feeds Set-Cookie headers, together with the URL they came from, to the parser and checks the
 * resulting cookie or the refusal. A malformed name or a Domain the host may not set refuses the
 * whole cookie, while an unreadable Path, Max-Age or Expires only loses that attribute. The date
 * reader is then tested alone on the layouts servers send. Expiry is in milliseconds since 1970,
 * counted from a fixed current time, so the expected values are exact.
 */
#include <gtest/gtest.h>

#include "domain/cookies/cookie.h"
#include "domain/cookies/cookie_date.h"

namespace domain::cookies {
namespace {

constexpr std::uint64_t kSetCookieNow = 1'700'000'000'000;

// 2015-10-21T07:28:00Z
constexpr std::uint64_t back_to_the_future = 1'445'412'480'000;

TEST(SetCookie, NameValueAndDefaults) {
    // Spaces around the name and value go, but the double quotes belong to the value. With no Path
    // the URL's directory is used: "/a/b/c" gives "/a/b", and the query and fragment take no part.
    auto c =
        Cookie::parse_set_cookie("  sid = \"a b\"  ", "https://App.Example.com/a/b/c?q#f", kSetCookieNow);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->name, "sid");
    EXPECT_EQ(c->value, "\"a b\"");
    EXPECT_EQ(c->domain, "app.example.com");
    EXPECT_TRUE(c->host_only);
    EXPECT_EQ(c->path, "/a/b");
    EXPECT_FALSE(c->secure);
    EXPECT_FALSE(c->http_only);
    EXPECT_EQ(c->same_site, "");
    EXPECT_FALSE(c->expires_at);
    EXPECT_EQ(c->created_at, kSetCookieNow);
}

TEST(SetCookie, Refused) {
    struct Case {
        char const* name;
        char const* header;
        char const* url;
    };
    // A Domain has to be the host itself or a parent of it at a dot, so "ample.com" fails for
    // example.com although the text is a suffix. An IP address has no parents and matches only as
    // a whole. The last Domain decides, so a good one before a bad one does not save the cookie. A
    // trailing dot on a public suffix does not get it past the check.
    Case const cases[] = {
        {"no equals sign", "flag", "http://example.com/"},
        {"empty name", "=v", "http://example.com/"},
        {"blank name", "  =v; Path=/", "http://example.com/"},
        {"empty header", "", "http://example.com/"},
        {"URL does not parse", "a=1", "http://exa mple.com/"},
        {"URL without host", "a=1", "mailto:someone@example.com"},
        {"file URL", "a=1", "file:///tmp/x"},
        {"other domain", "a=1; Domain=other.com", "http://example.com/"},
        {"domain is a longer name", "a=1; Domain=badexample.com", "http://example.com/"},
        {"suffix without dot", "a=1; Domain=ample.com", "http://example.com/"},
        {"IP host and partial domain", "a=1; Domain=0.0.1", "http://127.0.0.1/"},
        {"IPv6 host and other domain", "a=1; Domain=1", "http://[::1]/"},
        {"a later bad domain", "a=1; Domain=example.com; Domain=other.com", "http://x.example.com/"},
        {"public suffix com", "a=1; Domain=com", "http://example.com/"},
        {"public suffix co.uk", "a=1; Domain=.co.uk", "http://shop.example.co.uk/"},
        {"public suffix in private section", "a=1; Domain=github.io", "https://me.github.io/"},
        {"fully qualified public suffix", "a=1; Domain=co.uk.", "http://shop.example.co.uk./"},
        {"fully qualified top-level name", "a=1; Domain=com.", "http://example.com./"},
    };
    for (auto const& c : cases)
        EXPECT_FALSE(Cookie::parse_set_cookie(c.header, c.url, kSetCookieNow)) << c.name;
}

TEST(SetCookie, DomainAttribute) {
    struct Case {
        char const* name;
        char const* header;
        char const* url;
        char const* domain;
        bool host_only;
    };
    // A Domain that is empty or only dots counts as absent, so the cookie stays bound to the host.
    // One equal to the host is still a domain cookie, with host_only false. The name "corp" passes
    // because it is not a listed public suffix, and the trailing dot of a fully qualified name is
    // kept in the stored domain.
    Case const cases[] = {
        {"leading dot and case", "a=1; Domain=.Example.COM", "http://app.example.com/", "example.com", false},
        {"equals host", "a=1; Domain=example.com", "http://example.com/", "example.com", false},
        {"IP equals host", "a=1; Domain=127.0.0.1", "http://127.0.0.1/", "127.0.0.1", false},
        {"only dots ignored", "a=1; Domain=...", "http://example.com/", "example.com", true},
        {"empty value ignored", "a=1; Domain=", "http://example.com/", "example.com", true},
        {"later domain wins", "a=1; Domain=x.example.com; Domain=example.com", "http://a.x.example.com/",
         "example.com", false},
        {"unlisted top-level name", "a=1; Domain=corp", "http://wiki.corp/", "corp", false},
        {"fully qualified domain", "a=1; Domain=example.com.", "http://x.example.com./", "example.com.",
         false},
        // A registry name may only be set by that very host, and stays with it.
        {"public suffix equal to host", "a=1; Domain=github.io", "https://github.io/", "github.io", true},
    };
    for (auto const& c : cases) {
        auto cookie = Cookie::parse_set_cookie(c.header, c.url, kSetCookieNow);
        ASSERT_TRUE(cookie) << c.name;
        EXPECT_EQ(cookie->domain, c.domain) << c.name;
        EXPECT_EQ(cookie->host_only, c.host_only) << c.name;
    }
}

TEST(SetCookie, PathAttribute) {
    struct Case {
        char const* header;
        char const* url;
        char const* path;
    };
    // A Path that does not start with "/" is replaced by the default: the URL path up to, but
    // without, its last slash, or "/" when nothing is left. So "/a/b/c" gives "/a/b", "/a/" gives
    // "/a" and "/a" gives "/". A valid Path is stored as written, with its trailing slash, and the
    // last one wins.
    Case const cases[] = {
        {"a=1; Path=docs", "http://h/a/b/c", "/a/b"},
        {"a=1", "http://h/a", "/"},
        {"a=1", "http://h/", "/"},
        {"a=1", "http://h", "/"},
        {"a=1", "http://h/a/", "/a"},
        {"a=1; Path=/x/", "http://h/a/b", "/x/"},
        {"a=1; Path=", "http://h/a/b", "/a"},
        {"a=1; Path=/x; Path=/y", "http://h/", "/y"},
        {"a=1", "foo://h", "/"},
    };
    for (auto const& c : cases) {
        auto cookie = Cookie::parse_set_cookie(c.header, c.url, kSetCookieNow);
        ASSERT_TRUE(cookie) << c.header;
        EXPECT_EQ(cookie->path, c.path) << c.header << " " << c.url;
    }
}

TEST(SetCookie, FlagsAndSameSite) {
    // Secure and HttpOnly count by their presence, in any letter case, so "secure=no" still turns
    // the flag on. Unknown, empty and nameless attributes are skipped without refusing the cookie.
    auto c = Cookie::parse_set_cookie("a=1; secure=no; HTTPONLY; SameSite=Lax; unknown=3; ; =x",
                                      "https://example.com/", kSetCookieNow);
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->secure);
    EXPECT_TRUE(c->http_only);
    EXPECT_EQ(c->same_site, "Lax");
    // SameSite without a value ends up the same as no SameSite.
    auto empty = Cookie::parse_set_cookie("a=1; SameSite", "https://example.com/", kSetCookieNow);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->same_site, "");
}

TEST(SetCookie, Expiry) {
    constexpr auto top = std::numeric_limits<std::uint64_t>::max();
    struct Case {
        char const* header;
        // No value means a cookie without an expiry, while 0 means one that has already expired.
        // The two must not be mixed up, since a server deletes a cookie with the second.
        std::optional<std::uint64_t> expires_at;
    };
    // Max-Age beats Expires whichever comes first, and an unreadable repeat leaves the earlier
    // value standing. The twenty-digit Max-Age does not fit a signed 64-bit number and is dropped
    // as unreadable. 9223372036854775807 does fit, but passes the range once turned into
    // milliseconds, so it is held at the maximum.
    Case const cases[] = {
        {"a=1", std::nullopt},
        {"a=1; Max-Age=0", 0},
        {"a=1; Max-Age=-5", 0},
        {"a=1; Max-Age=60", kSetCookieNow + 60'000},
        {"a=1; Max-Age=+60", kSetCookieNow + 60'000},
        {"a=1; Expires=Wed, 21 Oct 2015 07:28:00 GMT; Max-Age=60", kSetCookieNow + 60'000},
        {"a=1; Max-Age=60; Expires=Wed, 21 Oct 2015 07:28:00 GMT", kSetCookieNow + 60'000},
        {"a=1; Max-Age=60; Max-Age=abc", kSetCookieNow + 60'000},
        {"a=1; Max-Age=60; Max-Age=+-5", kSetCookieNow + 60'000},
        {"a=1; Max-Age=+", std::nullopt},
        {"a=1; Max-Age=-", std::nullopt},
        {"a=1; Max-Age=1.5", std::nullopt},
        {"a=1; Max-Age=99999999999999999999", std::nullopt},
        {"a=1; Max-Age=9223372036854775807", top},
        {"a=1; Expires=Wed, 21 Oct 2015 07:28:00 GMT", back_to_the_future},
        {"a=1; Expires=not a date", std::nullopt},
        {"a=1; Expires=Wed, 21 Oct 2015 07:28:00 GMT; Expires=junk", back_to_the_future},
    };
    for (auto const& c : cases) {
        auto cookie = Cookie::parse_set_cookie(c.header, "http://example.com/", kSetCookieNow);
        ASSERT_TRUE(cookie) << c.header;
        EXPECT_EQ(cookie->expires_at, c.expires_at) << c.header;
    }
}

TEST(CookieDate, Layouts) {
    struct Case {
        char const* text;
        std::optional<std::uint64_t> ms;
    };
    // Two-digit years split between 69 and 70: 70 is 1970 and 69 is 2069. A zone offset is
    // accepted but not applied, so "+0100" gives the same instant as GMT, and times before 1970
    // become 0. The weekday must be there but need not fit the date: 1 January 1900 was a Monday,
    // and "Wed" is accepted. Days and hours out of range, such as 31 February or 24:28, are
    // refused.
    Case const cases[] = {
        {"Wed, 21 Oct 2015 07:28:00 GMT", back_to_the_future},
        {"Wed, 21 Oct 2015 07:28:00", back_to_the_future},
        {"  Wed, 21 Oct 2015 07:28:00 GMT  ", back_to_the_future},
        {"Wednesday, 21-Oct-15 07:28:00 GMT", back_to_the_future},
        {"Thu, 01-Jan-70 00:00:01 GMT", 1000},
        {"Fri, 01-Jan-69 00:00:00 GMT", 3'124'224'000'000},  // 2069
        {"Wed, 21-Oct-2015 07:28:00 GMT", back_to_the_future},
        {"Wed Oct 21 07:28:00 2015", back_to_the_future},
        {"Sun Nov  6 08:49:37 1994", 784'111'777'000},
        {"Wed, 21 Oct 2015 07:28:00 +0100", back_to_the_future},
        {"Wed, 21 Oct 2015 07:28:00 +0000", back_to_the_future},
        {"Wed, 21 Oct 2015 07:28:00+01:00", back_to_the_future},
        {"wed, 21 oct 2015 07:28:00 gmt", back_to_the_future},
        {"Wed, 01 Jan 1900 00:00:00 GMT", 0},
        {"Wed, 31 Feb 2015 07:28:00 GMT", std::nullopt},
        {"Wed, 21 Oct 2015 24:28:00 GMT", std::nullopt},
        {"21 Oct 2015 07:28:00 GMT", std::nullopt},
        {"Wed, 21 Oct 2015", std::nullopt},
        {"Wed, 21 Oct 2015 07:28:00 GMT extra1", std::nullopt},
        {"", std::nullopt},
    };
    for (auto const& c : cases) EXPECT_EQ(read_cookie_date(c.text), c.ms) << c.text;
}

}  // namespace
}  // namespace domain::cookies
