// The moment functions of the script engine.
#include <cmath>
#include <limits>
#include <regex>

#include "domain/script/helpers/number_text.h"
#include "domain/script/helpers/value_helpers.h"
#include "domain/script/js/null.h"
#include "domain/script/js/plain_text.h"
#include "domain/script/js/value_access.h"
#include "domain/script/js_extras/limits.h"
#include "domain/script/js_extras/sources.h"
#include "domain/script/moment/args.h"
#include "domain/script/moment/arithmetic.h"
#include "domain/script/moment/fields.h"
#include "domain/script/moment/format.h"
#include "domain/script/moment/format_parse.h"
#include "domain/script/moment/functions.h"
#include "domain/script/moment/parse.h"
#include "platform/ascii.h"
#include "platform/rhai/typed.h"

namespace domain::script::moment {

namespace {

namespace rhai = platform::rhai;
namespace civil = platform::time;
using rhai::Kind;
using rhai::Value;

// An undefined unit gives the fallback; anything else goes through its plain text, so a non-text
// value becomes a name that moment_unit may not know.
std::string unit_text(Value const& unit, std::string_view fallback) {
    return undefined(unit) ? std::string(fallback) : js::to_plain_string(unit);
}

// Time differences in double: an invalid time on either side cannot overflow.
double difference(TimeValue a, TimeValue b) { return static_cast<double>(a) - static_cast<double>(b); }

// Serves the month and weekday name lists. A unit index returns the whole list as an array, an
// integer inside the list returns one name, and everything else returns a default Value.
Value names(std::string const& kind, Value const& index) {
    // The test is written so that an unrecognised kind falls to the months, and the next line then
    // gives it the three-letter form.
    bool months =
        kind == "months" || (kind != "weekdays" && kind != "weekdaysShort" && kind != "weekdaysMin");
    std::size_t letters = kind == "months" || kind == "weekdays" ? 0 : kind == "weekdaysMin" ? 2 : 3;
    std::size_t count = months ? MONTH_NAMES.size() : WEEKDAY_NAMES.size();
    auto name = [&](std::size_t i) {
        return Value::string(name_prefix(months ? MONTH_NAMES[i] : WEEKDAY_NAMES[i], letters));
    };
    // read_value may return a null pointer, so both tests below check it before looking at the
    // kind.
    Value const* v = js::read_value(index);
    if (v && v->is_unit()) {
        std::vector<Value> all;
        for (std::size_t i = 0; i < count; ++i) all.push_back(name(i));
        return Value::array(std::move(all));
    }
    // The sign is tested before the cast to unsigned. Months accept 0 to 11 and weekdays 0 to 6;
    // 12 falls through to the default Value.
    if (v && v->kind() == Kind::Int && v->as_int() >= 0 && static_cast<std::uint64_t>(v->as_int()) < count)
        return name(static_cast<std::size_t>(v->as_int()));
    return Value();
}

// A duration as moment keeps it: months, days and milliseconds.
struct Duration {
    // The three parts stay apart because a month has no fixed number of days. They are doubles so
    // that fractions survive until add rounds months and days.
    double months = 0, days = 0, ms = 0;
};

// 2.5 gives 3 and -2.5 gives -3. NaN passes through unchanged, which the isnan tests in add rely
// on.
double round_half_away(double x) { return x < 0 ? -std::round(-x) : std::round(x); }

// Amounts accumulate, so an object with one year and two months ends as 14 months. Units the table
// does not handle, such as "date", and names moment_unit does not know add nothing.
void add_to_duration(Duration& d, std::string_view unit, double n) {
    auto u = moment_unit(unit);
    if (!u) return;
    if (*u == "year")
        d.months += n * 12;
    else if (*u == "quarter")
        d.months += n * 3;
    else if (*u == "month")
        d.months += n;
    else if (*u == "week" || *u == "isoWeek")
        d.days += n * 7;
    else if (*u == "day")
        d.days += n;
    else if (*u == "hour")
        d.ms += n * 3'600'000;
    else if (*u == "minute")
        d.ms += n * 60'000;
    else if (*u == "second")
        d.ms += n * 1000;
    else if (*u == "millisecond")
        d.ms += n;
}

// "1.02:03:04.5" and ISO 8601 "P1Y2M3DT4H5M6S" texts; none for others.
std::optional<Duration> duration_text(std::string_view s) {
    // Groups are sign, days, hours, minutes, seconds and the fraction with its dot. "1.02:03:04.5"
    // gives 1 day and 7,384,500 ms: 7,200,000 + 180,000 + 4,000 + 500.
    static const std::regex asp(R"(^(-|\+)?(?:(\d*)[. ])?(\d+):(\d+)(?::(\d+)(\.\d*)?)?$)");
    // M counts as months before the T and as minutes after it, hence groups 3 and 7.
    // "P1Y2M3DT4H5M6S" gives 14 months, 3 days and 14,706,000 ms.
    static const std::regex iso(
        R"(^(-|\+)?P(?:([-+]?[0-9,.]*)Y)?(?:([-+]?[0-9,.]*)M)?(?:([-+]?[0-9,.]*)W)?(?:([-+]?[0-9,.]*)D)?(?:T(?:([-+]?[0-9,.]*)H)?(?:([-+]?[0-9,.]*)M)?(?:([-+]?[0-9,.]*)S)?)?$)");
    std::string text(s);
    std::smatch m;
    Duration d;
    if (std::regex_match(text, m, asp)) {
        double sign = m[1] == "-" ? -1 : 1;
        // The days group can match with no characters, and std::stod throws on an empty text, so
        // both an unmatched and an empty group read as 0.
        auto num = [&](int i) { return m[i].matched && m[i].length() > 0 ? std::stod(m[i].str()) : 0.0; };
        d.days = num(2) * sign;
        d.ms = (num(3) * 3'600'000 + num(4) * 60'000 + num(5) * 1000) * sign;
        // A lone dot matches the group with length 1 and has no digits to read. The leading "0"
        // turns ".5" into "0.5", which is 500 ms.
        if (m[6].matched && m[6].length() > 1)
            d.ms += round_half_away(std::stod("0" + m[6].str()) * 1000) * sign;
        return d;
    }
    if (std::regex_match(text, m, iso)) {
        double sign = m[1] == "-" ? -1 : 1;
        // The leading sign is applied to each part here, so the sums below need no sign of their
        // own. A decimal comma becomes a dot, and a part that does not read counts as 0.
        auto num = [&](int i) {
            if (!m[i].matched) return 0.0;
            std::string t = m[i].str();
            if (auto c = t.find(','); c != std::string::npos) t[c] = '.';
            auto v = helpers::read_decimal_float(t);
            return (v ? *v : 0.0) * sign;
        };
        d.months = num(2) * 12 + num(3);
        d.days = num(4) * 7 + num(5);
        d.ms = num(6) * 3'600'000 + num(7) * 60'000 + num(8) * 1000;
        return d;
    }
    return std::nullopt;
}

// Undefined is excluded before the conversion; after that, whatever value_to_number turns into
// something other than NaN counts. add uses this to tell an amount from a unit.
bool numeric(Value const& v) {
    Value const* p = js::read_value(v);
    if (!p || p->is_unit()) return false;
    return !std::isnan(helpers::value_to_number(v));
}

// moment's add and subtract: an amount and a unit (either order), an
// object of units or a duration text; months are added first and clamp to
// the month's end, then whole days, then milliseconds.
TimeValue add(TimeValue time, Value const& amount_in, Value const& unit_in, std::int64_t sign) {
    Value const* amount = &amount_in;
    Value const* unit = &unit_in;
    // A number in the unit's place means the arguments came as unit, amount. Null is kept out of
    // the test so that a null unit does not trade places with a real amount.
    if (numeric(*unit) && !js::is_js_null(*unit)) std::swap(amount, unit);
    Duration d;
    Value const* a = js::read_value(*amount);
    if (a && a->kind() == Kind::Map) {
        // Each entry is folded into the same duration, so the order of the keys does not change
        // which calendar step runs first below.
        for (auto const& [key, value] : a->entries().items())
            add_to_duration(d, key, helpers::value_to_number(value));
    } else if (numeric(*amount) || js::is_js_null(*amount)) {
        // A null amount counts as zero, which leaves the time where it was.
        double n = js::is_js_null(*amount) ? 0 : helpers::value_to_number(*amount);
        add_to_duration(d, undefined(*unit) ? std::string("ms") : js::to_plain_string(*unit), n);
    } else if (a && a->kind() == Kind::String) {
        // A text that is not a duration leaves d at zero, so none of the three steps below runs.
        if (auto parsed = duration_text(a->text())) d = *parsed;
    }
    // A time that does not split into calendar fields is handed back untouched, so whatever
    // invalid_at reads from it survives the addition.
    auto t = civil::split_ms(time);
    if (!t) return time;
    double factor = static_cast<double>(sign);
    // Only months and days are rounded to whole numbers; 1.5 days adds 2 days, not 36 hours.
    // Milliseconds keep their fraction until the final truncation.
    double months = round_half_away(d.months), days = round_half_away(d.days);
    if (!std::isnan(months) && months != 0) {
        // The bound comes before the cast because converting a huge or infinite double to an
        // integer is undefined. NaN months never get here and are skipped.
        if (std::fabs(months * factor) > 1e7) return INVALID_TIME;
        auto moved = add_months(*t, static_cast<std::int64_t>(months * factor));
        if (!moved) return INVALID_TIME;
        time = *moved;
    }
    if (!std::isnan(days) && days != 0) {
        // The sum is tried in double first, since the integer product below could overflow for a
        // large day count. The limit of 8.64e15 ms is 100,000,000 days either side of the epoch,
        // the range of a JavaScript Date.
        double sum = static_cast<double>(time) + days * factor * static_cast<double>(civil::kDayMs);
        if (std::fabs(sum) > 8.64e15) return INVALID_TIME;
        time += static_cast<std::int64_t>(days * factor) * civil::kDayMs;
    }
    if (!std::isnan(d.ms) && d.ms != 0) {
        double sum = static_cast<double>(time) + d.ms * factor;
        if (std::fabs(sum) > 8.64e15) return INVALID_TIME;
        // A fraction of a millisecond is dropped towards zero, on the sum and not on the amount.
        time = static_cast<TimeValue>(std::trunc(sum));
    }
    return civil::in_calendar_range(time) ? time : INVALID_TIME;
}

// Computes a minus b, so the result is negative when a is earlier.
Value diff(TimeValue a, TimeValue b, Value const& unit, Value const& precise) {
    // moment's units; any other (date, isoWeek ...) counts milliseconds.
    auto name = moment_unit(unit_text(unit, "ms"));
    Unit u = Unit::Millisecond;
    // Only these names reach normalize_unit; the others keep the millisecond default set above.
    if (name && (*name == "year" || *name == "month" || *name == "quarter" || *name == "week" ||
                 *name == "day" || *name == "hour" || *name == "minute" || *name == "second"))
        u = normalize_unit(*name);
    // Both times are checked before month_diff sees them; an invalid time on either side gives NaN
    // and not a number of units.
    if (!civil::in_calendar_range(a) || !civil::in_calendar_range(b)) return Value::floating(kNaN);
    double d = difference(a, b);
    double r = 0;
    // Month-based units go through month_diff because their length varies, with 3 months to a
    // quarter and 12 to a year. The others divide by a fixed length: 36 hours in days is 1.5.
    switch (u) {
        case Unit::Month: r = month_diff(a, b); break;
        case Unit::Quarter: r = month_diff(a, b) / 3; break;
        case Unit::Year: r = month_diff(a, b) / 12; break;
        default: r = d / static_cast<double>(unit_length_ms(u)); break;
    }
    // The precise flag keeps the fraction; without it the result becomes an integer, limited to
    // the integer range.
    if (is_true(precise)) return Value::floating(r);
    return Value::integer(js_extras::saturating_int(r));
}

// By moment's unit names; an unknown unit leaves the time as it is.
TimeValue start_or_end(TimeValue t, std::string const& unit, bool end) {
    // The unit may arrive with its quotation marks still around it, so they are stripped from both
    // ends before the lookup.
    std::string text = unit;
    while (text.starts_with('"')) text.erase(0, 1);
    while (text.ends_with('"')) text.pop_back();
    auto name = moment_unit(text);
    // A millisecond has no smaller part to reset, so its start and its end are the time itself.
    if (!name || *name == "millisecond") return t;
    // The boundary helper gets "day" for a date and lower-case names for the rest, so "isoWeek" is
    // passed as "isoweek".
    std::string u = *name == "date" ? "day" : platform::ascii::lowered(*name);
    return helpers::time_unit_boundary(t, u, end);
}

// Years outside 0..9999 take six digits and a sign.
std::string iso_text(TimeValue t) {
    // A time that does not split falls through to the plain form; the callers below answer null
    // for an invalid time before they get here.
    auto f = civil::split_ms(t);
    if (f && (f->date.year < 0 || f->date.year > 9999))
        return format_millis(t, "YYYYYY-MM-DD[T]HH:mm:ss.SSS[Z]");
    return civil::iso_millis_text(t);
}

}  // namespace

// One script name can be registered several times with different parameter lists, so optional
// arguments are separate overloads. Times cross this boundary as plain integers, and an invalid
// moment is an integer outside the calendar range, which is why many of the functions test that
// range first.
void register_moment_functions(rhai::Engine& engine) {
    using rhai::register_typed;
    register_typed(engine, "moment_names",
                   [](std::string const& kind, Value const& index) { return names(kind, index); });
    // The two times are swapped here and kept in order for "from"; that swap is the whole
    // difference between the two functions.
    register_typed(engine, "to", [](std::int64_t a, std::int64_t b) { return relative_text(b, a, false); });
    register_typed(engine, "to",
                   [](std::int64_t a, std::int64_t b, bool w) { return relative_text(b, a, w); });
    register_typed(engine, "from", [](std::int64_t a, std::int64_t b) { return relative_text(a, b, false); });
    register_typed(engine, "from",
                   [](std::int64_t a, std::int64_t b, bool w) { return relative_text(a, b, w); });
    register_typed(engine, "calendar", [](std::int64_t t) { return calendar_text(t, js_extras::now_ms()); });
    // The reference goes through to_millis, so it can be a number, an array of parts, an object or
    // a text.
    register_typed(engine, "calendar", [](std::int64_t t, Value const& reference) {
        return calendar_text(t, to_millis(reference));
    });
    // Any kind other than "from" is treated as "to".
    register_typed(engine, "moment_relative",
                   [](std::int64_t a, std::int64_t b, std::string const& kind, Value const& w) {
                       return kind == "from" ? relative_text(a, b, is_true(w))
                                             : relative_text(b, a, is_true(w));
                   });
    register_typed(engine, "moment_from", [](Value const& input) { return to_millis(input); });
    // The format is a text, an array of texts or moment.ISO_8601.
    register_typed(engine, "moment_from_format",
                   [](Value const& input, Value const& format) { return from_format(input, format, false); });
    // moment(text, format, strict) and moment(text, format, locale, strict).
    register_typed(engine, "moment_from_format",
                   [](Value const& input, Value const& format, Value const& strict) {
                       return from_format(input, format, is_true(strict));
                   });
    register_typed(engine, "moment_from_format",
                   [](Value const& input, Value const& format, Value const&, Value const& strict) {
                       return from_format(input, format, is_true(strict));
                   });
    // An invalid moment's number is NaN.
    register_typed(engine, "moment_value_of", [](std::int64_t t) {
        return !civil::in_calendar_range(t) ? Value::floating(kNaN) : Value::integer(t);
    });
    register_typed(engine, "moment_format", [](std::int64_t t, Value const& format) {
        return format_millis(
            t, undefined(format) ? std::string("YYYY-MM-DDTHH:mm:ssZ") : js::to_plain_string(format));
    });
    // A moment in UTC mode writes its zone as "Z" by default.
    register_typed(engine, "moment_format_utc", [](std::int64_t t, Value const& format) {
        return format_millis(
            t, undefined(format) ? std::string("YYYY-MM-DDTHH:mm:ss[Z]") : js::to_plain_string(format), true);
    });
    // toISOString(true) keeps the (zero) offset.
    register_typed(engine, "moment_iso", [](std::int64_t t, Value const& keep) {
        if (!civil::in_calendar_range(t)) return js::js_null();
        if (is_true(keep)) return Value::string(format_millis(t, "YYYY-MM-DD[T]HH:mm:ss.SSSZ"));
        return Value::string(iso_text(t));
    });
    // Gives -1 for a valid time. The parsers here record the failing field with invalid_at_field:
    // 0 for the year up to 6 for milliseconds, 7 for the week and 8 for the weekday.
    register_typed(engine, "moment_invalid_at", [](std::int64_t t) {
        return civil::in_calendar_range(t) ? std::int64_t{-1} : invalid_at(t);
    });
    register_field_functions(engine);
    // The sign is a factor on the whole amount: 1 adds and -1 subtracts.
    register_typed(engine, "moment_add",
                   [](std::int64_t t, Value const& amount, Value const& unit, std::int64_t sign) {
                       return add(t, amount, unit, sign);
                   });
    register_typed(engine, "moment_diff",
                   [](std::int64_t a, std::int64_t b, Value const& unit, Value const& precise) {
                       return diff(a, b, unit, precise);
                   });
    register_typed(engine, "moment_is_valid", [](std::int64_t t) { return civil::in_calendar_range(t); });
    register_typed(engine, "moment_iso", [](std::int64_t t) {
        return civil::in_calendar_range(t) ? Value::string(iso_text(t)) : js::js_null();
    });
    register_typed(engine, "moment_utc_parts",
                   [](std::vector<Value> const& parts) { return time_from_parts(parts); });
    register_typed(engine, "moment_start_of",
                   [](std::int64_t t, std::string const& unit) { return start_or_end(t, unit, false); });
    register_typed(engine, "moment_end_of",
                   [](std::int64_t t, std::string const& unit) { return start_or_end(t, unit, true); });
    register_typed(engine, "moment_relative", [](std::int64_t a, std::int64_t b, std::string const& kind) {
        return kind == "from" ? relative_text(a, b, false) : relative_text(b, a, false);
    });
}

}  // namespace domain::script::moment
