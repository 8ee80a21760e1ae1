/*
 * Steps a test clock by hand and samples whether the caret shows, first on a bare BlinkManager and
 * then on a focused input. Enabling or pausing shows the caret for 500 ms, after which it
 * alternates in 500 ms halves until disabled.
 */
#include "input/blink.h"

#include <gtest/gtest.h>

#include "input_fixture.h"

namespace input {
namespace {

using namespace testing;
using namespace std::chrono_literals;

struct Blinker {
    // Declared before the entity, which is created from its app and so must also be destroyed
    // first.
    TestApp t;
    Entity<BlinkManager> b = t.app->create_value(BlinkManager{});

    template <class F>
    void with(F&& fn) {
        b.update(*t.app, [&](BlinkManager& m, Context<BlinkManager>& cx) { fn(m, cx); });
        // Lets work started by fn settle before the clock moves on.
        t.run_until_parked();
    }
    bool visible() { return b.read(*t.app).visible(); }
    // Visibility at each 100 ms step over `steps` steps.
    std::string trace(int steps) {
        std::string out;
        for (int i = 0; i < steps; ++i) {
            // The clock moves before the sample, so the first character is the state at 100 ms,
            // not now.
            t.advance_clock(100ms);
            out += visible() ? '|' : '.';
        }
        return out;
    }
};

TEST(TextInputBlink, SteadyWhileTypingThenHalfSecondHalves) {
    Blinker k;
    k.with([](BlinkManager& m, auto& cx) { m.enable(cx); });
    std::string typing;
    for (int i = 0; i < 8; ++i) {
        k.t.advance_clock(300ms);
        k.with([](BlinkManager& m, auto& cx) { m.pause_blinking(cx); });
        typing += k.visible() ? '|' : '.';
    }
    EXPECT_EQ(typing, "||||||||");
    // Counted from the last pause: shown up to 400 ms, hidden from 500, shown again from 1000.
    EXPECT_EQ(k.trace(20), "||||.....|||||.....|");
}

TEST(TextInputBlink, OnlyTheLatestPauseResumesBlinking) {
    Blinker k;
    k.with([](BlinkManager& m, auto& cx) { m.enable(cx); });
    k.t.advance_clock(100ms);
    k.with([](BlinkManager& m, auto& cx) { m.pause_blinking(cx); });
    // The first pause's step fires at 500 ms and finds a newer epoch.
    EXPECT_EQ(k.trace(6), "||||..");
    EXPECT_EQ(k.b.read(*k.t.app).epoch(), 2u);
}

TEST(TextInputBlink, FocusLossStopsTheChainAndFocusShowsTheCaretAtOnce) {
    Blinker k;
    k.with([](BlinkManager& m, auto& cx) { m.enable(cx); });
    EXPECT_EQ(k.trace(7), "||||...");
    k.with([](BlinkManager& m, auto& cx) { m.disable(cx); });
    EXPECT_EQ(k.trace(20), std::string(20, '.'));
    // A hidden caret alone could still have a timer running behind it.
    EXPECT_EQ(k.t.dispatcher->pending_timers(), 0u);
    k.with([](BlinkManager& m, auto& cx) { m.enable(cx); });
    EXPECT_TRUE(k.visible());
    EXPECT_TRUE(k.b.read(*k.t.app).paused());
}

TEST(TextInputBlink, TheInputBlinksWhileFocusedAndItsStepsOutliveItQuietly) {
    InputFixture f;
    f.open(TextInputMode::single_line(), "abc");
    f.focus();
    auto caret = [&] {
        // The scene holds the last drawn frame, so draw before searching it for the caret's
        // colour.
        f.w->draw();
        for (auto const* q : f.w->scene().all<QuadPrimitive>())
            if (q->background == hsla(0.6f, 1, 0.5f, 1)) return true;
        return false;
    };
    EXPECT_TRUE(caret());
    f.t.advance_clock(500ms);
    EXPECT_FALSE(caret());
    f.t.advance_clock(500ms);
    EXPECT_TRUE(caret());
    f.w->type_text("d");  // typing shows it again at once
    f.t.advance_clock(400ms);
    EXPECT_TRUE(caret());
    // The input goes while a step waits.
    f.input = {};
    f.w->window().refresh();
    f.w->draw();
    f.t.advance_clock(2s);
    // Getting here without a crash is the result.
    SUCCEED();
}

}  // namespace
}  // namespace input
