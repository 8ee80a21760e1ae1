/*
 * Turns script values and date texts into times in milliseconds. to_millis chooses by kind:
 * numbers are taken directly, arrays and objects are gathered into seven optional fields for
 * time_from_fields, and the rest is read as text by moment_text. read_date_text is a separate,
 * shorter route that tries standard forms and match_pattern in turn. The pattern and token readers
 * report failure as none, while the functions returning a plain TimeValue mostly use an invalid
 * time, which can record the field at fault.
 */
#include "domain/script/moment/parse.h"
#include "domain/script/moment/fields.h"
#include "domain/script/moment/text_forms.h"

#include <array>
#include <cmath>
#include <string>

#include "domain/script/helpers/number_text.h"
#include "domain/script/js/plain_text.h"
#include "domain/script/js/value_access.h"
#include "domain/script/js_extras/limits.h"
#include "domain/script/js_extras/sources.h"
#include "platform/text/white_space.h"
#include "platform/time/civil.h"
#include "platform/time/rfc_dates.h"

namespace domain::script::moment {

namespace {

using rhai::Kind;
using rhai::Value;
namespace civil = platform::time;

bool is_digit_char(char c) { return c >= '0' && c <= '9'; }

// The time of a checked date-time plus an offset in minutes east of UTC.
std::optional<TimeValue> compose(std::int64_t year, std::int64_t month, std::int64_t day, std::int64_t hour,
                                 std::int64_t minute, std::int64_t second, std::int64_t millis,
                                 std::int64_t offset_minutes) {
    // This must come before the arithmetic: the casts to unsigned below rely on a valid month and
    // day. A second of 60 and an hour of 24 are refused here.
    if (year < civil::kMinYear || year > civil::kMaxYear || !civil::is_valid_date(year, month, day) ||
        hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    std::int64_t days =
        civil::days_from_civil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    // The offset is subtracted because it is east of UTC: 12:00 at +02:00 is (720 - 120) minutes,
    // or 10:00 UTC.
    return days * civil::kDayMs + ((hour * 60 + minute - offset_minutes) * 60 + second) * 1000 + millis;
}

// A reading position over a text; take moves on only when the character matches.
struct Cursor {
    std::string_view s;
    std::size_t i = 0;
    bool take(char c) {
        if (i < s.size() && s[i] == c) return ++i, true;
        return false;
    }
    // Reads at most max digits and needs at least min of them. The limits used here, 9 at most,
    // keep the value far from overflow.
    std::optional<std::int64_t> digits(std::size_t min, std::size_t max) {
        std::size_t start = i;
        std::int64_t v = 0;
        while (i < s.size() && i - start < max && is_digit_char(s[i])) v = v * 10 + (s[i++] - '0');
        if (i - start < min) return std::nullopt;
        return v;
    }
};

}  // namespace

// Fields the pattern does not name keep their values from 1970-01-01 00:00 UTC. Each branch moves
// p over its specifier's letters, and the loop's own step covers the "%".
std::optional<TimeValue> match_pattern(std::string_view text, std::string_view pattern) {
    Cursor c{text};
    std::int64_t year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0, millis = 0, offset = 0;
    for (std::size_t p = 0; p < pattern.size(); ++p) {
        // Literal characters must match exactly, blanks and letter case included.
        if (pattern[p] != '%') {
            if (!c.take(pattern[p])) return std::nullopt;
            continue;
        }
        std::string_view spec = pattern.substr(p + 1);
        if (spec.starts_with("Y")) {
            bool negative = false, sign = false;
            if (c.take('-'))
                negative = sign = true;
            else if (c.take('+'))
                sign = true;
            // Without a sign the year stops at four digits, so that digits directly after it are
            // left for the next specifier. A signed year may have up to nine.
            auto y = c.digits(1, sign ? 9 : 4);
            if (!y) return std::nullopt;
            year = negative ? -*y : *y;
            p += 1;
        } else if (spec.starts_with(".f")) {
            // The fraction is optional, but a dot must have at least one digit after it.
            if (c.take('.')) {
                std::size_t start = c.i;
                while (c.i < text.size() && is_digit_char(text[c.i])) ++c.i;
                if (c.i == start) return std::nullopt;
                std::string_view frac = text.substr(start, c.i - start);
                // Exactly three digits are used, padded with zeros: ".5" gives 500 and ".123456"
                // gives 123.
                for (std::size_t k = 0; k < 3; ++k)
                    millis = millis * 10 + (k < frac.size() ? frac[k] - '0' : 0);
            }
            p += 2;
        } else if (spec.starts_with("#z")) {
            // Z in either case leaves the offset at 0. Otherwise a sign and two hour digits are
            // required.
            if (!(c.take('Z') || c.take('z'))) {
                bool negative = c.take('-');
                if (!negative && !c.take('+')) return std::nullopt;
                auto h = c.digits(2, 2);
                if (!h) return std::nullopt;
                std::int64_t m = 0;
                bool colon = c.take(':');
                if (auto mm = c.digits(2, 2))
                    m = *mm;
                else if (colon)
                    return std::nullopt;
                if (*h > 23 || m > 59) return std::nullopt;
                // "-05:30" gives -330, and compose subtracts it, so the UTC time is five and a
                // half hours later.
                offset = (*h * 60 + m) * (negative ? -1 : 1);
            }
            p += 2;
        } else if (!spec.empty() && std::string_view("mdHMS").find(spec[0]) != std::string_view::npos) {
            // One digit is enough, so "2024-1-5" fits "%Y-%m-%d". Ranges are not checked here but
            // in compose.
            auto v = c.digits(1, 2);
            if (!v) return std::nullopt;
            switch (spec[0]) {
                case 'm': month = *v; break;
                case 'd': day = *v; break;
                case 'H': hour = *v; break;
                case 'M': minute = *v; break;
                default: second = *v; break;
            }
            p += 1;
        } else {
            // An unknown specifier, or a "%" at the pattern's end, fails the whole match.
            return std::nullopt;
        }
    }
    // Text left over after the pattern is a failure, so a longer form does not pass as a shorter
    // one.
    if (c.i != text.size()) return std::nullopt;
    return compose(year, month, day, hour, minute, second, millis, offset);
}

TimeValue time_from_text(std::string_view raw) { return moment_text(raw); }

// The first form that reads wins. White space around the text is trimmed first, because
// match_pattern would refuse it.
std::optional<TimeValue> read_date_text(std::string_view raw) {
    std::string_view text = platform::text::trim(raw);
    if (auto t = civil::parse_rfc3339(text)) return *t;
    if (auto t = match_pattern(text, "%Y-%m-%d %H:%M:%S")) return *t;
    if (auto t = civil::parse_rfc2822(text)) return *t;
    if (auto t = match_pattern(text, "%Y-%m-%dT%H:%M:%S")) return *t;
    if (auto t = match_pattern(text, "%Y-%m-%d")) return *t;
    return std::nullopt;
}

// 0 is also the valid time of the epoch, so a caller that must tell the two apart needs
// read_date_text.
TimeValue parse_date_text(std::string_view raw) { return read_date_text(raw).value_or(0); }

double number_of(Value const& value) {
    Value const* v = js::read_value(value);
    if (v && js::is_number_kind(v->kind())) return js::number_of(*v);
    std::string text(platform::text::trim(js::to_plain_string(value)));
    return helpers::read_decimal_float(text).value_or(0.0);
}

// moment's date parts: missing year, month and day come from today until
// the first one given; the rest default to their start; nothing carries.
TimeValue time_from_fields(std::array<std::optional<double>, 7> fields) {
    auto today = civil::split_ms(js_extras::now_ms());
    // The current month is lowered by one because the fields count months from 0.
    double current[3] = {static_cast<double>(today->date.year), static_cast<double>(today->date.month) - 1,
                         static_cast<double>(today->date.day)};
    std::size_t i = 0;
    // Stops at the first field given. With only an hour of 5 the date is today's at 05:00; with
    // only a month the year is the current one and the day is 1. With nothing given the result is
    // the start of today.
    for (; i < 3 && !fields[i]; ++i) fields[i] = current[i];
    for (; i < 7; ++i)
        if (!fields[i]) fields[i] = i == 2 ? 1.0 : 0.0;
    std::int64_t f[7];
    for (std::size_t k = 0; k < 7; ++k) {
        double x = std::trunc(*fields[k]);
        // Keeps the cast to an integer defined; NaN, the infinities and huge values all become
        // invalid.
        if (std::isnan(x) || std::fabs(x) > 1e15) return INVALID_TIME;
        f[k] = static_cast<std::int64_t>(x);
    }
    // The fields are checked before they are combined, so 30 February is reported as a bad day and
    // not moved into March.
    int bad = overflow_field(f[0], f[1], f[2], f[3], f[4], f[5], f[6]);
    if (bad >= 0) return invalid_at_field(bad);
    auto t = make_time(f[0], f[1], f[2], f[3], f[4], f[5], f[6]);
    return t ? *t : INVALID_TIME;
}

// Entries past the seventh are ignored. A part that does not read as a number counts as given,
// with the value 0.
TimeValue time_from_parts(std::vector<Value> const& parts) {
    std::array<std::optional<double>, 7> fields;
    for (std::size_t i = 0; i < 7 && i < parts.size(); ++i) fields[i] = number_of(parts[i]);
    return time_from_fields(fields);
}

// {year, month, day or date, hour, minute, second, millisecond} under any
// of moment's unit names.
TimeValue time_from_object(rhai::Map const& m) {
    std::array<std::optional<double>, 7> fields;
    static constexpr std::string_view kOrder[] = {"year",   "month",  "date",       "hour",
                                                  "minute", "second", "millisecond"};
    // "day" is held apart from "date" so that it wins when both are present, whichever comes first
    // in the map.
    std::optional<double> day;
    for (auto const& [key, value] : m.items()) {
        auto unit = moment_unit(key);
        // Unknown keys are skipped; known units outside the list, such as a week, match no slot
        // below and are ignored too.
        if (!unit) continue;
        if (*unit == "day") day = number_of(value);
        for (std::size_t i = 0; i < 7; ++i)
            if (*unit == kOrder[i]) fields[i] = number_of(value);
    }
    if (day) fields[2] = day;
    return time_from_fields(fields);
}

TimeValue to_millis(Value const& value) {
    Value const* v = js::read_value(value);
    if (v) {
        switch (v->kind()) {
            case Kind::Unit: return js_extras::now_ms();
            // Integers are not range-checked here; the functions that use the time do that.
            case Kind::Int: return v->as_int();
            case Kind::Float: {
                double f = v->as_float();
                if (!std::isfinite(f)) return INVALID_TIME;
                return js_extras::saturating_int(f);
            }
            case Kind::Array: return time_from_parts(v->items());
            case Kind::Map: return time_from_object(v->entries());
            default: break;
        }
    }
    return time_from_text(js::to_plain_string(value));
}

// Skips separators, then takes one number. From " 2024/01" with a limit of 4 it returns 2024 and
// leaves "/01"; a second call with a limit of 2 skips the slash and returns 1. A letter stops the
// skipping and gives none with the cursor unmoved.
std::optional<std::int64_t> take_number(std::string_view& cursor, std::size_t max_chars) {
    std::size_t i = 0;
    auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    while (i < cursor.size() && cursor[i] != '-' && !is_digit_char(cursor[i]) && !letter(cursor[i])) ++i;
    std::size_t start = i;
    while (i < cursor.size() && i - start < max_chars &&
           (is_digit_char(cursor[i]) || (i == start && cursor[i] == '-')))
        ++i;
    if (i == start) return std::nullopt;
    std::string_view taken = cursor.substr(start, i - start);
    // The cursor moves before the value is checked, so a lone "-" or a number that overflows is
    // consumed even though the result is none.
    cursor.remove_prefix(i);
    bool negative = taken.starts_with('-');
    if (negative) taken.remove_prefix(1);
    if (taken.empty()) return std::nullopt;
    std::int64_t v = 0;
    // Digits are accumulated as a negative number because the 64-bit minimum has no positive
    // counterpart; this way it can still be read.
    for (char c : taken)
        if (__builtin_mul_overflow(v, 10, &v) || __builtin_sub_overflow(v, c - '0', &v)) return std::nullopt;
    if (!negative) {
        // The magnitude 9223372036854775808 fits only with a minus sign, and negating it would
        // overflow.
        if (v == std::numeric_limits<std::int64_t>::min()) return std::nullopt;
        v = -v;
    }
    return v;
}

}  // namespace domain::script::moment
