/*
 * Checks how scripts see and change a cookie jar: cookies become maps, lookups by URL give values,
 * and texts or objects given by a script become stored cookies. The cookie helper builds entries
 * directly, so the reading tests control path and creation time, which decide the order of
 * results. The writing tests go through stored_after or a locked jar and look at the stored list
 * itself, not at what a URL would be given. Expiry is judged against the system clock, so one test
 * has to sleep.
 */
#include "domain/script/helpers/script_cookies.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/rhai/format.h"

namespace {

using namespace domain::script::script_cookies;
namespace rhai = platform::rhai;
using domain::cookies::Cookie;
using domain::cookies::CookieJar;
using rhai::Value;

// The created time is in milliseconds, so the default 1000 shows up as 1970-01-01T00:00:01.000Z in
// the map texts below.
Cookie cookie(std::string name, std::string value, std::string path = "/", std::uint64_t created = 1000) {
    Cookie c;
    c.name = std::move(name);
    c.value = std::move(value);
    c.domain = "example.com";
    c.path = std::move(path);
    c.host_only = true;
    c.created_at = created;
    return c;
}

Value cookie_object(std::initializer_list<std::pair<char const*, Value>> entries) {
    rhai::Map m;
    for (auto const& [k, v] : entries) m.set(k, v);
    return Value::map(std::move(m));
}

TEST(ScriptCookieConversion, TimestampTexts) {
    struct Case {
        std::int64_t ms;
        char const* text;
    };
    // -1 must fall back into the last millisecond of 1969, which needs rounding down rather than
    // toward zero. Years past 9999 get a plus sign and negative years a minus. One millisecond
    // after the end of year 262142 there is no text at all, and the smallest integer gives an
    // empty text too.
    Case const cases[] = {
        {0, "1970-01-01T00:00:00.000Z"},
        {-1, "1969-12-31T23:59:59.999Z"},
        {1709210096789, "2024-02-29T12:34:56.789Z"},
        {253402300800000, "+10000-01-01T00:00:00.000Z"},
        {-62198755200000, "-0001-01-01T00:00:00.000Z"},
        {8210266876799999, "+262142-12-31T23:59:59.999Z"},
        {8210266876800000, ""},
        {std::numeric_limits<std::int64_t>::min(), ""},
    };
    for (auto const& c : cases) EXPECT_EQ(format_iso_millis(c.ms), c.text) << c.ms;
}

TEST(ScriptCookieConversion, CookieMapsAndObjects) {
    Cookie plain = cookie("sid", "abc");
    // A cookie without an expiry reads as "Infinity", and the flags that are not set are left out
    // instead of being written as false. The text also fixes the order of the entries.
    EXPECT_EQ(
        rhai::display_text(Value::map(cookie_to_map(plain))),
        "#{\"key\": \"sid\", \"value\": \"abc\", \"expires\": \"Infinity\", \"domain\": \"example.com\", "
        "\"path\": \"/\", \"hostOnly\": true, \"creation\": \"1970-01-01T00:00:01.000Z\", "
        "\"lastAccessed\": \"1970-01-01T00:00:01.000Z\"}");
    Cookie flagged = plain;
    flagged.secure = true;
    flagged.http_only = true;
    flagged.same_site = "Lax";
    // Zero is a real expiry date, the epoch, and must not be taken for a missing one, which would
    // read "Infinity".
    flagged.expires_at = 0;
    auto object_map = cookie_to_object(flagged);
    // The eight entries of the plain cookie, plus secure, httpOnly, sameSite and a final name that
    // repeats key.
    ASSERT_EQ(object_map.size(), 12u);
    EXPECT_EQ(object_map.items().back().first, "name");
    EXPECT_EQ(object_map.find("name")->text(), object_map.find("key")->text());
    EXPECT_EQ(object_map.find("sameSite")->text(), "lax");
    EXPECT_TRUE(object_map.find("secure")->as_bool());
    EXPECT_TRUE(object_map.find("httpOnly")->as_bool());
    EXPECT_EQ(object_map.find("expires")->text(), "1970-01-01T00:00:00.000Z");
}

TEST(ScriptCookieConversion, ValueOfOneCookie) {
    CookieJar jar;
    // Both names are stored on two paths, and the creation times are set by hand so that path
    // length and age can point to different cookies.
    auto now = domain::cookies::system_now_ms();
    jar.insert(cookie("a", "short", "/", 10), now);
    jar.insert(cookie("a", "long", "/x", 20), now);
    jar.insert(cookie("b", "old", "/x/y", 5), now);
    jar.insert(cookie("b", "other-path", "/x", 1), now);
    // The longest matching path wins: /x beats / for a. For b, /x/y wins although the cookie on /x
    // is older. Names are case-sensitive, and a URL that cannot be parsed gives undefined rather
    // than an error.
    EXPECT_EQ(jar_cookie_value(jar, "https://example.com/x/y", "a").text(), "long");
    EXPECT_EQ(jar_cookie_value(jar, "https://example.com/x/y", "b").text(), "old");
    EXPECT_TRUE(jar_cookie_value(jar, "https://example.com/x/y", "A").is_unit());
    EXPECT_TRUE(jar_cookie_value(jar, "not a url", "a").is_unit());

    auto shared = std::make_shared<domain::cookies::LockedCookieJar>();
    shared->jar = jar;
    // At the root just the cookie on / matches, so the same name now gives "short".
    EXPECT_EQ(cookie_value(shared, "https://example.com/", "a").text(), "short");

    auto listed = script_cookies_for_url(jar, "https://example.com/x/y");
    ASSERT_EQ(listed.size(), 4u);
    // Longer paths come first: /x/y, then the two on /x, then /.
    EXPECT_EQ(listed[0].entries().find("value")->text(), "old");
    EXPECT_EQ(listed[1].entries().find("value")->text(), "other-path");  // equal paths: the older first
    EXPECT_EQ(listed[2].entries().find("value")->text(), "long");
    EXPECT_EQ(listed[3].entries().find("value")->text(), "short");
    // The script form leaves out the name entry that cookies_for_url adds.
    EXPECT_FALSE(listed[0].entries().contains("name"));
    EXPECT_TRUE(cookies_for_url(jar, "https://example.com/x/y")[0].entries().contains("name"));
}

TEST(ScriptCookieConversion, ACookieThatExpiresBetweenTwoCalls) {
    CookieJar jar;
    auto soon = cookie("short", "lived");
    // The checks before the sleep have to finish within these 150 ms, and the 250 ms sleep then
    // passes the expiry with 100 ms to spare.
    soon.expires_at = domain::cookies::system_now_ms() + 150;
    jar.insert(soon, domain::cookies::system_now_ms());
    jar.insert(cookie("long", "lived"), domain::cookies::system_now_ms());
    EXPECT_EQ(script_cookies_for_url(jar, "https://example.com/").size(), 2u);
    EXPECT_EQ(jar_cookie_value(jar, "https://example.com/", "short").text(), "lived");
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    // Nothing has touched the jar since the first listing, so the reading calls themselves must
    // leave out what has expired.
    auto later = script_cookies_for_url(jar, "https://example.com/");
    ASSERT_EQ(later.size(), 1u);
    EXPECT_EQ(later[0].entries().find("key")->text(), "long");
    EXPECT_TRUE(jar_cookie_value(jar, "https://example.com/", "short").is_unit());
}

// Gives each case a new, empty jar and returns a copy of all it holds afterwards, with no
// filtering by URL.
std::vector<Cookie> stored_after(std::function<void(CookieJar&)> const& store) {
    CookieJar jar;
    store(jar);
    return jar.cookies;
}

TEST(ScriptCookieConversion, StoresTextsAndObjects) {
    constexpr std::string_view url = "http://example.com/a/b";
    // With an undefined value the text is read as a whole cookie line, attributes included.
    auto line = stored_after([&](CookieJar& jar) { set_cookie(jar, url, "k=v; Path=/a", Value()); });
    ASSERT_EQ(line.size(), 1u);
    EXPECT_EQ(line[0].path, "/a");

    // With a value given, the text is just the name. The path is then / and not the /a that the
    // URL's directory would suggest.
    auto pair = stored_after([&](CookieJar& jar) { set_cookie(jar, url, "token", Value::integer(123)); });
    ASSERT_EQ(pair.size(), 1u);
    EXPECT_EQ(pair[0].value, "123");
    EXPECT_EQ(pair[0].path, "/");

    // A script's Secure cookie is kept even from a plain URL; the jar only
    // hands it to secure ones.
    auto secure = stored_after([&](CookieJar& jar) {
        // name serves when key is missing, and httpOnly is preferred over http_only even when it
        // is false. sameSite is stored as written; it is lowercased when read by cookie_to_object.
        set_cookie_object(jar, url,
                          cookie_object({{"name", Value::string("s")},
                                         {"value", Value::integer(1)},
                                         {"secure", Value::boolean(true)},
                                         {"httpOnly", Value::boolean(false)},
                                         {"http_only", Value::boolean(true)},
                                         {"sameSite", Value::string("Strict")}}));
    });
    ASSERT_EQ(secure.size(), 1u);
    EXPECT_TRUE(secure[0].secure);
    EXPECT_FALSE(secure[0].http_only);
    EXPECT_EQ(secure[0].same_site, "Strict");

    // An empty key is still a key: name does not replace it, and nothing is stored.
    auto empty_key = stored_after([&](CookieJar& jar) {
        set_cookie_object(jar, url,
                          cookie_object({{"key", Value::string("")}, {"name", Value::string("x")}}));
    });
    EXPECT_TRUE(empty_key.empty());

    // An object with no path lands on /, where it meets the sid stored just before, and its expiry
    // at the epoch removes that cookie.
    auto expiring = stored_after([&](CookieJar& jar) {
        set_cookie(jar, url, "sid=1; Path=/", Value());
        set_cookie_object(jar, url,
                          cookie_object({{"name", Value::string("sid")},
                                         {"value", Value::integer(1)},
                                         {"expires", Value::integer(0)}}));
    });
    EXPECT_TRUE(expiring.empty());

    // Both date styles are accepted, with spaces around them, and the offset is applied: midnight
    // at +02:00 is 22:00 UTC and midnight at +0100 is 23:00 UTC, so the two results lie 3,600,000
    // ms apart.
    auto dated = stored_after([&](CookieJar& jar) {
        set_cookie_object(jar, url,
                          cookie_object({{"key", Value::string("d")},
                                         {"expires", Value::string("2030-01-01T00:00:00+02:00")}}));
        set_cookie_object(jar, url,
                          cookie_object({{"key", Value::string("e")},
                                         {"expires", Value::string(" Tue, 01 Jan 2030 00:00:00 +0100 ")}}));
        set_cookie_object(jar, url,
                          cookie_object({{"key", Value::string("f")},
                                         {"maxAge", Value::integer(60)},
                                         {"path", Value::string("/a")}}));
    });
    ASSERT_EQ(dated.size(), 3u);
    EXPECT_EQ(dated[0].expires_at, 1893448800000u);  // Mon, 31 Dec 2029 22:00:00 GMT
    EXPECT_EQ(dated[1].expires_at, 1893452400000u);
    // maxAge counts from the moment of the call, so the test can check that an expiry exists but
    // not its exact value.
    EXPECT_TRUE(dated[2].expires_at.has_value());
    EXPECT_EQ(dated[2].path, "/a");

    auto many = std::make_shared<domain::cookies::LockedCookieJar>();
    // Only a list is taken: a number or a single cookie object stores nothing.
    set_cookies(many, url, Value::integer(1));
    set_cookies(many, url, cookie_object({{"key", Value::string("m")}}));
    EXPECT_TRUE(many->jar.cookies.empty());
    // Elements that are not maps are skipped without stopping the rest, so the text x=y is not
    // read as a cookie line and m and n remain.
    set_cookies(many, url,
                Value::array({Value::integer(1), cookie_object({{"key", Value::string("m")}}),
                              Value::string("x=y"), cookie_object({{"key", Value::string("n")}})}));
    ASSERT_EQ(many->jar.cookies.size(), 2u);
    EXPECT_EQ(many->jar.cookies[1].name, "n");
}

}  // namespace
