#include "platform/crypto/siphash.h"

namespace platform::crypto {

namespace {

constexpr std::uint64_t rotl(std::uint64_t x, int b) { return (x << b) | (x >> (64 - b)); }

void sip_round(std::uint64_t& v0, std::uint64_t& v1, std::uint64_t& v2, std::uint64_t& v3) {
    v0 += v1;
    v1 = rotl(v1, 13);
    v1 ^= v0;
    v0 = rotl(v0, 32);
    v2 += v3;
    v3 = rotl(v3, 16);
    v3 ^= v2;
    v0 += v3;
    v3 = rotl(v3, 21);
    v3 ^= v0;
    v2 += v1;
    v1 = rotl(v1, 17);
    v1 ^= v2;
    v2 = rotl(v2, 32);
}

}  // namespace

SipHasher::SipHasher(std::uint64_t k0, std::uint64_t k1, int c, int d)
    : v0_(k0 ^ 0x736f6d6570736575ULL),
      v1_(k1 ^ 0x646f72616e646f6dULL),
      v2_(k0 ^ 0x6c7967656e657261ULL),
      v3_(k1 ^ 0x7465646279746573ULL),
      c_(c),
      d_(d) {}

void SipHasher::absorb(std::uint64_t m) {
    v3_ ^= m;
    for (int i = 0; i < c_; ++i) sip_round(v0_, v1_, v2_, v3_);
    v0_ ^= m;
}

// Blocks are read little-endian, whatever the host's byte order.
void SipHasher::update(std::string_view data) {
    length_ += data.size();
    auto const* p = reinterpret_cast<unsigned char const*>(data.data());
    std::size_t n = data.size();
    while (n > 0 && tail_size_ != 0) {
        tail_ |= static_cast<std::uint64_t>(*p++) << (8 * tail_size_);
        --n;
        if (++tail_size_ == 8) {
            absorb(tail_);
            tail_ = 0;
            tail_size_ = 0;
        }
    }
    for (; n >= 8; n -= 8, p += 8) {
        std::uint64_t m = 0;
        for (int i = 0; i < 8; ++i) m |= static_cast<std::uint64_t>(p[i]) << (8 * i);
        absorb(m);
    }
    for (; n > 0; --n) tail_ |= static_cast<std::uint64_t>(*p++) << (8 * tail_size_++);
}

std::uint64_t SipHasher::finish() const {
    SipHasher s = *this;
    s.absorb(s.tail_ | (static_cast<std::uint64_t>(s.length_ & 0xff) << 56));
    s.v2_ ^= 0xff;
    for (int i = 0; i < s.d_; ++i) sip_round(s.v0_, s.v1_, s.v2_, s.v3_);
    return s.v0_ ^ s.v1_ ^ s.v2_ ^ s.v3_;
}

}  // namespace platform::crypto
