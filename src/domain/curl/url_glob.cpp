/*
 * Walks a URL once from left to right and builds two results side by side: the text of the first
 * URL its patterns stand for, and the product of how many choices each pattern offers.
 * expand_url_glob copies plain characters itself and hands the text after "{" to set and the
 * inside of "[...]" to range. Both answer with a Pattern, whose text is appended and whose count
 * is multiplied in. A single refused pattern refuses the whole URL, so no partial result comes
 * back.
 */
#include "domain/curl/url_glob.h"

#include <charconv>
#include <limits>

namespace domain::curl {

namespace {

// Stands for "this many or more": counts stop here instead of wrapping round to a small number.
constexpr std::uint64_t kMost = std::numeric_limits<std::uint64_t>::max();

// The division tests for overflow before multiplying, and the check on `a` keeps it from dividing
// by zero.
std::uint64_t times(std::uint64_t a, std::uint64_t b) {
    if (a != 0 && b > kMost / a) return kMost;
    return a * b;
}

constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }
constexpr bool is_hex_digit(char c) {
    return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
constexpr bool is_lower(char c) { return c >= 'a' && c <= 'z'; }
constexpr bool is_upper(char c) { return c >= 'A' && c <= 'Z'; }

// "[::1]" and "[fe80::1%25eth0]" hold an IPv6 host, not a range.
bool is_ipv6(std::string_view inside) {
    if (inside.find(':') == std::string_view::npos) return false;
    // Without a "%" this is npos and the whole text is checked. With one, the zone name after it
    // may hold letters such as the "t" and "h" of "eth0". A stepped range like "1-10:2" also has a
    // colon, but its "-" fails the check below.
    auto const zone = inside.find('%');
    for (char c : inside.substr(0, zone))
        if (!is_hex_digit(c) && c != ':' && c != '.') return false;
    return true;
}

std::optional<std::uint64_t> number(std::string_view text) {
    std::uint64_t value = 0;
    if (text.empty()) return std::nullopt;
    // from_chars stops at the first character it can't use, so comparing `end` refuses "5x"; a
    // value too large for 64 bits comes back as an error.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

struct Pattern {
    std::string first;
    std::uint64_t count = 0;
};

// The inside of "[...]": "a-z", "A-Z" or "1-10", each with an optional
// ":step" above 0.
std::optional<Pattern> range(std::string_view inside) {
    std::uint64_t step = 1;
    if (auto colon = inside.find(':'); colon != std::string_view::npos) {
        auto given = number(inside.substr(colon + 1));
        if (!given || *given == 0) return std::nullopt;
        step = *given;
        inside = inside.substr(0, colon);
    }
    // Both ends must be single letters of the same case. "a-z:2" has a distance of 25, and 25 / 2
    // + 1 gives 13 letters.
    if (inside.size() == 3 && inside[1] == '-' &&
        ((is_lower(inside[0]) && is_lower(inside[2])) || (is_upper(inside[0]) && is_upper(inside[2])))) {
        if (inside[0] > inside[2]) return std::nullopt;
        return Pattern{std::string(1, inside[0]),
                       static_cast<std::uint64_t>(inside[2] - inside[0]) / step + 1};
    }
    auto dash = inside.find('-');
    if (dash == std::string_view::npos) return std::nullopt;
    auto low = inside.substr(0, dash);
    // number refuses empty text, so the looks at low.front() and inside[dash + 1] below happen
    // only when those characters exist.
    auto from = number(low);
    auto to = number(inside.substr(dash + 1));
    // Signs and blanks are no part of a range for curl.
    if (!from || !to || !is_digit(low.front()) || !is_digit(inside[dash + 1]) || *from > *to)
        return std::nullopt;
    // The first keeps its zeros: "[01-10]" starts at "01".
    auto const span = (*to - *from) / step;
    // "1-10:3" has a span of 9 / 3 = 3 and so 4 values: 1, 4, 7 and 10. Adding 1 to a span of
    // kMost would wrap to 0.
    return Pattern{std::string(low), span == kMost ? kMost : span + 1};
}

// The text after "{" up to its "}": elements between commas, a backslash
// taking the next character as it is. `end` is set past the "}".
std::optional<Pattern> set(std::string_view text, std::size_t& end) {
    // The count starts at 1 because commas separate elements: "{a,b,c}" has two commas and three
    // elements.
    Pattern out{{}, 1};
    bool in_first = true;
    bool empty = true;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '}') {
            // An empty element is fine once there is a comma: "{,a}" counts 2 and its first text
            // is empty.
            if (empty && out.count == 1) return std::nullopt;  // "{}"
            end = i + 1;
            return out;
        }
        if (c == '{' || c == '[') return std::nullopt;  // curl nests no patterns
        if (c == ',') {
            if (out.count != kMost) ++out.count;
            in_first = false;
            continue;
        }
        // This comes after the tests for "}", "{", "[" and ",", so an escaped one is plain text:
        // "{a\,b}" is the single element "a,b".
        if (c == '\\' && i + 1 < text.size()) c = text[++i];
        empty = false;
        if (in_first) out.first += c;
    }
    return std::nullopt;
}

}  // namespace

std::optional<UrlGlob> expand_url_glob(std::string_view url) {
    UrlGlob out;
    for (std::size_t i = 0; i < url.size();) {
        char const c = url[i];
        if (c == '\\' && i + 1 < url.size() &&
            (url[i + 1] == '{' || url[i + 1] == '}' || url[i + 1] == '[' || url[i + 1] == ']')) {
            out.first += url[i + 1];
            i += 2;
            continue;
        }
        // The branches below step past their own closing bracket, so one met here was never
        // opened.
        if (c == '}' || c == ']') return std::nullopt;
        if (c == '{') {
            std::size_t used = 0;
            auto pattern = set(url.substr(i + 1), used);
            if (!pattern) return std::nullopt;
            out.first += pattern->first;
            // "{a,b}[1-3]" multiplies 2 by 3 and counts 6 URLs.
            out.count = times(out.count, pattern->count);
            i += 1 + used;
            continue;
        }
        if (c == '[') {
            auto close = url.find(']', i + 1);
            if (close == std::string_view::npos) return std::nullopt;
            auto inside = url.substr(i + 1, close - i - 1);
            // "[]" is no range, and an IPv6 host none either.
            if (inside.empty() || is_ipv6(inside)) {
                // The brackets belong to the host and stay in the text; the count does not change.
                out.first += url.substr(i, close + 1 - i);
            } else {
                auto pattern = range(inside);
                if (!pattern) return std::nullopt;
                out.first += pattern->first;
                out.count = times(out.count, pattern->count);
            }
            i = close + 1;
            continue;
        }
        out.first += c;
        ++i;
    }
    return out;
}

}  // namespace domain::curl
