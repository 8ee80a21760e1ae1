/*
 * Writes times as text: by moment's format tokens, as a relative phrase, as a calendar phrase and
 * by strftime patterns. For a moment format, format_millis splits the time once, tokenize_format
 * cuts the pattern into literal and token pieces, and format_token writes them one by one;
 * calendar_text builds its phrases on top of that. relative_text and format_strftime work on the
 * split fields directly. An invalid time gives the kInvalidDate text, except in format_strftime,
 * which returns an empty string.
 */
#include "domain/script/moment/format.h"

#include <cmath>
#include <cstdio>

#include "domain/script/moment/arithmetic.h"
#include "domain/script/moment/fields.h"
#include "domain/script/moment/functions.h"

namespace domain::script::moment {

namespace {

namespace civil = platform::time;

// The first match wins, so a longer token must stand before the shorter ones it begins with; with
// "M" ahead of "MMMM", the full month name would come out as four month numbers.
constexpr std::string_view kTokens[] = {
    "YYYYYY",  "YYYYY",  "YYYY",  "YY",    "Y",    "Qo",   "Q",    "ggggg", "gggg",      "gg",
    "GGGGG",   "GGGG",   "GG",    "NNNNN", "NNNN", "NNN",  "NN",   "N",     "zz",        "z",
    "MMMM",    "MMM",    "MM",    "Mo",    "M",    "DDDD", "DDDo", "DDD",   "DD",        "Do",
    "D",       "dddd",   "ddd",   "dd",    "do",   "d",    "E",    "e",     "HH",        "H",
    "hh",      "h",      "kk",    "k",     "mm",   "m",    "ss",   "s",     "SSSSSSSSS", "SSSSSSSS",
    "SSSSSSS", "SSSSSS", "SSSSS", "SSSS",  "SSS",  "SS",   "S",    "ZZ",    "Z",         "X",
    "x",       "A",      "a",     "wo",    "ww",   "w",    "Wo",   "WW",    "W"};

// The English long date formats, written out before the tokens are read.
constexpr std::pair<std::string_view, std::string_view> kLongFormats[] = {
    {"LTS", "h:mm:ss A"},
    {"LT", "h:mm A"},
    {"LLLL", "dddd, MMMM D, YYYY h:mm A"},
    {"LLL", "MMMM D, YYYY h:mm A"},
    {"LL", "MMMM D, YYYY"},
    {"L", "MM/DD/YYYY"},
    {"llll", "ddd, MMM D, YYYY h:mm A"},
    {"lll", "MMM D, YYYY h:mm A"},
    {"ll", "MMM D, YYYY"},
    {"l", "M/D/YYYY"},
};

// The width counts digits without the sign, so -5 at width 4 gives "-0005". A longer number is not
// cut.
std::string padded(std::int64_t n, int width, bool force_sign = false) {
    std::string digits = std::to_string(n < 0 ? -n : n);
    if (static_cast<int>(digits.size()) < width)
        digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
    return n < 0 ? "-" + digits : force_sign ? "+" + digits : digits;
}

}  // namespace

// At each position the choices are tried in a fixed order: escape, bracketed text, long format,
// token, and last a single literal character.
std::vector<FormatPiece> tokenize_format(std::string_view f) {
    std::vector<FormatPiece> out;
    std::size_t i = 0;
    while (i < f.size()) {
        // A backslash makes the next character literal.
        if (f[i] == '\\' && i + 1 < f.size()) {
            out.push_back({false, std::string(1, f[i + 1])});
            i += 2;
            continue;
        }
        if (f[i] == '[') {
            // The first closing bracket ends the literal, so brackets do not nest. Without one,
            // the "[" falls through and is written as an ordinary character.
            std::size_t close = f.find(']', i + 1);
            if (close != std::string_view::npos) {
                out.push_back({false, std::string(f.substr(i + 1, close - i - 1))});
                i = close + 1;
                continue;
            }
        }
        bool expanded = false;
        // Here too the table order matters: "LTS" has to come before "LT", and "LLLL" before "LL"
        // and "L".
        for (auto const& [name, expansion] : kLongFormats)
            if (f.substr(i).starts_with(name)) {
                // The expansions hold no long format names themselves, so the recursion goes one
                // level deep.
                for (auto& piece : tokenize_format(expansion)) out.push_back(std::move(piece));
                i += name.size();
                expanded = true;
                break;
            }
        if (expanded) continue;
        bool matched = false;
        for (auto token : kTokens)
            if (f.substr(i).starts_with(token)) {
                out.push_back({true, std::string(token)});
                i += token.size();
                matched = true;
                break;
            }
        // Taking one character here also guarantees progress, so the loop ends on any input.
        if (!matched) out.push_back({false, std::string(1, f[i++])});
    }
    return out;
}

std::string ordinal(std::uint32_t n) {
    std::uint32_t tens = n % 100, last = n % 10;
    std::string_view suffix = "th";
    // 11 to 13 keep "th" in every hundred: 21 gives "21st", but 111 gives "111th".
    if (tens < 11 || tens > 13) suffix = last == 1 ? "st" : last == 2 ? "nd" : last == 3 ? "rd" : "th";
    return std::to_string(n) + std::string(suffix);
}

// A length of 0 means the whole name.
std::string name_prefix(std::string_view name, std::size_t n) {
    return std::string(n == 0 ? name : name.substr(0, n));
}

std::string format_token(civil::DateTime const& t, TimeValue time, FormatPiece const& piece, bool utc) {
    if (!piece.token) return piece.text;
    std::string_view k = piece.text;
    std::int64_t year = t.date.year;
    unsigned month = t.date.month, quarter = (month - 1) / 3 + 1;
    // Midnight and noon are both 12 on the twelve-hour clock, while the "k" tokens below run from
    // 1 to 24 with midnight as 24.
    unsigned hour12 = t.hour % 12 == 0 ? 12 : t.hour % 12;
    unsigned hour24 = t.hour == 0 ? 24 : t.hour;
    unsigned iso_weekday = t.weekday == 0 ? 7 : t.weekday;
    std::string_view month_name = MONTH_NAMES[month - 1];
    std::string_view weekday_name = WEEKDAY_NAMES[t.weekday];
    if (k == "YYYYYY") return padded(year, 6, true);
    if (k == "YYYYY") return padded(year, 5);
    if (k == "YYYY") return padded(year, 4);
    if (k == "YY") return padded(year % 100, 2);
    // Years past 9999 get a plus sign and are not padded: 10000 is written "+10000".
    if (k == "Y") return year <= 9999 ? padded(year, 4) : "+" + std::to_string(year);
    if (k.starts_with("gg") || k.starts_with("GG")) {
        bool iso = k[0] == 'G';
        // The week year can differ from the calendar year: "GGGG" on 1 January 2021 gives 2020.
        // Beyond the two-digit form, the token's length is the width.
        auto week_year = week_of_year(t, iso ? 1 : 0, iso ? 4 : 6).year;
        return k.size() == 2 ? padded(week_year % 100, 2) : padded(week_year, static_cast<int>(k.size()));
    }
    if (k.starts_with('N')) {
        // Year 0 counts as before Christ, as the test is for years above 0.
        bool ad = year > 0;
        if (k == "NNNN") return ad ? "Anno Domini" : "Before Christ";
        return ad ? "AD" : "BC";
    }
    // The zone name depends on the utc flag, but the offsets for "Z" and "ZZ" below are zero in
    // both cases.
    if (k == "z") return utc ? "UTC" : "";
    if (k == "zz") return utc ? "Coordinated Universal Time" : "";
    if (k == "Qo") return ordinal(quarter);
    if (k == "Q") return std::to_string(quarter);
    if (k == "MMMM") return std::string(month_name);
    if (k == "MMM") return name_prefix(month_name, 3);
    if (k == "MM") return padded(month, 2);
    if (k == "Mo") return ordinal(month);
    if (k == "M") return std::to_string(month);
    if (k == "DDDD") return padded(t.day_of_year, 3);
    if (k == "DDDo") return ordinal(t.day_of_year);
    if (k == "DDD") return std::to_string(t.day_of_year);
    if (k == "DD") return padded(t.date.day, 2);
    if (k == "Do") return ordinal(t.date.day);
    if (k == "D") return std::to_string(t.date.day);
    if (k == "dddd") return std::string(weekday_name);
    if (k == "ddd") return name_prefix(weekday_name, 3);
    if (k == "dd") return name_prefix(weekday_name, 2);
    if (k == "do") return ordinal(t.weekday);
    if (k == "d" || k == "e") return std::to_string(t.weekday);
    if (k == "E") return std::to_string(iso_weekday);
    if (k == "HH") return padded(t.hour, 2);
    if (k == "H") return std::to_string(t.hour);
    if (k == "hh") return padded(hour12, 2);
    if (k == "h") return std::to_string(hour12);
    if (k == "kk") return padded(hour24, 2);
    if (k == "k") return std::to_string(hour24);
    if (k == "mm") return padded(t.minute, 2);
    if (k == "m") return std::to_string(t.minute);
    if (k == "ss") return padded(t.second, 2);
    if (k == "s") return std::to_string(t.second);
    // The time has no digits below the millisecond, so longer tokens are filled with zeros: 7 ms
    // under "SSSSSS" gives "007000".
    if (k.size() > 3 && k.starts_with("SSS"))
        return padded(t.millisecond, 3) + std::string(k.size() - 3, '0');
    if (k == "w" || k == "ww" || k == "wo") {
        auto week = week_of_year(t, 0, 6).week;
        return k == "w"    ? std::to_string(week)
               : k == "ww" ? padded(week, 2)
                           : ordinal(static_cast<std::uint32_t>(week));
    }
    if (k == "W" || k == "WW" || k == "Wo") {
        auto week = week_of_year(t, 1, 4).week;
        return k == "W"    ? std::to_string(week)
               : k == "WW" ? padded(week, 2)
                           : ordinal(static_cast<std::uint32_t>(week));
    }
    if (k == "SSS") return padded(t.millisecond, 3);
    // Shorter fractions are cut, not rounded: 987 ms gives "98" here and "9" for "S".
    if (k == "SS") return padded(t.millisecond / 10, 2);
    if (k == "S") return std::to_string(t.millisecond / 100);
    if (k == "ZZ") return "+0000";
    if (k == "Z") return "+00:00";
    // Floor division keeps seconds right before 1970: -1500 ms gives -2, where plain division
    // would give -1.
    if (k == "X") return std::to_string(civil::floor_div(time, 1000));
    if (k == "x") return std::to_string(time);
    // 43200 seconds is half a day, so noon itself is already PM.
    bool am = t.hour * 3600 + t.minute * 60 + t.second < 43200;
    if (k == "A") return am ? "AM" : "PM";
    if (k == "a") return am ? "am" : "pm";
    // A token added to kTokens without a branch above would come out as its own text.
    return piece.text;
}

std::string format_millis(TimeValue time, std::string_view format, bool utc) {
    auto fields = civil::split_ms(time);
    if (!fields) return std::string(kInvalidDate);
    std::string out;
    for (auto const& piece : tokenize_format(format)) out += format_token(*fields, time, piece, utc);
    return out;
}

// moment's relativeTime with its default thresholds (ss 44, s 45, m 45,
// h 22, d 26, M 11) over the duration from `other` to `self`: whole
// calendar months and the milliseconds left, each unit read from both and
// rounded.
std::string relative_text(TimeValue self, TimeValue other, bool without_suffix) {
    // The distance is measured from the earlier to the later time, so the numbers below are not
    // negative; the direction comes back with the suffix at the end.
    TimeValue base = std::min(self, other), later = std::max(self, other);
    auto b = civil::split_ms(base), l = civil::split_ms(later);
    if (!b || !l) return std::string(kInvalidDate);
    std::int64_t whole = (l->date.year - b->date.year) * 12 + static_cast<std::int64_t>(l->date.month) -
                         static_cast<std::int64_t>(b->date.month);
    auto anchor = add_months(*b, whole);
    // The month difference ignores the day, so it can be one too many. From 20 January to 10 March
    // 2023 it is 2, but 20 March is too late; with 1 month the anchor is 20 February and 18 days
    // are left.
    if (anchor && *anchor > later) anchor = add_months(*b, --whole);
    double ms = anchor ? static_cast<double>(later - *anchor) : 0;
    // 400 Gregorian years have 146,097 days and 4,800 months, about 30.44 days a month. The
    // product is rounded to whole days before the smaller units use it, so one month counts as 30
    // days.
    double months_as_days = std::round(static_cast<double>(whole) * 146'097 / 4800);
    double seconds = std::round(months_as_days * 86'400 + ms / 1000);
    double minutes = std::round(months_as_days * 1440 + ms / 60'000);
    double hours = std::round(months_as_days * 24 + ms / 3'600'000);
    double days = std::round(months_as_days + ms / 86'400'000);
    // The days left become a fraction of a month by the same ratio: 1 month and 18 days give about
    // 1.59, which rounds to 2 and ends as "2 months".
    double month_count = static_cast<double>(whole) + ms / 86'400'000 * 4800 / 146'097;
    double months = std::round(month_count);
    double years = std::round(month_count / 12);
    auto count = [](double n, std::string_view unit) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.0f", n);
        return std::string(buffer) + " " + std::string(unit);
    };
    std::string text;
    // The order matters, as a larger unit is looked at once the smaller ones have passed their
    // limits. 89 seconds round to 1 minute and give "a minute", 90 round to 2 and give "2
    // minutes"; from 45 minutes on the text speaks of hours.
    if (seconds < 45)
        text = "a few seconds";
    else if (minutes <= 1)
        text = "a minute";
    else if (minutes < 45)
        text = count(minutes, "minutes");
    else if (hours <= 1)
        text = "an hour";
    else if (hours < 22)
        text = count(hours, "hours");
    else if (days <= 1)
        text = "a day";
    else if (days < 26)
        text = count(days, "days");
    else if (months <= 1)
        text = "a month";
    else if (months < 11)
        text = count(months, "months");
    else if (years <= 1)
        text = "a year";
    else
        text = count(years, "years");
    if (without_suffix) return text;
    // Two equal times take the "ago" form.
    return self > other ? "in " + text : text + " ago";
}

std::string calendar_text(TimeValue time, TimeValue reference) {
    if (!civil::in_calendar_range(time)) return std::string(kInvalidDate);
    // Counts UTC calendar days, not spans of 24 hours: 23:00 and 01:00 two hours later are one day
    // apart, which gives "Tomorrow".
    std::int64_t dd = civil::floor_div(time, civil::kDayMs) - civil::floor_div(reference, civil::kDayMs);
    if (dd <= -7 || dd >= 7) return format_millis(time, "MM/DD/YYYY");
    std::string clock = format_millis(time, "h:mm A");
    if (dd == -1) return "Yesterday at " + clock;
    if (dd == 0) return "Today at " + clock;
    if (dd == 1) return "Tomorrow at " + clock;
    // Two to six days ahead show the bare weekday, the same span back adds "Last". The brackets
    // are needed because the "a" in "at" would otherwise be read as the am/pm token.
    if (dd > 1) return format_millis(time, "dddd [at]") + " " + clock;
    return format_millis(time, "[Last] dddd [at]") + " " + clock;
}

std::string format_strftime(TimeValue time, std::string_view pattern) {
    auto t = civil::split_ms(time);
    if (!t) return {};
    std::string out;
    auto two = [](unsigned n) { return padded(n, 2); };
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // A percent sign at the very end has no specification after it and is kept, which also
        // means `rest` below holds at least one character.
        if (pattern[i] != '%' || i + 1 == pattern.size()) {
            out += pattern[i];
            continue;
        }
        std::string_view rest = pattern.substr(i + 1);
        if (rest.starts_with(".3f") || rest.starts_with(".6f") || rest.starts_with(".9f") ||
            rest.starts_with(".f")) {
            // A bare ".f" writes three digits. The fraction is the milliseconds filled with zeros,
            // so 7 ms under ".6f" gives ".007000".
            int digits = rest[1] == 'f' ? 3 : rest[1] - '0';
            std::string frac = padded(t->millisecond, 3);
            frac.append(static_cast<std::size_t>(digits - 3), '0');
            out += "." + frac;
            // Skips one less than the specification and its percent sign take up, as the loop's
            // own step adds the last one.
            i += rest[1] == 'f' ? 2 : 3;
            continue;
        }
        char c = rest[0];
        ++i;
        switch (c) {
            case 'Y': out += civil::year_text(t->date.year); break;
            // Floor division and modulo belong together here: year -44 gives century -1 and year
            // 56, and -1 * 100 + 56 is -44 again.
            case 'C': out += padded(civil::floor_div(t->date.year, 100), 2); break;
            case 'y': out += padded(civil::floor_mod(t->date.year, 100), 2); break;
            case 'm': out += two(t->date.month); break;
            case 'd': out += two(t->date.day); break;
            // The day is padded with a space, where "d" uses a zero.
            case 'e': out += (t->date.day < 10 ? " " : "") + std::to_string(t->date.day); break;
            case 'j': out += padded(t->day_of_year, 3); break;
            case 'H': out += two(t->hour); break;
            case 'I': out += two(t->hour % 12 == 0 ? 12 : t->hour % 12); break;
            case 'M': out += two(t->minute); break;
            case 'S': out += two(t->second); break;
            case 'p': out += t->hour < 12 ? "AM" : "PM"; break;
            case 'a': out += name_prefix(WEEKDAY_NAMES[t->weekday], 3); break;
            case 'A': out += WEEKDAY_NAMES[t->weekday]; break;
            case 'b':
            case 'h': out += name_prefix(MONTH_NAMES[t->date.month - 1], 3); break;
            case 'B': out += MONTH_NAMES[t->date.month - 1]; break;
            case 'u': out += std::to_string(t->weekday == 0 ? 7 : t->weekday); break;
            case 'w': out += std::to_string(t->weekday); break;
            case 's': out += std::to_string(civil::floor_div(time, 1000)); break;
            case 'F':
                out += civil::year_text(t->date.year) + "-" + two(t->date.month) + "-" + two(t->date.day);
                break;
            case 'D':
                out += two(t->date.month) + "/" + two(t->date.day) + "/" +
                       padded(civil::floor_mod(t->date.year, 100), 2);
                break;
            case 'T': out += two(t->hour) + ":" + two(t->minute) + ":" + two(t->second); break;
            case 'R': out += two(t->hour) + ":" + two(t->minute); break;
            case 'Z': out += "UTC"; break;
            case 'z': out += "+0000"; break;
            case ':':
                // ":z" is one character longer than the other letters, hence the extra step. With
                // something else after the colon, "%:" is kept and the next character is read as
                // usual.
                if (rest.starts_with(":z")) {
                    out += "+00:00";
                    ++i;
                } else {
                    out += "%:";
                }
                break;
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case '%': out += '%'; break;
            // A specification this writer does not know is kept as written.
            default: out += '%', out += c; break;
        }
    }
    return out;
}

}  // namespace domain::script::moment
