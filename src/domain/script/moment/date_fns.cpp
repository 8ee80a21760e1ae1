// The JavaScript Date functions of the script engine.
#include <cmath>
#include <limits>
#include <string>

#include "domain/script/helpers/value_helpers.h"
#include "domain/script/js/error.h"
#include "domain/script/js/null.h"
#include "domain/script/js/plain_text.h"
#include "domain/script/js/value_access.h"
#include "domain/script/js_extras/limits.h"
#include "domain/script/js_extras/sources.h"
#include "domain/script/moment/format.h"
#include "domain/script/moment/functions.h"
#include "domain/script/moment/parse.h"
#include "platform/rhai/typed.h"
#include "platform/text/white_space.h"
#include "platform/time/civil.h"

namespace domain::script::moment {

namespace {

namespace rhai = platform::rhai;
namespace civil = platform::time;
using rhai::Kind;
using rhai::Value;

// A text no form reads is an invalid date, whose time is NaN.
rhai::NativeResult date_value(rhai::CallContext& ctx, Value const& value) {
    // Integers pass as they are, finite floats are cut to integers, and other kinds go on to
    // parse_date as their plain text.
    Value const* v = js::read_value(value);
    if (v && v->kind() == Kind::Int) return Value::integer(v->as_int());
    if (v && v->kind() == Kind::Float) {
        if (!std::isfinite(v->as_float())) return Value::floating(std::numeric_limits<double>::quiet_NaN());
        return Value::integer(js_extras::saturating_int(v->as_float()));
    }
    // Tested before the call so that an unreadable text ends as NaN, whatever parse_date would
    // make of it.
    if (v && v->kind() == Kind::String && !read_date_text(v->text()))
        return Value::floating(std::numeric_limits<double>::quiet_NaN());
    auto result = ctx.call_fn("parse_date", {Value::string(js::to_plain_string(value))});
    if (!result) return result;
    // A call by name can return a value of another type, so the kind is checked before as_int.
    if (result->deref().kind() != Kind::Int)
        return platform::unexpected(rhai::make_error(
            rhai::ErrorKind::MismatchOutputType,
            "Output type incorrect: " + std::string(rhai::type_name(*result)) + " (expecting i64)"));
    return Value::integer(result->deref().as_int());
}

TimeValue date_utc(std::vector<Value> const& parts) {
    // The three tables share the index of the parts: year, month from 0, day from 1, then hour to
    // millisecond. The year's clamp is left open, since the calendar range is tested after the
    // loop.
    static constexpr std::int64_t kDefaults[] = {1900, 0, 1, 0, 0, 0, 0};
    static constexpr std::int64_t kLow[] = {INT64_MIN, 0, 1, 0, 0, 0, 0};
    static constexpr std::int64_t kHigh[] = {INT64_MAX, 11, 31, 23, 59, 59, 999};
    std::int64_t f[7];
    for (std::size_t i = 0; i < 7; ++i) {
        // A missing part becomes NaN and so takes the same path to its default as a part that is
        // no finite number.
        double n = i < parts.size() ? helpers::value_to_number(parts[i]) : std::nan("");
        f[i] = std::isfinite(n) ? js_extras::saturating_int(n) : kDefaults[i];
        // Years 0 to 99 belong to the 1900s, so 24 becomes 1924.
        if (i == 0 && f[i] >= 0 && f[i] <= 99) f[i] += 1900;
        // Excess is cut, not carried over: month 14 becomes 11 and hour 30 becomes 23.
        f[i] = std::clamp(f[i], kLow[i], kHigh[i]);
    }
    // The clamp allows day 31 in each month, so a date such as February 30 is caught here and
    // gives 0.
    if (f[0] < civil::kMinYear || f[0] > civil::kMaxYear || !civil::is_valid_date(f[0], f[1] + 1, f[2]))
        return 0;
    std::int64_t days =
        civil::days_from_civil(f[0], static_cast<unsigned>(f[1] + 1), static_cast<unsigned>(f[2]));
    return days * civil::kDayMs + (f[3] * 3600 + f[4] * 60 + f[5]) * 1000 + f[6];
}

enum class Field { Year, Month, Date, Day, Hours, Minutes, Seconds, Milliseconds };

std::int64_t field_of(civil::DateTime const& t, Field f) {
    switch (f) {
        case Field::Year: return t.date.year;
        // The getters count months from 0, the calendar from 1.
        case Field::Month: return t.date.month - 1;
        case Field::Date: return t.date.day;
        case Field::Day: return t.weekday;
        case Field::Hours: return t.hour;
        case Field::Minutes: return t.minute;
        case Field::Seconds: return t.second;
        case Field::Milliseconds: return t.millisecond;
    }
    return 0;
}

std::int64_t utc_field(TimeValue time, Field f) {
    auto t = civil::split_ms(time);
    return t ? field_of(*t, f) : 0;
}

std::int64_t local_field(LocalZone const& zone, TimeValue time, Field f) {
    if (!civil::in_calendar_range(time)) return 0;
    // Floor division puts -1 ms into second -1, where plain division would give second 0.
    auto offset = zone.offset_seconds(civil::floor_div(time, 1000));
    if (!offset) return utc_field(time, f);
    // Shifting the time and splitting it as UTC gives the local fields: 23:30 UTC with an offset
    // of 3600 s reads as 0:30 of the next day.
    auto t = civil::split_ms(time + *offset * 1000);
    return t ? field_of(*t, f) : 0;
}

}  // namespace

// Reads an optional sign, a number and a one-letter unit: "-2h" has the sign -1, the number 2 and
// the length 3,600,000, and moves the time back by 7,200,000 ms. A blank text or a lone sign
// changes nothing.
TimeValue add_duration(TimeValue time, std::string_view duration) {
    std::string_view text = platform::text::trim(duration);
    if (text.empty()) return time;
    std::int64_t sign = 1;
    if (text.front() == '-' || text.front() == '+') {
        sign = text.front() == '-' ? -1 : 1;
        text.remove_prefix(1);
    }
    if (text.empty()) return time;
    char unit = text.back();
    std::string_view number_text = platform::text::trim(text.substr(0, text.size() - 1));
    std::int64_t number = 0;
    {
        std::string_view digits = number_text;
        bool negative = false;
        // The number may have a sign of its own besides the leading one; two minus signs cancel,
        // so "--2h" adds two hours.
        if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) {
            negative = digits.front() == '-';
            digits.remove_prefix(1);
        }
        std::int64_t v = 0;
        bool ok = !digits.empty();
        // Digits build up below zero because the 64-bit range reaches one further there, which
        // lets the smallest number be read. Without a minus that value has no positive form and is
        // refused.
        for (char c : digits)
            if (c < '0' || c > '9' || __builtin_mul_overflow(v, 10, &v) ||
                __builtin_sub_overflow(v, c - '0', &v)) {
                ok = false;
                break;
            }
        if (ok && !negative && v == INT64_MIN) ok = false;
        // A number that is refused stays 0, so the time comes back unchanged.
        if (ok) number = negative ? v : -v;
    }
    // Case matters: 'S' is milliseconds and 'm' minutes; a letter not listed, 's' among them,
    // counts as seconds.
    std::int64_t length = unit == 'S'   ? 1
                          : unit == 'm' ? 60'000
                          : unit == 'h' ? 3'600'000
                          : unit == 'd' ? 86'400'000
                                        : 1000;
    // Amounts past the 64-bit range hold at its ends.
    auto step = js_extras::checked_mul(number, length);
    auto signed_step = step ? js_extras::checked_mul(*step, sign) : std::nullopt;
    if (!signed_step) {
        // Matching signs mean a step forward, so the overflow holds at the upper end. number is
        // not 0 here, as 0 cannot overflow.
        bool up = (number > 0) == (sign > 0);
        return up ? INT64_MAX : INT64_MIN;
    }
    return js_extras::saturating_add(time, *signed_step);
}

// The lambdas that need local time hold zone by reference, so it has to outlive their use by the
// engine. Names such as getTime are registered for std::int64_t and for double; the double form is
// the one that meets an invalid date.
void register_date_functions(rhai::Engine& engine, LocalZone const& zone) {
    using rhai::register_typed;
    register_typed(engine, "now", []() { return js_extras::now_ms(); });
    register_typed(engine, "format_date",
                   [](std::int64_t t, std::string const& pattern) { return format_strftime(t, pattern); });
    register_typed(engine, "parse_date", [](std::string const& text) { return parse_date_text(text); });
    register_typed(engine, "js_date_value",
                   [](rhai::CallContext& ctx, Value const& v) { return date_value(ctx, v); });
    register_typed(engine, "js_dynamic_import", []() -> rhai::NativeResult {
        return platform::unexpected(
            js::make_js_error("TypeError", "A dynamic import callback was not specified."));
    });
    register_typed(engine, "js_date_utc", [](std::vector<Value> const& parts) { return date_utc(parts); });
    // new Date(year, month, ...): the fields are local time.
    register_typed(engine, "js_date_local", [&zone](std::vector<Value> const& parts) {
        // The fields are first read as if they were UTC, then moved back by the zone's offset;
        // without an offset they stay UTC.
        TimeValue utc = date_utc(parts);
        auto offset = zone.offset_seconds(civil::floor_div(utc, 1000));
        if (!offset) return utc;
        auto local = js_extras::checked_add(utc, -*offset * 1000);
        // The first offset belongs to the unshifted time, so it is looked up again at the result
        // in case the zone changes in between. Fields of 03:30 with -18000 s give 08:30 UTC; if
        // the offset there is -14400, the result is 07:30 UTC.
        auto again = local ? zone.offset_seconds(civil::floor_div(*local, 1000)) : std::nullopt;
        if (again && *again != *offset) local = js_extras::checked_add(utc, -*again * 1000);
        return local.value_or(utc);
    });
    // An invalid date (its time NaN) answers NaN, and refuses an ISO text.
    constexpr double kNaNTime = std::numeric_limits<double>::quiet_NaN();
    for (auto name :
         {"getTime", "valueOf", "getUTCFullYear", "getFullYear", "getUTCMonth", "getMonth", "getUTCDate",
          "getDate", "getUTCHours", "getHours", "getUTCMinutes", "getMinutes", "getUTCSeconds", "getSeconds",
          "getUTCDay", "getDay", "getUTCMilliseconds", "getMilliseconds"})
        register_typed(engine, name, [](double t) { return std::isnan(t) ? kNaNTime : t; });
    for (auto name : {"toISOString", "toJSON"})
        register_typed(engine, name, [](double) -> rhai::NativeResult {
            return platform::unexpected(js::make_js_error("RangeError", "Invalid time value"));
        });
    for (auto name : {"getTime", "valueOf"}) register_typed(engine, name, [](std::int64_t t) { return t; });
    struct Getter {
        char const* utc;
        char const* local;
        Field field;
    };
    // Ties a field to its UTC and its local getter, so both loops below register from one list.
    static constexpr Getter kGetters[] = {
        {"getUTCFullYear", "getFullYear", Field::Year},
        {"getUTCMonth", "getMonth", Field::Month},
        {"getUTCDate", "getDate", Field::Date},
        {"getUTCHours", "getHours", Field::Hours},
        {"getUTCMinutes", "getMinutes", Field::Minutes},
        {"getUTCSeconds", "getSeconds", Field::Seconds},
        {"getUTCDay", "getDay", Field::Day},
        {"getUTCMilliseconds", "getMilliseconds", Field::Milliseconds},
    };
    for (auto const& g : kGetters)
        register_typed(engine, g.utc, [f = g.field](std::int64_t t) { return utc_field(t, f); });
    for (auto const& g : kGetters)
        register_typed(engine, g.local,
                       [f = g.field, &zone](std::int64_t t) { return local_field(zone, t, f); });
    for (auto name : {"toISOString", "toJSON"})
        register_typed(engine, name, [](std::int64_t t) { return civil::iso_millis_text(t); });
    // A Date in a value JSON.stringify writes: its toJSON, the ISO text, or
    // null for an invalid one.
    register_typed(engine, "js_date_json", [](Value const& value) -> Value {
        Value const* v = js::read_value(value);
        if (!v || (v->kind() != Kind::Int && v->kind() != Kind::Float)) return value;
        if (v->kind() == Kind::Float && !std::isfinite(v->as_float())) return js::js_null();
        TimeValue t = v->kind() == Kind::Int ? v->as_int() : js_extras::saturating_int(v->as_float());
        // Tested before the text is made, since a float cut to the 64-bit limits passes the finite
        // test yet may lie outside the calendar.
        if (!civil::in_calendar_range(t)) return js::js_null();
        return Value::string(civil::iso_millis_text(t));
    });
    register_typed(engine, "add_duration",
                   [](std::int64_t t, std::string const& duration) { return add_duration(t, duration); });
}

}  // namespace domain::script::moment
