#include "domain/request_url/trim.h"

#include <cstdint>

namespace domain::request_url {

namespace {

bool is_white_space(std::uint32_t cp) {
    return (cp >= 0x09 && cp <= 0x0D) || cp == 0x20 || cp == 0x85 || cp == 0xA0 || cp == 0x1680 ||
           (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F || cp == 0x205F ||
           cp == 0x3000;
}

// Length of the white space character that starts the text, or 0.
std::size_t leading_space(std::string_view s) {
    if (s.empty()) return 0;
    auto b0 = static_cast<unsigned char>(s[0]);
    if (b0 < 0x80) return is_white_space(b0) ? 1 : 0;
    if (b0 == 0xC2 && s.size() >= 2) {
        auto cp = static_cast<unsigned char>(s[1]);
        return cp == 0x85 || cp == 0xA0 ? 2 : 0;
    }
    if ((b0 == 0xE1 || b0 == 0xE2 || b0 == 0xE3) && s.size() >= 3) {
        std::uint32_t cp = ((b0 & 0x0Fu) << 12) | ((static_cast<unsigned char>(s[1]) & 0x3Fu) << 6) |
                           (static_cast<unsigned char>(s[2]) & 0x3Fu);
        bool const continuation = (static_cast<unsigned char>(s[1]) & 0xC0) == 0x80 &&
                                  (static_cast<unsigned char>(s[2]) & 0xC0) == 0x80;
        return continuation && is_white_space(cp) ? 3 : 0;
    }
    return 0;
}

// Length of the white space character that ends the text, or 0.
std::size_t trailing_space(std::string_view s) {
    for (std::size_t n = 1; n <= 3 && n <= s.size(); ++n) {
        auto tail = s.substr(s.size() - n);
        if (leading_space(tail) == n) return n;
    }
    return 0;
}

}  // namespace

std::string_view trim(std::string_view text) {
    while (auto n = leading_space(text)) text.remove_prefix(n);
    while (auto n = trailing_space(text)) text.remove_suffix(n);
    return text;
}

}  // namespace domain::request_url
