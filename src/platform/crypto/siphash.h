// SipHash (Aumasson and Bernstein) over bytes with a 128-bit key given as two
// 64-bit halves, whole or fed in pieces; SipHash-1-3 keys the response body
// blob cache.
#pragma once

#include <cstdint>
#include <string_view>

namespace platform::crypto {

class SipHasher {
public:
    // `c` compression rounds per 8-byte block, `d` finalization rounds.
    SipHasher(std::uint64_t k0, std::uint64_t k1, int c, int d);
    void update(std::string_view data);
    std::uint64_t finish() const;

private:
    void absorb(std::uint64_t m);
    std::uint64_t v0_, v1_, v2_, v3_;
    int c_, d_;
    std::uint64_t tail_ = 0;  // the bytes of an unfinished block
    std::size_t tail_size_ = 0;
    std::uint64_t length_ = 0;
};

inline std::uint64_t siphash_1_3(std::uint64_t k0, std::uint64_t k1, std::string_view data) {
    SipHasher h(k0, k1, 1, 3);
    h.update(data);
    return h.finish();
}
inline std::uint64_t siphash_2_4(std::uint64_t k0, std::uint64_t k1, std::string_view data) {
    SipHasher h(k0, k1, 2, 4);
    h.update(data);
    return h.finish();
}

}  // namespace platform::crypto
