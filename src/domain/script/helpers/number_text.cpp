/*
 * Turns script texts into doubles by checking the grammar first and leaving the decimal conversion
 * to std::from_chars. Two paths end in read_decimal_float: js_text_to_number hands it the trimmed
 * text once infinities and prefixed integers are dealt with, and parse_float_text hands it the
 * prefix that a regular expression has cut out. parse_int_text stands apart and gathers its digits
 * itself in a 128-bit integer. A misfit travels as an empty optional inside and becomes NaN in the
 * three JavaScript conversions.
 */
#include "domain/script/helpers/number_text.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "domain/script/helpers/value_helpers.h"
#include "platform/ascii.h"
#include "platform/regex/regex.h"
#include "platform/text/white_space.h"

namespace domain::script::helpers {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The value of a digit in bases up to 36, or 36 for no digit.
int digit_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    return 36;
}

// A decimal number that from_chars finds out of range: too large or too
// small, told apart by where its first significant digit sits.
double out_of_range(std::string_view digits) {
    // Zeros before the point leave the position alone, zeros after it lower it. "123e400" gives 2
    // + 400 and so infinity; "0.001e-400" gives -3 - 400 and so zero.
    long long position = 0;  // decimal exponent of the first significant digit
    bool seen_point = false;
    bool significant = false;
    std::size_t i = 0;
    for (; i < digits.size() && digits[i] != 'e' && digits[i] != 'E'; ++i) {
        char c = digits[i];
        if (c == '.') {
            seen_point = true;
            continue;
        }
        if (!significant && c == '0') {
            if (seen_point) --position;
            continue;
        }
        if (!significant) {
            significant = true;
            if (seen_point) --position;
        } else if (!seen_point) {
            ++position;
        }
    }
    if (!significant) return 0.0;
    long long exponent = 0;
    if (i < digits.size()) {
        auto rest = digits.substr(i + 1);
        bool negative = !rest.empty() && rest[0] == '-';
        if (!rest.empty() && (rest[0] == '-' || rest[0] == '+')) rest.remove_prefix(1);
        for (char c : rest) {
            // The cap keeps a very long exponent from overflowing the integer, while its sign
            // still decides the outcome.
            exponent = std::min<long long>(exponent * 10 + (c - '0'), 1'000'000'000);
        }
        if (negative) exponent = -exponent;
    }
    return position + exponent > 0 ? kInfinity : 0.0;
}

}  // namespace

std::optional<double> read_decimal_float(std::string_view text) {
    bool negative = false;
    // from_chars accepts no leading plus, so the sign is cut off here and put back by the lambda,
    // which also makes "-0" a negative zero.
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    auto sign = [&](double v) { return negative ? -v : v; };
    if (platform::ascii::equals_ignoring_case(text, "inf") ||
        platform::ascii::equals_ignoring_case(text, "infinity"))
        return sign(kInfinity);
    if (platform::ascii::equals_ignoring_case(text, "nan")) return kNaN;
    // This scan decides the grammar; from_chars alone would stop quietly at the first misfit. "5."
    // and ".5" pass, "." and "1e" do not.
    std::size_t i = 0;
    std::size_t int_digits = 0;
    std::size_t frac_digits = 0;
    while (i < text.size() && is_digit(text[i])) ++i, ++int_digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && is_digit(text[i])) ++i, ++frac_digits;
    }
    if (int_digits == 0 && frac_digits == 0) return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        std::size_t exp_digits = 0;
        while (i < text.size() && is_digit(text[i])) ++i, ++exp_digits;
        if (exp_digits == 0) return std::nullopt;
    }
    if (i != text.size()) return std::nullopt;
    double value = 0;
    auto [end, ec] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    // from_chars leaves `value` untouched on a range error, so the magnitude has to be worked out
    // from the text.
    if (ec == std::errc::result_out_of_range) return sign(out_of_range(text));
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return sign(value);
}

double js_text_to_number(std::string_view text) {
    text = platform::text::trim(text);
    if (text.empty()) return 0;
    if (text == "Infinity" || text == "+Infinity") return kInfinity;
    if (text == "-Infinity") return -kInfinity;
    // "-0x10" starts with its sign, skips this branch and ends as NaN in the decimal reader. "010"
    // has no base letter and reads as ten.
    if (text.size() >= 2 && text[0] == '0') {
        int base = 0;
        switch (text[1]) {
            case 'x':
            case 'X': base = 16; break;
            case 'b':
            case 'B': base = 2; break;
            case 'o':
            case 'O': base = 8; break;
            default: break;
        }
        if (base != 0) {
            auto digits = text.substr(2);
            if (!digits.empty() && digits[0] == '+') digits.remove_prefix(1);
            if (digits.empty()) return kNaN;
            std::uint64_t value = 0;
            auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
            if (ec != std::errc() || end != digits.data() + digits.size()) return kNaN;
            return static_cast<double>(value);
        }
    }
    return read_decimal_float(text).value_or(kNaN);
}

double parse_int_text(std::string_view text, platform::rhai::Value const& radix_value) {
    text = platform::text::trim_start(text);
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    std::int64_t radix = 0;
    if (!radix_value.deref().is_unit()) {
        double r = value_to_number(radix_value);
        // Radix 0 stands for "none given" from here on, and a NaN radix joins it.
        if (std::isnan(r)) r = 0;
        r = std::trunc(r);
        // Casting an infinite or huge double to an integer is undefined, hence the clamp before
        // the cast.
        radix = static_cast<std::int64_t>(std::clamp(r, -2147483648.0, 2147483647.0));
    }
    if (radix != 0 && (radix < 2 || radix > 36)) return kNaN;
    // "0x1f" without a radix gives 31. With radix 10 the prefix stays, the digit run ends at the
    // x, and the result is 0.
    if ((radix == 16 || radix == 0) && text.size() >= 2 && text[0] == '0' &&
        (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        radix = 16;
    }
    if (radix == 0) radix = 10;
    if (text.empty()) return kNaN;
    unsigned __int128 value = 0;
    constexpr unsigned __int128 kMax = ~static_cast<unsigned __int128>(0);
    bool overflow = false;
    std::size_t run = 0;
    for (char c : text) {
        int d = digit_value(c);
        // The 36 that digit_value gives for a non-digit is no smaller than the largest radix, so
        // one test ends the run: "12px" in base ten gives 12.
        if (d >= radix) break;
        ++run;
        if (overflow) continue;
        auto r = static_cast<unsigned __int128>(radix);
        // Tested before the multiplication, because unsigned arithmetic would wrap without a sign
        // of it.
        if (value > (kMax - static_cast<unsigned>(d)) / r)
            overflow = true;
        else
            value = value * r + static_cast<unsigned>(d);
    }
    // The count tells a real "0" from a text with no digit at all.
    if (run == 0) return kNaN;
    double result = overflow ? kInfinity : static_cast<double>(value);
    return negative ? -result : result;
}

double parse_float_text(std::string_view text) {
    // Kept once compiled: the pattern is constant, so this changes no result.
    static auto const pattern = platform::regex::Regex::compile(
        "^[\\s]*[+-]?(?:Infinity|(?:\\d+\\.?\\d*|\\.\\d+)(?:[eE][+-]?\\d+)?)");
    if (!pattern) return kNaN;
    auto found = pattern->find(text);
    if (!found) return kNaN;
    // The match includes leading white space, which read_decimal_float refuses, so it is trimmed
    // again. "3.5em" arrives here as "3.5", and "1e+" as "1" because the exponent group is
    // optional.
    auto part = platform::text::trim(text.substr(found->start, found->size()));
    return read_decimal_float(part).value_or(kNaN);
}

}  // namespace domain::script::helpers
