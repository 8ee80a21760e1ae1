#include "domain/script/helpers/script_cookies.h"

#include <array>
#include <cmath>
#include <limits>
#include <mutex>
#include <optional>

#include "domain/script/js/plain_text.h"
#include "platform/ascii.h"
#include "platform/text/white_space.h"

namespace domain::script::script_cookies {

namespace {

struct Civil {
    std::int64_t year;
    unsigned month;  // 1..12
    unsigned day;    // 1..31
};

// Days since 1970-01-01 to a proleptic Gregorian date, for any year
// (H. Hinnant's civil_from_days and days_from_civil).
Civil civil_from_days(std::int64_t z) {
    z += 719468;
    std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    auto doe = static_cast<unsigned>(z - era * 146097);
    unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
    unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    unsigned mp = (5 * doy + 2) / 153;
    unsigned d = doy - (153 * mp + 2) / 5 + 1;
    unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return {y + (m <= 2), m, d};
}

std::int64_t days_from_civil(std::int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    auto yoe = static_cast<unsigned>(y - era * 400);
    unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

bool leap(std::int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

unsigned days_in_month(std::int64_t y, unsigned m) {
    static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && leap(y) ? 29 : kDays[m - 1];
}

constexpr std::int64_t kMinYear = -262143;
constexpr std::int64_t kMaxYear = 262142;

struct Instant {
    Civil date;
    unsigned hour, minute, second, millis;
    unsigned weekday;  // 0 Sunday
};

std::optional<Instant> split(std::int64_t time_ms) {
    std::int64_t seconds = time_ms / 1000 - (time_ms % 1000 < 0 ? 1 : 0);
    auto millis = static_cast<unsigned>(time_ms - seconds * 1000);
    std::int64_t days = seconds / 86400 - (seconds % 86400 < 0 ? 1 : 0);
    auto in_day = static_cast<unsigned>(seconds - days * 86400);
    Civil date = civil_from_days(days);
    if (date.year < kMinYear || date.year > kMaxYear) return std::nullopt;
    auto weekday = static_cast<unsigned>(((days % 7) + 7 + 4) % 7);  // 1970-01-01 was a Thursday
    return Instant{date, in_day / 3600, in_day / 60 % 60, in_day % 60, millis, weekday};
}

// The year as "%Y" writes it: four digits at least, a sign beyond 0..9999.
std::string year_text(std::int64_t year) {
    std::string digits = std::to_string(year < 0 ? -year : year);
    if (digits.size() < 4) digits.insert(0, 4 - digits.size(), '0');
    if (year < 0) return "-" + digits;
    if (year > 9999) return "+" + digits;
    return digits;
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

// A small cursor over a date text.
struct Reader {
    std::string_view s;
    std::size_t i = 0;
    bool done() const { return i >= s.size(); }
    bool take(char c) {
        if (i < s.size() && s[i] == c) return ++i, true;
        return false;
    }
    void spaces() {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    }
    // Exactly `min`..`max` digits.
    std::optional<std::int64_t> number(std::size_t min, std::size_t max) {
        std::size_t start = i;
        std::int64_t v = 0;
        while (i < s.size() && i - start < max && s[i] >= '0' && s[i] <= '9') v = v * 10 + (s[i++] - '0');
        if (i - start < min) return std::nullopt;
        return v;
    }
    std::string_view word() {
        std::size_t start = i;
        while (i < s.size() && ((s[i] >= 'a' && s[i] <= 'z') || (s[i] >= 'A' && s[i] <= 'Z'))) ++i;
        return s.substr(start, i - start);
    }
};

bool same_letters(std::string_view a, std::string_view b) {
    return platform::ascii::equals_ignoring_case(a, b);
}

std::optional<std::int64_t> instant_ms(std::int64_t y, std::int64_t m, std::int64_t d, std::int64_t h,
                                       std::int64_t min, std::int64_t s, std::int64_t offset_minutes) {
    if (y < kMinYear || y > kMaxYear || m < 1 || m > 12 || d < 1 ||
        d > static_cast<std::int64_t>(days_in_month(y, static_cast<unsigned>(m))) || h > 23 || min > 59 ||
        s > 60)
        return std::nullopt;
    std::int64_t days = days_from_civil(y, static_cast<unsigned>(m), static_cast<unsigned>(d));
    // A leap second reads as the last second of its minute.
    std::int64_t seconds = days * 86400 + h * 3600 + min * 60 + std::min<std::int64_t>(s, 59);
    return (seconds - offset_minutes * 60) * 1000;
}

// YYYY-MM-DD(T|t| )HH:MM:SS[.fraction](Z|z|+HH:MM|-HH:MM)
std::optional<std::int64_t> parse_rfc3339(std::string_view text) {
    Reader r{text};
    auto y = r.number(4, 4);
    if (!y || !r.take('-')) return std::nullopt;
    auto m = r.number(2, 2);
    if (!m || !r.take('-')) return std::nullopt;
    auto d = r.number(2, 2);
    if (!d || !(r.take('T') || r.take('t') || r.take(' '))) return std::nullopt;
    auto h = r.number(2, 2);
    if (!h || !r.take(':')) return std::nullopt;
    auto min = r.number(2, 2);
    if (!min || !r.take(':')) return std::nullopt;
    auto s = r.number(2, 2);
    if (!s) return std::nullopt;
    std::int64_t millis = 0;
    if (r.take('.')) {
        std::size_t start = r.i;
        while (!r.done() && text[r.i] >= '0' && text[r.i] <= '9') ++r.i;
        if (r.i == start) return std::nullopt;
        auto frac = text.substr(start, std::min<std::size_t>(3, r.i - start));
        for (std::size_t k = 0; k < 3; ++k) millis = millis * 10 + (k < frac.size() ? frac[k] - '0' : 0);
    }
    std::int64_t offset = 0;
    if (!(r.take('Z') || r.take('z'))) {
        bool negative = false;
        if (r.take('-'))
            negative = true;
        else if (!r.take('+'))
            return std::nullopt;
        auto oh = r.number(2, 2);
        if (!oh || !r.take(':')) return std::nullopt;
        auto om = r.number(2, 2);
        if (!om || *oh > 23 || *om > 59) return std::nullopt;
        offset = (*oh * 60 + *om) * (negative ? -1 : 1);
    }
    if (!r.done()) return std::nullopt;
    auto base = instant_ms(*y, *m, *d, *h, *min, *s, offset);
    if (!base) return std::nullopt;
    return *base + millis;
}

// [Day,] DD Mon YYYY HH:MM[:SS] zone, with the zone as +HHMM / -HHMM or a
// name of RFC 2822 section 4.3.
std::optional<std::int64_t> parse_rfc2822(std::string_view text) {
    Reader r{text};
    r.spaces();
    std::size_t save = r.i;
    auto first = r.word();
    if (!first.empty()) {
        bool weekday = false;
        for (auto w : kWeekdays) weekday = weekday || same_letters(first, w);
        r.spaces();
        if (!weekday || !r.take(',')) return std::nullopt;
        r.spaces();
    } else {
        r.i = save;
    }
    auto d = r.number(1, 2);
    if (!d) return std::nullopt;
    r.spaces();
    auto month_name = r.word();
    std::int64_t month = 0;
    for (std::size_t k = 0; k < kMonths.size(); ++k)
        if (same_letters(month_name, kMonths[k])) month = static_cast<std::int64_t>(k) + 1;
    if (month == 0) return std::nullopt;
    r.spaces();
    std::size_t year_start = r.i;
    auto y = r.number(2, 9);
    if (!y) return std::nullopt;
    std::size_t year_digits = r.i - year_start;
    if (year_digits == 2) *y += *y < 50 ? 2000 : 1900;
    if (year_digits == 3) *y += 1900;
    r.spaces();
    auto h = r.number(2, 2);
    if (!h || !r.take(':')) return std::nullopt;
    auto min = r.number(2, 2);
    if (!min) return std::nullopt;
    std::int64_t s = 0;
    if (r.take(':')) {
        auto sec = r.number(2, 2);
        if (!sec) return std::nullopt;
        s = *sec;
    }
    r.spaces();
    std::int64_t offset = 0;
    if (!r.done() && (text[r.i] == '+' || text[r.i] == '-')) {
        bool negative = text[r.i++] == '-';
        auto z = r.number(4, 4);
        if (!z || *z % 100 > 59) return std::nullopt;
        offset = (*z / 100 * 60 + *z % 100) * (negative ? -1 : 1);
    } else {
        struct Zone {
            std::string_view name;
            int hours;
        };
        static constexpr Zone kZones[] = {{"UT", 0},   {"GMT", 0},  {"EST", -5}, {"EDT", -4}, {"CST", -6},
                                          {"CDT", -5}, {"MST", -7}, {"MDT", -6}, {"PST", -8}, {"PDT", -7}};
        auto name = r.word();
        bool known = false;
        for (auto const& zone : kZones)
            if (same_letters(name, zone.name)) {
                offset = zone.hours * 60;
                known = true;
            }
        // Military zone letters carry no reliable offset: read as UTC.
        if (!known && name.size() != 1) return std::nullopt;
    }
    r.spaces();
    if (!r.done()) return std::nullopt;
    return instant_ms(*y, month, *d, *h, *min, s, offset);
}

std::uint64_t now_ms() { return cookies::system_now_ms(); }

// Stores a Set-Cookie line from a script. The jar's store_set_cookie would
// refuse a Secure cookie from a plain URL; a script may set one, which then
// only goes with secure URLs.
void store_line(cookies::CookieJar& jar, std::string_view line, std::string_view url) {
    auto now = now_ms();
    if (auto cookie = cookies::Cookie::parse_set_cookie(line, url, now)) jar.insert(std::move(*cookie), now);
}

rhai::Value const* member(rhai::Map const& map, std::string_view first, std::string_view second = {}) {
    if (auto const* v = map.find(first)) return v;
    return second.empty() ? nullptr : map.find(second);
}

bool is_true(rhai::Value const* v) {
    if (!v) return false;
    rhai::Value const* inner = rhai::readable(*v);
    return inner && inner->kind() == rhai::Kind::Bool && inner->as_bool();
}

std::optional<std::string> expires_attribute(rhai::Value const& value) {
    rhai::Value const* v = rhai::readable(value);
    if (v && (v->kind() == rhai::Kind::Int || v->kind() == rhai::Kind::Float)) {
        std::int64_t ms = 0;
        if (v->kind() == rhai::Kind::Int) {
            ms = v->as_int();
        } else {
            double f = v->as_float();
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
    auto instant = parse_rfc3339(text);
    if (!instant) instant = parse_rfc2822(text);
    if (instant)
        if (auto formatted = http_date(*instant)) return formatted;
    return text;
}

}  // namespace

std::string format_iso_millis(std::int64_t time_ms) {
    auto t = split(time_ms);
    if (!t) return {};
    std::string ms = std::to_string(t->millis);
    ms.insert(0, 3 - ms.size(), '0');
    return year_text(t->date.year) + "-" + two(t->date.month) + "-" + two(t->date.day) + "T" + two(t->hour) +
           ":" + two(t->minute) + ":" + two(t->second) + "." + ms + "Z";
}

rhai::Map cookie_to_map(cookies::Cookie const& cookie) {
    rhai::Map map;
    auto text = [&](std::string_view key, std::string value) {
        map.set(key, rhai::Value::string(std::move(value)));
    };
    text("key", cookie.name);
    text("value", cookie.value);
    text("expires", cookie.expires_at ? format_iso_millis(static_cast<std::int64_t>(*cookie.expires_at))
                                      : std::string("Infinity"));
    text("domain", cookie.domain);
    text("path", cookie.path);
    if (cookie.secure) map.set("secure", rhai::Value::boolean(true));
    if (cookie.http_only) map.set("httpOnly", rhai::Value::boolean(true));
    if (!cookie.same_site.empty()) text("sameSite", platform::ascii::lowered(cookie.same_site));
    map.set("hostOnly", rhai::Value::boolean(cookie.host_only));
    std::string created = format_iso_millis(static_cast<std::int64_t>(cookie.created_at));
    text("creation", created);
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
    std::lock_guard lock(jar->cookie_jar_lock);
    return jar_cookie_value(jar->jar, url, name);
}

void set_cookie(cookies::CookieJar& jar, std::string_view url, std::string_view text,
                rhai::Value const& value) {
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
    std::string name_text = js::to_plain_string(*name);
    if (name_text.empty()) return;
    auto plain = [&](rhai::Value const* m) { return m ? js::to_plain_string(*m) : std::string(); };
    std::string line = name_text + "=" + plain(map.find("value"));
    auto const* path = map.find("path");
    line += path ? "; Path=" + plain(path) : std::string("; Path=/");
    if (auto domain = plain(map.find("domain")); !domain.empty()) line += "; Domain=" + domain;
    if (is_true(map.find("secure"))) line += "; Secure";
    if (is_true(member(map, "httpOnly", "http_only"))) line += "; HttpOnly";
    if (auto same_site = plain(map.find("sameSite")); !same_site.empty()) line += "; SameSite=" + same_site;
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
    for (auto const& element : v->items()) set_cookie_object(jar->jar, url, element);
}

}  // namespace domain::script::script_cookies
