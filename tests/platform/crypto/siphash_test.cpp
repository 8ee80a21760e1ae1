#include "platform/crypto/siphash.h"

#include <gtest/gtest.h>

#include <string>

namespace platform::crypto {
namespace {

constexpr std::uint64_t kKey0 = 0x0706050403020100ULL;  // key bytes 00..0f
constexpr std::uint64_t kKey1 = 0x0f0e0d0c0b0a0908ULL;

std::string counting_bytes(std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s.push_back(static_cast<char>(i));
    return s;
}

TEST(SipHash, ReferenceVector24) {
    // The SipHash paper's appendix: 15 bytes 00..0e under key 00..0f.
    EXPECT_EQ(siphash_2_4(kKey0, kKey1, counting_bytes(15)), 0xa129ca6149be45e5ULL);
}

TEST(SipHash, ZeroKeyVectors13) {
    struct Case {
        std::string data;
        std::uint64_t hash;
    } const cases[] = {
        {"a", 0x407448d2b89b1813ULL},
        {"hello\xFF", 0xe037876b880b8ed9ULL},
        {"\xFF", 0x30406ea523c53defULL},
        {counting_bytes(64), 0x75e05fd5bbc870c6ULL},
        {"{\"a\":[1,2]}\xFF", 0x486b0c9b8896412cULL},
    };
    for (auto const& c : cases) EXPECT_EQ(siphash_1_3(0, 0, c.data), c.hash) << c.data.size();
}

TEST(SipHash, PiecesHashLikeTheWhole) {
    std::string const data = counting_bytes(100);
    std::uint64_t const whole = siphash_1_3(0, 0, data);
    for (std::size_t cut : {0u, 1u, 7u, 8u, 9u, 63u, 99u, 100u}) {
        SipHasher h(0, 0, 1, 3);
        h.update(std::string_view(data).substr(0, cut));
        h.update(std::string_view(data).substr(cut));
        EXPECT_EQ(h.finish(), whole) << cut;
    }
}

}  // namespace
}  // namespace platform::crypto
