/*
 * Turns a text into a time by walking the tokens of a format string. The from_format overloads
 * sort the inputs and pass text on to from_format_text or, for a list of formats, to from_formats;
 * both reach parse_one unless the format is the ISO marker. parse_one locates each token with
 * match_token and lets apply store its value in a State; after the last token, build turns that
 * State into a time and fills the gaps. The counters in the State serve the strict check and the
 * choice among formats. Each parse needs a fresh State, because nothing resets one.
 */
#include "domain/script/moment/format_parse.h"

#include <array>
#include <cmath>
#include <optional>
#include <string>

#include "domain/script/helpers/number_text.h"
#include "domain/script/js/plain_text.h"
#include "domain/script/js/value_access.h"
#include "domain/script/js_extras/sources.h"
#include "domain/script/moment/fields.h"
#include "domain/script/moment/format.h"
#include "domain/script/moment/parse.h"
#include "domain/script/moment/text_forms.h"
#include "platform/ascii.h"

namespace domain::script::moment {

namespace {

namespace civil = platform::time;
using platform::rhai::Kind;
using platform::rhai::Value;

// What one parse collected, as moment's parse config does.
struct State {
    // Unset means that the text gave no value, which build must tell apart from a zero. The index
    // doubles as the field number in the overflow checks.
    std::array<std::optional<std::int64_t>, 7> a;  // year, month0, date, hour, minute, second, ms
    // Offsets east of UTC are positive, so build subtracts them.
    std::optional<std::int64_t> day_of_year, offset_minutes;
    // In milliseconds; once it is set, build ignores the other fields.
    std::optional<double> epoch;
    std::optional<bool> pm;
    bool big_hour = false;
    // Week fields: GGGG W E (ISO), gggg w e (locale), d (weekday).
    std::optional<std::int64_t> iso_year, iso_week, iso_day, week_year, week, locale_day, weekday;
    // Set when a matched word turns out to be no month or weekday name.
    bool invalid = false;
    // Cleared by the first formatting token that matches, so a match of literals alone gives no
    // time.
    bool empty = true;
    // Tokens without a match and characters passed over both fail a strict parse and worsen a
    // format's score in from_formats.
    std::size_t parsed_length = 0, unused_tokens = 0, skipped = 0;
};

bool letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '\''; }
bool digit(char c) { return c >= '0' && c <= '9'; }

// The length of a match of the token's pattern at `at`, or none.
using Matcher = std::optional<std::size_t> (*)(std::string_view s, std::size_t at, bool strict);

// Takes at most `hi` digits and leaves the rest for the next token: 20200115 with hi = 4 gives 4,
// and reading goes on at 0115.
std::optional<std::size_t> digits_at(std::string_view s, std::size_t at, std::size_t lo, std::size_t hi) {
    std::size_t n = 0;
    while (at + n < s.size() && n < hi && digit(s[at + n])) ++n;
    return n >= lo ? std::optional<std::size_t>(n) : std::nullopt;
}

// The sign adds to the length but not to the digit count: -05 with lo = hi = 2 gives 3.
std::optional<std::size_t> signed_at(std::string_view s, std::size_t at, std::size_t lo, std::size_t hi) {
    std::size_t sign = at < s.size() && (s[at] == '+' || s[at] == '-') ? 1 : 0;
    auto d = digits_at(s, at + sign, lo, hi);
    if (!d) return std::nullopt;
    return sign + *d;
}

// Digits may lead the word, but at least one letter must follow: 3rd gives 3, a bare 12 gives
// none.
std::optional<std::size_t> word_at(std::string_view s, std::size_t at) {
    std::size_t n = 0;
    while (at + n < s.size() && digit(s[at + n])) ++n;
    std::size_t w = 0;
    while (at + n + w < s.size() && letter(s[at + n + w])) ++w;
    return w ? std::optional<std::size_t>(n + w) : std::nullopt;
}

// The widths count digits only; `sign` allows a plus or minus in front of them.
struct TokenRule {
    std::string_view token;
    std::size_t lo, hi, strict_lo, strict_hi;
    bool sign;
};

// Numeric tokens and their widths (lenient, then strict).
constexpr TokenRule kNumbers[] = {
    {"YYYYYY", 1, 6, 6, 6, true}, {"YYYYY", 1, 6, 6, 6, true}, {"YYYY", 1, 4, 4, 4, false},
    {"YY", 1, 2, 2, 2, false},    {"Y", 1, 18, 1, 18, true},   {"MM", 1, 2, 2, 2, false},
    {"M", 1, 2, 1, 2, false},     {"DD", 1, 2, 2, 2, false},   {"D", 1, 2, 1, 2, false},
    {"DDDD", 3, 3, 3, 3, false},  {"DDD", 1, 3, 1, 3, false},  {"HH", 1, 2, 2, 2, false},
    {"H", 1, 2, 1, 2, false},     {"hh", 1, 2, 2, 2, false},   {"h", 1, 2, 1, 2, false},
    {"kk", 1, 2, 2, 2, false},    {"k", 1, 2, 1, 2, false},    {"mm", 1, 2, 2, 2, false},
    {"m", 1, 2, 1, 2, false},     {"ss", 1, 2, 2, 2, false},   {"s", 1, 2, 1, 2, false},
    {"S", 1, 3, 1, 1, false},     {"SS", 1, 3, 2, 2, false},   {"SSS", 1, 3, 3, 3, false},
    {"Q", 1, 1, 1, 1, false},     {"GGGG", 1, 4, 4, 4, false}, {"GG", 1, 2, 2, 2, false},
    {"gggg", 1, 4, 4, 4, false},  {"gg", 1, 2, 2, 2, false},   {"WW", 1, 2, 2, 2, false},
    {"W", 1, 2, 1, 2, false},     {"ww", 1, 2, 2, 2, false},   {"w", 1, 2, 1, 2, false},
    {"E", 1, 1, 1, 1, false},     {"e", 1, 1, 1, 1, false},    {"d", 1, 1, 1, 1, false},
    {"x", 1, 20, 1, 20, true}};

// Case is ignored even in strict mode, which otherwise wants the exact full or three-letter name.
// Lenient mode looks only at the start of the word, so Sept gives 8.
std::optional<std::size_t> month_index(std::string_view word, bool strict, bool short_name) {
    std::string w = platform::ascii::lowered(word);
    for (std::size_t m = 0; m < MONTH_NAMES.size(); ++m) {
        std::string full = platform::ascii::lowered(MONTH_NAMES[m]), abbr = full.substr(0, 3);
        if (strict ? w == (short_name ? abbr : full) : w.starts_with(full) || w.starts_with(abbr)) return m;
    }
    return std::nullopt;
}

// `letters` is the length of the name that strict mode demands, 0 meaning the whole name. Lenient
// mode is content with the first two letters, which differ for all seven days: Tu gives 2, Th
// gives 4.
std::optional<std::size_t> weekday_index(std::string_view word, bool strict, std::size_t letters) {
    std::string w = platform::ascii::lowered(word);
    for (std::size_t d = 0; d < WEEKDAY_NAMES.size(); ++d) {
        std::string full = platform::ascii::lowered(WEEKDAY_NAMES[d]);
        std::string cut = letters ? full.substr(0, letters) : full;
        if (strict
                ? w == cut
                : w.starts_with(full) || w.starts_with(full.substr(0, 3)) || w.starts_with(full.substr(0, 2)))
            return d;
    }
    return std::nullopt;
}

// The match of a token at `at`: its length, or none.
std::optional<std::size_t> match_token(std::string_view tok, std::string_view s, std::size_t at,
                                       bool strict) {
    for (auto const& r : kNumbers)
        if (r.token == tok)
            return r.sign ? signed_at(s, at, strict ? r.strict_lo : r.lo, strict ? r.strict_hi : r.hi)
                          : digits_at(s, at, strict ? r.strict_lo : r.lo, strict ? r.strict_hi : r.hi);
    // Long fraction tokens take 1 to 64 digits in both modes, however many S they have.
    if (tok.size() >= 4 && tok.find_first_not_of('S') == std::string_view::npos)
        return digits_at(s, at, 1, 64);
    if (tok == "X") {
        auto n = signed_at(s, at, 1, 20);
        if (!n) return n;
        std::size_t k = at + *n;
        // The point counts only if a digit follows, which also guarantees that digits_at has a
        // value to dereference. At most three decimals are taken, so 1.2345 matches as 1.234.
        if (k < s.size() && s[k] == '.' && k + 1 < s.size() && digit(s[k + 1]))
            *n += 1 + *digits_at(s, k + 1, 1, 3);
        return n;
    }
    if (tok == "Z" || tok == "ZZ") {
        if (at < s.size() && (s[at] == 'Z' || s[at] == 'z')) return 1;
        auto n = signed_at(s, at, 2, 2);
        // signed_at also accepts two digits without a sign, with length 2; asking for 3 makes the
        // sign compulsory.
        if (!n || *n != 3) return std::nullopt;
        std::size_t k = at + 3;
        // The longer forms are tried first so that the minutes are not left behind: +05:30 gives
        // 6, +0530 gives 5, +05 gives 3.
        if (k < s.size() && s[k] == ':' && digits_at(s, k + 1, 2, 2)) return 6;
        if (digits_at(s, k, 2, 2)) return 5;
        return 3;
    }
    if (tok == "A" || tok == "a") {
        if (at >= s.size() || (s[at] != 'a' && s[at] != 'A' && s[at] != 'p' && s[at] != 'P'))
            return std::nullopt;
        // The m and the points are optional: p, pm and p.m. match with lengths 1, 2 and 4.
        std::size_t k = at + 1;
        if (k < s.size() && s[k] == '.') ++k;
        if (k < s.size() && (s[k] == 'm' || s[k] == 'M')) ++k;
        if (k < s.size() && s[k] == '.') ++k;
        return k - at;
    }
    if (tok == "Do" || tok == "Mo" || tok == "Qo" || tok == "DDDo" || tok == "wo" || tok == "Wo" ||
        tok == "do") {
        auto n = digits_at(s, at, 1, tok == "DDDo" ? 3 : 2);
        if (!n) return n;
        // 21st gives 4; a bare 21 gives 2 in lenient mode and none in strict mode.
        std::string_view rest = s.substr(at + *n);
        for (std::string_view suffix : {"th", "st", "nd", "rd"})
            if (rest.starts_with(suffix)) return *n + 2;
        return strict ? std::nullopt : n;
    }
    if (tok == "MMMM" || tok == "MMM" || tok == "dddd" || tok == "ddd" || tok == "dd") return word_at(s, at);
    // A literal: the text itself.
    if (s.substr(at).starts_with(tok)) return tok.size();
    return std::nullopt;
}

// Tells which tokens have a value for apply. Others, such as Mo or wo, still consume matching text
// but set no field and leave `empty` as it was.
bool formatting_token(std::string_view tok) {
    for (auto const& r : kNumbers)
        if (r.token == tok) return true;
    return (tok.size() >= 4 && tok.find_first_not_of('S') == std::string_view::npos) || tok == "X" ||
           tok == "Z" || tok == "ZZ" || tok == "A" || tok == "a" || tok == "Do" || tok == "MMMM" ||
           tok == "MMM" || tok == "dddd" || tok == "ddd" || tok == "dd";
}

// Reading stops at the first character that cannot belong to a number, so 21st gives 21.
std::int64_t to_int(std::string_view s) {
    double d = std::strtod(std::string(s).c_str(), nullptr);
    return static_cast<std::int64_t>(std::trunc(d));
}

// A later token for the same field overwrites the earlier value. Months are stored from 0, and Q
// gives the first month of its quarter, so 3 becomes 6 (July). A run of S is read as a decimal
// fraction of a second: 5 gives 500 ms, 1234 gives 123.
void apply(std::string_view tok, std::string_view in, State& st, bool strict) {
    // Two-digit years split at 68: 68 gives 2068, 69 gives 1969. YYYY does this only when exactly
    // two digits matched, so 020 stays the year 20.
    if (tok == "YYYY")
        st.a[0] = in.size() == 2 ? to_int(in) + (to_int(in) > 68 ? 1900 : 2000) : to_int(in);
    else if (tok == "YY")
        st.a[0] = to_int(in) + (to_int(in) > 68 ? 1900 : 2000);
    else if (tok == "Y" || tok == "YYYYY" || tok == "YYYYYY")
        st.a[0] = to_int(in);
    else if (tok == "MM" || tok == "M")
        st.a[1] = to_int(in) - 1;
    else if (tok == "MMMM" || tok == "MMM") {
        // word_at accepts any word, so an unknown name is noticed only here.
        auto m = month_index(in, strict, tok == "MMM");
        if (m)
            st.a[1] = static_cast<std::int64_t>(*m);
        else
            st.invalid = true;
    } else if (tok == "DD" || tok == "D" || tok == "Do")
        st.a[2] = to_int(in);
    else if (tok == "DDDD" || tok == "DDD")
        st.day_of_year = to_int(in);
    else if (tok == "HH" || tok == "H" || tok == "kk" || tok == "k")
        st.a[3] = to_int(in);
    else if (tok == "hh" || tok == "h") {
        // Stored as read; AM or PM is applied in build, since the marker may come before or after
        // the hour.
        st.a[3] = to_int(in);
        st.big_hour = true;
    } else if (tok == "mm" || tok == "m")
        st.a[4] = to_int(in);
    else if (tok == "ss" || tok == "s")
        st.a[5] = to_int(in);
    else if (tok.starts_with('S'))
        st.a[6] = static_cast<std::int64_t>(std::stod("0." + std::string(in)) * 1000);
    else if (tok == "X")
        st.epoch = std::strtod(std::string(in).c_str(), nullptr) * 1000;
    else if (tok == "x")
        st.epoch = static_cast<double>(to_int(in));
    else if (tok == "Z" || tok == "ZZ") {
        // Dropping the colon makes +05:30 and +0530 alike: 5 * 60 + 30 = 330. A plain Z has no
        // digits and gives 0.
        std::string digits;
        for (char c : in)
            if (digit(c)) digits += c;
        std::int64_t minutes = digits.empty() ? 0
                                              : to_int(digits.substr(0, 2)) * 60 +
                                                    (digits.size() > 2 ? to_int(digits.substr(2)) : 0);
        st.offset_minutes = in[0] == '-' ? -minutes : minutes;
    } else if (tok == "A" || tok == "a")
        st.pm = in[0] == 'p' || in[0] == 'P';
    else if (tok == "Q")
        st.a[1] = (to_int(in) - 1) * 3;
    else if (tok == "GGGG" || tok == "GG")
        st.iso_year = tok == "GG" ? to_int(in) + (to_int(in) > 68 ? 1900 : 2000) : to_int(in);
    else if (tok == "gggg" || tok == "gg")
        st.week_year = tok == "gg" ? to_int(in) + (to_int(in) > 68 ? 1900 : 2000) : to_int(in);
    else if (tok == "WW" || tok == "W")
        st.iso_week = to_int(in);
    else if (tok == "ww" || tok == "w")
        st.week = to_int(in);
    else if (tok == "E")
        st.iso_day = to_int(in);
    else if (tok == "e")
        st.locale_day = to_int(in);
    else if (tok == "d")
        st.weekday = to_int(in);
    else if (tok == "dddd" || tok == "ddd" || tok == "dd") {
        auto d = weekday_index(in, strict, tok == "dddd" ? 0 : tok.size() == 3 ? 3 : 2);
        if (d)
            st.weekday = static_cast<std::int64_t>(*d);
        else
            st.invalid = true;
    }
}

// The time a collected state gives, with moment's defaults and checks.
TimeValue build(State& st, bool strict) {
    // An epoch is a complete instant, so it wins even over the invalid mark.
    if (st.epoch)
        return std::isfinite(*st.epoch) ? static_cast<TimeValue>(std::trunc(*st.epoch)) : INVALID_TIME;
    if (st.invalid || st.empty) return INVALID_TIME;
    auto today = civil::split_ms(js_extras::now_ms());
    std::int64_t current[3] = {today->date.year, static_cast<std::int64_t>(today->date.month) - 1,
                               today->date.day};
    // Held back until the ordinary fields are checked, because their faults take precedence. 7
    // marks a bad week, 8 a bad weekday.
    int week_overflow = -1;
    bool week_info =
        st.iso_year || st.iso_week || st.iso_day || st.week_year || st.week || st.locale_day || st.weekday;
    // A given month or date wins over the week fields; a weekday is then only compared with the
    // date further down.
    if (week_info && !st.a[1] && !st.a[2]) {
        bool iso = st.iso_year || st.iso_week || st.iso_day;
        // ISO weeks start on Monday and week 1 holds 4 January; the locale's start on Sunday and
        // week 1 holds 1 January.
        int dow = iso ? 1 : 0, doy = iso ? 4 : 6;
        auto now_week = week_of_year(*today, dow, doy);
        std::int64_t year = iso ? st.iso_year.value_or(st.a[0].value_or(now_week.year))
                                : st.week_year.value_or(st.a[0].value_or(now_week.year));
        std::int64_t week = iso ? st.iso_week.value_or(1) : st.week.value_or(now_week.week);
        std::int64_t wd;
        if (iso) {
            wd = st.iso_day.value_or(1);
            if (wd < 1 || wd > 7) week_overflow = 8;
        } else if (st.weekday) {
            wd = *st.weekday;
            if (wd < 0 || wd > 6) week_overflow = 8;
        } else {
            wd = st.locale_day.value_or(0);
            if (wd < 0 || wd > 6) week_overflow = 8;
        }
        if (week < 1 || week > weeks_in_year(year, dow, doy)) week_overflow = 7;
        // Days since the start of the week: ISO Sunday, 7, gives (7 + 7 - 1) mod 7 = 6.
        std::int64_t local_wd = civil::floor_mod(7 + wd - dow, 7);
        std::int64_t day = 1 + 7 * (week - 1) + local_wd + first_week_offset(year, dow, doy);
        auto diy = [](std::int64_t y) { return civil::is_leap_year(y) ? 366 : 365; };
        // Week 1 may begin in the old year. For 2020-W01-1 the offset is -2 and the day -1; 2019
        // has 365 days, so this becomes its day 364, 30 December. The year steps back before its
        // length is taken, but forward only after.
        if (day <= 0)
            day += diy(--year);
        else if (day > diy(year))
            day -= diy(year++);
        st.a[0] = year;
        st.day_of_year = day;
    }
    bool doy_overflow = false;
    // The day of the year replaces month and date, whether it was read or worked out from a week.
    // Day 60 is 29 February in 2020 but 1 March in 2021.
    if (st.day_of_year) {
        std::int64_t year = st.a[0].value_or(current[0]);
        std::int64_t diy = civil::is_leap_year(year) ? 366 : 365;
        // The day arithmetic below would roll into a neighbouring year unnoticed, so the range is
        // tested here.
        if (*st.day_of_year > diy || *st.day_of_year == 0) doy_overflow = true;
        auto c = civil::civil_from_days(civil::days_from_civil(year, 1, 1) + *st.day_of_year - 1);
        st.a[1] = static_cast<std::int64_t>(c.month) - 1;
        st.a[2] = c.day;
    }
    // Gaps before the first given field come from today, later ones get the lowest value. HH:mm
    // keeps today's date, MM alone gives the 1st of that month this year, YYYY alone gives 1
    // January.
    std::size_t i = 0;
    for (; i < 3 && !st.a[i]; ++i) st.a[i] = current[i];
    for (; i < 7; ++i)
        if (!st.a[i]) st.a[i] = i == 2 ? 1 : 0;
    std::int64_t hour = *st.a[3];
    if (st.pm) {
        // 12 PM stays 12 and 12 AM becomes 0; an hour such as 15 with PM is left alone.
        if (*st.pm && hour < 12) hour += 12;
        if (!*st.pm && hour == 12) hour = 0;
    }
    int bad = overflow_field(*st.a[0], *st.a[1], *st.a[2], hour, *st.a[4], *st.a[5], *st.a[6]);
    // A bad day of the year is reported as the date field, unless year, month or date is already
    // at fault.
    if (doy_overflow && (bad < 0 || bad > 2)) bad = 2;
    if (bad < 0) bad = week_overflow;
    if (bad >= 0) return invalid_at_field(bad);
    if (strict && st.big_hour && !(hour > 0 && *st.a[3] <= 12)) return INVALID_TIME;
    // A weekday must agree with the date: 2020-01-15 was a Wednesday (3), so a 1 beside it is
    // refused.
    if (st.weekday && week_info && (st.a[1] || st.a[2])) {
        auto t = make_time(*st.a[0], *st.a[1], *st.a[2], 0, 0, 0, 0);
        if (t && civil::split_ms(*t)->weekday != *st.weekday) return INVALID_TIME;
    }
    // The offset comes off after the range check, because the minute may then leave 0 to 59: 10:00
    // at +02:00 passes minute -120, which make_time has to carry to 08:00.
    auto t = make_time(*st.a[0], *st.a[1], *st.a[2], hour, *st.a[4] - st.offset_minutes.value_or(0), *st.a[5],
                       *st.a[6]);
    return t ? *t : INVALID_TIME;
}

// One parse; the state tells how well the text fitted.
TimeValue parse_one(std::string_view text, std::string_view format, bool strict, State& st) {
    // Moves only forward and stays within text.size(), which the substr calls rely on.
    std::size_t at = 0;
    for (auto const& piece : tokenize_format(format)) {
        // Literal pieces split into single characters, as moment's tokens.
        std::vector<std::string> toks;
        if (piece.token)
            toks.push_back(piece.text);
        else
            for (char c : piece.text) toks.emplace_back(1, c);
        for (auto const& tok : toks) {
            bool fmt = piece.token && formatting_token(tok);
            std::optional<std::size_t> len;
            std::size_t found = at;
            if (strict) {
                len = match_token(tok, text, at, true);
            } else {
                // Lenient mode searches ahead for the first match. With YYYY-MM on 2020/05-07 the
                // hyphen is found after /05, so `skipped` grows by 3 and the month is read from
                // 07.
                for (found = at; found <= text.size(); ++found)
                    if ((len = match_token(tok, text, found, false))) break;
            }
            if (len) {
                st.skipped += found - at;
                std::string_view in = text.substr(found, *len);
                at = found + *len;
                st.parsed_length += *len;
                if (fmt) {
                    st.empty = false;
                    apply(tok, in, st, strict);
                }
            } else if (fmt || (strict && piece.token)) {
                // Without a match `at` stays put, so the next token tries the same text. A missing
                // literal counts only in strict mode.
                ++st.unused_tokens;
            } else if (strict) {
                ++st.unused_tokens;
            }
        }
    }
    std::size_t left = text.size() - at;
    TimeValue t = build(st, strict);
    if (strict && (st.skipped > 0 || st.unused_tokens > 0 || left > 0)) return INVALID_TIME;
    // The unread tail joins the score that from_formats compares.
    st.skipped += left;
    return t;
}

}  // namespace

// The ISO marker has its own reader, on which `strict` has no effect.
TimeValue from_format_text(std::string_view text, std::string_view format, bool strict) {
    if (format == kIsoFormatText) {
        auto t = iso_8601_text(text);
        return t ? *t : INVALID_TIME;
    }
    State st;
    return parse_one(text, format, strict, st);
}

TimeValue from_formats(std::string_view text, std::vector<std::string> const& formats, bool strict) {
    std::optional<TimeValue> best;
    std::size_t best_score = 0;
    bool best_valid = false;
    for (auto const& f : formats) {
        State st;
        TimeValue t =
            f == kIsoFormatText ? from_format_text(text, f, strict) : parse_one(text, f, strict, st);
        bool valid = civil::in_calendar_range(t);
        // Lower is better; one missed token weighs as much as ten skipped characters.
        std::size_t score = st.skipped + st.unused_tokens * 10;
        if (!best_valid) {
            // Until a valid time turns up the lowest score leads; the first valid one then takes
            // over whatever its score.
            if (!best || score < best_score || valid) {
                best = t, best_score = score;
                if (valid) best_valid = true;
            }
        } else if (score < best_score) {
            best = t, best_score = score;
        }
    }
    // An empty list of formats ends up invalid.
    return best ? *best : INVALID_TIME;
}

TimeValue from_format(Value const& input, Value const& format, bool strict) {
    Value const* v = js::read_value(input);
    // An input without a readable value also leaves here, so `v` can be dereferenced below.
    if (!v || v->kind() != Kind::String) return to_millis(input);
    Value const* f = js::read_value(format);
    if (f && f->kind() == Kind::Array) {
        std::vector<std::string> formats;
        for (auto const& item : f->items()) formats.push_back(js::to_plain_string(item));
        return from_formats(v->text(), formats, strict);
    }
    return from_format_text(v->text(), js::to_plain_string(format), strict);
}

TimeValue from_format(Value const& input, std::string_view format, bool strict) {
    Value const* v = js::read_value(input);
    if (!v || v->kind() != Kind::String) return to_millis(input);
    return from_format_text(v->text(), format, strict);
}

}  // namespace domain::script::moment
