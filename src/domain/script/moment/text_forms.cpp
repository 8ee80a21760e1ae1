/*
 * Reads date texts in three forms: ISO 8601, RFC 2822 and a loose mix of words and numbers.
 * moment_text tries them in that order, and the first one to return a value decides. None means
 * that the text does not have the form, so the next is tried; an invalid time means the form fits
 * but a field is wrong, and ends the search. The first two check their fields with overflow_field
 * and record the one at fault, while the loose form hands its fields to make_time, where days may
 * carry. Offsets are minutes east of UTC throughout and are subtracted from the minute.
 */
#include "domain/script/moment/text_forms.h"

#include <regex>
#include <string>

#include "domain/script/moment/fields.h"
#include "domain/script/moment/format.h"
#include "platform/ascii.h"
#include "platform/time/civil.h"

namespace domain::script::moment {

namespace {

namespace civil = platform::time;

// Only the first 15 characters are read, which keeps std::stoll from overflowing on a long run of
// digits. The empty text of an unmatched group gives 0.
std::int64_t num(std::string const& s) { return s.empty() ? 0 : std::stoll(s.substr(0, 15)); }

// The time of checked fields, 24:00 as the next day's start.
TimeValue compose_checked_time(std::int64_t year, std::int64_t month0, std::int64_t day, std::int64_t hour,
                               std::int64_t minute, std::int64_t second, std::int64_t ms,
                               std::int64_t offset_minutes) {
    // The check runs on the fields as written, before the offset is applied, because the shifted
    // minute may leave 0 to 59. 23:30 at -05:00 passes minute 330 to make_time, which is 04:30 on
    // the next day.
    int bad = overflow_field(year, month0, day, hour, minute, second, ms);
    if (bad >= 0) return invalid_at_field(bad);
    auto t = make_time(year, month0, day, hour, minute - offset_minutes, second, ms);
    return t ? *t : INVALID_TIME;
}

// Punctuation is dropped and the digits are read in pairs: "+05:30" gives 330 and "-08" gives
// -480. No zone and Z both give 0.
std::int64_t offset_of(std::string const& z) {
    if (z.empty() || z.find_first_of("Zz") != std::string::npos) return 0;
    std::string digits;
    for (char c : z)
        if (c >= '0' && c <= '9') digits += c;
    std::int64_t h = num(digits.substr(0, 2)), m = digits.size() > 2 ? num(digits.substr(2, 2)) : 0;
    return (z[0] == '-' ? -1 : 1) * (h * 60 + m);
}

std::int64_t days_in_year(std::int64_t y) { return civil::is_leap_year(y) ? 366 : 365; }

}  // namespace

// Returns the index of a field out of range, 0 for the year to 6 for milliseconds, or -1 when all
// fit. Month and year come before the day because the day's limit needs both; a bad month is
// therefore reported even when the year is bad too.
int overflow_field(std::int64_t year, std::int64_t month0, std::int64_t day, std::int64_t hour,
                   std::int64_t minute, std::int64_t second, std::int64_t ms) {
    if (month0 < 0 || month0 > 11) return 1;
    if (year < civil::kMinYear || year > civil::kMaxYear) return 0;
    if (day < 1 || day > civil::days_in_month(year, static_cast<unsigned>(month0 + 1))) return 2;
    // Hour 24 is accepted only as exactly 24:00:00.000.
    if (hour < 0 || hour > 24 || (hour == 24 && (minute != 0 || second != 0 || ms != 0))) return 3;
    if (minute < 0 || minute > 59) return 4;
    if (second < 0 || second > 59) return 5;
    if (ms < 0 || ms > 999) return 6;
    return -1;
}

std::optional<TimeValue> iso_8601_text(std::string_view text) {
    // Groups are the date, the T or blank, the time and the zone. This form needs a dash after the
    // year and colons in the time.
    static const std::regex extended(
        R"(^\s*((?:[+-]\d{6}|\d{4})-(?:\d\d-\d\d|W\d\d-\d|W\d\d|\d\d\d|\d\d))(?:(T| )(\d\d(?::\d\d(?::\d\d(?:[.,]\d+)?)?)?)([+-]\d\d(?::?\d\d)?|\s*Z)?)?$)");
    // The same groups without dashes or colons. The empty last alternative in the date lets a year
    // alone match, which the extended form does not.
    static const std::regex basic(
        R"(^\s*((?:[+-]\d{6}|\d{4})(?:\d\d\d\d|W\d\d\d|W\d\d|\d\d\d|\d\d|))(?:(T| )(\d\d(?:\d\d(?:\d\d(?:[.,]\d+)?)?)?)([+-]\d\d(?::?\d\d)?|\s*Z)?)?$)");
    std::string s(text);
    std::smatch m;
    if (!std::regex_match(s, m, extended) && !std::regex_match(s, m, basic)) return std::nullopt;
    std::string date = m[1].str(), time = m[3].str(), zone = m[4].str();
    bool has_time = m[3].matched;
    // The date: year, then the rest without dashes.
    std::size_t year_len = date[0] == '+' || date[0] == '-' ? 7 : 4;
    // A plus sign is left out of the number, while a minus sign stays in it, so "-000012" gives
    // -12.
    std::int64_t year = num(date.substr(date[0] == '+' ? 1 : 0, date[0] == '+' ? 6 : year_len));
    std::string rest = date.substr(year_len);
    if (!rest.empty() && rest[0] == '-') rest.erase(0, 1);
    // A time may follow only a date that names one day. A year, a year and month, or a week
    // without its day followed by a time is invalid, so "2024-01T10" is not passed to the looser
    // forms.
    bool time_allowed = true;
    std::int64_t month0 = 0, day = 1;
    std::optional<std::int64_t> ordinal_day, week, weekday;
    if (rest.empty()) {
        time_allowed = false;
    } else if (rest[0] == 'W') {
        std::string w;
        for (char c : rest)
            if (c != 'W' && c != '-') w += c;
        // "W03-2" becomes "032": week 3, weekday 2.
        week = num(w.substr(0, 2));
        if (w.size() > 2)
            weekday = num(w.substr(2));
        else
            time_allowed = false;
    } else if (rest.size() == 3) {
        // Three digits are the day of the year and two are a month; the length of the rest
        // decides, since dashes after the year are already gone.
        ordinal_day = num(rest);
    } else if (rest.size() == 2) {
        month0 = num(rest) - 1;
        time_allowed = false;
    } else {
        std::string digits;
        for (char c : rest)
            if (c != '-') digits += c;
        month0 = num(digits.substr(0, 2)) - 1;
        day = num(digits.substr(2, 2));
    }
    if (has_time && !time_allowed) return INVALID_TIME;
    std::int64_t hour = 0, minute = 0, second = 0, ms = 0;
    if (has_time) {
        std::string digits, frac;
        bool in_frac = false;
        // Separators are dropped so that both forms share the same positions. "10:30:15,25" gives
        // digits "103015" and fraction "25", which is 250 ms.
        for (char c : time) {
            if (c == '.' || c == ',')
                in_frac = true;
            else if (c != ':')
                (in_frac ? frac : digits) += c;
        }
        hour = num(digits.substr(0, 2));
        if (digits.size() >= 4) minute = num(digits.substr(2, 2));
        if (digits.size() >= 6) second = num(digits.substr(4, 2));
        if (!frac.empty()) ms = static_cast<std::int64_t>(std::stod("0." + frac) * 1000);
    }
    std::int64_t offset = offset_of(zone);
    if (week) {
        // ISO weeks start on Monday; week 1 holds 4 January.
        std::int64_t wd = weekday.value_or(1);
        // Weeks are checked against the year's own count, 52 or 53, so a week 53 in a shorter year
        // is invalid.
        if (*week < 1 || *week > weeks_in_year(year, 1, 4)) return invalid_at_field(7);
        if (wd < 1 || wd > 7) return invalid_at_field(8);
        // Gives the day of the year, which may fall outside it. 2024-W03-2 is 1 + 14 + 1 + 0 = 16,
        // or 16 January; 2025-W01-1 is 1 + 0 + 0 - 2 = -1.
        std::int64_t doy = 1 + 7 * (*week - 1) + (wd - 1) % 7 + first_week_offset(year, 1, 4);
        // The year drops first and its length is then added: -1 in 2025 becomes day 365 of 2024,
        // 30 December. In the other branch the current year's length is taken off before the year
        // rises.
        if (doy <= 0)
            doy += days_in_year(--year);
        else if (doy > days_in_year(year))
            doy -= days_in_year(year++);
        ordinal_day = doy;
    }
    if (ordinal_day) {
        // Day 366 of a common year is reported as a bad day.
        if (*ordinal_day < 1 || *ordinal_day > days_in_year(year)) return invalid_at_field(2);
        // Counting on from 1 January turns the ordinal into a month and day: day 60 of 2024 is 29
        // February.
        auto c = civil::civil_from_days(civil::days_from_civil(year, 1, 1) + *ordinal_day - 1);
        month0 = c.month - 1;
        day = c.day;
    }
    return compose_checked_time(year, month0, day, hour, minute, second, ms, offset);
}

std::optional<TimeValue> rfc_2822_text(std::string_view text) {
    // Comments go, runs of white space become one blank.
    std::string s;
    // The depth allows nested comments. A closing bracket with no opening one is kept as text and
    // makes the match fail; an unclosed comment drops the rest.
    int depth = 0;
    for (char c : text) {
        if (c == '(')
            ++depth;
        else if (c == ')' && depth > 0)
            --depth;
        else if (depth == 0)
            s += c == '\t' || c == '\n' ? ' ' : c;
    }
    std::string collapsed;
    // A removed comment can leave two blanks side by side, and the expression below accepts
    // exactly one between parts.
    for (char c : s)
        if (!(c == ' ' && (collapsed.empty() || collapsed.back() == ' '))) collapsed += c;
    while (!collapsed.empty() && collapsed.back() == ' ') collapsed.pop_back();
    // Groups 1 to 7 are weekday, day, month, year, hour, minute and second. The zone is required:
    // group 8 is a name, 9 a Z and 10 a numeric offset.
    static const std::regex rfc(
        R"(^(?:(Mon|Tue|Wed|Thu|Fri|Sat|Sun),?\s)?(\d{1,2})\s(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec)\s(\d{2,4})\s(\d\d):(\d\d)(?::(\d\d))?\s(?:(UT|GMT|[ECMP][SD]T)|([Zz])|([+-]\d{4}))$)");
    std::smatch m;
    if (!std::regex_match(collapsed, m, rfc)) return std::nullopt;
    std::string year_text = m[4].str();
    // Short years are widened: 49 gives 2049, 50 gives 1950, and the three-digit 124 gives 2024.
    std::int64_t year = num(year_text);
    if (year_text.size() <= 2)
        year += year <= 49 ? 2000 : 1900;
    else if (year_text.size() == 3)
        year += 1900;
    std::int64_t month0 = 0;
    for (std::size_t i = 0; i < MONTH_NAMES.size(); ++i)
        if (MONTH_NAMES[i].substr(0, 3) == m[3].str()) month0 = static_cast<std::int64_t>(i);
    std::int64_t offset = 0;
    if (m[8].matched) {
        static constexpr std::pair<std::string_view, int> kZones[] = {
            {"UT", 0},     {"GMT", 0},    {"EDT", -240}, {"EST", -300}, {"CDT", -300},
            {"CST", -360}, {"MDT", -360}, {"MST", -420}, {"PDT", -420}, {"PST", -480}};
        for (auto const& [name, minutes] : kZones)
            if (m[8].str() == name) offset = minutes;
    } else if (m[10].matched) {
        offset = offset_of(m[10].str());
    }
    // Missing seconds are an empty group, which num reads as 0.
    TimeValue t = compose_checked_time(year, month0, num(m[2].str()), num(m[5].str()), num(m[6].str()),
                                       num(m[7].str()), 0, offset);
    // The offset is added back before comparing because the weekday belongs to the local date:
    // "Mon, 01 Jan 2024 00:30 +0200" is still Sunday in UTC. A time that is already invalid skips
    // this and keeps its recorded field.
    if (m[1].matched && civil::in_calendar_range(t)) {
        // The weekday named must be the date's own.
        auto local = civil::split_ms(t + offset * 60'000);
        if (local && WEEKDAY_NAMES[local->weekday].substr(0, 3) != m[1].str()) return INVALID_TIME;
    }
    return t;
}

// Works in two stages: the scan sorts the text into bare numbers, a clock, a month name, an offset
// and a year, then the code after the loop decides which bare number is which. Bracketed parts are
// skipped, and characters that start no token act as separators.
std::optional<TimeValue> js_date_text(std::string_view text) {
    std::vector<std::int64_t> numbers;
    std::optional<std::int64_t> named_month, offset, explicit_year;
    std::vector<std::int64_t> clock;
    std::int64_t ms = 0;
    int meridiem = 0;  // 1 am, 2 pm
    bool utc = false, has_number = false;
    std::size_t i = 0, n = text.size();
    // Returns false past the end, so looking one character ahead needs no extra check.
    auto digit = [&](std::size_t k) { return k < n && text[k] >= '0' && text[k] <= '9'; };
    while (i < n) {
        char c = text[i];
        if (c == '(') {
            int depth = 0;
            for (; i < n; ++i) {
                if (text[i] == '(')
                    ++depth;
                else if (text[i] == ')' && --depth == 0)
                    break;
            }
            ++i;
            continue;
        }
        if (digit(i)) {
            std::size_t start = i;
            while (digit(i)) ++i;
            std::int64_t v = num(std::string(text.substr(start, i - start)));
            // Both length and value count: "2024" can be a year, but "005" cannot and stays a bare
            // number.
            bool long_number = i - start >= 3 && v > 31;
            has_number = true;
            // Only the first number followed by a colon opens the clock; later ones are treated as
            // ordinary numbers.
            if (i < n && text[i] == ':' && clock.empty()) {
                clock.push_back(v);
                while (i < n && text[i] == ':' && digit(i + 1)) {
                    std::size_t s2 = ++i;
                    while (digit(i)) ++i;
                    clock.push_back(num(std::string(text.substr(s2, i - s2))));
                }
                // A fraction is read only after seconds; elsewhere the dot is a separator.
                if (clock.size() == 3 && i < n && text[i] == '.' && digit(i + 1)) {
                    std::size_t s2 = ++i;
                    while (digit(i)) ++i;
                    ms = static_cast<std::int64_t>(std::stod("0." + std::string(text.substr(s2, i - s2))) *
                                                   1000);
                }
                continue;
            }
            // A number of three digits or more is the year.
            if (long_number && !explicit_year) {
                explicit_year = v;
                continue;
            }
            if (numbers.size() >= 3) return std::nullopt;
            numbers.push_back(v);
            continue;
        }
        // A sign starts an offset only after a clock or a UTC word. Before that, the dashes of
        // "2024-1-5" are separators.
        if ((c == '+' || c == '-') && digit(i + 1) && (utc || !clock.empty())) {
            std::size_t start = ++i;
            while (digit(i)) ++i;
            std::string d(text.substr(start, i - start));
            std::int64_t h = 0, mi = 0;
            if (i < n && text[i] == ':' && digit(i + 1)) {
                std::size_t s2 = ++i;
                while (digit(i)) ++i;
                h = num(d);
                // "+5:30" is split at the colon, "+05" is hours alone, and "+0530" is divided by
                // 100 into 5 and 30.
                mi = num(std::string(text.substr(s2, i - s2)));
            } else if (d.size() <= 2) {
                h = num(d);
            } else {
                h = num(d) / 100;
                mi = num(d) % 100;
            }
            offset = (c == '-' ? -1 : 1) * (h * 60 + mi);
            utc = true;
            continue;
        }
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
            std::size_t start = i;
            while (i < n && ((text[i] >= 'a' && text[i] <= 'z') || (text[i] >= 'A' && text[i] <= 'Z'))) ++i;
            std::string word = platform::ascii::lowered(text.substr(start, i - start));
            if (word == "am" || word == "pm") {
                meridiem = word == "am" ? 1 : 2;
            } else if (word == "utc" || word == "gmt" || word == "ut" || word == "z") {
                utc = true;
            } else if (word == "t" && !numbers.empty()) {
            } else {
                // Three letters are enough and the rest of the word is not compared, so "Sept" and
                // "September" both match.
                bool month = false;
                if (word.size() >= 3)
                    for (std::size_t k = 0; k < MONTH_NAMES.size(); ++k)
                        if (platform::ascii::lowered(MONTH_NAMES[k].substr(0, 3)) == word.substr(0, 3)) {
                            named_month = static_cast<std::int64_t>(k) + 1;
                            month = true;
                        }
                // Other words are passed over before the first number only.
                if (!month && has_number) return std::nullopt;
            }
            continue;
        }
        ++i;
    }
    // The defaults fill what the text leaves out, so "Jan 15" falls in 2001.
    std::int64_t year = 2001, month = 1, day = 1;
    auto is_day = [](std::int64_t x) { return x >= 1 && x <= 31; };
    if (explicit_year) {
        year = *explicit_year;
        if (named_month) {
            month = *named_month;
            if (!numbers.empty()) day = numbers[0];
        } else {
            if (!numbers.empty()) month = numbers[0];
            if (numbers.size() > 1) day = numbers[1];
        }
        // A number with no place left in the date refuses the text.
        if (numbers.size() > (named_month ? 1u : 2u)) return std::nullopt;
    } else if (!named_month) {
        if (numbers.size() < 2) return std::nullopt;
        // A first number that cannot be a day is the year: "75 3 10" is 10 March 1975. Otherwise
        // the order is month, day, year, as in "3/10/75".
        if (numbers.size() == 3 && !is_day(numbers[0])) {
            year = numbers[0], month = numbers[1], day = numbers[2];
        } else {
            month = numbers[0], day = numbers[1];
            if (numbers.size() == 3) year = numbers[2];
        }
    } else {
        month = *named_month;
        if (numbers.empty()) return std::nullopt;
        if (numbers.size() == 1) {
            // With a month name, a single number is the day. Of two, the first is the day unless
            // it is outside 1 to 31, when it is the year.
            day = numbers[0];
        } else if (!is_day(numbers[0])) {
            year = numbers[0], day = numbers[1];
        } else {
            day = numbers[0], year = numbers[1];
        }
    }
    // Two-digit years are widened, 24 to 2024 and 75 to 1975. A year written with three or more
    // digits is exempt, so "0099" stays 99.
    if (!explicit_year && year >= 0 && year <= 49)
        year += 2000;
    else if (!explicit_year && year >= 50 && year <= 99)
        year += 1900;
    if (month < 1 || month > 12 || !is_day(day)) return std::nullopt;
    std::int64_t hour = clock.size() > 0 ? clock[0] : 0, minute = clock.size() > 1 ? clock[1] : 0,
                 second = clock.size() > 2 ? clock[2] : 0;
    if (meridiem) {
        // The remainder by 12 makes 12 am hour 0 and 12 pm hour 12, while 3 pm becomes 15. Hours
        // above 12 do not go with am or pm.
        if (hour > 12) return std::nullopt;
        hour = hour % 12 + (meridiem == 2 ? 12 : 0);
    }
    if (hour > 24 || minute > 59 || second > 59 || (hour == 24 && (minute || second || ms)))
        return std::nullopt;
    // Days past the month's end carry, as Date does.
    auto t = make_time(year, month - 1, day, hour, minute - offset.value_or(0), second, ms);
    return t;
}

// The order changes results. "2024-02-30" has the ISO form, so it is invalid at once; js_date_text
// would have carried it to 1 March.
TimeValue moment_text(std::string_view text) {
    if (auto t = iso_8601_text(text)) return *t;
    if (auto t = rfc_2822_text(text)) return *t;
    if (auto t = js_date_text(text)) return *t;
    return INVALID_TIME;
}

}  // namespace domain::script::moment
