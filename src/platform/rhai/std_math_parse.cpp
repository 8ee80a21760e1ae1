/*
 * Turns script text into integers and doubles, and integers back into digits. Both parsers trim
 * white space, take one optional sign and then read what is left; a failure comes back as a
 * message inside the expected result. Float text must pass a hand-written decimal grammar before
 * std::from_chars sees it, and the same pass works out the magnitude, which picks infinity or zero
 * when the value does not fit a double.
 */
#include "platform/rhai/std_math_parse.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "platform/text/white_space.h"

namespace platform::rhai::math_text {

namespace {

constexpr char kInvalidDigit[] = "invalid digit found in string";
constexpr char kInvalidFloat[] = "invalid float literal";

// Anything but an ASCII letter or digit gives 99, which is above every radix up to 36, so
// parse_int rejects it with the same test that catches digits too big for the radix.
int digit_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    return 99;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Only `a` is folded, and only for ASCII letters, so `b` has to be given in lower case.
bool equals_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (x != b[i]) return false;
    }
    return true;
}

// Whether `t` is digits with an optional point and exponent, at least one
// digit before the exponent; `lead` gets the decimal exponent of its first
// significant digit, for numbers too large or small to hold.
bool is_decimal(std::string_view t, long& lead) {
    size_t i = 0, digits = 0;
    long first = 0, int_digits = 0;
    bool seen_nonzero = false, after_point = false;
    long frac_pos = 0;
    for (; i < t.size(); ++i) {
        char c = t[i];
        if (is_digit(c)) {
            ++digits;
            if (after_point) {
                ++frac_pos;
                if (!seen_nonzero && c != '0') {
                    seen_nonzero = true;
                    first = -frac_pos;
                }
            } else {
                ++int_digits;
                if (!seen_nonzero && c != '0') {
                    seen_nonzero = true;
                    first = int_digits;
                }
            }
        } else if (c == '.' && !after_point) {
            after_point = true;
        } else {
            break;
        }
    }
    // Refuses the empty string, a lone "." and text such as "e5", where no digit comes before the
    // exponent.
    if (digits == 0) return false;
    // The first significant digit sits int_digits - first places before the point.
    if (seen_nonzero && first > 0) first = int_digits - first;
    long exp = 0;
    if (i < t.size()) {
        if (t[i] != 'e' && t[i] != 'E') return false;
        ++i;
        bool neg = false;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) neg = t[i++] == '-';
        if (i == t.size()) return false;
        for (; i < t.size(); ++i) {
            if (!is_digit(t[i])) return false;
            // Stops growing once it reaches 100000, so a very long exponent cannot overflow; the
            // value stays below 1000000 while the remaining characters are still checked to be
            // digits.
            if (exp < 100000) exp = exp * 10 + (t[i] - '0');
        }
        if (neg) exp = -exp;
    }
    // "250e3" has its first digit two places before the units digit, so lead is 2 + 3 = 5; "0.004"
    // gives -3. All-zero text gets the minimum, which parse_float treats as small, whatever the
    // exponent.
    lead = seen_nonzero ? first + exp : std::numeric_limits<long>::min();
    return true;
}

}  // namespace

expected<int64_t, std::string> parse_int(std::string_view text, unsigned radix) {
    std::string_view t = platform::text::trim(text);
    if (t.empty()) return platform::unexpected(std::string("cannot parse integer from empty string"));
    bool negative = false;
    if (t[0] == '+' || t[0] == '-') {
        // A sign alone counts as a bad digit, not as empty text. One sign is removed at most, so
        // "+-5" fails on the '-'.
        if (t.size() == 1) return platform::unexpected(std::string(kInvalidDigit));
        negative = t[0] == '-';
        t.remove_prefix(1);
    }
    int64_t r = 0;
    auto base = static_cast<int64_t>(radix);
    for (char c : t) {
        int d = digit_value(c);
        if (d >= static_cast<int>(radix)) return platform::unexpected(std::string(kInvalidDigit));
        // Negative numbers are built by subtracting, so the lowest int64_t, whose positive
        // counterpart does not exist, still parses. "-128" in radix 10 goes -1, -12, -128.
        bool over = __builtin_mul_overflow(r, base, &r);
        over = over || (negative ? __builtin_sub_overflow(r, d, &r) : __builtin_add_overflow(r, d, &r));
        if (over)
            return platform::unexpected(std::string(negative ? "number too small to fit in target type"
                                                             : "number too large to fit in target type"));
    }
    return r;
}

expected<double, std::string> parse_float(std::string_view text) {
    std::string_view t = platform::text::trim(text);
    if (t.empty()) return platform::unexpected(std::string("cannot parse float from empty string"));
    bool negative = false;
    if (t[0] == '+' || t[0] == '-') {
        negative = t[0] == '-';
        t.remove_prefix(1);
    }
    double v = 0;
    long lead = 0;
    if (equals_ignoring_case(t, "inf") || equals_ignoring_case(t, "infinity")) {
        v = std::numeric_limits<double>::infinity();
    } else if (equals_ignoring_case(t, "nan")) {
        v = std::numeric_limits<double>::quiet_NaN();
    } else if (is_decimal(t, lead)) {
        auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v, std::chars_format::general);
        // from_chars leaves v unchanged when the value is out of range, so the result is chosen
        // from lead: "1e999" becomes infinity and "1e-999" becomes zero.
        if (ec == std::errc::result_out_of_range)
            v = lead > 0 ? std::numeric_limits<double>::infinity() : 0.0;
        else if (ec != std::errc() || end != t.data() + t.size())
            return platform::unexpected(std::string(kInvalidFloat));
    } else {
        return platform::unexpected(std::string(kInvalidFloat));
    }
    // The sign goes on last, so it also reaches zero and infinity: "-0" gives negative zero.
    return negative ? -v : v;
}

std::string to_radix(int64_t v, unsigned radix) {
    // Radix 2 is the longest case with 64 digits, so every result for radix 2 to 36 fits. to_chars
    // writes no terminator; the string is built from the end pointer.
    char buf[65];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, static_cast<uint64_t>(v), static_cast<int>(radix));
    (void)ec;
    return std::string(buf, end);
}

}  // namespace platform::rhai::math_text
