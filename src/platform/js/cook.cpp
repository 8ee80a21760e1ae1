/*
 * Decodes the text of JavaScript literals. cook_text walks the raw text once, copying plain bytes
 * and writing the code points of numeric escapes through append_utf8. The two number readers share
 * split_digits, which strips prefix and separators and settles the radix; cook_number then goes
 * through a floating-point reader, while cook_bigint works in exact integer arithmetic. No state
 * is kept between calls, and malformed input shows in the return value.
 */
#include "platform/js/cook.h"

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

namespace platform::js {

namespace {

// Writes cp in one to four bytes by its size; 0xE9 becomes C3 A9. The range is not checked here,
// so callers must pass at most 0x10FFFF and no surrogate, which cook_text sees to.
void append_utf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool is_surrogate_high(std::uint32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool is_surrogate_low(std::uint32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// Reads the code unit or code point of a `\u` escape whose `u` is at raw[i];
// leaves i after it.
std::optional<std::uint32_t> read_unicode_escape(std::string_view raw, std::size_t& i) {
    // The caller's index moves even when the escape turns out malformed, so a caller that wants to
    // go back must pass a copy.
    ++i;
    if (i < raw.size() && raw[i] == '{') {
        ++i;
        std::uint32_t value = 0;
        std::size_t digits = 0;
        while (i < raw.size() && raw[i] != '}') {
            int h = hex_value(raw[i]);
            if (h < 0) return std::nullopt;
            value = value * 16 + static_cast<std::uint32_t>(h);
            // Testing after each digit keeps value small enough that the next multiplication by 16
            // cannot overflow, however many digits stand between the braces.
            if (value > 0x10FFFF) return std::nullopt;
            ++digits;
            ++i;
        }
        if (i >= raw.size() || digits == 0) return std::nullopt;
        ++i;
        return value;
    }
    if (i + 4 > raw.size()) return std::nullopt;
    std::uint32_t value = 0;
    for (int k = 0; k < 4; ++k) {
        int h = hex_value(raw[i + k]);
        if (h < 0) return std::nullopt;
        value = value * 16 + static_cast<std::uint32_t>(h);
    }
    i += 4;
    return value;
}

}  // namespace

// Each round leaves i on the first byte not yet read. On false, out still holds whatever was
// appended before the bad escape.
bool cook_text(std::string_view raw, bool template_rules, std::string& out) {
    std::size_t i = 0;
    while (i < raw.size()) {
        char c = raw[i];
        if (c == '\r' && template_rules) {
            out += '\n';
            i += (i + 1 < raw.size() && raw[i + 1] == '\n') ? 2 : 1;
            continue;
        }
        if (c != '\\') {
            out += c;
            ++i;
            continue;
        }
        if (++i >= raw.size()) return false;
        c = raw[i];
        switch (c) {
            case 'n':
                out += '\n';
                ++i;
                continue;
            case 't':
                out += '\t';
                ++i;
                continue;
            case 'r':
                out += '\r';
                ++i;
                continue;
            case 'b':
                out += '\b';
                ++i;
                continue;
            case 'f':
                out += '\f';
                ++i;
                continue;
            case 'v':
                out += '\v';
                ++i;
                continue;
            // An escaped line break adds nothing to the value; the CR case below also swallows the
            // LF of a CRLF.
            case '\n': ++i; continue;
            case '\r':
                ++i;
                if (i < raw.size() && raw[i] == '\n') ++i;
                continue;
            case 'x': {
                int h1 = i + 1 < raw.size() ? hex_value(raw[i + 1]) : -1;
                int h2 = i + 2 < raw.size() ? hex_value(raw[i + 2]) : -1;
                if (h1 < 0 || h2 < 0) return false;
                append_utf8(out, static_cast<std::uint32_t>(h1 * 16 + h2));
                i += 3;
                continue;
            }
            case 'u': {
                auto unit = read_unicode_escape(raw, i);
                if (!unit) return false;
                std::uint32_t cp = *unit;
                if (is_surrogate_high(cp)) {
                    // A pair written as two escapes is one code point.
                    std::size_t j = i;
                    // The second escape is read through j, so if it is no low surrogate, i stays
                    // before it and the next round handles it on its own.
                    if (j + 1 < raw.size() && raw[j] == '\\' && raw[j + 1] == 'u') {
                        ++j;
                        auto low = read_unicode_escape(raw, j);
                        if (low && is_surrogate_low(*low)) {
                            cp = 0x10000 + ((cp - 0xD800) << 10) + (*low - 0xDC00);
                            i = j;
                        }
                    }
                }
                // A surrogate left without its partner has no UTF-8 form, so U+FFFD takes its
                // place; a joined pair is at least 0x10000 and passes unchanged.
                if (is_surrogate_high(cp) || is_surrogate_low(cp)) cp = 0xFFFD;
                append_utf8(out, cp);
                continue;
            }
            default: break;
        }
        if (c >= '0' && c <= '9') {
            // `\0` is NUL only when no digit follows; `\01` falls to the octal code below, or
            // fails under template rules.
            bool next_digit = i + 1 < raw.size() && raw[i + 1] >= '0' && raw[i + 1] <= '9';
            if (c == '0' && !next_digit) {
                out += '\0';
                ++i;
                continue;
            }
            if (template_rules) return false;
            if (c >= '8') {
                out += c;
                ++i;
                continue;
            }
            // Legacy octal: up to three digits while the value stays below 256.
            std::uint32_t value = static_cast<std::uint32_t>(c - '0');
            ++i;
            // A first digit of 0 to 3 allows two more, up to `\377` = 255; after 4 to 7 only one
            // more fits, so `\400` is character 32 followed by a plain `0`.
            std::size_t max_more = c <= '3' ? 2 : 1;
            for (std::size_t k = 0; k < max_more && i < raw.size() && raw[i] >= '0' && raw[i] <= '7'; ++k) {
                value = value * 8 + static_cast<std::uint32_t>(raw[i] - '0');
                ++i;
            }
            append_utf8(out, value);
            continue;
        }
        // U+2028 and U+2029 after a backslash continue the line.
        if (c == '\xE2' && i + 2 < raw.size() && raw[i + 1] == '\x80' &&
            (raw[i + 2] == '\xA8' || raw[i + 2] == '\xA9')) {
            i += 3;
            continue;
        }
        // Any other character stands for itself, all its UTF-8 bytes included.
        out += c;
        ++i;
    }
    return true;
}

namespace {

// For radix 10 the digits may still hold a point, an exponent and its sign, or unchecked
// characters; for the other radixes split_digits has checked each one.
struct Digits {
    int radix = 10;
    std::string digits;  // without prefix and separators
    bool legacy_octal = false;
};

// Splits off the radix prefix and drops separators; a separator must stand
// between two digits.
std::optional<Digits> split_digits(std::string_view text) {
    Digits d;
    if (text.size() >= 2 && text[0] == '0') {
        char p = text[1];
        if (p == 'x' || p == 'X') d.radix = 16;
        if (p == 'o' || p == 'O') d.radix = 8;
        if (p == 'b' || p == 'B') d.radix = 2;
        if (d.radix != 10) text.remove_prefix(2);
    }
    if (text.empty()) return std::nullopt;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '_') {
            bool ok =
                i > 0 && i + 1 < text.size() && hex_value(text[i - 1]) >= 0 && hex_value(text[i + 1]) >= 0;
            if (!ok) return std::nullopt;
            continue;
        }
        d.digits += c;
    }
    if (d.radix != 10) {
        for (char c : d.digits) {
            int v = hex_value(c);
            if (v < 0 || v >= d.radix) return std::nullopt;
        }
    } else if (d.digits.size() > 1 && d.digits[0] == '0') {
        // A leading zero makes `017` octal, that is 15, while `089` stays decimal, and so does
        // `0.5` because the point is not a digit.
        bool all_octal = true;
        bool all_digits = true;
        for (char c : d.digits) {
            if (c < '0' || c > '9') all_digits = false;
            if (c > '7') all_octal = false;
        }
        if (all_digits && all_octal) {
            d.radix = 8;
            d.legacy_octal = true;
        }
    }
    return d;
}

// Hex digits of a power-of-two radix number, for the correctly rounded
// conversion of the hex float reader.
std::string to_hex_digits(Digits const& d) {
    if (d.radix == 16) return d.digits;
    int bits_per = d.radix == 8 ? 3 : 1;
    std::string bits;
    bits.reserve(d.digits.size() * static_cast<std::size_t>(bits_per));
    for (char c : d.digits) {
        int v = c - '0';
        for (int b = bits_per - 1; b >= 0; --b) bits += static_cast<char>('0' + ((v >> b) & 1));
    }
    // Zeros go in front so that the groups of four line up with the low end: `0o17` gives 001111,
    // then 00001111, then "0f".
    std::size_t pad = (4 - bits.size() % 4) % 4;
    bits.insert(0, pad, '0');
    std::string hex;
    for (std::size_t i = 0; i < bits.size(); i += 4) {
        int v = (bits[i] - '0') * 8 + (bits[i + 1] - '0') * 4 + (bits[i + 2] - '0') * 2 + (bits[i + 3] - '0');
        hex += "0123456789abcdef"[v];
    }
    return hex;
}

double read_double(std::string const& text, std::chars_format format) {
    double value = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value, format);
    // from_chars reports too large and too small alike. A hex integer without exponent can only be
    // too large, hence infinity; for decimals strtod tells `1e400`, infinity, from `1e-400`, zero.
    if (ec == std::errc::result_out_of_range) {
        if (format == std::chars_format::hex) return std::numeric_limits<double>::infinity();
        return std::strtod(text.c_str(), nullptr);
    }
    if (ec != std::errc() || ptr != text.data() + text.size())
        return std::numeric_limits<double>::quiet_NaN();
    return value;
}

}  // namespace

std::optional<double> cook_number(std::string_view text) {
    auto d = split_digits(text);
    if (!d) return std::nullopt;
    if (d->radix != 10) return read_double(to_hex_digits(*d), std::chars_format::hex);
    // Keeps words such as `inf` and `nan`, which from_chars would take, from becoming numbers.
    for (char c : d->digits) {
        bool ok = (c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-';
        if (!ok) return std::nullopt;
    }
    double v = read_double(d->digits, std::chars_format::general);
    // Only NaN differs from itself; here it means that read_double could not use the whole text,
    // as with `1.2.3`.
    if (v != v) return std::nullopt;
    return v;
}

std::optional<std::string> cook_bigint(std::string_view text) {
    if (text.empty() || text.back() != 'n') return std::nullopt;
    text.remove_suffix(1);
    auto d = split_digits(text);
    // The limit counts digits as written in the literal's own radix, without separators, which
    // bounds the work of the loop below.
    if (!d || d->legacy_octal || d->digits.size() > max_bigint_digits) return std::nullopt;
    if (d->radix == 10) {
        if (d->digits.size() > 1 && d->digits[0] == '0') return std::nullopt;
        for (char c : d->digits)
            if (c < '0' || c > '9') return std::nullopt;
        return d->digits;
    }
    // Base 10^9 limbs, least significant first.
    std::vector<std::uint32_t> limbs{0};
    // Each round multiplies the number so far by the radix and adds the next digit. The last digit
    // of 0x3B9ACA00 takes 62500000 * 16 = 1000000000, which leaves 0 in the limb and pushes a
    // carry of 1.
    for (char c : d->digits) {
        std::uint64_t carry = static_cast<std::uint64_t>(hex_value(c));
        for (auto& limb : limbs) {
            // A limb is below 10^9 and the radix at most 16, so the product needs 64 bits while
            // the carry stays below 16.
            std::uint64_t v = static_cast<std::uint64_t>(limb) * static_cast<std::uint64_t>(d->radix) + carry;
            limb = static_cast<std::uint32_t>(v % 1000000000u);
            carry = v / 1000000000u;
        }
        if (carry) limbs.push_back(static_cast<std::uint32_t>(carry));
    }
    std::string out = std::to_string(limbs.back());
    // Lower limbs need their leading zeros back: limbs {5, 1} print as 1000000005. The loop starts
    // just below the top limb and does not run for a single limb.
    for (std::size_t i = limbs.size() - 1; i-- > 0;) {
        auto part = std::to_string(limbs[i]);
        out.append(9 - part.size(), '0');
        out += part;
    }
    return out;
}

}  // namespace platform::js
