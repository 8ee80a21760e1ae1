#include "domain/script/moment/format_parse.h"

#include <optional>

#include "domain/script/js/value_access.h"
#include "domain/script/moment/format.h"
#include "domain/script/moment/parse.h"
#include "platform/ascii.h"
#include "platform/text/white_space.h"

namespace domain::script::moment {

namespace {

namespace civil = platform::time;

struct State {
    std::int64_t year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0, millisecond = 0;
    std::optional<bool> pm;
    std::optional<std::int64_t> epoch;
};

bool ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// False when the walk has to stop.
bool read_month_name(std::string_view& cursor, State& s) {
    std::size_t i = 0;
    while (i < cursor.size() && !ascii_letter(cursor[i])) ++i;
    if (i >= cursor.size() || cursor.size() - i < 3) return false;
    std::string_view rest = cursor.substr(i);
    for (std::size_t m = 0; m < MONTH_NAMES.size(); ++m) {
        std::string_view name = MONTH_NAMES[m];
        if (!platform::ascii::equals_ignoring_case(rest.substr(0, 3), name.substr(0, 3))) continue;
        s.month = static_cast<std::int64_t>(m) + 1;
        bool whole = rest.size() >= name.size() &&
                     platform::ascii::equals_ignoring_case(rest.substr(0, name.size()), name);
        cursor = rest.substr(whole ? name.size() : 3);
        return true;
    }
    return false;
}

// The width a strict parse asks of a numeric token: exactly that many
// digits, or (for the one-letter forms) one or two.
std::pair<std::size_t, std::size_t> strict_width(std::string_view token) {
    if (token == "YYYY") return {4, 4};
    if (token == "SSS") return {3, 3};
    if (token.size() == 2 && token[0] == token[1]) return {2, 2};
    return {1, 2};
}

// False when the walk has to stop.
bool read_token(std::string_view token, std::string_view& cursor, State& s, bool strict) {
    auto number = [&](std::size_t width, std::int64_t& field) {
        if (strict) {
            auto [low, high] = strict_width(token);
            std::size_t n = 0;
            while (n < cursor.size() && n < high && cursor[n] >= '0' && cursor[n] <= '9') ++n;
            if (n < low) return false;
            if (token == "YYYY")
                width = 4;
            else
                width = n;
        }
        auto n = take_number(cursor, width);
        if (!n) return false;
        field = *n;
        return true;
    };
    if (token == "Do") {
        if (!number(2, s.day)) return false;
        for (std::string_view suffix : {"st", "nd", "rd", "th"})
            if (cursor.size() >= 2 && platform::ascii::equals_ignoring_case(cursor.substr(0, 2), suffix)) {
                cursor.remove_prefix(2);
                break;
            }
        return true;
    }
    if (token == "dddd" || token == "ddd" || token == "dd") {
        while (!cursor.empty() && ascii_letter(cursor.front())) cursor.remove_prefix(1);
        return true;
    }
    if (token == "YYYY" || token == "Y") return number(6, s.year);
    if (token == "YY") {
        std::int64_t n = 0;
        if (!number(2, n)) return false;
        s.year = n < 69 ? n + 2000 : n + 1900;
        return true;
    }
    if (token == "MMMM" || token == "MMM") return read_month_name(cursor, s);
    if (token == "MM" || token == "M") return number(2, s.month);
    if (token == "DD" || token == "D") return number(2, s.day);
    if (token == "HH" || token == "H" || token == "hh" || token == "h" || token == "kk" || token == "k")
        return number(2, s.hour);
    if (token == "mm" || token == "m") return number(2, s.minute);
    if (token == "ss" || token == "s") return number(2, s.second);
    if (token == "SSS" || token == "SS" || token == "S") return number(3, s.millisecond);
    if (token == "X" || token == "x") {
        std::int64_t n = 0;
        if (!number(token == "X" ? 15 : 18, n)) return false;
        // 15 digits times 1000 stays far inside 64 bits.
        s.epoch = token == "X" ? n * 1000 : n;
        return true;
    }
    if (token == "A" || token == "a") {
        if (cursor.size() >= 2) {
            std::string_view two = cursor.substr(0, 2);
            if (platform::ascii::equals_ignoring_case(two, "am") ||
                platform::ascii::equals_ignoring_case(two, "pm")) {
                s.pm = platform::ascii::equals_ignoring_case(two, "pm");
                cursor.remove_prefix(2);
            }
        }
        return true;
    }
    return true;
}

}  // namespace

TimeValue from_format_text(std::string_view text, std::string_view format, bool strict) {
    std::string_view cursor = strict ? text : platform::text::trim(text);
    State s;
    for (auto const& piece : tokenize_format(format)) {
        if (!piece.token) {
            for (char c : piece.text) {
                if (!cursor.empty() && cursor.front() == c)
                    cursor.remove_prefix(1);
                else if (strict)
                    return INVALID_TIME;
            }
            continue;
        }
        if (!read_token(piece.text, cursor, s, strict)) {
            if (strict) return INVALID_TIME;
            break;
        }
    }
    // A strict parse reads the whole text.
    if (strict && !cursor.empty()) return INVALID_TIME;
    if (s.epoch) return *s.epoch;
    if (s.pm) {
        if (*s.pm && s.hour >= 0 && s.hour <= 11) s.hour += 12;
        if (!*s.pm && s.hour == 12) s.hour = 0;
    }
    // 24:00 is the end of the day, the next day's start.
    bool end_of_day = s.hour == 24 && s.minute == 0 && s.second == 0 && s.millisecond == 0;
    if (end_of_day) s.hour = 0;
    if (s.year < civil::kMinYear || s.year > civil::kMaxYear ||
        !civil::is_valid_date(s.year, s.month, s.day) || s.hour < 0 || s.hour > 23 || s.minute < 0 ||
        s.minute > 59 || s.second < 0 || s.second > 59 || s.millisecond < 0 || s.millisecond > 999)
        return INVALID_TIME;
    std::int64_t days =
        civil::days_from_civil(s.year, static_cast<unsigned>(s.month), static_cast<unsigned>(s.day));
    if (end_of_day) ++days;
    return days * civil::kDayMs + (s.hour * 3600 + s.minute * 60 + s.second) * 1000 + s.millisecond;
}

TimeValue from_format(platform::rhai::Value const& input, std::string_view format, bool strict) {
    platform::rhai::Value const* v = js::read_value(input);
    if (!v || v->kind() != platform::rhai::Kind::String) return to_millis(input);
    return from_format_text(v->text(), format, strict);
}

}  // namespace domain::script::moment
