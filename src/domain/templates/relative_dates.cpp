/*
 * Goes through a text one character at a time, asks date_at whether a date starts there, and swaps
 * dates near today for placeholders while copying the rest unchanged.
 */
#include "domain/templates/relative_dates.h"

namespace domain::templates {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Expects digits only, which date_at has checked; with at most four of them the int cannot
// overflow.
int number(std::string_view s) {
    int n = 0;
    for (char c : s) n = n * 10 + (c - '0');
    return n;
}

// A broken or cut-off sequence counts as one byte, so the caller still moves on and loses no byte.
// The lead byte 0xE2 gives 3 when two continuation bytes follow.
std::size_t utf8_length(std::string_view text, std::size_t pos) {
    auto const b = static_cast<unsigned char>(text[pos]);
    std::size_t len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 1;
    if (pos + len > text.size()) return 1;
    for (std::size_t i = 1; i < len; ++i)
        if ((static_cast<unsigned char>(text[pos + i]) & 0xC0) != 0x80) return 1;
    return len;
}

}  // namespace

std::optional<std::pair<CalendarDate, std::size_t>> date_at(std::string_view text, std::size_t pos) {
    // The first test keeps the unsigned subtraction from wrapping around.
    if (pos > text.size() || text.size() - pos < 10) return std::nullopt;
    if (pos > 0 && is_digit(text[pos - 1])) return std::nullopt;
    std::string_view const d = text.substr(pos, 10);
    for (std::size_t i = 0; i < 10; ++i) {
        bool const dash = i == 4 || i == 7;
        if (dash ? d[i] != '-' : !is_digit(d[i])) return std::nullopt;
    }
    if (pos + 10 < text.size()) {
        char const next = text[pos + 10];
        // A following "T" marks a timestamp, of which a placeholder would replace only the date
        // half.
        if (is_digit(next) || next == 't' || next == 'T') return std::nullopt;
    }
    CalendarDate date{number(d.substr(0, 4)), number(d.substr(5, 2)), number(d.substr(8, 2))};
    // The digits and dashes alone would let 2024-02-31 through.
    if (!is_valid_date(date.year, date.month, date.day)) return std::nullopt;
    return std::pair(date, std::size_t{10});
}

// These words must be ones classify_placeholder reads, or the result could not be filled in again.
std::string relative_date_placeholder(std::int64_t n) {
    if (n == 0) return "{{today}}";
    if (n == 1) return "{{tomorrow}}";
    if (n == -1) return "{{yesterday}}";
    if (n > 0) return "{{" + std::to_string(n) + "daysafter}}";
    return "{{" + std::to_string(-n) + "daysago}}";
}

std::string relativize_dates(std::string_view text, DateTime const& now) {
    CivilTime const today = local_civil(now);
    std::int64_t const today_days = days_from_civil(today.year, today.month, today.day);
    std::string out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (auto found = date_at(text, pos)) {
            auto const& [date, length] = *found;
            // A difference of day numbers, so month ends need no care: with today 2024-03-01, the
            // text 2024-02-28 gives -2 and becomes "{{2daysago}}".
            std::int64_t const diff = days_from_civil(date.year, date.month, date.day) - today_days;
            if (diff >= -366 && diff <= 366) {
                out += relative_date_placeholder(diff);
                pos += length;
                continue;
            }
        }
        // A date too far away is copied from its first digit on; at the next place date_at sees a
        // digit before it and refuses the rest.
        std::size_t const len = utf8_length(text, pos);
        out.append(text.substr(pos, len));
        pos += len;
    }
    return out;
}

}  // namespace domain::templates
