// The moment functions of the script engine.
#include <cmath>
#include <limits>

#include "domain/script/helpers/value_helpers.h"
#include "domain/script/js/null.h"
#include "domain/script/js/plain_text.h"
#include "domain/script/js/value_access.h"
#include "domain/script/js_extras/limits.h"
#include "domain/script/js_extras/sources.h"
#include "domain/script/moment/arithmetic.h"
#include "domain/script/moment/format.h"
#include "domain/script/moment/format_parse.h"
#include "domain/script/moment/functions.h"
#include "domain/script/moment/parse.h"
#include "platform/rhai/typed.h"

namespace domain::script::moment {

namespace {

namespace rhai = platform::rhai;
namespace civil = platform::time;
using rhai::Kind;
using rhai::Value;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

bool is_true(Value const& v) {
    Value const* p = js::read_value(v);
    return p && p->kind() == Kind::Bool && p->as_bool();
}

bool undefined(Value const& v) {
    Value const* p = js::read_value(v);
    return p && p->is_unit();
}

std::string unit_text(Value const& unit, std::string_view fallback) {
    return undefined(unit) ? std::string(fallback) : js::to_plain_string(unit);
}

// Time differences in double: an invalid time on either side cannot overflow.
double difference(TimeValue a, TimeValue b) { return static_cast<double>(a) - static_cast<double>(b); }

Value names(std::string const& kind, Value const& index) {
    bool months =
        kind == "months" || (kind != "weekdays" && kind != "weekdaysShort" && kind != "weekdaysMin");
    std::size_t letters = kind == "months" || kind == "weekdays" ? 0 : kind == "weekdaysMin" ? 2 : 3;
    std::size_t count = months ? MONTH_NAMES.size() : WEEKDAY_NAMES.size();
    auto name = [&](std::size_t i) {
        return Value::string(name_prefix(months ? MONTH_NAMES[i] : WEEKDAY_NAMES[i], letters));
    };
    Value const* v = js::read_value(index);
    if (v && v->is_unit()) {
        std::vector<Value> all;
        for (std::size_t i = 0; i < count; ++i) all.push_back(name(i));
        return Value::array(std::move(all));
    }
    if (v && v->kind() == Kind::Int && v->as_int() >= 0 && static_cast<std::uint64_t>(v->as_int()) < count)
        return name(static_cast<std::size_t>(v->as_int()));
    return Value();
}

Value get_field(TimeValue time, std::string const& name) {
    auto t = civil::split_ms(time);
    if (!t) return Value::floating(kNaN);
    if (name == "day" || name == "weekday") return Value::integer(t->weekday);
    if (name == "isoWeekday") return Value::integer(t->weekday == 0 ? 7 : t->weekday);
    if (name == "isoWeek") return Value::integer(iso_week(t->days));
    if (name == "quarter") return Value::integer((t->date.month - 1) / 3 + 1);
    if (name == "dayOfYear") return Value::integer(t->day_of_year);
    if (name == "daysInMonth") return Value::integer(civil::days_in_month(t->date.year, t->date.month));
    if (name == "isLeapYear") return Value::boolean(civil::is_leap_year(t->date.year));
    return Value();
}

TimeValue component(TimeValue time, std::string const& unit, Value const& new_value) {
    auto t = civil::split_ms(time);
    if (!t) return 0;
    if (undefined(new_value)) {
        if (unit == "year") return t->date.year;
        if (unit == "month") return t->date.month - 1;
        if (unit == "date") return t->date.day;
        if (unit == "day") return t->weekday;
        if (unit == "hour") return t->hour;
        if (unit == "minute") return t->minute;
        if (unit == "second") return t->second;
        if (unit == "millisecond") return t->millisecond;
        return 0;
    }
    std::int64_t n = js_extras::saturating_int(helpers::value_to_number(new_value));
    if (unit == "day") {
        // Days of this size leave the calendar anyway; the time stays.
        auto shift = js_extras::checked_sub(n, t->weekday);
        auto ms = shift ? js_extras::checked_mul(*shift, civil::kDayMs) : std::nullopt;
        auto moved = ms ? js_extras::checked_add(time, *ms) : std::nullopt;
        return moved && civil::in_calendar_range(*moved) ? *moved : time;
    }
    // As JavaScript's Date setters: a value past its field's range carries
    // into the next field; the month keeps the day inside the new month and
    // the year keeps 29 February inside February, as moment does.
    std::int64_t year = t->date.year, month = static_cast<std::int64_t>(t->date.month) - 1, day = t->date.day;
    std::int64_t hour = t->hour, minute = t->minute, second = t->second, millisecond = t->millisecond;
    auto clamp_day = [&](std::int64_t y, std::int64_t m) {
        std::int64_t yy = y + civil::floor_div(m, 12);
        auto mm = static_cast<unsigned>(civil::floor_mod(m, 12) + 1);
        if (yy < civil::kMinYear || yy > civil::kMaxYear) return day;
        return std::min<std::int64_t>(day, civil::days_in_month(yy, mm));
    };
    if (unit == "year") {
        year = n;
        day = clamp_day(year, month);
    } else if (unit == "month") {
        month = n;
        day = clamp_day(year, month);
    } else if (unit == "date") {
        day = n;
    } else if (unit == "hour") {
        hour = n;
    } else if (unit == "minute") {
        minute = n;
    } else if (unit == "second") {
        second = n;
    } else if (unit == "millisecond") {
        millisecond = n;
    } else {
        return time;
    }
    std::int64_t y = year + civil::floor_div(month, 12);
    if (y < civil::kMinYear || y > civil::kMaxYear) return time;
    auto m = static_cast<unsigned>(civil::floor_mod(month, 12) + 1);
    __int128 total = (static_cast<__int128>(civil::days_from_civil(y, m, 1)) + day - 1) * civil::kDayMs +
                     ((static_cast<__int128>(hour) * 60 + minute) * 60 + second) * 1000 + millisecond;
    bool fits = total > INT64_MIN && total <= INT64_MAX;
    std::optional<std::int64_t> result =
        fits ? std::optional<std::int64_t>(static_cast<std::int64_t>(total)) : std::nullopt;
    return result && civil::in_calendar_range(*result) ? *result : time;
}

TimeValue add(TimeValue time, Value const& amount, Value const& unit, std::int64_t sign) {
    double factor = static_cast<double>(sign);
    if (Value const* a = js::read_value(amount); a && a->kind() == Kind::Map) {
        for (auto const& [key, value] : a->entries().items())
            time = add_units(time, factor * number_of(value), key);
        return time;
    }
    return add_units(time, factor * number_of(amount), unit_text(unit, "ms"));
}

Value diff(TimeValue a, TimeValue b, Value const& unit, Value const& precise) {
    Unit u = normalize_unit(unit_text(unit, "ms"));
    if (a == INVALID_TIME || b == INVALID_TIME) return Value::floating(kNaN);
    double d = difference(a, b);
    double r = 0;
    switch (u) {
        case Unit::Month: r = month_diff(a, b); break;
        case Unit::Quarter: r = month_diff(a, b) / 3; break;
        case Unit::Year: r = month_diff(a, b) / 12; break;
        default: r = d / static_cast<double>(unit_length_ms(u)); break;
    }
    if (is_true(precise)) return Value::floating(r);
    return Value::integer(js_extras::saturating_int(r));
}

bool compare(TimeValue a, std::string const& op, TimeValue b, Value const& unit) {
    if (!undefined(unit)) {
        std::string u = js::to_plain_string(unit);
        a = helpers::time_unit_boundary(a, u, false);
        b = helpers::time_unit_boundary(b, u, false);
    }
    if (op == "isSame") return a == b;
    if (op == "isSameOrBefore") return a <= b;
    if (op == "isSameOrAfter") return a >= b;
    return false;
}

bool between(TimeValue time, TimeValue a, TimeValue b, Value const& inclusivity) {
    TimeValue lo = std::min(a, b), hi = std::max(a, b);
    std::string text = js::to_plain_string(inclusivity);
    bool low_ok = text.starts_with('[') ? time >= lo : time > lo;
    bool high_ok = text.ends_with(']') ? time <= hi : time < hi;
    return low_ok && high_ok;
}

}  // namespace

unsigned iso_week(std::int64_t days) {
    std::int64_t iso_weekday = civil::floor_mod(days + 3, 7) + 1;  // Monday 1
    std::int64_t thursday = days - (iso_weekday - 1) + 3;
    std::int64_t iso_year = civil::civil_from_days(thursday).year;
    return static_cast<unsigned>((thursday - civil::days_from_civil(iso_year, 1, 1)) / 7 + 1);
}

void register_moment_functions(rhai::Engine& engine) {
    using rhai::register_typed;
    register_typed(engine, "moment_names",
                   [](std::string const& kind, Value const& index) { return names(kind, index); });
    register_typed(engine, "to", [](std::int64_t a, std::int64_t b) { return relative_text(b, a, false); });
    register_typed(engine, "to",
                   [](std::int64_t a, std::int64_t b, bool w) { return relative_text(b, a, w); });
    register_typed(engine, "from", [](std::int64_t a, std::int64_t b) { return relative_text(a, b, false); });
    register_typed(engine, "from",
                   [](std::int64_t a, std::int64_t b, bool w) { return relative_text(a, b, w); });
    register_typed(engine, "calendar", [](std::int64_t t) { return calendar_text(t, js_extras::now_ms()); });
    register_typed(engine, "calendar", [](std::int64_t t, Value const& reference) {
        return calendar_text(t, to_millis(reference));
    });
    register_typed(engine, "moment_relative",
                   [](std::int64_t a, std::int64_t b, std::string const& kind, Value const& w) {
                       return kind == "from" ? relative_text(a, b, is_true(w))
                                             : relative_text(b, a, is_true(w));
                   });
    register_typed(engine, "moment_from", [](Value const& input) { return to_millis(input); });
    register_typed(engine, "moment_from_format",
                   [](Value const& input, std::string const& format) { return from_format(input, format); });
    // moment(text, format, strict) and moment(text, format, locale, strict).
    register_typed(engine, "moment_from_format",
                   [](Value const& input, std::string const& format, Value const& strict) {
                       return from_format(input, format, is_true(strict));
                   });
    register_typed(engine, "moment_from_format",
                   [](Value const& input, std::string const& format, Value const&, Value const& strict) {
                       return from_format(input, format, is_true(strict));
                   });
    // An invalid moment's number is NaN.
    register_typed(engine, "moment_value_of", [](std::int64_t t) {
        return t == INVALID_TIME ? Value::floating(kNaN) : Value::integer(t);
    });
    register_typed(engine, "moment_format", [](std::int64_t t, Value const& format) {
        return format_millis(
            t, undefined(format) ? std::string("YYYY-MM-DDTHH:mm:ssZ") : js::to_plain_string(format));
    });
    register_typed(engine, "moment_add",
                   [](std::int64_t t, Value const& amount, Value const& unit, std::int64_t sign) {
                       return add(t, amount, unit, sign);
                   });
    register_typed(engine, "moment_diff",
                   [](std::int64_t a, std::int64_t b, Value const& unit, Value const& precise) {
                       return diff(a, b, unit, precise);
                   });
    register_typed(engine, "moment_get",
                   [](std::int64_t t, std::string const& name) { return get_field(t, name); });
    register_typed(engine, "moment_is_valid", [](std::int64_t t) { return civil::in_calendar_range(t); });
    register_typed(engine, "moment_iso", [](std::int64_t t) {
        return civil::in_calendar_range(t) ? Value::string(civil::iso_millis_text(t)) : js::js_null();
    });
    register_typed(engine, "moment_utc_parts",
                   [](std::vector<Value> const& parts) { return time_from_parts(parts); });
    register_typed(engine, "moment_start_of", [](std::int64_t t, std::string const& unit) {
        return helpers::time_unit_boundary(t, unit, false);
    });
    register_typed(engine, "moment_end_of", [](std::int64_t t, std::string const& unit) {
        return helpers::time_unit_boundary(t, unit, true);
    });
    register_typed(engine, "moment_component",
                   [](std::int64_t t, std::string const& unit, Value const& new_value) {
                       return component(t, unit, new_value);
                   });
    register_typed(engine, "moment_compare",
                   [](std::int64_t a, std::string const& op, std::int64_t b, Value const& unit) {
                       return compare(a, op, b, unit);
                   });
    register_typed(engine, "moment_between",
                   [](std::int64_t t, std::int64_t a, std::int64_t b, Value const& inclusivity) {
                       return between(t, a, b, inclusivity);
                   });
    register_typed(engine, "moment_relative", [](std::int64_t a, std::int64_t b, std::string const& kind) {
        return kind == "from" ? relative_text(a, b, false) : relative_text(b, a, false);
    });
}

}  // namespace domain::script::moment
