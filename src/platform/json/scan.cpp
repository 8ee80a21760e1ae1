/*
 * Holds the process-wide switch for the thirty-two byte string scan, that scan itself, and the
 * UTF-8 check of whole texts. The switch starts from what the processor reports, and later changes
 * pass the same test, so it is never on without AVX2. Both loops over text take large blocks first
 * and drop to smaller steps near the end.
 */
#include "platform/json/scan.h"

#include <cstdint>
#include <cstring>

#include <atomic>

namespace platform::json {

namespace {

std::atomic<bool>& wide_blocks_on() {
    static std::atomic<bool> on{processor_has_wide_blocks()};
    return on;
}

}  // namespace

bool processor_has_wide_blocks() {
#if defined(VELMOR_JSON_WIDE_BLOCKS)
    static bool const has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return has;
#else
    return false;
#endif
}

bool wide_blocks() { return wide_blocks_on().load(std::memory_order_relaxed); }

void use_wide_blocks(bool on) {
    // Relaxed order is enough, as the flag publishes no other data.
    wide_blocks_on().store(on && processor_has_wide_blocks(), std::memory_order_relaxed);
}

#if defined(VELMOR_JSON_WIDE_BLOCKS)
[[gnu::target("avx2")]] std::size_t scan_plain_wide(std::string_view s, std::size_t i) {
    auto const* p = reinterpret_cast<unsigned char const*>(s.data());
    std::size_t const n = s.size();
    while (i + 32 <= n) {
        unsigned const mask = special_bytes32(_mm256_loadu_si256(reinterpret_cast<__m256i const*>(p + i)));
        // Bit k of the mask stands for byte i + k: with i = 32 and mask 0x18 the lowest set bit is
        // 3, giving 35.
        if (mask) return i + static_cast<std::size_t>(__builtin_ctz(mask));
        i += 32;
    }
    return scan_plain(s, i);
}
#else
std::size_t scan_plain_wide(std::string_view s, std::size_t i) { return scan_plain(s, i); }
#endif

bool valid_utf8(std::string_view bytes) {
    auto const* p = reinterpret_cast<unsigned char const*>(bytes.data());
    std::size_t n = bytes.size();
    std::size_t i = 0;
    while (i < n) {
        // Long ASCII runs, thirty-two bytes at a time, then eight.
        while (i + 32 <= n) {
            std::uint64_t w[4];
            std::memcpy(w, p + i, 32);
            if (((w[0] | w[1] | w[2] | w[3]) & 0x8080808080808080ull) != 0) break;
            i += 32;
        }
        if (i == n) break;
        if (i + 8 <= n) {
            std::uint64_t v;
            std::memcpy(&v, p + i, 8);
            if ((v & 0x8080808080808080ull) == 0) {
                i += 8;
                continue;
            }
        }
        unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        // The byte is 0x80 or above here: 0xc3 0xa9 moves i by two, while a lone 0xa9 gives 0 and
        // fails the text.
        auto const len = utf8_sequence_length(bytes, i);
        if (len == 0) return false;
        i += len;
    }
    return true;
}

}  // namespace platform::json
