/*
 * Halving a number twice checks that TRY unwraps a value and hands an error straight back to the
 * caller.
 */
#include "platform/result.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

Result<int> half(int n) {
    if (n % 2 != 0) return fail("odd number");
    return n / 2;
}

Result<int> quarter(int n) {
    int h = TRY(half(n));
    return TRY(half(h));
}

TEST(Result, TryPassesValuesAndStopsAtTheFirstError) {
    EXPECT_EQ(*quarter(8), 2);
    // 6 halves to 3, so the second step fails; 5 fails at the first.
    ASSERT_FALSE(quarter(6).has_value());
    EXPECT_EQ(quarter(6).error().message, "odd number");
    EXPECT_EQ(quarter(5).error().message, "odd number");
}

}  // namespace
}  // namespace platform
