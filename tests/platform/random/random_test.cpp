#include "platform/random/random.h"

#include <gtest/gtest.h>

#include <array>
#include <set>

namespace platform::random {
namespace {

// Large requests come back from getrandom in pieces; all of them must be filled.
TEST(Random, FillsLargeBuffersCompletely) {
    std::string a = *random_bytes(1 << 20);
    std::string b = *random_bytes(1 << 20);
    ASSERT_EQ(a.size(), std::size_t{1} << 20);
    EXPECT_NE(a, b);
    // A tail left unfilled would stay zero; 4 KiB of zeros by chance is impossible.
    EXPECT_NE(a.substr(a.size() - 4096), std::string(4096, '\0'));
    std::array<int, 256> counts{};
    for (unsigned char c : a) ++counts[c];
    for (int n : counts) EXPECT_GT(n, 3000);  // 4096 expected per value
    EXPECT_EQ(random_bytes(0)->size(), 0u);
}

TEST(Random, UniformStaysInRangeAndReachesBothEnds) {
    std::set<std::uint64_t> seen;
    for (int i = 0; i < 2000; ++i) {
        std::uint64_t v = *random_uniform(10, 15);
        ASSERT_GE(v, 10u);
        ASSERT_LE(v, 15u);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 6u);
    EXPECT_EQ(*random_uniform(7, 7), 7u);
    EXPECT_TRUE(random_uniform(0, UINT64_MAX).has_value());
    EXPECT_FALSE(random_uniform(2, 1).has_value());
}

}  // namespace
}  // namespace platform::random
