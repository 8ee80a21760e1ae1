/*
 * Reads a date text by trying a fixed set of layouts and gives back milliseconds since the Unix
 * epoch, or none if no layout fits. read_cookie_date prepares the text in two forms and hands each
 * to read_layout, which follows the layout step by step while a Reader keeps the place in the
 * text. to_millis then checks that the day exists and counts the fields as UTC.
 */
#include "domain/cookies/cookie_date.h"

#include <array>
#include <chrono>

#include "platform/ascii.h"
#include "platform/text/white_space.h"

namespace domain::cookies {

namespace {

using platform::ascii::equals_ignoring_case;

constexpr std::array<std::string_view, 7> weekday_names = {"sunday",   "monday", "tuesday", "wednesday",
                                                           "thursday", "friday", "saturday"};
// Order matters: the index plus one becomes the month number.
constexpr std::array<std::string_view, 12> month_names = {"january",   "february", "march",    "april",
                                                          "may",       "june",     "july",     "august",
                                                          "september", "october",  "november", "december"};

// Tried in this order, each on the value and then without its zone name.
constexpr std::array<std::string_view, 5> layouts = {
    "%a, %d %b %Y %H:%M:%S", "%A, %d-%b-%y %H:%M:%S",   "%a, %d-%b-%Y %H:%M:%S",
    "%a %b %e %H:%M:%S %Y",  "%a, %d %b %Y %H:%M:%S%z",
};

struct Fields {
    int year = 1970;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

bool is_space(char c) { return c == ' ' || c == '\t'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// A cursor over the text. pos_ never passes the end, so the subtraction in fits cannot wrap. A
// failed read may already have moved the cursor, so each layout attempt starts with a new Reader.
class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    bool at_end() const { return pos_ == text_.size(); }

    void skip_spaces() {
        while (pos_ < text_.size() && is_space(text_[pos_])) ++pos_;
    }

    bool literal(char c) {
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }

    // Up to `max` digits, at least one, after any spaces.
    std::optional<int> number(int max) {
        skip_spaces();
        int value = 0;
        int count = 0;
        // Digits past max stay unread for the next step; with max at most 4 here, value cannot
        // overflow.
        while (count < max && pos_ < text_.size() && is_digit(text_[pos_])) {
            value = value * 10 + (text_[pos_] - '0');
            ++pos_;
            ++count;
        }
        if (count == 0) return std::nullopt;
        return value;
    }

    // A three-letter abbreviation or the whole English name, any case; the
    // index in `names`.
    template <std::size_t N>
    std::optional<int> name(std::array<std::string_view, N> const& names) {
        // Whole names go first: matching only Sun in Sunday would leave day behind, and the next
        // literal would fail.
        for (std::size_t i = 0; i < N; ++i) {
            auto full = names[i];
            if (fits(full)) {
                pos_ += full.size();
                return static_cast<int>(i);
            }
        }
        for (std::size_t i = 0; i < N; ++i) {
            auto shortened = names[i].substr(0, 3);
            if (fits(shortened)) {
                pos_ += 3;
                return static_cast<int>(i);
            }
        }
        return std::nullopt;
    }

    // "+hhmm" or "+hh:mm" after any spaces; read and dropped.
    bool offset() {
        skip_spaces();
        if (!literal('+') && !literal('-')) return false;
        auto start = pos_;
        // The distance moved is checked as well, so +1:00 fails although number accepts a single
        // digit.
        if (!number(2) || pos_ - start != 2) return false;
        literal(':');
        start = pos_;
        return number(2) && pos_ - start == 2;
    }

private:
    bool fits(std::string_view word) const {
        return text_.size() - pos_ >= word.size() &&
               equals_ignoring_case(text_.substr(pos_, word.size()), word);
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

// A space in the layout matches any run of spaces and tabs, even none; other plain characters must
// match exactly.
std::optional<Fields> read_layout(std::string_view text, std::string_view layout) {
    Reader in(text);
    Fields f;
    for (std::size_t i = 0; i < layout.size(); ++i) {
        char c = layout[i];
        if (c == ' ') {
            in.skip_spaces();
            continue;
        }
        if (c != '%') {
            if (!in.literal(c)) return std::nullopt;
            continue;
        }
        char directive = layout[++i];
        std::optional<int> v;
        switch (directive) {
            case 'a':
            case 'A':
                // The weekday only has to be a valid name; it is not compared with the date.
                if (!in.name(weekday_names)) return std::nullopt;
                continue;
            case 'b':
                v = in.name(month_names);
                if (!v) return std::nullopt;
                f.month = *v + 1;
                continue;
            case 'd':
            case 'e':
                v = in.number(2);
                if (!v) return std::nullopt;
                // Values such as 0, or 31 in February, pass here and are turned down by ymd.ok()
                // in to_millis.
                f.day = *v;
                continue;
            case 'Y':
                v = in.number(4);
                if (!v) return std::nullopt;
                f.year = *v;
                continue;
            case 'y':
                v = in.number(2);
                if (!v) return std::nullopt;
                // 69 becomes 2069 and 70 becomes 1970.
                f.year = *v < 70 ? 2000 + *v : 1900 + *v;
                continue;
            case 'H':
                v = in.number(2);
                if (!v || *v > 23) return std::nullopt;
                f.hour = *v;
                continue;
            case 'M':
                v = in.number(2);
                if (!v || *v > 59) return std::nullopt;
                f.minute = *v;
                continue;
            case 'S':
                v = in.number(2);
                // 60 lets a leap second through; to_millis carries it over, so 23:59:60 becomes
                // midnight of the next day.
                if (!v || *v > 60) return std::nullopt;
                f.second = *v;
                continue;
            case 'z':
                if (!in.offset()) return std::nullopt;
                continue;
            default: return std::nullopt;
        }
    }
    // Leftover text is a failure, which is why a trailing GMT needs the shortened form made in
    // read_cookie_date.
    if (!in.at_end()) return std::nullopt;
    return f;
}

std::optional<std::uint64_t> to_millis(Fields const& f) {
    using namespace std::chrono;
    year_month_day ymd{year(f.year), month(static_cast<unsigned>(f.month)),
                       day(static_cast<unsigned>(f.day))};
    if (!ymd.ok()) return std::nullopt;
    auto secs = sys_days(ymd).time_since_epoch() + hours(f.hour) + minutes(f.minute) + seconds(f.second);
    auto ms = duration_cast<milliseconds>(secs).count();
    // Dates before 1970 become 0, as a negative count would wrap to a huge unsigned value.
    return ms < 0 ? 0 : static_cast<std::uint64_t>(ms);
}

}  // namespace

std::optional<std::uint64_t> read_cookie_date(std::string_view value) {
    auto text = platform::text::trim(value);
    // Loses its trailing letters and spaces below, so "08:49:37 GMT" ends in 37. Text without a
    // zone name stays the same and is simply tried twice.
    auto bare = text;
    while (!bare.empty() && (is_letter(bare.back()) || bare.back() == ' ')) bare.remove_suffix(1);
    // The two-digit year layout must come before its four-digit twin, which would read 94 as the
    // year 94. Given 06-Nov-2015 08:49:37, the short one takes 20 as the year and 15 as the hour,
    // then meets a space instead of the colon and fails, so the long one gets its turn.
    for (auto layout : layouts) {
        for (auto candidate : {text, bare}) {
            if (auto f = read_layout(candidate, layout)) {
                if (auto ms = to_millis(*f)) return ms;
            }
        }
    }
    return std::nullopt;
}

}  // namespace domain::cookies
