/*
 * Checks the cookie jar from end to end: storing Set-Cookie headers, choosing and ordering what is
 * sent to a url, expiry, removal, merging cookies that come back from an exchange, and the size
 * limits. The time is an argument of the calls, so the tests move the clock by adding to one
 * constant. The order inside the jar is checked along with its content, since replacing a cookie
 * moves it to the end and order settles ties when sending. The merge is also compared with a plain
 * step-by-step version on random jars.
 */
#include "domain/cookies/jar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace domain::cookies {
namespace {

// The unit is milliseconds: Max-Age=60 below ends at now + 60'000. It is a whole number of
// seconds, which the cookie-file case in the merge test relies on.
constexpr std::uint64_t now = 1'700'000'000'000;

// Cookies made here share one creation time unless a test sets another, so their order then rests
// on the path and their place in the jar.
Cookie make(std::string name, std::string domain, std::string path, bool host_only = true) {
    Cookie c;
    c.name = std::move(name);
    c.value = "v";
    c.domain = std::move(domain);
    c.path = std::move(path);
    c.host_only = host_only;
    c.created_at = now;
    return c;
}

std::vector<std::string> names(std::vector<Cookie const*> const& list) {
    std::vector<std::string> out;
    for (auto const* c : list) out.push_back(c->name);
    return out;
}

TEST(CookieJar, MaxAgeZeroAndPastExpiresDelete) {
    for (char const* header : {"a=1; Max-Age=0", "a=2; Expires=Wed, 21 Oct 2015 07:28:00 GMT"}) {
        CookieJar jar;
        ASSERT_TRUE(jar.store_set_cookie("a=old", "http://example.com/", now));
        // Deleting counts as a change, so the call returns true although nothing is stored.
        EXPECT_TRUE(jar.store_set_cookie(header, "http://example.com/", now)) << header;
        EXPECT_TRUE(jar.cookies.empty()) << header;
    }
}

TEST(CookieJar, DomainMatching) {
    CookieJar jar;
    // The leading dot and the letter case are dropped, so this cookie goes to example.com and to
    // every host below it.
    ASSERT_TRUE(jar.store_set_cookie("a=1; Domain=.Example.COM", "http://app.example.com/", now));
    // Without a Domain the cookie belongs to app.example.com alone, and sub.app.example.com does
    // not get it.
    ASSERT_TRUE(jar.store_set_cookie("h=1", "http://app.example.com/", now));
    // An address may be named as the Domain when it equals the host, but it has no subdomains, so
    // 1.127.0.0.1 gets nothing.
    ASSERT_TRUE(jar.store_set_cookie("ip=1; Domain=127.0.0.1", "http://127.0.0.1/", now));
    struct Case {
        char const* url;
        std::vector<std::string> names;
    };
    // badexample.com ends in the same letters as example.com but has no dot before them, so it
    // does not match. A url that can't be parsed gives an empty list.
    Case const cases[] = {
        {"http://example.com/", {"a"}},
        {"http://x.example.com/", {"a"}},
        {"http://deep.x.example.com/", {"a"}},
        {"http://app.example.com/", {"a", "h"}},
        {"http://sub.app.example.com/", {"a"}},
        {"http://badexample.com/", {}},
        {"http://EXAMPLE.com/", {"a"}},
        {"http://127.0.0.1/", {"ip"}},
        {"http://1.127.0.0.1/", {}},
        {"not a url", {}},
    };
    for (auto const& c : cases) EXPECT_EQ(names(jar.matching(c.url, now)), c.names) << c.url;
}

TEST(CookieJar, PathMatching) {
    struct Case {
        char const* cookie_path;
        char const* url_path;
        bool matches;
    };
    // A cookie path covers itself and what lies below it at a slash: /docs matches /docs/x but not
    // /docsearch. With its own slash at the end, /docs/ no longer matches plain /docs. An empty
    // path matches like the root.
    Case const cases[] = {
        {"/docs", "/docs", true},    {"/docs", "/docs/", true},
        {"/docs", "/docs/x", true},  {"/docs", "/docsearch", false},
        {"/docs/", "/docs/x", true}, {"/docs/", "/docs", false},
        {"/", "/anything", true},    {"", "/x", true},
        {"/docs", "/", false},
    };
    for (auto const& c : cases) {
        CookieJar jar;
        jar.insert(make("a", "h.test", c.cookie_path), now);
        auto url = std::string("http://h.test") + c.url_path;
        EXPECT_EQ(jar.matching(url, now).size() == 1, c.matches) << c.cookie_path << " " << c.url_path;
    }
}

TEST(CookieJar, SecureCookies) {
    CookieJar jar;
    // A Secure cookie is refused when it comes over plain http, except from a local host as in the
    // next case.
    EXPECT_FALSE(jar.store_set_cookie("s=1; Secure", "http://example.com/", now));
    EXPECT_TRUE(jar.cookies.empty());
    EXPECT_TRUE(jar.store_set_cookie("s=1; Secure", "http://localhost:8080/", now));
    EXPECT_EQ(jar.cookie_header("http://localhost:8080/", now), "s=1");

    CookieJar secure;
    ASSERT_TRUE(secure.store_set_cookie("s=1; Secure", "https://example.com/", now));
    EXPECT_EQ(secure.cookie_header("https://example.com/x", now), "s=1");
    EXPECT_EQ(secure.cookie_header("wss://example.com/x", now), "s=1");
    // With nothing to send the result is nullopt, not an empty string, so a caller can leave the
    // header out.
    EXPECT_EQ(secure.cookie_header("http://example.com/x", now), std::nullopt);
}

TEST(CookieJar, SecureContext) {
    struct Case {
        char const* url;
        bool secure;
    };
    Case const cases[] = {
        {"https://a.test/", true},     {"wss://a.test/", true},     {"http://a.test/", false},
        {"ws://a.test/", false},       {"http://localhost/", true}, {"http://LOCALHOST:1/", true},
        {"http://127.0.0.1:9/", true}, {"http://[::1]/", true},     {"http://127.0.0.2/", false},
    };
    for (auto const& c : cases) {
        auto url = platform::url::parse(c.url);
        ASSERT_TRUE(url) << c.url;
        EXPECT_EQ(url_is_secure_context(*url), c.secure) << c.url;
    }
}

TEST(CookieJar, SendingOrder) {
    CookieJar jar;
    auto root = make("root", "h.test", "/");
    auto a_old = make("a_old", "h.test", "/a");
    a_old.created_at = 5;
    auto a_new = make("a_new", "h.test", "/a");
    a_new.created_at = 9;
    auto a_same = make("a_same", "h.test", "/a");
    a_same.created_at = 9;
    auto deep = make("deep", "h.test", "/a/b");
    // The cookies go in out of order on purpose of the check: a_new before a_old, and deep last.
    jar.insert(root, now);
    jar.insert(a_new, now);
    jar.insert(a_old, now);
    jar.insert(a_same, now);
    jar.insert(deep, now);
    // Longer paths come first, then the older creation time, so a_old (5) precedes a_new (9).
    // a_same has the same path and time as a_new and follows it because it was inserted later.
    EXPECT_EQ(names(jar.matching("http://h.test/a/b", now)),
              (std::vector<std::string>{"deep", "a_old", "a_new", "a_same", "root"}));
    // deep has the path /a/b, which does not cover /a.
    EXPECT_EQ(jar.cookie_header("http://h.test/a", now), "a_old=v; a_new=v; a_same=v; root=v");
    EXPECT_EQ(jar.cookie_header("http://other.test/", now), std::nullopt);
}

TEST(CookieJar, ExpiryWithClock) {
    CookieJar jar;
    ASSERT_TRUE(jar.store_set_cookie("a=1; Max-Age=60", "http://h.test/", now));
    EXPECT_EQ(jar.cookie_header("http://h.test/", now + 59'999), "a=1");
    // The cookie ends exactly at its expiry time: it is sent at now + 59'999 and no longer at now
    // + 60'000.
    EXPECT_EQ(jar.cookie_header("http://h.test/", now + 60'000), std::nullopt);
    EXPECT_EQ(jar.live_cookies(now + 60'000).size(), 0u);
    EXPECT_EQ(jar.netscape_lines(now + 60'000).size(), 0u);
    EXPECT_EQ(jar.cookies.size(), 1u);  // stays until something removes it
}

TEST(CookieJar, ReplacementKeepsCreationAndSameSite) {
    CookieJar jar;
    ASSERT_TRUE(jar.store_set_cookie("a=1; SameSite=Strict", "http://h.test/", now));
    ASSERT_TRUE(jar.store_set_cookie("b=1", "http://h.test/", now));
    ASSERT_TRUE(jar.store_set_cookie("a=2", "http://h.test/", now + 5));
    ASSERT_EQ(jar.cookies.size(), 2u);
    // The replaced cookie has moved behind b, but it keeps its first creation time, and its
    // SameSite too because the new header names none.
    EXPECT_EQ(jar.cookies[1].name, "a");
    EXPECT_EQ(jar.cookies[1].value, "2");
    EXPECT_EQ(jar.cookies[1].created_at, now);
    EXPECT_EQ(jar.cookies[1].same_site, "Strict");
    ASSERT_TRUE(jar.store_set_cookie("a=3; SameSite=Lax", "http://h.test/", now + 6));
    EXPECT_EQ(jar.cookies[1].same_site, "Lax");
    // Another path is another cookie.
    ASSERT_TRUE(jar.store_set_cookie("a=4; Path=/x", "http://h.test/", now));
    // The first cookies got the path / from the url, so the one at /x stands beside them: two plus
    // one makes three.
    EXPECT_EQ(jar.cookies.size(), 3u);
}

TEST(CookieJar, StoreResponseCookies) {
    CookieJar jar;
    // Header names are matched in any letter case. "flag" has no equals sign and is skipped
    // without stopping the cookies after it; on its own, as below, it gives false.
    std::vector<HeaderPair> headers = {
        {"Content-Type", "text/plain"}, {"Set-Cookie", "a=1"}, {"SET-COOKIE", "flag"}, {"set-cookie", "b=2"}};
    EXPECT_TRUE(jar.store_response_cookies(headers, "http://h.test/", now));
    EXPECT_EQ(jar.cookie_header("http://h.test/", now), "a=1; b=2");
    EXPECT_FALSE(jar.store_response_cookies({{"Set-Cookie", "flag"}}, "http://h.test/", now));
}

TEST(CookieJar, Merge) {
    auto kept = make("kept", "h.test", "/");
    auto gone = make("gone", "h.test", "/");
    auto changed = make("changed", "h.test", "/");

    {
        CookieJar jar{{kept, gone}};
        // An empty return list for cookies that were handed over changes nothing; read as a
        // deletion of each one, it would empty the jar.
        EXPECT_FALSE(jar.merge_changes({kept, gone}, {}, now));
        EXPECT_EQ(jar.cookies.size(), 2u);
    }
    {
        // "gone" did not come back and is deleted; a cookie changed in the jar
        // meanwhile stays.
        auto changed_meanwhile = changed;
        changed_meanwhile.value = "new";
        CookieJar jar{{kept, gone, changed_meanwhile}};
        auto fresh = make("fresh", "h.test", "/");
        // changed was handed over with the value v, but the jar now holds "new", so the two are
        // not equal and it is not deleted. kept is put in again and so moves behind it.
        EXPECT_TRUE(jar.merge_changes({kept, gone, changed}, {kept, fresh}, now));
        EXPECT_EQ(names({&jar.cookies[0], &jar.cookies[1], &jar.cookies[2]}),
                  (std::vector<std::string>{"changed", "kept", "fresh"}));
    }
    {
        CookieJar jar{{kept}};
        EXPECT_FALSE(jar.merge_changes({kept}, {kept}, now));
        EXPECT_FALSE(jar.merge_changes({}, {}, now));
    }
    {
        // What comes back through cookie-file lines keeps created_at and
        // SameSite but loses the millisecond part of its expiry.
        auto stored = kept;
        stored.same_site = "Lax";
        stored.created_at = 7;
        stored.expires_at = now + 60'500;
        CookieJar jar{{stored}};
        // The line carries the expiry in whole seconds, so now + 60'500 comes back as now +
        // 60'000. It carries neither creation time nor SameSite; the merge takes those from the
        // cookie in the jar.
        auto back = parse_netscape_cookie_line(stored.netscape_line(), now + 1);
        ASSERT_TRUE(back);
        EXPECT_TRUE(jar.merge_changes({stored}, {*back}, now + 1));
        ASSERT_EQ(jar.cookies.size(), 1u);
        EXPECT_EQ(jar.cookies[0].created_at, 7u);
        EXPECT_EQ(jar.cookies[0].same_site, "Lax");
        EXPECT_EQ(jar.cookies[0].expires_at, now + 60'000);

        auto whole = kept;
        whole.expires_at = now + 60'000;
        CookieJar same{{whole}};
        auto again = parse_netscape_cookie_line(whole.netscape_line(), now + 1);
        // An expiry in whole seconds survives the line unchanged, so the merge must report no
        // change.
        EXPECT_FALSE(same.merge_changes({whole}, {*again}, now + 1));
    }
    {
        auto expired = kept;
        expired.expires_at = now - 1;
        CookieJar jar{{kept}};
        // A cookie that comes back already expired deletes the stored one, just as an expired
        // Set-Cookie does.
        EXPECT_TRUE(jar.merge_changes({kept}, {expired}, now));
        EXPECT_TRUE(jar.cookies.empty());
    }
}

// The merge's steps one by one, with a scan of the jar per cookie.
bool merge_by_scanning(CookieJar& jar, std::vector<Cookie> const& handed_over,
                       std::vector<Cookie> const& returned, std::uint64_t at) {
    if (returned.empty() && !handed_over.empty()) return false;
    // The copy is needed because the result is found by comparing the jar before and after.
    auto const before = jar.cookies;
    for (auto const& c : returned) jar.insert(c, at);
    // Value, flags and times play no part in the identity, so a cookie that returns with a new
    // value still counts as returned.
    auto same_identity = [](Cookie const& a, Cookie const& b) {
        return a.name == b.name && a.domain == b.domain && a.path == b.path;
    };
    // Deletion comes after all the inserts. A cookie whose identity came back is skipped here,
    // since the insert has already dealt with it.
    for (auto const& given : handed_over) {
        if (std::any_of(returned.begin(), returned.end(),
                        [&](Cookie const& r) { return same_identity(r, given); }))
            continue;
        // Only a full match goes, which spares a cookie changed since it was handed over; equal
        // duplicates all go.
        std::erase_if(jar.cookies, [&](Cookie const& c) { return c == given; });
    }
    // The comparison covers order too. With a and b in the jar, returning b then a leaves b, a and
    // counts as a change, while returning a then b ends as it began.
    return jar.cookies != before;
}

TEST(CookieJar, MergeMatchesTheStepsOnRandomJars) {
    // Few names, domains and paths so that identities meet often; the jar
    // may hold one identity twice, as a hand-edited file can.
    std::mt19937_64 rng(7);
    // Gives 0 to n - 1, so n must not be 0.
    auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
    auto random_cookie = [&] {
        // Three names, two domains and two paths make twelve identities, few enough for frequent
        // clashes.
        auto c = make(std::string(1, "abc"[pick(3)]), pick(2) ? "h.test" : "o.test", pick(2) ? "/" : "/x");
        c.value = std::to_string(pick(3));
        c.same_site = pick(2) ? "" : "Lax";
        c.created_at = pick(5);
        // About a third get an expiry of now - 1, now or now + 1, which covers both sides of the
        // limit and the limit itself.
        if (pick(3) == 0) c.expires_at = now - 1 + pick(3);
        return c;
    };
    for (int round = 0; round < 2000; ++round) {
        // A jar starts with at most six cookies and at most nine return, so the limits on the
        // number of cookies don't come into play here.
        CookieJar jar;
        for (auto n = pick(7); n > 0; --n) jar.cookies.push_back(random_cookie());
        std::vector<Cookie> handed_over;
        for (auto const& c : jar.cookies)
            if (pick(4)) handed_over.push_back(c);
        // In about a quarter of the rounds the handed-over list gets one more cookie, which the
        // jar need not hold.
        if (pick(4) == 0) handed_over.push_back(random_cookie());
        std::vector<Cookie> returned;
        for (auto const& c : handed_over)
            if (pick(3)) returned.push_back(pick(3) ? c : random_cookie());
        for (auto n = pick(3); n > 0; --n) returned.push_back(random_cookie());

        // The copy has to be taken before merge_changes alters jar, so that both versions start
        // from the same cookies.
        auto expected = jar;
        bool const expected_changed = merge_by_scanning(expected, handed_over, returned, now);
        EXPECT_EQ(jar.merge_changes(handed_over, returned, now), expected_changed) << round;
        EXPECT_EQ(jar, expected) << round;
    }
}

TEST(CookieJar, Removing) {
    auto wide = make("a", "example.com", "/", false);
    auto host = make("b", "app.example.com", "/api");
    auto other = make("a", "other.test", "/");
    auto expired = make("c", "app.example.com", "/");
    expired.expires_at = 1;
    expired.secure = true;

    CookieJar jar{{wide, host, other, expired}};
    // Name, domain and path must all match; here only the path differs.
    EXPECT_FALSE(jar.remove("a", "example.com", "/x"));
    EXPECT_TRUE(jar.remove("a", "example.com", "/"));
    EXPECT_EQ(jar.cookies.size(), 3u);
    // The domain is compared letter by letter, so a capital O finds nothing.
    EXPECT_FALSE(jar.remove_domain("Other.test"));
    EXPECT_TRUE(jar.remove_domain("other.test"));

    CookieJar by_url{{wide, host, other, expired}};
    EXPECT_EQ(by_url.remove_for_url("nonsense", std::nullopt), 0u);
    EXPECT_EQ(by_url.remove_for_url("http://app.example.com/", std::string_view("b")), 0u);  // path /api
    EXPECT_EQ(by_url.remove_for_url("http://app.example.com/api/x", std::string_view("b")), 1u);
    // Neither the past expiry nor the Secure flag on a plain http url protects a cookie from
    // removal; only host, path and the optional name decide.
    EXPECT_EQ(by_url.remove_for_url("http://app.example.com/", std::nullopt), 2u);  // wide and expired
    ASSERT_EQ(by_url.cookies.size(), 1u);
    EXPECT_EQ(by_url.cookies[0].domain, "other.test");
}

TEST(CookieJar, ByDomain) {
    EXPECT_TRUE(CookieJar{}.by_domain().empty());
    CookieJar jar{{make("z", "b.test", "/"), make("y", "a.test", "/"), make("x", "b.test", "/long"),
                   make("a", "b.test", "/")}};
    auto groups = jar.by_domain();
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].first, "a.test");
    EXPECT_EQ(names(groups[0].second), (std::vector<std::string>{"y"}));
    EXPECT_EQ(groups[1].first, "b.test");
    // Within a domain x comes first for its longer path, and a comes before z by name although z
    // was put in earlier.
    EXPECT_EQ(names(groups[1].second), (std::vector<std::string>{"x", "a", "z"}));
}

}  // namespace
}  // namespace domain::cookies

namespace domain::cookies {
namespace {

TEST(CookieJarLimits, ACookieOverFourKilobytesIsNeitherStoredNorSent) {
    struct Case {
        char const* name;
        std::size_t value_bytes;  // with the name "k", so one byte more in all
        bool stored;
    } const cases[] = {
        {"at the limit", kMaxCookieBytes - 1, true},
        {"one byte over", kMaxCookieBytes, false},
        {"a hundred thousand bytes", 100'000, false},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        CookieJar jar;
        // The limit counts name and value but not the equals sign: in the first case the header is
        // kMaxCookieBytes + 1 bytes long and is still stored.
        std::string const header = "k=" + std::string(c.value_bytes, 'x');
        EXPECT_EQ(jar.store_set_cookie(header, "http://example.com/", now), c.stored);
        EXPECT_EQ(jar.cookie_header("http://example.com/", now).has_value(), c.stored);
    }
    // One that a jar file or a script put there is not sent either.
    CookieJar jar;
    Cookie big = make("big", "example.com", "/");
    big.value.assign(100'000, 'x');
    // Put straight into the list, the cookie passes no check on the way in, so only the one made
    // when sending can hold it back.
    jar.cookies.push_back(big);
    EXPECT_FALSE(jar.cookie_header("http://example.com/", now).has_value());
}

TEST(CookieJarLimits, TheOldestGoFirstPastFiftyADomainAndThreeThousandInAll) {
    CookieJar jar;
    // 60 on one host, a second apart: the first ten go.
    for (int i = 0; i < 60; ++i)
        ASSERT_TRUE(jar.store_set_cookie("c" + std::to_string(i) + "=1", "http://one.test/", now + i * 1000));
    // Sixty less the fifty allowed leaves ten to drop, c0 to c9, so c10 is now in front.
    ASSERT_EQ(jar.cookies.size(), kMaxCookiesPerDomain);
    EXPECT_EQ(jar.cookies.front().name, "c10");
    EXPECT_EQ(jar.cookies.back().name, "c59");
    // Replacing a cookie keeps its age, so it is still the oldest.
    ASSERT_TRUE(jar.store_set_cookie("c10=2", "http://one.test/", now + 100'000));
    // This is one cookie too many. c10 goes, although its replacement moved it to the end of the
    // jar: age is judged by creation time, not by position.
    ASSERT_TRUE(jar.store_set_cookie("new=1", "http://one.test/", now + 100'001));
    std::string const sent = *jar.cookie_header("http://one.test/", now + 100'002);
    EXPECT_EQ(sent.find("c10="), std::string::npos) << sent;
    EXPECT_NE(sent.find("c11="), std::string::npos) << sent;
    EXPECT_NE(sent.find("new="), std::string::npos) << sent;

    // 3,100 hosts of one cookie each, the oldest first: the first hundred go.
    CookieJar wide;
    for (int i = 0; i < 3100; ++i)
        ASSERT_TRUE(wide.store_set_cookie("a=1", "http://h" + std::to_string(i) + ".test/", now + i));
    // Each host has a single cookie, so the limit per domain is not reached and only the total
    // counts: 3,100 less 3,000 drops h0 to h99.
    ASSERT_EQ(wide.cookies.size(), kMaxCookies);
    EXPECT_EQ(wide.cookies.front().domain, "h100.test");
    EXPECT_FALSE(wide.cookie_header("http://h99.test/", now + 5000).has_value());
    EXPECT_TRUE(wide.cookie_header("http://h100.test/", now + 5000).has_value());

    // What an exchange gives back is held to the same limits.
    CookieJar merged;
    std::vector<Cookie> returned;
    for (int i = 0; i < 55; ++i) {
        returned.push_back(make("m" + std::to_string(i), "two.test", "/"));
        // make gives every cookie the same time, so each gets its own here to make clear which are
        // the oldest.
        returned.back().created_at = now + static_cast<std::uint64_t>(i);
    }
    EXPECT_TRUE(merged.merge_changes({}, returned, now));
    EXPECT_EQ(merged.cookies.size(), kMaxCookiesPerDomain);
    // Nothing was handed over, so the merge only inserts. Of 55 cookies the five oldest, m0 to m4,
    // are dropped.
    EXPECT_EQ(merged.cookies.front().name, "m5");
}

}  // namespace
}  // namespace domain::cookies
