/*
 * Converts text between UTF-8 and UTF-16 one code point at a time; utf16_length applies the same
 * rule as to_utf16 but only counts the units.
 */
#include "domain/script/js/utf16.h"

#include "platform/rhai/format.h"

namespace domain::script::js {

std::u16string to_utf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        char32_t c = platform::rhai::utf8_next(text, i);
        if (c >= 0x10000) {
            // U+1F600 leaves 0xF600: its upper bits 0x3D give 0xD83D and its low ten bits 0x200
            // give 0xDE00.
            c -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
    }
    return out;
}

std::string from_utf16(std::u16string_view units) {
    std::string out;
    out.reserve(units.size());
    for (size_t i = 0; i < units.size(); ++i) {
        char16_t u = units[i];
        char32_t c = u;
        if (is_high_surrogate(u) && i + 1 < units.size() && is_low_surrogate(units[i + 1])) {
            c = 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            // The low half is used up here; without this step it would be read again as a lone
            // surrogate.
            ++i;
        } else if (is_high_surrogate(u) || is_low_surrogate(u)) {
            c = 0xFFFD;
        }
        platform::rhai::utf8_append(out, c);
    }
    return out;
}

std::size_t utf16_length(std::string_view text) {
    std::size_t n = 0;
    for (size_t i = 0; i < text.size();) n += platform::rhai::utf8_next(text, i) >= 0x10000 ? 2 : 1;
    return n;
}

}  // namespace domain::script::js
