// Byte scanning shared by the JSON reader and writer: UTF-8 validation and
// the search for the end of a plain run inside a string.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace platform::json {

// True when `bytes` is well-formed UTF-8 (no overlongs, surrogates or values
// above U+10FFFF).
bool valid_utf8(std::string_view bytes);

// Index of the first byte at or after `i` that a string cannot hold as is:
// '"', '\\' or a control character. Eight bytes at a time.
inline std::size_t scan_plain(std::string_view s, std::size_t i) {
    constexpr std::uint64_t ones = 0x0101010101010101ull;
    constexpr std::uint64_t highs = 0x8080808080808080ull;
    auto const* p = reinterpret_cast<unsigned char const*>(s.data());
    std::size_t const n = s.size();
    while (i + 8 <= n) {
        std::uint64_t v;
        std::memcpy(&v, p + i, 8);
        std::uint64_t quote = v ^ (ones * '"');
        std::uint64_t slash = v ^ (ones * '\\');
        std::uint64_t hit = ((quote - ones) & ~quote) | ((slash - ones) & ~slash) | ((v - ones * 0x20) & ~v);
        if (hit & highs) break;
        i += 8;
    }
    while (i < n) {
        unsigned char c = p[i];
        if (c == '"' || c == '\\' || c < 0x20) return i;
        ++i;
    }
    return i;
}

}  // namespace platform::json
