/*
 * Answers whether a value meets a named `format`, and whether a name is one of those known here.
 * check_format is the way in: it sends a number to the two integer checks and a string to the
 * check of its name, and any other pairing of value and name passes. is_known_format keeps its own
 * list of the same names, so a format is added in both places. The checks share no state except
 * their patterns, each compiled on first use and kept for the life of the program.
 */
#include <cmath>

#include <algorithm>
#include "domain/script/helpers/patterns.h"

#include "domain/script/schema/validation.h"
#include "platform/regex/regex.h"
#include "platform/text/white_space.h"
#include "platform/url/host.h"

namespace domain::script::schema {

namespace re = platform::regex;

namespace {

// The built-in patterns are constant, so each is compiled once; all but
// the byte and pointer patterns match letters in either case.
#define FORMAT_PATTERN(name, text)                                              \
    re::Regex const& name() {                                                   \
        static re::Regex const pattern = helpers::compile_format_pattern(text); \
        return pattern;                                                         \
    }
// Anchored only at the end, so it finds the zone at the tail of a whole time text: "Z", "+02",
// "+0200" or "+02:00".
FORMAT_PATTERN(zone_pattern, "(z|[+-]\\d\\d(:?\\d\\d)?)$")
FORMAT_PATTERN(uuid_pattern, "^(?:urn:uuid:)?[0-9a-f]{8}-(?:[0-9a-f]{4}-){3}[0-9a-f]{12}$")
FORMAT_PATTERN(email_pattern,
               "^[a-z0-9!#$%&'*+/=?^_`{|}~-]+(?:\\.[a-z0-9!#$%&'*+/=?^_`{|}~-]+)*@"
               "(?:[a-z0-9](?:[a-z0-9-]*[a-z0-9])?\\.)+[a-z0-9](?:[a-z0-9-]*[a-z0-9])?$")
FORMAT_PATTERN(uri_template_pattern,
               "^(?:(?:[^\\x00-\\x20\"'<>%\\\\^`{|}]|%[0-9a-f]{2})|\\{[+#./;?&=,!@|]?"
               "(?:[a-z0-9_]|%[0-9a-f]{2})+(?::[1-9][0-9]{0,3}|\\*)?"
               "(?:,(?:[a-z0-9_]|%[0-9a-f]{2})+(?::[1-9][0-9]{0,3}|\\*)?)*\\})*$")
FORMAT_PATTERN(scheme_pattern, "^[a-z][a-z0-9+.\\-]*$")
FORMAT_PATTERN(weeks_pattern, "^\\d+W$")
FORMAT_PATTERN(date_part_pattern, "^(\\d+Y)?(\\d+M)?(\\d+D)?$")
FORMAT_PATTERN(time_part_pattern, "^(\\d+H)?(\\d+M)?(\\d+S)?$")
#undef FORMAT_PATTERN

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// 2024 and 2000 are leap years; 1900, divisible by 100 but not by 400, is not.
bool leap_year(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// YYYY-MM-DD naming a day of the calendar.
bool is_date(std::string_view t) {
    // The length is tested first because every index used below relies on exactly ten characters.
    if (t.size() != 10 || t[4] != '-' || t[7] != '-') return false;
    for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (!is_digit(t[i])) return false;
    int year = (t[0] - '0') * 1000 + (t[1] - '0') * 100 + (t[2] - '0') * 10 + (t[3] - '0');
    int month = (t[5] - '0') * 10 + (t[6] - '0');
    int day = (t[8] - '0') * 10 + (t[9] - '0');
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month has to be in range before it indexes `days`.
    if (month < 1 || month > 12 || day < 1) return false;
    // "2024-02-29" gets a last day of 29 and passes; "2023-02-29" gets 28 and fails.
    int last = days[month - 1] + (month == 2 && leap_year(year) ? 1 : 0);
    return day <= last;
}

bool is_date_time(std::string_view t) {
    // Splits at the first space or T. The zone is required on top of the time check, so
    // "2024-01-01T10:00:00" fails and the same text with "Z" can pass.
    auto cut = t.find_first_of(" Tt");
    if (cut == std::string_view::npos) return false;
    auto time = t.substr(cut + 1);
    return is_date(t.substr(0, cut)) && helpers::check_time_format(time) && zone_pattern().is_match(time);
}

bool is_ipv4(std::string_view t) {
    if (t.size() > 15) return false;
    int parts = 0;
    std::size_t pos = 0;
    while (true) {
        auto dot = t.find('.', pos);
        auto part = t.substr(pos, dot == std::string_view::npos ? std::string_view::npos : dot - pos);
        // "0" is a valid part but "01" is not. The limit of three digits also keeps `n` at 999 or
        // below, so the sum cannot overflow. A trailing dot leaves an empty part and fails here.
        if (part.empty() || part.size() > 3 || (part.size() > 1 && part[0] == '0')) return false;
        int n = 0;
        for (char c : part) {
            if (!is_digit(c)) return false;
            n = n * 10 + (c - '0');
        }
        if (n > 255) return false;
        ++parts;
        if (dot == std::string_view::npos) break;
        pos = dot + 1;
    }
    return parts == 4;
}

bool is_ipv6(std::string_view t) {
    // The URL Standard's parser reads RFC 4291's text forms; brackets and
    // zones are not part of them and fail there as invalid characters.
    if (t.empty()) return false;
    for (char c : t)
        if (!(is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == ':' || c == '.'))
            return false;
    // A dotted tail needs a colon before it; the parser checks its numbers.
    return platform::url::parse_ipv6(t).has_value();
}

bool is_duration(std::string_view t) {
    // A lone "P" names no amount and is too short to pass.
    if (t.size() < 2 || t[0] != 'P') return false;
    auto r = t.substr(1);
    // Weeks stand alone: "P2W" passes, while "P2W1D" fits neither this pattern nor the date one.
    if (weeks_pattern().is_match(r)) return true;
    auto time = r.find('T');
    if (time == std::string_view::npos) return date_part_pattern().is_match(r);
    auto before = r.substr(0, time);
    auto after = r.substr(time + 1);
    // The time pattern would match an empty text, since all its parts are optional, so "P1DT" has
    // to be refused by the explicit test.
    if (after.empty() || !time_part_pattern().is_match(after)) return false;
    return time == 0 || date_part_pattern().is_match(before);
}

bool is_control(char32_t c) { return c <= 0x1F || (c >= 0x7F && c <= 0x9F); }

// The code points of a UTF-8 text; bytes that start no sequence count as
// themselves.
std::vector<char32_t> code_points(std::string_view text) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < text.size();) {
        unsigned char c = text[i];
        // The lead byte gives the length of the sequence. For the bytes C3 A9, C3 >> 5 is 6, so n
        // is 2; the low bits 3 are shifted by six and joined with 29, giving E9.
        std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        // A sequence cut off by the end of the text is read as a single byte, which keeps the loop
        // below inside the text.
        if (i + n > text.size()) n = 1;
        char32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
        for (std::size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        out.push_back(cp);
        i += n;
    }
    return out;
}

// Each integer kind needs only one bound, as negative values alone are held signed. A float counts
// when it has no fraction: 3.0 passes, 3.5 does not, and NaN and the infinities fail.
bool is_int32(json::Value const& v) {
    if (v.is_uint()) return v.as_uint() <= 2147483647u;
    if (v.is_int()) return v.as_int() >= -2147483648LL;
    double f = v.as_float();
    return f == std::trunc(f) && f >= -2147483648.0 && f <= 2147483647.0;
}

bool is_whole(json::Value const& v) {
    if (!v.is_float()) return true;
    double f = v.as_float();
    return f == std::trunc(f);
}

}  // namespace

bool is_hostname(std::string_view text) {
    if (text.empty()) return false;
    // One trailing dot, the root of the name, is dropped before the length is measured; "." alone
    // becomes empty and fails.
    if (text.back() == '.') text.remove_suffix(1);
    if (text.empty() || text.size() > 253) return false;
    std::size_t pos = 0;
    while (true) {
        auto dot = text.find('.', pos);
        auto label = text.substr(pos, dot == std::string_view::npos ? std::string_view::npos : dot - pos);
        // The empty test comes first because front and back need a character. It also refuses
        // "a..b".
        if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') return false;
        for (char c : label)
            if (!(is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-')) return false;
        if (dot == std::string_view::npos) return true;
        pos = dot + 1;
    }
}

bool is_uri(std::string_view text, bool scheme_optional) {
    for (char32_t c : code_points(text))
        if (platform::text::is_white_space(c) || is_control(c)) return false;
    std::string_view rest = text;
    auto colon = text.find(':');
    // Text before the colon that is no scheme, as in "1a:b", fails for a URI; for a reference the
    // whole text is then checked as the rest.
    if (colon != std::string_view::npos && scheme_pattern().is_match(text.substr(0, colon))) {
        rest = text.substr(colon + 1);
    } else if (!scheme_optional) {
        return false;
    }
    // Nothing after the scheme is accepted, and so is an empty reference.
    if (rest.empty()) return true;
    std::string checked;
    if (rest.starts_with("//")) {
        auto after = rest.substr(2);
        auto end = after.find_first_of("/?#");
        auto authority = after.substr(0, end);
        auto tail = end == std::string_view::npos ? std::string_view() : after.substr(end);
        auto at = authority.rfind('@');
        auto host = at == std::string_view::npos ? authority : authority.substr(at + 1);
        // A bracketed address would fail the last test on its own brackets, so only the tail is
        // checked. In "//user@[::1]:80/a" the host reads "[::1]:80" and `checked` becomes "/a".
        // User information before the "@" is left out in both cases.
        if (host.starts_with('[') && host.find(']') != std::string_view::npos)
            checked = tail;
        else
            checked = std::string(host) + std::string(tail);
    } else {
        checked = rest;
    }
    return checked.find_first_of("\"<>[]\\^`{}|") == std::string::npos;
}

bool is_known_format(std::string_view f) {
    static constexpr std::string_view kKnown[] = {
        "int32", "int64",    "date",  "time",          "date-time", "ipv4",
        "ipv6",  "uuid",     "email", "uri-template",  "byte",      "json-pointer",
        "regex", "hostname", "uri",   "uri-reference", "duration"};
    return std::find(std::begin(kKnown), std::end(kKnown), f) != std::end(kKnown);
}

bool check_format(json::Value const& instance, std::string_view f) {
    if (instance.is_number()) {
        if (f == "int32") return is_int32(instance);
        if (f == "int64") return is_whole(instance);
        // A format meant for strings does not constrain a number, and in the same way "int32" lets
        // a string through at the end.
        return true;
    }
    if (!instance.is_string()) return true;
    std::string_view t = instance.as_string();
    if (f == "date") return is_date(t);
    if (f == "time") return helpers::check_time_format(t);
    if (f == "date-time") return is_date_time(t);
    if (f == "ipv4") return is_ipv4(t);
    if (f == "ipv6") return is_ipv6(t);
    if (f == "uuid") return uuid_pattern().is_match(t);
    if (f == "email") return email_pattern().is_match(t);
    if (f == "uri-template") return uri_template_pattern().is_match(t);
    if (f == "byte") {
        // Whole groups of four characters, the last one padded if short; an empty string passes.
        static re::Regex const pattern = re::compile_builtin(
            "^(?:[A-Za-z0-9+/]{4})*(?:[A-Za-z0-9+/]{2}==|[A-Za-z0-9+/]{3}=)?$", {}, "byte pattern");
        return pattern.is_match(t);
    }
    if (f == "json-pointer") {
        // "~" may stand only as "~0" or "~1". The empty string passes, as it points to the whole
        // document.
        static re::Regex const pattern =
            re::compile_builtin("^(?:/(?:[^~/]|~0|~1)*)*$", {}, "pointer pattern");
        return pattern.is_match(t);
    }
    if (f == "regex") return re::Regex::compile(t).has_value();
    if (f == "hostname") return is_hostname(t);
    if (f == "uri") return is_uri(t, false);
    if (f == "uri-reference") return is_uri(t, true);
    if (f == "duration") return is_duration(t);
    return true;
}

}  // namespace domain::script::schema
