/*
 * Decodes string escapes and scans numbers directly over the text, moving a caller's index forward
 * as it goes. String decoding alternates between copying plain runs and decoding one escape, with
 * surrogate pairs joined into a single code point. Number scanning gathers integer digits as it
 * reads and goes back over the whole text only when a Float has to be converted. The printed-size
 * check works on text alone, so its limits must stay in step with the layout the writer chooses
 * for doubles.
 */
#include "platform/json/well_formed.h"

#include <charconv>
#include <climits>
#include <cstdint>

#include "platform/json/scan.h"

namespace platform::json::well_formed {

namespace {

bool is_digit_char(char c) { return c >= '0' && c <= '9'; }

// Moves `i` by four even when the digits are bad, so after a failure the index means nothing and
// callers must return at once.
int hex4(std::string_view text, std::size_t& i) {
    int const v = hex4_at(text, i);
    i += 4;
    return v;
}

}  // namespace

bool decode_unicode_escape(std::string_view text, std::size_t& i, std::string& out) {
    int n1 = hex4(text, i);
    // A negative value is a failed read, and a low surrogate cannot come first.
    if (n1 < 0 || (n1 >= 0xdc00 && n1 <= 0xdfff)) return false;
    if (n1 < 0xd800 || n1 > 0xdbff) {
        push_utf8(out, static_cast<std::uint32_t>(n1));
        return true;
    }
    if (text.size() - i < 2 || text[i] != '\\' || text[i + 1] != 'u') return false;
    i += 2;
    int n2 = hex4(text, i);
    if (n2 < 0xdc00 || n2 > 0xdfff) return false;
    auto high = static_cast<std::uint32_t>(n1 - 0xd800), low = static_cast<std::uint32_t>(n2 - 0xdc00);
    push_utf8(out, ((high << 10) | low) + 0x10000u);
    return true;
}

bool decode_escaped_string(std::string_view text, std::size_t& i, std::size_t j, std::string& out) {
    std::size_t start = i;
    i = j;
    for (;;) {
        // Besides the end of the text, this refuses any other byte the plain scan stopped at that
        // is neither a quote nor a backslash.
        if (i == text.size() || text[i] != '\\') return false;
        out.append(text.data() + start, i - start);
        ++i;
        if (!decode_escape(text, i, out)) return false;
        // With two escapes in a row the run between them is empty, and the next append adds
        // nothing.
        start = i;
        i = scan_plain(text, i);
        if (i == text.size()) return false;
        if (text[i] == '"') break;
    }
    out.append(text.data() + start, i - start);
    ++i;
    return true;
}

bool scan_number(std::string_view text, std::size_t& i, Number& out, bool convert_floats) {
    std::size_t const start = i;
    std::size_t const n = text.size();
    bool positive = true;
    if (text[i] == '-') {
        positive = false;
        if (++i == n) return false;
    }
    std::uint64_t sig = 0;
    bool overflow = false;
    if (text[i] == '0') {
        ++i;
        if (i < n && is_digit_char(text[i])) return false;
    } else if (is_digit_char(text[i])) {
        // Nineteen digits always fit; only longer runs need the check.
        std::size_t const safe_end = std::min(n, i + 19);
        while (i < safe_end && is_digit_char(text[i]))
            sig = sig * 10 + static_cast<unsigned>(text[i++] - '0');
        while (i < n && is_digit_char(text[i])) {
            auto d = static_cast<std::uint64_t>(text[i++] - '0');
            // Tests before multiplying, so `sig` never wraps: after 1844674407370955161 a final 5
            // fits exactly, while a 6 overflows. Later digits are still consumed so that `i` ends
            // past the number.
            if (!overflow && sig > (UINT64_MAX - d) / 10) overflow = true;
            if (!overflow) sig = sig * 10 + d;
        }
    } else {
        return false;
    }

    bool is_float = overflow;
    if (i < n && text[i] == '.') {
        is_float = true;
        std::size_t frac = ++i;
        while (i < n && is_digit_char(text[i])) ++i;
        if (i == frac) return false;
    }
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        is_float = true;
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
        std::size_t digits = i;
        while (i < n && is_digit_char(text[i])) ++i;
        // Long exponents are left to the reader's range rules.
        if (i == digits || i - digits > 9) return false;
    }

    // Minus zero becomes a Float because an integer cannot keep its sign. For -9223372036854775808
    // the magnitude is one above INT64_MAX, and the unsigned negation still casts to INT64_MIN.
    if (!is_float) {
        if (positive)
            out = Number{Kind::UInt, sig, 0, 0};
        else if (sig == 0)
            out = Number{Kind::Float, 0, 0, -0.0};
        else if (sig <= static_cast<std::uint64_t>(INT64_MAX) + 1)
            out = Number{Kind::Int, 0, static_cast<std::int64_t>(0 - sig), 0};
        else
            out = Number{Kind::Float, 0, 0, -static_cast<double>(sig)};
        return true;
    }
    out = Number{Kind::Float, 0, 0, 0};
    return !convert_floats || float_value(text.substr(start, i - start), out.f);
}

bool float_value(std::string_view number, double& out) {
    double value = 0;
    auto const* b = number.data();
    auto const* e = number.data() + number.size();
    auto [ptr, ec] = std::from_chars(b, e, value);
    // Both tests matter: the first catches values out of range, the second text that was only
    // partly consumed.
    if (ec != std::errc() || ptr != e) return false;
    out = value;
    return true;
}

std::size_t printed_size(std::string_view number) {
    std::size_t const n = number.size();
    std::size_t k = number[0] == '-' ? 1 : 0;
    while (k < n && is_digit_char(number[k])) ++k;
    std::size_t const whole_end = k;
    if (k < n && number[k] == '.') {
        ++k;
        while (k < n && is_digit_char(number[k])) ++k;
    }
    return printed_size(number, whole_end, k);
}

std::size_t printed_size(std::string_view number, std::size_t whole_end, std::size_t fraction_end) {
    std::size_t const n = number.size();
    std::size_t const digits = number[0] == '-' ? 1 : 0;
    std::size_t const count = whole_end - digits;
    bool const zero = count == 1 && number[digits] == '0';
    bool const dot = whole_end < n && number[whole_end] == '.';
    std::size_t const fraction = dot ? whole_end + 1 : whole_end;
    std::size_t const end = dot ? fraction_end : whole_end;
    std::size_t k = end;
    // The fraction without its trailing zeros.
    std::size_t last = end;
    while (last > fraction && number[last - 1] == '0') --last;
    if (k == n) {
        // Digits alone reach here as a Float, such as an integer too large for 64 bits, and the
        // writer would not print them unchanged.
        if (!dot) return 0;
        // A whole value keeps one zero after the point.
        if (last == fraction) return count <= 15 ? fraction + 1 : 0;
        if (zero) {
            std::size_t zeros = 0;
            while (number[fraction + zeros] == '0') ++zeros;
            // Leading zeros are not significant: "0.0012300" has two zeros and three digits, so 7
            // bytes are kept. A fifth zero would make the writer switch to an exponent.
            return zeros <= 4 && last - fraction - zeros <= 15 ? last : 0;
        }
        // For "12.250", two whole digits and two kept fraction digits give a length of 5.
        return count + (last - fraction) <= 15 ? last : 0;
    }
    // "d[.ddd]e[-]x", as the writer lays out exponents below -5 and above 15.
    if (number[k] != 'e' || count != 1 || zero || last != end || end - fraction > 14) return 0;
    bool const negative = ++k < n && number[k] == '-';
    if (negative) ++k;
    // Three digits at most keep `exponent` small, and a leading zero is refused because the writer
    // prints none. A plus sign fails the digit test below.
    if (k == n || number[k] == '0' || n - k > 3) return 0;
    int exponent = 0;
    for (; k < n; ++k) {
        if (!is_digit_char(number[k])) return 0;
        exponent = exponent * 10 + (number[k] - '0');
    }
    if (negative) exponent = -exponent;
    // Between these ranges the writer uses plain notation, so "1e15" gives 0 while "1e16" is kept
    // whole.
    return (exponent <= -6 && exponent >= -300) || (exponent >= 16 && exponent <= 300) ? n : 0;
}

}  // namespace platform::json::well_formed
