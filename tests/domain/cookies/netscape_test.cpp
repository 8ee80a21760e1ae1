/*
 * Turns cookies into tab-separated file lines and back, first field by field and then through a
 * whole jar. A Cookie holds its expiry in milliseconds while a line holds whole seconds, so
 * writing divides by 1000 and reading multiplies. The current time is passed into the reading and
 * jar calls, which keeps the results independent of the machine's clock.
 */
#include <gtest/gtest.h>

#include "domain/cookies/cookie.h"
#include "domain/cookies/jar.h"

namespace domain::cookies {
namespace {

constexpr std::uint64_t kNetscapeNow = 1'700'000'000'000;

TEST(NetscapeLine, Written) {
    Cookie c;
    c.name = "sid";
    c.value = "x y";
    c.domain = "example.com";
    c.path = "/p";
    c.host_only = true;
    EXPECT_EQ(c.netscape_line(), "example.com\tFALSE\t/p\tFALSE\t0\tsid\tx y");
    c.host_only = false;
    c.secure = true;
    c.http_only = true;
    // The last 999 ms are cut off, not rounded up: 1445412480999 ms is written as 1445412480 s.
    c.expires_at = 1'445'412'480'999;
    EXPECT_EQ(c.netscape_line(), "#HttpOnly_.example.com\tTRUE\t/p\tTRUE\t1445412480\tsid\tx y");
}

TEST(NetscapeLine, Read) {
    auto c = parse_netscape_cookie_line("#HttpOnly_.example.com\tTRUE\t/\tFALSE\t0\tsid\tx", kNetscapeNow);
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->http_only);
    EXPECT_EQ(c->domain, "example.com");
    EXPECT_FALSE(c->host_only);
    EXPECT_EQ(c->path, "/");
    EXPECT_FALSE(c->secure);
    EXPECT_FALSE(c->expires_at);
    EXPECT_EQ(c->name, "sid");
    EXPECT_EQ(c->value, "x");
    EXPECT_EQ(c->same_site, "");
    EXPECT_EQ(c->created_at, kNetscapeNow);

    // The flag field decides host_only, even though this domain starts with dots. An empty path
    // falls back to "/", and text after the seventh field is ignored, so the value stays empty.
    auto d =
        parse_netscape_cookie_line("..Host.Test\tfalse\t\ttrue\t1445412480\tn\t\textra\r\n", kNetscapeNow);
    ASSERT_TRUE(d);
    EXPECT_FALSE(d->http_only);
    EXPECT_EQ(d->domain, "host.test");
    EXPECT_TRUE(d->host_only);
    EXPECT_EQ(d->path, "/");
    EXPECT_TRUE(d->secure);
    EXPECT_EQ(d->expires_at, 1'445'412'480'000u);
    EXPECT_EQ(d->value, "");
}

TEST(NetscapeLine, NoCookie) {
    // The line ending in "sid" has six fields and lacks the value, and the "..." domain has
    // nothing left once its dots are stripped.
    char const* const lines[] = {
        "# Netscape HTTP Cookie File",
        "",
        "   \t ",
        "\r\n",
        "example.com\tFALSE\t/\tFALSE\t0\tsid",
        "...\tFALSE\t/\tFALSE\t0\tsid\tx",
        "#HttpOnly_",
        "#HttpOnly_#x\tFALSE\t/\tFALSE\t0\tsid\tx",
    };
    for (auto const* line : lines) EXPECT_FALSE(parse_netscape_cookie_line(line, kNetscapeNow)) << line;
}

TEST(NetscapeLine, Expiry) {
    struct Case {
        char const* field;
        std::optional<std::uint64_t> expires_at;
    };
    // An unreadable, zero or negative expiry still yields a cookie, just without an expiry. The
    // largest entry is a valid number of seconds, but times 1000 it passes 64 bits, so it is held
    // at the maximum.
    Case const cases[] = {
        {"0", std::nullopt},
        {"-5", std::nullopt},
        {"abc", std::nullopt},
        {"12x", std::nullopt},
        {"+-5", std::nullopt},
        {"", std::nullopt},
        {"1", 1000},
        {"+2", 2000},
        {"9223372036854775807", std::numeric_limits<std::uint64_t>::max()},
    };
    for (auto const& c : cases) {
        auto line = std::string("h\tFALSE\t/\tFALSE\t") + c.field + "\tn\tv";
        auto cookie = parse_netscape_cookie_line(line, kNetscapeNow);
        ASSERT_TRUE(cookie) << c.field;
        EXPECT_EQ(cookie->expires_at, c.expires_at) << c.field;
    }
}

TEST(NetscapeLine, JarRoundTrip) {
    CookieJar jar;
    ASSERT_TRUE(jar.store_set_cookie("a=1; Domain=example.com; HttpOnly; Max-Age=100",
                                     "https://x.example.com/", kNetscapeNow));
    ASSERT_TRUE(jar.store_set_cookie("b=2; Secure; Path=/api", "https://x.example.com/", kNetscapeNow));
    // Stored 5 seconds back with a 1 second life, this one ran out 4 seconds before kNetscapeNow
    // and must be missing from the lines.
    ASSERT_TRUE(jar.store_set_cookie("old=1; Max-Age=1", "https://x.example.com/", kNetscapeNow - 5000));
    auto lines = jar.netscape_lines(kNetscapeNow);
    ASSERT_EQ(lines.size(), 2u);
    CookieJar back;
    for (auto const& line : lines) back.insert(*parse_netscape_cookie_line(line, kNetscapeNow), kNetscapeNow);
    // The cookie with the longer path, "/api", goes before the one for "/", although it was stored
    // later.
    EXPECT_EQ(back.cookie_header("https://x.example.com/api/v1", kNetscapeNow), "b=2; a=1");
    EXPECT_EQ(back.cookies[0].expires_at, kNetscapeNow + 100'000);
    EXPECT_TRUE(back.cookies[0].http_only);
}

}  // namespace
}  // namespace domain::cookies
