// The two animated values of the views: the fade that waits a second before
// going out, and the underline that takes its first place at once.
#include <gtest/gtest.h>

#include <chrono>

#include "components/tween.h"

namespace components {
namespace {

using namespace std::chrono_literals;

TEST(ComponentsTween, FadesInAtOnceAndOutAfterASecond) {
    ScalarTween t;
    t.set_target(1, 0s);
    EXPECT_EQ(t.value_at(0s), 0);
    EXPECT_EQ(t.value_at(400ms), 1);
    EXPECT_GT(t.value_at(200ms), 0.5f);
    t.set_target(0, 1s);
    // Held for a second, then 0.4 s down.
    EXPECT_EQ(t.value_at(1500ms), 1);
    EXPECT_GT(t.value_at(2100ms), 0);
    EXPECT_EQ(t.value_at(2400ms), 0);
    // An unchanged target does not restart it.
    auto before = t.start;
    t.set_target(0, 5s);
    EXPECT_EQ(t.start, before);
    EXPECT_EQ(t.fast_value_at(2400ms), 0);
}

TEST(ComponentsTween, EaseIsMonotoneFromZeroToOne) {
    float last = 0;
    for (int i = 0; i < 100; ++i) {
        float e = ease(i / 100.0f);
        EXPECT_GE(e, last);
        last = e;
    }
    EXPECT_NEAR(ease(0), 0, 1e-6);
    EXPECT_GT(ease(0.5f), 0.5f);
}

TEST(ComponentsTween, TheUnderlineTakesItsFirstPlaceAtOnce) {
    IndicatorTween t;
    t.retarget({10, 20, 1}, 0s);
    EXPECT_FALSE(t.start);
    EXPECT_EQ(t.value_at(0s), (IndicatorValue{10, 20, 1}));
    t.retarget({50, 30, 1}, 1s);
    EXPECT_EQ(t.value_at(1s), (IndicatorValue{10, 20, 1}));
    EXPECT_EQ(t.value_at(1s + 140ms), (IndicatorValue{50, 30, 1}));
    t.retarget({50, 30, 1}, 2s);
    EXPECT_EQ(t.start, std::optional<Instant>(1s));
}

}  // namespace
}  // namespace components
