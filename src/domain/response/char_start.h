// Where a character starts in bytes that need not be valid UTF-8: a body
// that is not is shown as it came, and the text system draws each stray
// byte as U+FFFD of its own.
#pragma once

#include <cstddef>
#include <string_view>

namespace domain::response {

// True at either end, before a byte that is not a continuation byte, and
// before a continuation byte that no lead byte in the three before it
// reaches (a stray one).
inline bool is_char_start(std::string_view text, std::size_t at) {
    if (at == 0 || at >= text.size()) return true;
    auto const byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    if ((byte(at) & 0xC0) != 0x80) return true;
    for (std::size_t back = 1; back <= 3 && back <= at; ++back) {
        unsigned char const c = byte(at - back);
        if ((c & 0xC0) == 0x80) continue;
        std::size_t const length = c >= 0xF0 && c <= 0xF7   ? 4
                                   : c >= 0xE0 && c <= 0xEF ? 3
                                   : c >= 0xC0 && c <= 0xDF ? 2
                                                            : 1;
        return back >= length;
    }
    return true;
}

}  // namespace domain::response
