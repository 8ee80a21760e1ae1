/*
 * Moves a UTC time by an amount of some unit and measures the gap between two times in months.
 * add_units turns a unit text into a Unit, then either hands months, quarters and years to
 * add_months or adds milliseconds. month_diff builds its reference points with add_months too, so
 * both clamp month ends alike. Failure shows as INVALID_TIME from add_units, as none from
 * add_months and as NaN from month_diff.
 */
#include "domain/script/moment/arithmetic.h"

#include <cmath>
#include <limits>
#include <string>

#include "domain/script/js_extras/limits.h"
#include "platform/ascii.h"

namespace domain::script::moment {

namespace civil = platform::time;

Unit normalize_unit(std::string_view text) {
    // The exact tests have to run before lower-casing, which would make month "M" and minute "m"
    // the same.
    if (text == "ms") return Unit::Millisecond;
    if (text == "M") return Unit::Month;
    if (text == "Q") return Unit::Quarter;
    if (text == "m") return Unit::Minute;
    std::string t = platform::ascii::lowered(text);
    while (!t.empty() && t.back() == 's') t.pop_back();
    if (t.empty()) return Unit::Second;
    if (t == "d" || t == "day" || t == "date") return Unit::Day;
    if (t == "w" || t == "week" || t == "isoweek") return Unit::Week;
    if (t == "y" || t == "year") return Unit::Year;
    if (t == "h" || t == "hour") return Unit::Hour;
    if (t == "month") return Unit::Month;
    if (t == "minute") return Unit::Minute;
    if (t == "second") return Unit::Second;
    if (t == "quarter") return Unit::Quarter;
    return Unit::Millisecond;
}

std::int64_t unit_length_ms(Unit unit) {
    switch (unit) {
        case Unit::Millisecond: return 1;
        case Unit::Second: return 1000;
        case Unit::Minute: return 60'000;
        case Unit::Hour: return 3'600'000;
        case Unit::Day: return 86'400'000;
        case Unit::Week: return 604'800'000;
        default: return 0;
    }
}

std::optional<TimeValue> add_months(civil::DateTime const& t, std::int64_t count) {
    if (count == 0)
        return t.days * civil::kDayMs + ((t.hour * 60 + t.minute) * 60 + t.second) * 1000 + t.millisecond;
    if (count > 2147483647 || count < -2147483647) return std::nullopt;
    // Counting months from year 0 makes the carry into the year a plain division; the floor forms
    // keep years before 0 right. January 31, 2024 plus 1 gives 2024 * 12 + 0 + 1 = 24289, hence
    // year 2024 and month 2, and day 31 is cut to 29.
    std::int64_t index = t.date.year * 12 + (t.date.month - 1) + count;
    std::int64_t year = civil::floor_div(index, 12);
    auto month = static_cast<unsigned>(civil::floor_mod(index, 12) + 1);
    if (year < civil::kMinYear || year > civil::kMaxYear) return std::nullopt;
    unsigned day = std::min(t.date.day, civil::days_in_month(year, month));
    std::int64_t days = civil::days_from_civil(year, month, day);
    return days * civil::kDayMs + ((t.hour * 60 + t.minute) * 60 + t.second) * 1000 + t.millisecond;
}

// moment rounds months (years and quarters counted in months) and days
// (weeks counted in days) half away from zero and adds the smaller units
// exactly, dropping what is below a millisecond.
TimeValue add_units(TimeValue time, double amount, Unit unit) {
    auto t = civil::split_ms(time);
    if (!t) return INVALID_TIME;
    double value = std::isnan(amount) ? 0 : amount;
    auto away_round = [](double x) { return x < 0 ? -std::round(-x) : std::round(x); };
    if (unit == Unit::Month || unit == Unit::Quarter || unit == Unit::Year) {
        // Rounding comes after the conversion to months, so half a year is 6 months and half a
        // month is 1.
        double months = away_round(value * (unit == Unit::Month ? 1 : unit == Unit::Quarter ? 3 : 12));
        if (!(std::fabs(months) <= 2147483647.0)) return INVALID_TIME;
        return add_months(*t, static_cast<std::int64_t>(months)).value_or(INVALID_TIME);
    }
    // Half a week is 3.5 days and rounds to 4, while 1.5 hours is 5,400,000 ms without rounding.
    double product =
        unit == Unit::Day || unit == Unit::Week
            ? away_round(value * (unit == Unit::Week ? 7 : 1)) * static_cast<double>(civil::kDayMs)
            : std::trunc(value * static_cast<double>(unit_length_ms(unit)));
    if (std::isnan(product)) product = 0;
    // 2^63 is the first double past the 64-bit range, and casting it would be undefined;
    // infinities stop here as well.
    if (!(std::fabs(product) < 9223372036854775808.0)) return INVALID_TIME;
    auto sum = js_extras::checked_add(time, static_cast<std::int64_t>(product));
    return sum ? *sum : INVALID_TIME;
}

TimeValue add_units(TimeValue time, double amount, std::string_view unit) {
    return add_units(time, amount, normalize_unit(unit));
}

double month_diff(TimeValue a, TimeValue b) {
    auto ta = civil::split_ms(a), tb = civil::split_ms(b);
    if (!ta || !tb) return std::numeric_limits<double>::quiet_NaN();
    // Past this line a has the same or a later day of the month than b. The swapped call fails the
    // test, so it recurses once at most.
    if (ta->date.day < tb->date.day) return -month_diff(b, a);
    std::int64_t whole = (tb->date.year - ta->date.year) * 12 + (static_cast<std::int64_t>(tb->date.month) -
                                                                 static_cast<std::int64_t>(ta->date.month));
    auto anchor = add_months(*ta, whole);
    if (!anchor) return std::numeric_limits<double>::quiet_NaN();
    double to_b = static_cast<double>(b) - static_cast<double>(*anchor);
    double adjust = 0;
    // The remainder is a share of the month in which b lies. For a = March 16 and b = January 15,
    // 2024, whole is -2 and the anchor January 16; one day of the 31 since December 16 makes
    // adjust -1/31 and the result 2 + 1/31.
    if (to_b < 0) {
        auto anchor2 = add_months(*ta, whole - 1);
        if (!anchor2) return std::numeric_limits<double>::quiet_NaN();
        adjust = to_b / (static_cast<double>(*anchor) - static_cast<double>(*anchor2));
    } else {
        auto anchor2 = add_months(*ta, whole + 1);
        if (!anchor2) return std::numeric_limits<double>::quiet_NaN();
        adjust = to_b / (static_cast<double>(*anchor2) - static_cast<double>(*anchor));
    }
    // whole and adjust run from a to b, so the sign turns; a zero becomes -0 here, which the next
    // line undoes.
    double result = -(static_cast<double>(whole) + adjust);
    return result == 0 ? 0.0 : result;
}

}  // namespace domain::script::moment
