/*
 * Reads, sets and compares the calendar fields of a millisecond time by unit name, and hands these
 * operations to the script engine. A unit text goes through moment_unit to its canonical name,
 * field then splits the time, changes one field and has make_time put the fields together again,
 * or shifts the time by whole days. Week units rest on first_week_offset, from which weeks_in_year
 * and week_of_year are worked out. No state is kept between calls; a time that leaves the calendar
 * range comes back as INVALID_TIME rather than as an error.
 */
#include "domain/script/moment/fields.h"

#include <cmath>
#include <limits>
#include <string>

#include "domain/script/helpers/number_text.h"
#include "domain/script/helpers/value_helpers.h"
#include "domain/script/js/plain_text.h"
#include "domain/script/js/value_access.h"
#include "domain/script/js_extras/limits.h"
#include "domain/script/js_extras/sources.h"
#include "domain/script/moment/args.h"
#include "domain/script/moment/arithmetic.h"
#include "domain/script/moment/format.h"
#include "domain/script/moment/functions.h"
#include "platform/ascii.h"
#include "platform/rhai/typed.h"

namespace domain::script::moment {

namespace {

namespace rhai = platform::rhai;
namespace civil = platform::time;
using rhai::Kind;
using rhai::Value;

std::string text_of(Value const& v) { return undefined(v) ? std::string() : js::to_plain_string(v); }

// A Date setter's argument: ToNumber, then truncated; none for NaN.
std::optional<std::int64_t> setter_number(Value const& v) {
    double n = helpers::value_to_number(v);
    // None tells the caller to leave the time as it is, which differs from a result of
    // INVALID_TIME.
    if (std::isnan(n)) return std::nullopt;
    return js_extras::saturating_int(std::trunc(n));
}

std::int64_t day_of_year(civil::DateTime const& t) { return t.day_of_year; }

// Moves by whole UTC days, so the time of day stays; a sum that overflows or leaves the calendar
// range gives INVALID_TIME.
TimeValue add_days(TimeValue t, std::int64_t days) {
    auto moved = js_extras::checked_add(t, days * civil::kDayMs);
    return moved && civil::in_calendar_range(*moved) ? *moved : INVALID_TIME;
}

// The month by number or English name (whole or three letters); none for
// anything else.
std::optional<std::int64_t> month_value(Value const& v) {
    Value const* p = js::read_value(v);
    if (p && p->kind() == Kind::String) {
        std::string s(p->text());
        bool digits = !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
        // Fifteen digits fit in 64 bits, so the cut keeps stoll from throwing on a long run of
        // digits. "12" gives 12, which the caller carries into January of the next year.
        if (digits) return std::stoll(s.substr(0, 15));
        for (std::size_t m = 0; m < MONTH_NAMES.size(); ++m) {
            auto name = MONTH_NAMES[m];
            if (platform::ascii::equals_ignoring_case(s, name) ||
                platform::ascii::equals_ignoring_case(s, name.substr(0, 3)))
                return static_cast<std::int64_t>(m);
        }
        // A text such as "-1" ends here, since the sign keeps it from counting as digits.
        return std::nullopt;
    }
    return setter_number(v);
}

std::optional<std::int64_t> weekday_value(Value const& v) {
    Value const* p = js::read_value(v);
    if (p && p->kind() == Kind::String) {
        std::string s(p->text());
        // Number texts are tried before names, and the cast drops a fraction, so "2.9" gives 2.
        if (auto n = helpers::read_decimal_float(s)) return static_cast<std::int64_t>(*n);
        // Unlike months, weekdays also match on two letters: "Mo", "mon" and "Monday" give 1,
        // counting from Sunday as 0.
        for (std::size_t d = 0; d < WEEKDAY_NAMES.size(); ++d) {
            auto name = WEEKDAY_NAMES[d];
            if (platform::ascii::equals_ignoring_case(s, name) ||
                platform::ascii::equals_ignoring_case(s, name.substr(0, 3)) ||
                platform::ascii::equals_ignoring_case(s, name.substr(0, 2)))
                return static_cast<std::int64_t>(d);
        }
        return std::nullopt;
    }
    return setter_number(v);
}

// Getter and setter in one: an undefined value reads the unit, another value returns the new time
// in milliseconds. An unknown unit reads as an empty Value and sets nothing.
Value field(TimeValue time, std::string_view unit_name, Value const& value) {
    bool get = undefined(value);
    auto t = civil::split_ms(time);
    std::string_view unit = unit_name;
    if (auto u = moment_unit(unit_name)) unit = *u;
    // These four names are not in moment_unit's tables, so they are compared as written, case
    // included. They are read-only: a value passed with them is ignored.
    if (unit_name == "daysInMonth" || unit_name == "isLeapYear" || unit_name == "weeksInYear" ||
        unit_name == "isoWeeksInYear") {
        if (!t) return unit_name == "isLeapYear" ? Value::boolean(false) : Value::floating(kNaN);
        if (unit_name == "daysInMonth")
            return Value::integer(civil::days_in_month(t->date.year, t->date.month));
        if (unit_name == "isLeapYear") return Value::boolean(civil::is_leap_year(t->date.year));
        bool iso = unit_name == "isoWeeksInYear";
        return Value::integer(weeks_in_year(t->date.year, iso ? 1 : 0, iso ? 4 : 6));
    }
    // Reading an invalid time gives NaN, while setting a field on it hands the same time back.
    if (!t) return get ? Value::floating(kNaN) : Value::integer(time);
    // The month counts from 0 from here on, as scripts see it and as make_time takes it.
    std::int64_t year = t->date.year, month = static_cast<std::int64_t>(t->date.month) - 1, day = t->date.day;
    std::int64_t hour = t->hour, minute = t->minute, second = t->second, ms = t->millisecond;
    std::int64_t weekday = t->weekday;
    if (get) {
        if (unit == "year") return Value::integer(year);
        if (unit == "month") return Value::integer(month);
        if (unit == "date") return Value::integer(day);
        if (unit == "day" || unit == "weekday") return Value::integer(weekday);
        if (unit == "isoWeekday") return Value::integer(weekday == 0 ? 7 : weekday);
        if (unit == "hour") return Value::integer(hour);
        if (unit == "minute") return Value::integer(minute);
        if (unit == "second") return Value::integer(second);
        if (unit == "millisecond") return Value::integer(ms);
        // August is month 7, and 7 / 3 + 1 gives quarter 3.
        if (unit == "quarter") return Value::integer(month / 3 + 1);
        if (unit == "dayOfYear") return Value::integer(day_of_year(*t));
        if (unit == "week") return Value::integer(week_of_year(*t, 0, 6).week);
        if (unit == "isoWeek") return Value::integer(week_of_year(*t, 1, 4).week);
        if (unit == "weekYear") return Value::integer(week_of_year(*t, 0, 6).year);
        if (unit == "isoWeekYear") return Value::integer(week_of_year(*t, 1, 4).year);
        return Value();
    }
    // The change edits the local fields by reference, then the whole set goes through make_time,
    // which carries what is out of range: hour 25 on 3 March becomes 01:00 on 4 March.
    auto set = [&](auto&& change) -> Value {
        change();
        auto r = make_time(year, month, day, hour, minute, second, ms);
        return Value::integer(r ? *r : INVALID_TIME);
    };
    if (unit == "month") {
        auto n = month_value(value);
        if (!n) return Value::integer(time);
        // The target month is worked out before the change because the day must be cut to its
        // length. For 31 January 2023 and month 13, the year is 2024 and the month February, so
        // the day becomes 29. Floor division makes month -1 December of the year before.
        std::int64_t target_year = year + civil::floor_div(*n, 12);
        auto target_month = static_cast<unsigned>(civil::floor_mod(*n, 12) + 1);
        if (target_year < civil::kMinYear || target_year > civil::kMaxYear)
            return Value::integer(INVALID_TIME);
        return set([&] {
            day = std::min<std::int64_t>(day, civil::days_in_month(target_year, target_month));
            // The month stays uncarried and the year untouched, since make_time does the carry
            // itself; setting the target year here as well would count it twice.
            month = *n;
        });
    }
    if (unit == "day" || unit == "weekday" || unit == "isoWeekday") {
        auto n = weekday_value(value);
        if (!n) return Value::integer(time);
        std::int64_t target = *n;
        if (unit == "isoWeekday") {
            Value const* p = js::read_value(value);
            // A weekday name gives 0 for Sunday, which is day 7 of an ISO week; number texts keep
            // their value.
            if (p && p->kind() == Kind::String && !helpers::read_decimal_float(std::string(p->text())))
                target = target % 7 ? target : 7;
            // Sunday is stored as 0 but ends the ISO week, so from a Sunday the target lies a week
            // earlier: Monday is 1 - 7 = -6, six days back, and 7 gives 0, the same day.
            target = weekday % 7 ? target : target - 7;
        }
        // Numbers past the week move on into other weeks: from a Wednesday (3), day 10 adds seven
        // days.
        return Value::integer(add_days(time, target - weekday));
    }
    auto n = setter_number(value);
    if (!n) return Value::integer(time);
    if (unit == "year") {
        // 29 February keeps to the end of February in a common year.
        return set([&] {
            if (month == 1 && day == 29) day = civil::days_in_month(*n, 2);
            year = *n;
        });
    }
    // Date 0 is the last day of the month before, through the carry in make_time.
    if (unit == "date") return set([&] { day = *n; });
    if (unit == "hour") return set([&] { hour = *n; });
    if (unit == "minute") return set([&] { minute = *n; });
    if (unit == "second") return set([&] { second = *n; });
    if (unit == "millisecond") return set([&] { ms = *n; });
    if (unit == "quarter") {
        // The month keeps its place within the quarter: 31 May (month 4) set to quarter 1 gives 0
        // * 3 + 1, February. Going through the month setter also cuts the day to that month's
        // length.
        Value m = Value::integer((*n - 1) * 3 + month % 3);
        return field(time, "month", m);
    }
    if (unit == "dayOfYear") return Value::integer(add_days(time, *n - day_of_year(*t)));
    if (unit == "week" || unit == "isoWeek") {
        bool iso = unit == "isoWeek";
        // Moving by the difference in weeks keeps the weekday and the time of day.
        return Value::integer(add_days(time, (*n - week_of_year(*t, iso ? 1 : 0, iso ? 4 : 6).week) * 7));
    }
    if (unit == "weekYear" || unit == "isoWeekYear") {
        // The same week and weekday in the other week year.
        bool iso = unit == "isoWeekYear";
        int dow = iso ? 1 : 0, doy = iso ? 4 : 6;
        auto w = week_of_year(*t, dow, doy);
        // Week 53 falls back to the last week when the target year has 52. For 1 January 2021, a
        // Friday in ISO week 53 of 2020, setting isoWeekYear to 2021 gives week 52, local weekday
        // 4 and day 1 + 357 + 4 + 3 = 365, which is Friday 31 December 2021.
        std::int64_t week = std::min(w.week, weeks_in_year(*n, dow, doy));
        std::int64_t local_weekday = civil::floor_mod(weekday - dow, 7);
        std::int64_t doy_in_year = 1 + 7 * (week - 1) + local_weekday + first_week_offset(*n, dow, doy);
        // The day of the year is passed as a day of January, and make_time carries it into the
        // right month, or into the year before when it is below 1.
        auto start = make_time(*n, 0, doy_in_year, hour, minute, second, ms);
        return Value::integer(start ? *start : INVALID_TIME);
    }
    return Value::integer(time);
}

Value set_fields(TimeValue time, Value const& what, Value const& value) {
    Value const* p = js::read_value(what);
    if (p && p->kind() == Kind::Map) {
        // moment sets the units from the largest to the smallest.
        static constexpr std::string_view kOrder[] = {"year",      "month",       "week",    "isoWeek",
                                                      "weekYear",  "isoWeekYear", "quarter", "date",
                                                      "dayOfYear", "day",         "weekday", "isoWeekday",
                                                      "hour",      "minute",      "second",  "millisecond"};
        // The order of the units decides the result, not the order of the map. With month 0 and
        // date 31 on 15 April, the month goes first and gives 31 January; with the date first, 31
        // April would carry to 1 May and end on 1 January. Keys are matched by alias, and a key
        // that names no unit is skipped.
        for (auto unit : kOrder)
            for (auto const& [key, v] : p->entries().items())
                if (moment_unit(key) == unit) time = field(time, unit, v).as_int();
        return Value::integer(time);
    }
    std::string unit = text_of(what);
    // The read-only names such as daysInMonth are not units here either, so they leave the time
    // unchanged.
    if (!moment_unit(unit)) return Value::integer(time);
    Value r = field(time, unit, value);
    return r.kind() == Kind::Int ? r : Value::integer(time);
}

Value to_array(TimeValue time) {
    auto t = civil::split_ms(time);
    if (!t) {
        // An invalid time still fills seven places, because to_object reads parts 0 to 6 without
        // checking the size.
        std::vector<Value> nan(7, Value::floating(kNaN));
        return Value::array(std::move(nan));
    }
    return Value::array({Value::integer(t->date.year), Value::integer(t->date.month - 1),
                         Value::integer(t->date.day), Value::integer(t->hour), Value::integer(t->minute),
                         Value::integer(t->second), Value::integer(t->millisecond)});
}

Value to_object(TimeValue time) {
    auto parts = to_array(time).items();
    static constexpr std::string_view kNames[] = {"years",   "months",  "date",        "hours",
                                                  "minutes", "seconds", "milliseconds"};
    rhai::Map m;
    for (std::size_t i = 0; i < 7; ++i) m.set(kNames[i], parts[i]);
    return Value::map(std::move(m));
}

TimeValue boundary(TimeValue t, std::string_view unit, bool end) {
    std::string name(unit);
    // The week unit is the one name respelled for time_unit_boundary; the others go on in the
    // spelling moment_unit gives them.
    if (name == "isoWeek") name = "isoweek";
    return helpers::time_unit_boundary(t, name, end);
}

bool is_op(TimeValue a, std::string const& op, TimeValue b, Value const& unit_value) {
    // An invalid time on either side fails the whole comparison, including the two "same or"
    // forms.
    if (!civil::in_calendar_range(a) || !civil::in_calendar_range(b)) return false;
    std::string_view unit = "millisecond";
    if (!undefined(unit_value))
        if (auto u = moment_unit(text_of(unit_value))) unit = *u;
    bool ms = unit == "millisecond";
    // The unit's span is taken around a, and b is held against it unrounded. By month, 15 March is
    // not after 10 March, as 10 March is not before 1 March; the two count as the same.
    auto after = [&] { return ms ? a > b : b < boundary(a, unit, false); };
    auto before = [&] { return ms ? a < b : boundary(a, unit, true) < b; };
    auto same = [&] { return ms ? a == b : boundary(a, unit, false) <= b && b <= boundary(a, unit, true); };
    if (op == "isAfter") return after();
    if (op == "isBefore") return before();
    if (op == "isSame") return same();
    if (op == "isSameOrAfter") return same() || after();
    if (op == "isSameOrBefore") return same() || before();
    return false;
}

bool between(TimeValue t, TimeValue from, TimeValue to, Value const& unit, Value const& inclusivity) {
    // This check is needed although is_op makes it too: the inclusive bounds negate is_op, so its
    // false for an invalid time would turn into a match.
    if (!civil::in_calendar_range(t) || !civil::in_calendar_range(from) || !civil::in_calendar_range(to))
        return false;
    std::string incl = undefined(inclusivity) ? std::string("()") : text_of(inclusivity);
    if (incl.empty()) incl = "()";
    // An exclusive bound asks for strictly after or before, an inclusive one for not before or not
    // after. With "[)", t equal to `from` passes and t equal to `to` fails. Any other character,
    // or a missing second one, counts as inclusive.
    bool low = incl[0] == '(' ? is_op(t, "isAfter", from, unit) : !is_op(t, "isBefore", from, unit);
    bool high =
        incl.size() > 1 && incl[1] == ')' ? is_op(t, "isBefore", to, unit) : !is_op(t, "isAfter", to, unit);
    return low && high;
}

// Takes the largest time for "max" and the smallest for another kind; a value that is not an array
// counts as a list of one, and an empty list gives the current time.
Value extreme(std::string const& kind, Value const& list) {
    Value const* p = js::read_value(list);
    std::vector<Value> items;
    if (p && p->kind() == Kind::Array)
        items = p->items();
    else
        items.push_back(list);
    if (items.empty()) return Value::integer(js_extras::now_ms());
    std::optional<TimeValue> best;
    for (auto const& item : items) {
        Value const* v = js::read_value(item);
        // One item that is not a valid time makes the whole result invalid, wherever it stands in
        // the list.
        if (!v || v->kind() != Kind::Int || !civil::in_calendar_range(v->as_int()))
            return Value::integer(INVALID_TIME);
        TimeValue t = v->as_int();
        if (!best || (kind == "max" ? t > *best : t < *best)) best = t;
    }
    return Value::integer(*best);
}

}  // namespace

std::optional<std::string_view> moment_unit(std::string_view text) {
    static constexpr std::pair<std::string_view, std::string_view> kAliases[] = {
        {"y", "year"},         {"M", "month"},        {"w", "week"},    {"W", "isoWeek"},
        {"d", "day"},          {"D", "date"},         {"h", "hour"},    {"m", "minute"},
        {"s", "second"},       {"ms", "millisecond"}, {"Q", "quarter"}, {"gg", "weekYear"},
        {"GG", "isoWeekYear"}, {"DDD", "dayOfYear"},  {"e", "weekday"}, {"E", "isoWeekday"}};
    static constexpr std::string_view kUnits[] = {
        "year",   "month",       "week",    "isoWeek",  "day",         "date",      "hour",    "minute",
        "second", "millisecond", "quarter", "weekYear", "isoWeekYear", "dayOfYear", "weekday", "isoWeekday"};
    // Looks up one spelling: aliases by exact case, then the lower-case unit names with or without
    // a plural "s".
    auto look = [&](std::string_view t) -> std::optional<std::string_view> {
        for (auto const& [alias, unit] : kAliases)
            if (t == alias) return unit;
        for (auto unit : kUnits) {
            std::string lower = platform::ascii::lowered(unit);
            if (t == lower || t == lower + "s") return unit;
        }
        return std::nullopt;
    };
    // The text is tried as written first, because case tells "M" (month) from "m" (minute) and "D"
    // from "d". The lower-case retry then catches "Days", and also "isoWeek", which matches the
    // tables just in lower case.
    if (auto u = look(text)) return u;
    return look(platform::ascii::lowered(text));
}

// Gives the number of days from 1 January to the start of week 1, negative when that week starts
// in the old year. ISO 2021 gives 3, as week 1 starts on 4 January; English 2021 gives -5, a start
// on 27 December 2020.
std::int64_t first_week_offset(std::int64_t year, int dow, int doy) {
    std::int64_t fwd = 7 + dow - doy;
    // January's day `fwd` lies in week 1 by definition, so its weekday shows how far back the week
    // starts. The 4 is there because day 0, 1 January 1970, was a Thursday.
    std::int64_t jan_weekday = civil::floor_mod(civil::days_from_civil(year, 1, 1) + fwd - 1 + 4, 7);
    std::int64_t fwdlw = civil::floor_mod(7 + jan_weekday - dow, 7);
    return -fwdlw + fwd - 1;
}

std::int64_t weeks_in_year(std::int64_t year, int dow, int doy) {
    std::int64_t days = civil::is_leap_year(year) ? 366 : 365;
    // Counts the days between the starts of week 1 in this year and the next, a multiple of 7. ISO
    // 2020 has offsets -2 and 3, so (366 + 2 + 3) / 7 = 53.
    return (days - first_week_offset(year, dow, doy) + first_week_offset(year + 1, dow, doy)) / 7;
}

WeekOfYear week_of_year(civil::DateTime const& t, int dow, int doy) {
    std::int64_t year = t.date.year;
    // Floor division puts days ahead of week 1 in week 0 or lower. 1 January 2021 in ISO terms
    // gives floor(-3 / 7) + 1 = 0, which becomes week 53 of 2020 below.
    std::int64_t week =
        civil::floor_div(static_cast<std::int64_t>(t.day_of_year) - first_week_offset(year, dow, doy) - 1,
                         7) +
        1;
    if (week < 1) return {week + weeks_in_year(year - 1, dow, doy), year - 1};
    // The last days of December can belong to the next year: 31 December 2024 counts as ISO week
    // 53 of a year with 52, so it is week 1 of 2025.
    if (week > weeks_in_year(year, dow, doy)) return {week - weeks_in_year(year, dow, doy), year + 1};
    return {week, year};
}

std::optional<TimeValue> make_time(std::int64_t year, std::int64_t month0, std::int64_t day,
                                   std::int64_t hour, std::int64_t minute, std::int64_t second,
                                   std::int64_t millisecond) {
    std::int64_t y = year + civil::floor_div(month0, 12);
    // One year of slack on both sides lets the day or the time carry the result back into range,
    // as day 0 of January does just past the last year.
    if (y < civil::kMinYear - 1 || y > civil::kMaxYear + 1) return std::nullopt;
    auto m = static_cast<unsigned>(civil::floor_mod(month0, 12) + 1);
    // The sum is made in 128 bits, since setter numbers can be as large as 64 bits hold and are
    // multiplied here before the range is known.
    __int128 total = (static_cast<__int128>(civil::days_from_civil(y, m, 1)) + day - 1) * civil::kDayMs +
                     ((static_cast<__int128>(hour) * 60 + minute) * 60 + second) * 1000 + millisecond;
    if (total <= INT64_MIN || total > INT64_MAX) return std::nullopt;
    auto r = static_cast<std::int64_t>(total);
    // The real range check, made on the finished time once the fields have been carried.
    if (!civil::in_calendar_range(r)) return std::nullopt;
    return r;
}

void register_field_functions(rhai::Engine& engine) {
    using rhai::register_typed;
    register_typed(engine, "moment_field", [](std::int64_t t, Value const& unit, Value const& value) {
        return field(t, text_of(unit), value);
    });
    // Unlike moment_field, this also takes a map of units, and it keeps the time when the unit is
    // unknown.
    register_typed(engine, "moment_set", [](std::int64_t t, Value const& what, Value const& value) {
        return set_fields(t, what, value);
    });
    register_typed(engine, "moment_to_array", [](std::int64_t t) { return to_array(t); });
    register_typed(engine, "moment_to_object", [](std::int64_t t) { return to_object(t); });
    register_typed(engine, "moment_is",
                   [](std::int64_t a, std::string const& op, std::int64_t b, Value const& unit) {
                       return is_op(a, op, b, unit);
                   });
    register_typed(engine, "moment_between",
                   [](std::int64_t t, std::int64_t a, std::int64_t b, Value const& unit, Value const& incl) {
                       return between(t, a, b, unit, incl);
                   });
    register_typed(engine, "moment_extreme",
                   [](std::string const& kind, Value const& list) { return extreme(kind, list); });
    // Tests the kind alone, so an integer outside the calendar range still counts as a time.
    register_typed(engine, "moment_is_time", [](Value const& v) {
        Value const* p = js::read_value(v);
        return p && p->kind() == Kind::Int;
    });
}

}  // namespace domain::script::moment
