/*
 * Exercises shared state held in an App: entities are changed through update, and what they
 * announce there reaches observers, typed subscribers and windows. Callbacks stay registered as
 * long as their Subscription is held, so the tests keep it in a local or in the observing entity.
 * Weak handles give an error once the entity is gone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/harness.h"

namespace platform::ui {
namespace {

struct Counter {
    int value = 0;
};
struct Changed {
    int to;
};

TEST(Entity, UpdateNotifiesObserversAfterTheOutermostUpdate) {
    TestApp t;
    App& app = *t.app;
    auto counter = app.create_value(Counter{});
    std::vector<int> seen;
    auto sub = app.observe<Counter>(
        counter, [&](Entity<Counter> const& e, App& a) { seen.push_back(e.read(a).value); });
    counter.update(app, [&](Counter& c, Context<Counter>& cx) {
        c.value = 1;
        cx.notify();
        // Observers run after this update returns, so they see the final value.
        c.value = 2;
        EXPECT_TRUE(seen.empty());
    });
    EXPECT_EQ(seen, std::vector<int>{2});
    // Dropping the subscription ends the observation, so the change to 3 below leaves seen with
    // its single entry.
    sub.reset();
    counter.update(app, [](Counter& c, Context<Counter>& cx) {
        c.value = 3;
        cx.notify();
    });
    EXPECT_EQ(seen, std::vector<int>{2});
}

TEST(Entity, TypedEventsReachOnlyMatchingSubscribers) {
    TestApp t;
    App& app = *t.app;
    auto counter = app.create_value(Counter{});
    std::vector<int> changes;
    int strings = 0;
    auto a = app.subscribe<Changed, Counter>(
        counter, [&](auto const&, Changed const& e, App&) { changes.push_back(e.to); });
    // Listens to the same entity for another event type. The two Changed events must not reach it,
    // so its count stays 0.
    auto b = app.subscribe<std::string, Counter>(counter,
                                                 [&](auto const&, std::string const&, App&) { ++strings; });
    counter.update(app, [](Counter& c, Context<Counter>& cx) {
        c.value = 5;
        cx.emit(Changed{5});
        cx.emit(Changed{6});
    });
    EXPECT_EQ(changes, (std::vector<int>{5, 6}));
    EXPECT_EQ(strings, 0);
}

TEST(Entity, WeakHandleFailsCleanlyOnceReleased) {
    TestApp t;
    App& app = *t.app;
    WeakEntity<Counter> weak;
    int observed = 0;
    // Declared outside the block so that it outlives the entity. Holding it must not keep the
    // entity alive, or the check of alive() below would fail.
    Subscription sub;
    {
        auto counter = app.create_value(Counter{7});
        weak = counter.downgrade();
        sub = app.observe<Counter>(counter, [&](auto const&, App&) { ++observed; });
        // The callback's return value comes back wrapped in a result, here 7 * 2 = 14, because the
        // entity may already be gone.
        auto r = weak.update(app, [](Counter& c, Context<Counter>&) { return c.value * 2; });
        ASSERT_TRUE(r);
        EXPECT_EQ(*r, 14);
    }
    EXPECT_FALSE(weak.alive());
    auto r = weak.update(app, [](Counter& c, Context<Counter>&) { return c.value; });
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message, "entity released");
    EXPECT_FALSE(weak.read_with(app, [](Counter const&) {}));
    EXPECT_EQ(observed, 0);
}

struct Parent {
    Entity<Counter> child;
    int child_changes = 0;
    // Kept inside the observer, so the observation ends with it. Members are destroyed in reverse
    // order, so this goes before child.
    Subscription watch;
};

TEST(Entity, ContextObserveUpdatesTheObserverWhileItLives) {
    TestApp t;
    App& app = *t.app;
    auto child = app.create_value(Counter{});
    auto parent = app.create<Parent>([&](Context<Parent>& cx) {
        Parent p;
        p.child = child;
        p.watch = cx.observe(
            child, [](Parent& self, Entity<Counter> const&, Context<Parent>&) { ++self.child_changes; });
        return p;
    });
    for (int i = 0; i < 3; ++i) child.update(app, [](Counter&, Context<Counter>& cx) { cx.notify(); });
    EXPECT_EQ(parent.read(app).child_changes, 3);
}

TEST(Entity, NotifyMarksWindowsForRedraw) {
    TestApp t;
    App& app = *t.app;
    auto counter = app.create_value(Counter{});
    int frames = 0;
    // Opening the window already builds the first frame, hence a count of 1 before the first
    // draw().
    auto w = t.open_window({100, 100}, [&](Window&, App&) {
        ++frames;
        return AnyElement();
    });
    EXPECT_EQ(frames, 1);
    // Nothing has been notified since, so this draw builds no new frame.
    w.draw();
    EXPECT_EQ(frames, 1);
    // The window's builder never reads the counter, yet the notification is enough to make the
    // next draw build again.
    counter.update(app, [](Counter&, Context<Counter>& cx) { cx.notify(); });
    w.draw();
    EXPECT_EQ(frames, 2);
}

}  // namespace
}  // namespace platform::ui
