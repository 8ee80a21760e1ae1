/*
 * Finds and trims Unicode white space by walking UTF-8 text one code point at a time. The walks
 * share `decode`, which turns bytes into a code point and a length, and `is_white_space`, which
 * judges the code point. The trimmed results are views into the caller's text, so they last only
 * as long as that text does.
 */
#include "platform/text/white_space.h"

#include <utility>

namespace platform::text {

namespace {

// Lies above the last code point, 0x10FFFF, so `is_white_space` is false for it and invalid bytes
// are kept by trimming.
constexpr char32_t kInvalid = 0xFFFFFFFF;

// The code point at `pos` and its length; an invalid byte is one byte long.
std::pair<char32_t, std::size_t> decode(std::string_view s, std::size_t pos) {
    auto const b = static_cast<unsigned char>(s[pos]);
    std::size_t len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    // A length of 1 even for a bad or cut-off sequence keeps the callers' loops moving, and lets
    // the next byte be tried as a start of its own.
    if (len == 0 || pos + len > s.size()) return {kInvalid, 1};
    char32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    for (std::size_t i = 1; i < len; ++i) {
        auto const cont = static_cast<unsigned char>(s[pos + i]);
        if ((cont & 0xC0) != 0x80) return {kInvalid, 1};
        c = (c << 6) | (cont & 0x3F);
    }
    // Overlong forms and surrogates are not characters: "\xC0\xA0" is no space.
    if ((len == 2 && c < 0x80) || (len == 3 && c < 0x800) || (len == 4 && (c < 0x10000 || c > 0x10FFFF)) ||
        (c >= 0xD800 && c <= 0xDFFF))
        return {kInvalid, 1};
    return {c, len};
}

}  // namespace

bool is_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

std::string_view trim_start(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size()) {
        auto [c, len] = decode(text, start);
        if (!is_white_space(c)) break;
        start += len;
    }
    return text.substr(start);
}

std::string_view trim_end(std::string_view text) {
    // Decoding forward keeps invalid bytes from pairing up with what follows.
    std::size_t end = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        auto [c, len] = decode(text, pos);
        pos += len;
        // `end` moves only past characters that stay: for "a b  " it goes to 1, then 3, and
        // remains there while `pos` runs to 5.
        if (!is_white_space(c)) end = pos;
    }
    return text.substr(0, end);
}

std::string_view trim(std::string_view text) { return trim_end(trim_start(text)); }

bool contains_white_space(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        auto [c, len] = decode(text, pos);
        if (is_white_space(c)) return true;
        pos += len;
    }
    return false;
}

// `pos` must be below `text.size()`, since `decode` reads the byte there without checking.
std::size_t white_space_length_at(std::string_view text, std::size_t pos) {
    auto [c, len] = decode(text, pos);
    return is_white_space(c) ? len : 0;
}

}  // namespace platform::text
