/*
 * Reads date texts from left to right and turns their fields into UTC milliseconds. Each parser
 * walks a Reader over its text, gives up with no value at the first piece that does not fit, and
 * hands the numbers and the zone offset in minutes to instant_ms, which checks the ranges and does
 * the arithmetic. Since instant_ms works in whole seconds, the RFC 3339 parser adds the fraction
 * afterwards.
 */
#include "platform/time/rfc_dates.h"

#include <algorithm>
#include <array>

#include "platform/ascii.h"
#include "platform/time/civil.h"

namespace platform::time {

namespace {

// Order matters: the index plus one is the month number, so Mar at index 2 gives 3.
constexpr std::array<std::string_view, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr std::array<std::string_view, 7> kWeekdays = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

// A small cursor over a date text.
struct Reader {
    std::string_view s;
    std::size_t i = 0;
    bool done() const { return i >= s.size(); }
    bool take(char c) {
        if (i < s.size() && s[i] == c) return ++i, true;
        return false;
    }
    // Also accepts no blanks at all, so "3Mar 2024" reads like "3 Mar 2024".
    void spaces() {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    }
    // Exactly `min`..`max` digits.
    std::optional<std::int64_t> number(std::size_t min, std::size_t max) {
        // Stops after max digits and leaves the rest for the next step: with limits 4 and 4,
        // "20245-" reads 2024, and the caller's take('-') then meets the 5 and fails. The limits
        // used here, nine digits at most, also keep v far from overflow.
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

bool same_letters(std::string_view a, std::string_view b) { return ascii::equals_ignoring_case(a, b); }

std::optional<std::int64_t> instant_ms(std::int64_t y, std::int64_t m, std::int64_t d, std::int64_t h,
                                       std::int64_t min, std::int64_t s, std::int64_t offset_minutes) {
    // Hours, minutes and seconds need no lower bound, as the readers yield no negative numbers.
    // The month is checked before days_in_month is called with it.
    if (y < kMinYear || y > kMaxYear || m < 1 || m > 12 || d < 1 ||
        d > static_cast<std::int64_t>(days_in_month(y, static_cast<unsigned>(m))) || h > 23 || min > 59 ||
        s > 60)
        return std::nullopt;
    std::int64_t days = days_from_civil(y, static_cast<unsigned>(m), static_cast<unsigned>(d));
    // A leap second reads as the last second of its minute.
    std::int64_t seconds = days * 86400 + h * 3600 + min * 60 + std::min<std::int64_t>(s, 59);
    // Local time is ahead of UTC for a positive offset, so the offset is subtracted: 01:00 at
    // +02:00 is 23:00 UTC of the day before.
    return (seconds - offset_minutes * 60) * 1000;
}

}  // namespace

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
        // Missing places count as zeros and further digits are dropped, not rounded: .5 gives 500
        // and .1239 gives 123.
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
    // The fraction counts forward even before 1970: 1969-12-31T23:59:59.250Z is -1000 + 250 =
    // -750.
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
        // The word only has to be a weekday name; it is not compared with the date that follows.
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
    // Two digits split at 50: 49 becomes 2049 and 50 becomes 1950. Three digits count from 1900,
    // so 124 becomes 2024. The number of digits decides, not the value, so 0049 stays the year 49.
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
        // For -0330, z is 330: 330 / 100 * 60 + 30 is 210, giving -210 minutes.
        offset = (*z / 100 * 60 + *z % 100) * (negative ? -1 : 1);
    } else {
        struct Zone {
            std::string_view name;
            int hours;
        };
        static constexpr Zone kZones[] = {{"UT", 0},   {"GMT", 0},  {"EST", -5}, {"EDT", -4}, {"CST", -6},
                                          {"CDT", -5}, {"MST", -7}, {"MDT", -6}, {"PST", -8}, {"PDT", -7}};
        // An absent zone gives an empty name, which matches nothing and is refused below.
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

}  // namespace platform::time
