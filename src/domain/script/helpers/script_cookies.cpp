/*
 * Translates between the jar's cookies and script values, in both directions. Reading asks the jar
 * which cookies match a URL at the current time and copies their fields into maps or texts.
 * Writing goes through one funnel: set_cookie and set_cookie_object compose a Set-Cookie line, and
 * store_line parses and inserts it, so cookie rules stay with the parser. Functions that take a
 * CookieJar do no locking, while the two that take a SharedCookieJar check it for null and lock it
 * before calling the others.
 */
#include "domain/script/helpers/script_cookies.h"

#include <array>
#include <cmath>
#include <limits>
#include <mutex>
#include <optional>

#include "domain/script/js/plain_text.h"
#include "platform/ascii.h"
#include "platform/text/white_space.h"
#include "platform/time/civil.h"
#include "platform/time/rfc_dates.h"

namespace domain::script::script_cookies {

namespace {

using platform::time::Civil;
using platform::time::civil_from_days;
using platform::time::parse_rfc2822;
using platform::time::parse_rfc3339;
using platform::time::year_text;

constexpr std::int64_t kMinYear = -262143;
constexpr std::int64_t kMaxYear = 262142;

struct Instant {
    Civil date;
    unsigned hour, minute, second, millis;
    unsigned weekday;  // 0 Sunday
};

std::optional<Instant> split(std::int64_t time_ms) {
    // Integer division rounds toward zero, so a negative remainder takes one more off to get the
    // floor. For -1 ms, seconds is -1, millis 999, days -1 and in_day 86399, which is 23:59:59.999
    // on 1969-12-31.
    std::int64_t seconds = time_ms / 1000 - (time_ms % 1000 < 0 ? 1 : 0);
    auto millis = static_cast<unsigned>(time_ms - seconds * 1000);
    std::int64_t days = seconds / 86400 - (seconds % 86400 < 0 ? 1 : 0);
    auto in_day = static_cast<unsigned>(seconds - days * 86400);
    Civil date = civil_from_days(days);
    if (date.year < kMinYear || date.year > kMaxYear) return std::nullopt;
    // The added 7 makes a negative remainder positive. Day -1 gives (-1 + 7 + 4) % 7 = 3, a
    // Wednesday.
    auto weekday = static_cast<unsigned>(((days % 7) + 7 + 4) % 7);  // 1970-01-01 was a Thursday
    return Instant{date, in_day / 3600, in_day / 60 % 60, in_day % 60, millis, weekday};
}

std::string two(unsigned n) {
    std::string s = std::to_string(n);
    return n < 10 ? "0" + s : s;
}

constexpr std::array<std::string_view, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr std::array<std::string_view, 7> kWeekdays = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

// "%a, %d %b %Y %H:%M:%S GMT"; none outside the calendar's range.
std::optional<std::string> http_date(std::int64_t time_ms) {
    auto t = split(time_ms);
    if (!t) return std::nullopt;
    return std::string(kWeekdays[t->weekday]) + ", " + two(t->date.day) + " " +
           std::string(kMonths[t->date.month - 1]) + " " + year_text(t->date.year) + " " + two(t->hour) +
           ":" + two(t->minute) + ":" + two(t->second) + " GMT";
}

std::uint64_t now_ms() { return cookies::system_now_ms(); }

// Stores a Set-Cookie line from a script. The jar's store_set_cookie would
// refuse a Secure cookie from a plain URL; a script may set one, which then
// only goes with secure URLs.
void store_line(cookies::CookieJar& jar, std::string_view line, std::string_view url) {
    // The clock is read once, so parsing and inserting agree on the time. A line that the parser
    // rejects is dropped without an error.
    auto now = now_ms();
    if (auto cookie = cookies::Cookie::parse_set_cookie(line, url, now)) jar.insert(std::move(*cookie), now);
}

rhai::Value const* member(rhai::Map const& map, std::string_view first, std::string_view second = {}) {
    // The first spelling wins as soon as it is present, whatever its value; the second is a
    // fallback for an absent key.
    if (auto const* v = map.find(first)) return v;
    return second.empty() ? nullptr : map.find(second);
}

bool is_true(rhai::Value const* v) {
    if (!v) return false;
    rhai::Value const* inner = rhai::readable(*v);
    // A real boolean is required: the text "true" or the number 1 leaves the attribute off.
    return inner && inner->kind() == rhai::Kind::Bool && inner->as_bool();
}

std::optional<std::string> expires_attribute(rhai::Value const& value) {
    rhai::Value const* v = rhai::readable(value);
    // Numbers are read as milliseconds since 1970, other values by their text.
    if (v && (v->kind() == rhai::Kind::Int || v->kind() == rhai::Kind::Float)) {
        std::int64_t ms = 0;
        if (v->kind() == rhai::Kind::Int) {
            ms = v->as_int();
        } else {
            double f = v->as_float();
            // A cast from NaN or from a double outside the integer's range is undefined, so these
            // cases are settled first. The upper bound is 2^63, since the largest int64 has no
            // exact double. Positive infinity becomes that largest integer, lies outside the
            // calendar's range and so yields no Expires attribute.
            if (std::isnan(f))
                ms = 0;
            else if (f >= 9223372036854775808.0)
                ms = std::numeric_limits<std::int64_t>::max();
            else if (f <= -9223372036854775808.0)
                ms = std::numeric_limits<std::int64_t>::min();
            else
                ms = static_cast<std::int64_t>(std::trunc(f));
        }
        return http_date(ms);
    }
    std::string text(platform::text::trim(js::to_plain_string(value)));
    if (text.empty()) return std::nullopt;
    // The stricter RFC 3339 form is tried first, and RFC 2822 when it fails. Both lead to the same
    // GMT form on the line.
    auto instant = parse_rfc3339(text);
    if (!instant) instant = parse_rfc2822(text);
    if (instant)
        if (auto formatted = http_date(*instant)) return formatted;
    // A date that neither reader understands goes onto the line as the script wrote it, leaving
    // the decision to the jar's parser.
    return text;
}

}  // namespace

std::string format_iso_millis(std::int64_t time_ms) { return platform::time::iso_millis_text(time_ms); }

rhai::Map cookie_to_map(cookies::Cookie const& cookie) {
    rhai::Map map;
    auto text = [&](std::string_view key, std::string value) {
        map.set(key, rhai::Value::string(std::move(value)));
    };
    text("key", cookie.name);
    text("value", cookie.value);
    // A cookie without an expiry time shows the text "Infinity" instead of a date.
    text("expires", cookie.expires_at ? format_iso_millis(static_cast<std::int64_t>(*cookie.expires_at))
                                      : std::string("Infinity"));
    text("domain", cookie.domain);
    text("path", cookie.path);
    // Present only when set: a script finds no `secure` or `httpOnly` key on other cookies,
    // whereas hostOnly is written in both cases.
    if (cookie.secure) map.set("secure", rhai::Value::boolean(true));
    if (cookie.http_only) map.set("httpOnly", rhai::Value::boolean(true));
    if (!cookie.same_site.empty()) text("sameSite", platform::ascii::lowered(cookie.same_site));
    map.set("hostOnly", rhai::Value::boolean(cookie.host_only));
    std::string created = format_iso_millis(static_cast<std::int64_t>(cookie.created_at));
    text("creation", created);
    // The creation time doubles as the last access. The text is copied for "creation" first and
    // moved here, so the two calls cannot change places.
    text("lastAccessed", std::move(created));
    return map;
}

rhai::Map cookie_to_object(cookies::Cookie const& cookie) {
    rhai::Map map = cookie_to_map(cookie);
    map.set("name", rhai::Value::string(cookie.name));
    return map;
}

std::vector<rhai::Value> script_cookies_for_url(cookies::CookieJar const& jar, std::string_view url) {
    std::vector<rhai::Value> out;
    // No lock is taken, so the caller has to keep the jar unchanged while the matching cookies are
    // copied.
    for (auto const* cookie : jar.matching(url, now_ms()))
        out.push_back(rhai::Value::map(cookie_to_map(*cookie)));
    return out;
}

std::vector<rhai::Value> cookies_for_url(cookies::CookieJar const& jar, std::string_view url) {
    std::vector<rhai::Value> out;
    for (auto const* cookie : jar.matching(url, now_ms()))
        out.push_back(rhai::Value::map(cookie_to_object(*cookie)));
    return out;
}

rhai::Value jar_cookie_value(cookies::CookieJar const& jar, std::string_view url, std::string_view name) {
    for (auto const* cookie : jar.matching(url, now_ms()))
        if (cookie->name == name) return rhai::Value::string(cookie->value);
    return {};
}

rhai::Value cookie_value(cookies::SharedCookieJar const& jar, std::string_view url, std::string_view name) {
    if (!jar) return {};
    // Held until the value has been copied into the result, since jar_cookie_value reads the jar's
    // own cookies.
    std::lock_guard lock(jar->cookie_jar_lock);
    return jar_cookie_value(jar->jar, url, name);
}

void set_cookie(cookies::CookieJar& jar, std::string_view url, std::string_view text,
                rhai::Value const& value) {
    // With "=" in the text, `value` is ignored and no path is added.
    if (text.find('=') != std::string_view::npos) {
        store_line(jar, text, url);
        return;
    }
    store_line(jar, std::string(text) + "=" + js::to_plain_string(value) + "; Path=/", url);
}

void set_cookie_object(cookies::CookieJar& jar, std::string_view url, rhai::Value const& value) {
    rhai::Value const* v = rhai::readable(value);
    if (!v || v->kind() != rhai::Kind::Map) return;
    auto const& map = v->entries();
    auto const* name = member(map, "key", "name");
    if (!name) return;
    // An object without a usable name is skipped silently. As an example, {name: "sid", value:
    // "a1", secure: true} becomes "sid=a1; Path=/; Secure".
    std::string name_text = js::to_plain_string(*name);
    if (name_text.empty()) return;
    auto plain = [&](rhai::Value const* m) { return m ? js::to_plain_string(*m) : std::string(); };
    std::string line = name_text + "=" + plain(map.find("value"));
    auto const* path = map.find("path");
    // Presence decides here, not content: the root path is filled in just when the key is missing.
    line += path ? "; Path=" + plain(path) : std::string("; Path=/");
    if (auto domain = plain(map.find("domain")); !domain.empty()) line += "; Domain=" + domain;
    if (is_true(map.find("secure"))) line += "; Secure";
    if (is_true(member(map, "httpOnly", "http_only"))) line += "; HttpOnly";
    if (auto same_site = plain(map.find("sameSite")); !same_site.empty()) line += "; SameSite=" + same_site;
    // The test is on the text, so a maxAge of 0 is written as "Max-Age=0" and not taken for
    // missing.
    if (auto max_age = plain(member(map, "maxAge", "max_age")); !max_age.empty())
        line += "; Max-Age=" + max_age;
    if (auto const* expires = map.find("expires"))
        if (auto date = expires_attribute(*expires)) line += "; Expires=" + *date;
    store_line(jar, line, url);
}

void set_cookies(cookies::SharedCookieJar const& jar, std::string_view url, rhai::Value const& value) {
    rhai::Value const* v = rhai::readable(value);
    if (!jar || !v || v->kind() != rhai::Kind::Array) return;
    std::lock_guard lock(jar->cookie_jar_lock);
    // Elements that are not maps are skipped by set_cookie_object and do not stop the rest.
    for (auto const& element : v->items()) set_cookie_object(jar->jar, url, element);
}

}  // namespace domain::script::script_cookies
