/*
 * Exercises coroutine tasks spawned on an app: timers, background work, nesting, cancellation and
 * the results they leave, followed by quitting, startup and a dispatcher with real threads. Most
 * tests run on a virtual clock, where a task moves only when the test parks the app or advances
 * time, so the steps between suspensions can be checked exactly. The coroutines write to logs or
 * counters owned by the test, which have to outlive them. The handle returned by spawn owns the
 * task: dropping it cancels, detaching lets it run on.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "platform/ui/harness.h"

namespace platform::ui {
namespace {

// Holds its own task handle, so a model can own the work that updates it.
struct Model {
    std::string status;
    int loads = 0;
    TaskHandle<void> task;
};

// The shape the views use: wait, work in the background, then update.
Task<void> load_later(WeakEntity<Model> self, App& app, std::vector<std::string>* log) {
    log->push_back("start");
    co_await app.timer(std::chrono::milliseconds(100));
    log->push_back("timer");
    int n = co_await app.background([] { return 41 + 1; });
    log->push_back("background " + std::to_string(n));
    // The model may be gone after the waits, so the update returns a result: on failure the
    // closure is not run and the error message is logged instead.
    auto r = self.update(app, [&](Model& m, Context<Model>& cx) {
        m.status = "Loaded " + std::to_string(n);
        ++m.loads;
        cx.notify();
    });
    log->push_back(r ? "updated" : r.error().message);
}

TEST(Task, TimerThenBackgroundThenUpdateUnderVirtualTime) {
    TestApp t;
    App& app = *t.app;
    std::vector<std::string> log;
    auto model = app.create_value(Model{});
    auto h = app.spawn(load_later(model.downgrade(), app, &log));
    // Runs the task up to its first suspension, the 100 ms timer.
    t.run_until_parked();
    EXPECT_EQ(log, std::vector<std::string>{"start"});
    t.advance_clock(std::chrono::milliseconds(99));
    EXPECT_EQ(log.size(), 1u);
    // The timer is due at 99 + 1 = 100 ms. The background job and the update need no more virtual
    // time, so all the remaining steps finish in this call.
    t.advance_clock(std::chrono::milliseconds(1));
    EXPECT_EQ(log, (std::vector<std::string>{"start", "timer", "background 42", "updated"}));
    EXPECT_EQ(model.read(app).status, "Loaded 42");
    EXPECT_TRUE(h.is_done());
}

TEST(Task, DroppingTheHandleCancelsAtTheNextSuspension) {
    TestApp t;
    App& app = *t.app;
    std::vector<std::string> log;
    auto model = app.create_value(Model{});
    {
        auto h = app.spawn(load_later(model.downgrade(), app, &log));
        t.run_until_parked();
    }
    // The handle went out of scope while the task was waiting on its timer. Time well past 100 ms
    // must not resume it.
    t.advance_clock(std::chrono::seconds(1));
    EXPECT_EQ(log, std::vector<std::string>{"start"});
    EXPECT_EQ(model.read(app).loads, 0);
}

TEST(Task, DetachedTaskRunsToTheEnd) {
    TestApp t;
    App& app = *t.app;
    std::vector<std::string> log;
    auto model = app.create_value(Model{});
    // The handle is a temporary, so without detach the task would be cancelled at the end of this
    // statement.
    app.spawn(load_later(model.downgrade(), app, &log)).detach();
    t.advance_clock(std::chrono::seconds(1));
    EXPECT_EQ(log.back(), "updated");
}

TEST(Task, WeakHandleAfterReleaseReportsInsteadOfTouchingTheModel) {
    TestApp t;
    App& app = *t.app;
    std::vector<std::string> log;
    // Declared outside the block so that the task outlives the model; only the entity is released
    // at the closing brace.
    TaskHandle<void> h;
    {
        auto model = app.create_value(Model{});
        h = app.spawn(load_later(model.downgrade(), app, &log));
        t.run_until_parked();
    }
    t.advance_clock(std::chrono::seconds(1));
    EXPECT_EQ(log.back(), "entity released");
}

Task<int> add_after(App& app, int a, int b) {
    co_await app.timer(std::chrono::milliseconds(10));
    co_return a + b;
}

// The second wait starts only after the first has finished, so the total is at least 20 ms. The
// values are 1 + 2 = 3, then 3 + 3 = 6.
Task<int> sum_three(App& app) {
    int x = co_await add_after(app, 1, 2);
    int y = co_await add_after(app, x, 3);
    co_return y;
}

TEST(Task, NestedTasksShareCancellationAndReturnValues) {
    TestApp t;
    App& app = *t.app;
    auto h = app.spawn(sum_three(app));
    // At 15 ms the second wait is still running; at 25 ms both are over.
    t.advance_clock(std::chrono::milliseconds(15));
    EXPECT_FALSE(h.is_done());
    t.advance_clock(std::chrono::milliseconds(10));
    ASSERT_TRUE(h.is_done());
    EXPECT_EQ(h.result(), 6);

    auto dropped = app.spawn(sum_three(app));
    t.advance_clock(std::chrono::milliseconds(5));
    // Assigning an empty handle drops the outer task while the nested one is waiting. No timer of
    // either may be left afterwards.
    dropped = TaskHandle<int>();
    t.advance_clock(std::chrono::milliseconds(50));
    EXPECT_EQ(t.dispatcher->pending_timers(), 0u);
}

// The awaited handle is held by reference, so it has to stay alive until this task is done. In the
// test below it is declared first and therefore destroyed last.
Task<void> await_other(TaskHandle<int>& other, std::optional<int>* out) { *out = co_await other; }

TEST(Task, AwaitingAHandleYieldsItsResult) {
    TestApp t;
    App& app = *t.app;
    auto inner = app.spawn(add_after(app, 2, 2));
    std::optional<int> got;
    auto outer = app.spawn(await_other(inner, &got));
    t.advance_clock(std::chrono::milliseconds(20));
    EXPECT_EQ(got, 4);
    EXPECT_TRUE(outer.is_done());
}

// A task that drops its own handle from inside (the model clears the slot it
// is stored in) must finish its step and then stop.
Task<void> clear_own_slot(WeakEntity<Model> self, App& app, int* steps) {
    ++*steps;
    (void)self.update(app, [](Model& m, Context<Model>&) { m.task = TaskHandle<void>(); });
    // The handle is already gone here, yet the frame must still be valid for this step.
    // Cancellation takes effect at the wait that follows, so the third increment is never reached.
    ++*steps;
    co_await app.timer(std::chrono::milliseconds(1));
    ++*steps;
}

TEST(Task, DroppingOwnHandleWhileRunningIsSafe) {
    TestApp t;
    App& app = *t.app;
    auto model = app.create_value(Model{});
    int steps = 0;
    model.update(app, [&](Model& m, Context<Model>& cx) {
        // The closure is not a coroutine itself: it passes its arguments on, and the coroutine's
        // frame keeps what it needs after the closure has returned.
        m.task = cx.spawn([&](WeakEntity<Model> self, App& a) { return clear_own_slot(self, a, &steps); });
    });
    t.advance_clock(std::chrono::milliseconds(10));
    EXPECT_EQ(steps, 2);
}

Task<void> after_quit_work(App& app, std::vector<std::string>* log) {
    co_await app.timer(std::chrono::milliseconds(30));
    log->push_back("saved");
}

TEST(App, QuitAwaitsObserversThenQuitsThePlatform) {
    TestApp t;
    App& app = *t.app;
    std::vector<std::string> log;
    // This observer returns a task, and the platform must not quit until that task is done, 30 ms
    // later. The restart observer logs after it.
    auto sub = app.on_quit([&](App& a) { return after_quit_work(a, &log); });
    auto r = app.on_restart([&](App&) { log.push_back("restart observer"); });
    app.set_restart_path("/opt/velmor/velmor");
    app.restart();
    t.run_until_parked();
    EXPECT_FALSE(t.platform->quit_called);
    t.advance_clock(std::chrono::milliseconds(30));
    EXPECT_EQ(log, (std::vector<std::string>{"saved", "restart observer"}));
    EXPECT_TRUE(t.platform->quit_called);
    EXPECT_TRUE(app.has_quit());
    EXPECT_EQ(t.platform->calls.back(), "quit");
    // The restart path is handed to the platform just before it is told to quit, so it is the
    // second to last call.
    EXPECT_EQ(t.platform->calls[t.platform->calls.size() - 2], "restart /opt/velmor/velmor");
}

TEST(App, RunCallsReadyOnTheFirstTurnAndAssetsAnswerLoadsAndLists) {
    TestApp t;
    t.assets->add("icons/close.svg", "<svg/>");
    t.assets->add("icons/open.svg", "<svg/>");
    t.assets->add("themes/dark.json", "{}");
    bool ready = false;
    t.app->run([&](App& a) {
        ready = true;
        EXPECT_EQ(a.assets().list("icons/"), (std::vector<std::string>{"icons/close.svg", "icons/open.svg"}));
        EXPECT_FALSE(a.assets().load("icons/none.svg"));
        EXPECT_EQ(a.assets().load("themes/dark.json")->size(), 2u);
    });
    // run() only queues the callback; it is called once the loop turns.
    EXPECT_FALSE(ready);
    t.run_until_parked();
    EXPECT_TRUE(ready);
}

Task<int> on_pool(App& app) {
    int a = co_await app.background([] { return 20; });
    int b = co_await app.background([] { return 22; });
    co_return a + b;
}

// Uses real threads and real time, so it builds the app by hand with this dispatcher instead of
// using TestApp.
TEST(ThreadDispatcher, RunsBackgroundWorkOnThePoolAndResumesOnTheLoop) {
    auto d = std::make_shared<ThreadDispatcher>(2);
    App app(AppServices{d, std::make_shared<FakePlatform>(), std::make_shared<FakeTextSystem>(), nullptr});
    auto h = app.spawn(on_pool(app));
    // This thread runs the loop until the condition holds. The time limit turns a lost wake-up
    // into a failure instead of a hang.
    bool done = d->run_until([&] { return h.is_done(); }, std::chrono::seconds(10));
    ASSERT_TRUE(done);
    EXPECT_EQ(h.result(), 42);
    std::atomic<bool> fired{false};
    auto timer = app.foreground().after(std::chrono::milliseconds(5), [&] { fired = true; });
    EXPECT_TRUE(d->run_until([&] { return fired.load(); }, std::chrono::seconds(10)));
}

}  // namespace
}  // namespace platform::ui
