// The size caps, the allocation guard and the checked arithmetic that the
// library emulations share.
#include <gtest/gtest.h>

#include <limits>
#include <new>

#include "domain/script/js/support.h"
#include "domain/script/js_extras/limits.h"

namespace jx = domain::script::js_extras;
using namespace js_test;

TEST(JsExtrasLimits, CapsFollowTheEngineLimits) {
    rhai::Engine engine;
    // While no text or array limit is set, both caps come from the growth budget: 1600 bytes of
    // text, or 1600 / 16 = 100 items.
    engine.limits.max_growth_bytes = 1600;
    EXPECT_EQ(jx::max_text_bytes(engine), 1600u);
    EXPECT_EQ(jx::max_array_items(engine), 100u);
    // The specific limits, lower than the caps derived above, now decide.
    engine.limits.max_string_size = 10;
    engine.limits.max_array_size = 20;
    EXPECT_EQ(jx::max_text_bytes(engine), 10u);
    EXPECT_EQ(jx::max_array_items(engine), 20u);
}

TEST(JsExtrasLimits, AllocationFailuresBecomeScriptErrors) {
    rhai::Engine engine;
    // The guard catches the allocation failure inside the native function and returns the error
    // made by string_too_long, so the script's own catch receives it and no C++ exception crosses
    // the engine.
    engine.register_fn(
        "exhausting", {},
        jx::guard_allocation(
            [](rhai::CallContext&, std::span<Value* const>) -> rhai::NativeResult { throw std::bad_alloc(); },
            jx::string_too_long));
    auto r = engine.eval(R"(let r = ""; try { exhausting() } catch (e) { r = e } r)");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->text(), "RangeError: Invalid string length");
}

TEST(JsExtrasLimits, SaturatesAndChecks) {
    constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
    constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
    EXPECT_EQ(jx::saturating_int(kNaN), 0);
    // This is 2^63, one above the largest value; a plain cast would be undefined behaviour in C++.
    EXPECT_EQ(jx::saturating_int(9223372036854775808.0), kMax);
    EXPECT_EQ(jx::saturating_int(-9223372036854775808.0), kMin);
    EXPECT_EQ(jx::saturating_int(-2.9), -2);
    EXPECT_EQ(jx::checked_add(kMax, 1), std::nullopt);
    EXPECT_EQ(jx::checked_sub(kMin, 1), std::nullopt);
    // The negated minimum is 2^63, which does not fit, so there is no result instead of a wrapped
    // one.
    EXPECT_EQ(jx::checked_mul(kMin, -1), std::nullopt);
    // Landing exactly on the maximum is not an overflow.
    EXPECT_EQ(jx::checked_add(kMax - 1, 1), kMax);
    EXPECT_EQ(jx::saturating_add(kMax, 5), kMax);
    EXPECT_EQ(jx::saturating_add(kMin, -5), kMin);
    EXPECT_EQ(jx::saturating_add(1, 2), 3);
}
