// The two animated values of the views: the fade that waits a second before
// going out, and the underline that takes its first place at once.
#include <gtest/gtest.h>

#include <chrono>

#include "components/tween.h"

namespace components {
namespace {

using namespace std::chrono_literals;

TEST(tween_values, FadesInAtOnceAndOutAfterASecond) {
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

TEST(tween_values, EaseIsMonotoneFromZeroToOne) {
    float last = 0;
    for (int i = 0; i < 100; ++i) {
        float e = ease(i / 100.0f);
        EXPECT_GE(e, last);
        last = e;
    }
    EXPECT_NEAR(ease(0), 0, 1e-6);
    EXPECT_GT(ease(0.5f), 0.5f);
}

TEST(tween_values, TheUnderlineTakesItsFirstPlaceAtOnce) {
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

TEST(tween_curve, MatchesTheCurveAtKnownPoints) {
    struct Case {
        float p, expected;
    };
    for (auto c : {Case{0.25f, 0.607f}, Case{0.5f, 0.878f}, Case{0.75f, 0.975f}})
        EXPECT_NEAR(ease(c.p), c.expected, 5e-4) << c.p;
    ScalarTween t;
    t.set_target(1, 0s);
    EXPECT_EQ(t.value_at(0s), 0);
    EXPECT_NEAR(t.value_at(399ms), 1, 1e-3);
    EXPECT_EQ(t.value_at(400ms), 1);
    EXPECT_EQ(t.value_at(10s), 1);
    // Never started: its target.
    EXPECT_EQ((ScalarTween{std::nullopt, 0, 0.5f}).value_at(3s), 0.5f);
}

TEST(tween_curve, AFadeOutTurnedBackWithinASecondNeverDips) {
    ScalarTween t;
    t.set_target(1, 0s);
    t.set_target(0, 1s);
    t.set_target(1, 1500ms);
    for (int ms = 1500; ms < 3000; ms += 10) EXPECT_EQ(t.value_at(std::chrono::milliseconds(ms)), 1) << ms;
}

}  // namespace
}  // namespace components
