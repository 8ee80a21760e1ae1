// Sugar's date format: an instant in the machine's local time (its time-zone
// rules, daylight saving included, through localtime_r) with a pattern of
// {token} groups.
#include <ctime>
#include <string>

#include "domain/script/js_ops/sugar.h"
#include "domain/templates/date_time.h"

namespace domain::script::js_ops {

namespace {

// Indexed by month minus 1, and kWeekdays by the weekday with Sunday as 0, so the order matters.
// The short forms are cut from the first three letters of these names.
constexpr char const* kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
constexpr char const* kWeekdays[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                     "Thursday", "Friday", "Saturday"};

// Division rounding down instead of toward zero, needed for instants before 1970: -1 / 1000 is 0
// with remainder -1, and as the signs differ 1 is subtracted, giving -1.
std::int64_t floor_div(std::int64_t a, std::int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

std::string padded(std::int64_t n, int width) {
    std::string digits = std::to_string(n < 0 ? -n : n);
    // The minus sign counts toward the width: -5 at width 4 has room for three digits and becomes
    // -005. A longer number is never cut.
    std::size_t room = static_cast<std::size_t>(width) - (n < 0 ? 1 : 0);
    if (digits.size() < room) digits.insert(0, room - digits.size(), '0');
    return (n < 0 ? "-" : "") + digits;
}

std::string lower(std::string_view s) {
    std::string out(s);
    // Changes ASCII letters only, which is enough for the English names above and does not depend
    // on the locale.
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// The offset from UTC in force at the instant under the local zone's rules.
std::int64_t local_offset_seconds(std::int64_t unix_seconds) {
    std::time_t t = static_cast<std::time_t>(unix_seconds);
    std::tm local{};
    // If the zone conversion fails, the offset is 0 and the time is shown in UTC.
    if (!localtime_r(&t, &local)) return 0;
    return local.tm_gmtoff;
}

struct LocalTime {
    templates::CivilTime civil;
    int weekday = 0;  // Sunday 0
    std::int64_t millis = 0;
};

// Names are case-sensitive: MM is the month, mm the minute. An empty result means an unknown
// token, which format_time then leaves in the text. The month must be 1 to 12 and the weekday 0 to
// 6, as both index the name tables before any token is compared.
std::optional<std::string> token_value(std::string_view token, LocalTime const& t) {
    auto const& c = t.civil;
    // Hours 0 and 12 both show as 12, and 13 shows as 1.
    int hour12 = c.hour % 12 == 0 ? 12 : c.hour % 12;
    std::string month = kMonths[c.month - 1];
    std::string weekday = kWeekdays[t.weekday];
    if (token == "yyyy" || token == "Year") return padded(c.year, 4);
    // The second modulo keeps years before 0 in range: -5 gives -5 + 100 = 95.
    if (token == "yy") return padded(((c.year % 100) + 100) % 100, 2);
    if (token == "MM") return padded(c.month, 2);
    if (token == "M") return std::to_string(c.month);
    if (token == "Month") return month;
    if (token == "month") return lower(month);
    if (token == "Mon") return month.substr(0, 3);
    if (token == "mon") return lower(month.substr(0, 3));
    if (token == "dd") return padded(c.day, 2);
    if (token == "d") return std::to_string(c.day);
    if (token == "Weekday") return weekday;
    if (token == "weekday") return lower(weekday);
    if (token == "Dow") return weekday.substr(0, 3);
    if (token == "dow") return lower(weekday.substr(0, 3));
    if (token == "HH") return padded(c.hour, 2);
    if (token == "H") return std::to_string(c.hour);
    if (token == "hh") return padded(hour12, 2);
    if (token == "h") return std::to_string(hour12);
    if (token == "mm") return padded(c.minute, 2);
    if (token == "m") return std::to_string(c.minute);
    if (token == "ss") return padded(c.second, 2);
    if (token == "s") return std::to_string(c.second);
    if (token == "SSS" || token == "ms") return padded(t.millis, 3);
    if (token == "TT") return c.hour < 12 ? "AM" : "PM";
    if (token == "tt") return c.hour < 12 ? "am" : "pm";
    return std::nullopt;
}

}  // namespace

std::string format_time(std::int64_t time_ms, std::string_view pattern) {
    std::int64_t seconds = floor_div(time_ms, 1000);
    // Since seconds was rounded down, this is 0 to 999 before 1970 too: for -1 the second is -1
    // and the rest 999.
    std::int64_t millis = time_ms - seconds * 1000;
    // The year limits are tested on the UTC date, before the zone offset is looked up or added.
    auto utc = templates::civil_from_days(floor_div(seconds, 86400));
    if (utc.year < -262143 || utc.year > 262142) return "Invalid Date";
    // The offset belongs to this very instant, so dates on either side of a daylight saving change
    // may get different ones.
    std::int64_t local_seconds = seconds + local_offset_seconds(seconds);
    std::int64_t day = floor_div(local_seconds, 86400);
    std::int64_t in_day = local_seconds - day * 86400;
    LocalTime t;
    t.civil = templates::civil_from_days(day);
    t.civil.hour = static_cast<int>(in_day / 3600);
    t.civil.minute = static_cast<int>(in_day / 60 % 60);
    t.civil.second = static_cast<int>(in_day % 60);
    // Day 0 gives 11 % 7 = 4, Thursday. The remainder of a negative day is at least -6, and adding
    // 11 rather than 4 keeps the sum positive: day -1 gives 10 % 7 = 3, Wednesday.
    t.weekday = static_cast<int>(((day % 7) + 11) % 7);  // 1970-01-01 was a Thursday
    t.millis = millis;
    std::string out;
    std::size_t pos = 0;
    // Each round copies the plain text up to the next brace and then handles one group, so pos
    // always moves past a closing brace or the loop ends.
    while (pos < pattern.size()) {
        auto open = pattern.find('{', pos);
        if (open == std::string_view::npos) {
            out.append(pattern.substr(pos));
            break;
        }
        out.append(pattern.substr(pos, open - pos));
        auto close = pattern.find('}', open + 1);
        if (close == std::string_view::npos) {
            // An opening brace that is never closed is ordinary text, copied with everything after
            // it.
            out.append(pattern.substr(open));
            break;
        }
        auto token = pattern.substr(open + 1, close - open - 1);
        // An unknown token is copied with its braces, so {MM}-{x} in March gives 03-{x}. The group
        // ends at the first closing brace, even when another opening brace lies between.
        if (auto value = token_value(token, t))
            out += *value;
        else
            out.append(pattern.substr(open, close - open + 1));
        pos = close + 1;
    }
    return out;
}

}  // namespace domain::script::js_ops
