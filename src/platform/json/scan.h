// Byte scanning shared by the JSON reader, parser and writer: UTF-8
// validation, the search for the end of a plain run inside a string, and the
// small decoding helpers for escapes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__SSE2__)
#include <immintrin.h>
#define VELMOR_JSON_WIDE_BLOCKS 1
#endif

namespace platform::json {

// True when `bytes` is well-formed UTF-8 (no overlongs, surrogates or values
// above U+10FFFF).
bool valid_utf8(std::string_view bytes);

// The length of the well-formed UTF-8 sequence that starts at `at`, or 0
// when none does.
inline std::size_t utf8_sequence_length(std::string_view bytes, std::size_t at) {
    auto const* p = reinterpret_cast<unsigned char const*>(bytes.data());
    unsigned char const c = p[at];
    if (c < 0x80) return 1;
    std::size_t len = 0;
    unsigned char lo = 0x80, hi = 0xbf;
    if (c >= 0xc2 && c <= 0xdf) {
        len = 2;
    } else if (c >= 0xe0 && c <= 0xef) {
        len = 3;
        if (c == 0xe0) lo = 0xa0;
        if (c == 0xed) hi = 0x9f;
    } else if (c >= 0xf0 && c <= 0xf4) {
        len = 4;
        if (c == 0xf0) lo = 0x90;
        if (c == 0xf4) hi = 0x8f;
    } else {
        return 0;
    }
    if (bytes.size() - at < len) return 0;
    if (p[at + 1] < lo || p[at + 1] > hi) return 0;
    for (std::size_t k = 2; k < len; ++k)
        if (p[at + k] < 0x80 || p[at + k] > 0xbf) return 0;
    return len;
}

#if defined(__SSE2__)
// One bit for each of the sixteen bytes that a string cannot hold as is:
// '"', '\\' or a control character.
inline unsigned special_bytes16(__m128i v) {
    __m128i const quote = _mm_set1_epi8('"');
    __m128i const slash = _mm_set1_epi8('\\');
    __m128i const space = _mm_set1_epi8(0x1f);
    __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, slash)),
                               _mm_cmpeq_epi8(_mm_max_epu8(v, space), space));
    return static_cast<unsigned>(_mm_movemask_epi8(hit));
}
#endif

#if defined(VELMOR_JSON_WIDE_BLOCKS)
// special_bytes16 for thirty-two bytes, where the processor has AVX2 (only
// called from code built for it).
[[gnu::target("avx2")]] inline unsigned special_bytes32(__m256i v) {
    __m256i const quote = _mm256_set1_epi8('"');
    __m256i const slash = _mm256_set1_epi8('\\');
    __m256i const space = _mm256_set1_epi8(0x1f);
    __m256i hit = _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(v, quote), _mm256_cmpeq_epi8(v, slash)),
                                  _mm256_cmpeq_epi8(_mm256_max_epu8(v, space), space));
    return static_cast<unsigned>(_mm256_movemask_epi8(hit));
}
#endif

// Whether the processor can take the thirty-two byte scans (AVX2); asked of
// it once.
bool processor_has_wide_blocks();
// Whether strings are scanned thirty-two bytes at a time: the processor has
// AVX2 and nothing turned it off. Read once per parse.
bool wide_blocks();
// Turns the wide scans off (false) or back on where the processor has them;
// lets the sixteen-byte scans be checked on any processor.
void use_wide_blocks(bool on);

// scan_plain, thirty-two bytes at a time; only where wide_blocks() is true.
std::size_t scan_plain_wide(std::string_view s, std::size_t i);

// Index of the first byte at or after `i` that a string cannot hold as is:
// '"', '\\' or a control character. Sixteen bytes at a time where SSE2 is
// there, eight otherwise.
inline std::size_t scan_plain(std::string_view s, std::size_t i) {
    auto const* p = reinterpret_cast<unsigned char const*>(s.data());
    std::size_t const n = s.size();
#if defined(__SSE2__)
    while (i + 16 <= n) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<__m128i const*>(p + i));
        unsigned mask = special_bytes16(v);
        if (mask) return i + static_cast<std::size_t>(__builtin_ctz(mask));
        i += 16;
    }
#endif
    constexpr std::uint64_t ones = 0x0101010101010101ull;
    constexpr std::uint64_t highs = 0x8080808080808080ull;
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

// The value of one hex digit, or -1.
constexpr int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The value of the four hex digits at `k`, or -1.
inline int hex4_at(std::string_view text, std::size_t k) {
    static constexpr auto digits = [] {
        struct Table {
            signed char v[256];
        } t{};
        for (int c = 0; c < 256; ++c) t.v[c] = static_cast<signed char>(hex_value(static_cast<char>(c)));
        return t;
    }();
    if (text.size() < 4 || k > text.size() - 4) return -1;
    // All four looked up at once: a bad digit is negative, and so is the or.
    auto const* p = reinterpret_cast<unsigned char const*>(text.data() + k);
    int const a = digits.v[p[0]], b = digits.v[p[1]], c = digits.v[p[2]], d = digits.v[p[3]];
    if ((a | b | c | d) < 0) return -1;
    return a << 12 | b << 8 | c << 4 | d;
}

// Writes the UTF-8 form of a code point below U+110000 at `d`; returns the
// end.
inline char* put_utf8(char* d, std::uint32_t cp) {
    if (cp < 0x80) {
        *d++ = static_cast<char>(cp);
    } else if (cp < 0x800) {
        *d++ = static_cast<char>(0xc0 | (cp >> 6));
        *d++ = static_cast<char>(0x80 | (cp & 0x3f));
    } else if (cp < 0x10000) {
        *d++ = static_cast<char>(0xe0 | (cp >> 12));
        *d++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
        *d++ = static_cast<char>(0x80 | (cp & 0x3f));
    } else {
        *d++ = static_cast<char>(0xf0 | (cp >> 18));
        *d++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3f));
        *d++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
        *d++ = static_cast<char>(0x80 | (cp & 0x3f));
    }
    return d;
}

// Appends the UTF-8 form of a code point below U+110000.
inline void push_utf8(std::string& out, std::uint32_t cp) {
    char b[4];
    out.append(b, put_utf8(b, cp));
}

}  // namespace platform::json
