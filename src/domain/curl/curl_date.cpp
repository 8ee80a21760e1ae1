/*
 * Turns a free-order date text into epoch seconds by walking it once from left to right. Letter
 * runs are looked up as month, weekday or zone, digit runs become time, day, year or a compact
 * date by their length and by what is still unset, and a signed offset counts once a time has been
 * read. Unset parts are marked by -1 or a flag, so the order of the words decides what a number
 * means. Text that fits no rule ends the walk with no result, and the collected parts are checked
 * and combined at the end.
 */
#include "domain/curl/curl_date.h"

#include <array>

#include "platform/ascii.h"
#include "platform/time/civil.h"

namespace domain::curl {

namespace {

using platform::ascii::equals_ignoring_case;

constexpr std::array<std::string_view, 12> kMonths = {"jan", "feb", "mar", "apr", "may", "jun",
                                                      "jul", "aug", "sep", "oct", "nov", "dec"};
constexpr std::array<std::string_view, 7> kWeekdays = {"mon", "tue", "wed", "thu", "fri", "sat", "sun"};

// Offsets are positive east of Greenwich, so UTC is the local time minus this value.
struct Zone {
    std::string_view name;
    int minutes_east;
};
constexpr Zone kZones[] = {
    {"GMT", 0},       {"UTC", 0},       {"UT", 0},        {"Z", 0},         {"WET", 0},
    {"BST", 60},      {"CET", 60},      {"MET", 60},      {"CEST", 120},    {"EET", 120},
    {"EST", -5 * 60}, {"EDT", -4 * 60}, {"CST", -6 * 60}, {"CDT", -5 * 60}, {"MST", -7 * 60},
    {"MDT", -6 * 60}, {"PST", -8 * 60}, {"PDT", -7 * 60}, {"JST", 9 * 60},  {"IST", 330},
};

constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }
constexpr bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// A month or weekday by its first three letters, whole names included.
int index_of(std::string_view word, auto const& names) {
    // Shorter words such as "UT" and "Z" must miss here so that they go on to the zone table.
    if (word.size() < 3) return -1;
    for (std::size_t i = 0; i < names.size(); ++i)
        if (equals_ignoring_case(word.substr(0, 3), names[i])) return static_cast<int>(i);
    return -1;
}

// Expects digits alone and does no overflow check; the callers pass at most four of them.
int number(std::string_view digits) {
    int n = 0;
    for (char c : digits) n = n * 10 + (c - '0');
    return n;
}

}  // namespace

std::optional<std::int64_t> curl_date_seconds(std::string_view text) {
    int day = -1, month = -1, year = -1, hour = 0, minute = 0, second = 0;
    int zone = 0;
    bool have_time = false, have_zone = false;
    std::size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (is_alpha(c)) {
            auto start = i;
            while (i < text.size() && is_alpha(text[i])) ++i;
            auto word = text.substr(start, i - start);
            // A second month word fails this test, is no weekday or zone either, and so rejects
            // the whole text.
            if (auto m = index_of(word, kMonths); m >= 0 && month < 0) {
                month = m + 1;
            } else if (index_of(word, kWeekdays) >= 0) {
            } else {
                bool found = false;
                for (auto const& z : kZones)
                    if (!have_zone && equals_ignoring_case(word, z.name)) {
                        zone = z.minutes_east;
                        have_zone = found = true;
                    }
                if (!found) return std::nullopt;
            }
            continue;
        }
        // Before a time is read, a "-" is a separator, as in "06-Nov-94"; after it, "-0500" is an
        // offset.
        if ((c == '+' || c == '-') && have_time && !have_zone) {
            auto digits = text.substr(i + 1, 4);
            bool four = digits.size() == 4 && is_digit(digits[0]) && is_digit(digits[1]) &&
                        is_digit(digits[2]) && is_digit(digits[3]) &&
                        (i + 5 == text.size() || !is_digit(text[i + 5]));
            if (four) {
                // "+0530" gives 5 * 60 + 30 = 330 and "-0500" gives -300.
                zone = (c == '-' ? -1 : 1) * (number(digits.substr(0, 2)) * 60 + number(digits.substr(2)));
                have_zone = true;
                i += 5;
                continue;
            }
        }
        if (is_digit(c)) {
            auto start = i;
            while (i < text.size() && is_digit(text[i])) ++i;
            auto digits = text.substr(start, i - start);
            if (i < text.size() && text[i] == ':' && !have_time) {
                // HH:MM[:SS]
                auto rest = text.substr(i + 1);
                if (rest.size() < 2 || !is_digit(rest[0]) || !is_digit(rest[1]) || digits.size() > 2)
                    return std::nullopt;
                hour = number(digits);
                minute = number(rest.substr(0, 2));
                // Steps over the colon and the two minute digits.
                i += 3;
                if (i + 2 < text.size() && text[i] == ':' && is_digit(text[i + 1]) && is_digit(text[i + 2])) {
                    second = number(text.substr(i + 1, 2));
                    i += 3;
                }
                // Second 60, a leap second, is let through and counts as the first second of the
                // next minute.
                if (hour > 23 || minute > 59 || second > 60) return std::nullopt;
                have_time = true;
                continue;
            }
            // "20240131" splits into 2024, 01 and 31, but only while no part of the date is set.
            if (digits.size() == 8 && day < 0 && month < 0 && year < 0) {
                year = number(digits.substr(0, 4));
                month = number(digits.substr(4, 2));
                day = number(digits.substr(6, 2));
            } else if (digits.size() <= 2 && day < 0) {
                // The first short number is the day, so in "06-Nov-94" 06 lands here and 94 is
                // left for the year.
                day = number(digits);
            } else if ((digits.size() == 4 || digits.size() == 2) && year < 0) {
                year = number(digits);
                // 70 to 99 mean 1970 to 1999, and 00 to 69 mean 2000 to 2069.
                if (digits.size() == 2) year += year >= 70 ? 1900 : 2000;
            } else {
                return std::nullopt;
            }
            continue;
        }
        // Blanks, commas and the dashes of "06-Nov-94" only separate words.
        if (c == ' ' || c == '\t' || c == ',' || c == '-') {
            ++i;
            continue;
        }
        return std::nullopt;
    }
    // Catches parts never given, an empty text included, and a "00" month or day, before the casts
    // to unsigned below.
    if (day < 1 || month < 1 || year < 0) return std::nullopt;
    if (!platform::time::is_valid_date(year, month, day)) return std::nullopt;
    auto days =
        platform::time::days_from_civil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    // For 01:00 at +0100, 3600 - 60 * 60 leaves midnight UTC.
    return days * 86400 + hour * 3600 + minute * 60 + second - zone * 60;
}

}  // namespace domain::curl
