/*
 * Checks the order in which the script event loop runs promise jobs, timers and callbacks, and how
 * errors, limits and a stop request end a run. A test hands a script to the harness, which
 * executes the body and then works through what is left in the loop. The script calls note as it
 * goes, so the order of the notes is the order of execution. Some tests also call the loop
 * directly to arm timers, create promises or add reactions. Time is read from the harness's clock,
 * which lets the tests expect exact milliseconds.
 */
#include "domain/script/event_loop/event_loop.h"

#include <gtest/gtest.h>

#include <cmath>

#include "domain/script/event_loop/harness.h"

namespace domain::script::testing {
namespace {

using Notes = std::vector<std::string>;

// Passing false selects the wording used outside Postman syntax. A value thrown by the script
// comes back as its own text.
std::string thrown_text(rhai::EvalError const& e) { return el::error_value_text(e, false).text(); }

// The error's text is asked for only after a failure, since a successful result holds no error to
// read.
void expect_ok(platform::expected<void, rhai::EvalError> const& r) {
    EXPECT_TRUE(r) << (r ? "" : r.error().to_string());
}

// The microtask queue is emptied before the first timer and again after a timer has run, which
// puts "after t0a" ahead of t0b although both timers were due together. Equal due times fall back
// on the order of arming. A delay given as the text "5" works like the number.
TEST(ScriptEventLoop, MicrotasksRunBeforeTimersAndTimersByDueThenArming) {
    Harness h;
    expect_ok(h.run(R"(
        js_set_timeout(|| note("t10"), 10, []);
        js_set_timeout(|| {
            note("t0a");
            js_promise_then(js_promise_resolve(1), |v| note("after t0a"));
        }, 0, []);
        js_set_timeout(|| note("t0b"), 0, []);
        js_set_timeout(|| note("t5"), "5", []);
        js_promise_then(js_promise_resolve(1), |v| note("micro"));
        note("sync");
    )"));
    EXPECT_EQ(*h.notes, (Notes{"sync", "micro", "t0a", "after t0a", "t0b", "t5", "t10"}));
    // The clock stops at the latest due time, 10; the delays overlap and do not add up to 15.
    EXPECT_EQ(h.clock->elapsed_ms(), 10);
}

// Awaiting a promise that is already settled returns at once, even ahead of a job queued before
// it. Awaiting a plain value lets the queued microtasks run first but no timer, so "micro"
// precedes "plain 7" and "timer" follows it. Awaiting a pending promise runs timers as well: the
// one due at 0, then the one at 30 that settles it.
TEST(ScriptEventLoop, AwaitOrdersAgainstQueuedJobs) {
    Harness h;
    expect_ok(h.run(R"(
        js_set_timeout(|| note("timer"), 0, []);
        js_promise_then(js_promise_resolve(1), |v| note("micro"));
        let v = js_await(js_promise_resolve(5));
        note(`awaited ${v}`);
        let w = js_await(7);
        note(`plain ${w}`);
        let later = js_promise_new(|res, rej| js_set_timeout(res, 30, ["late"]));
        note(js_await(later));
        note(now());
    )"));
    EXPECT_EQ(*h.notes, (Notes{"awaited 5", "micro", "plain 7", "timer", "late", "30"}));
}

// Resolving b with the promise a adopts a's outcome, which takes extra turns of the queue, so "b
// 1" comes after reactions registered later. Rejecting with a promise adopts nothing: the reason
// is the promise itself. The first call of res or rej decides and later ones have no effect.
// finally passes the earlier outcome on unless its callback throws, and a value that is no
// function, such as 5, changes nothing.
TEST(ScriptEventLoop, SettlingAndAdoption) {
    Harness h;
    expect_ok(h.run(R"(
        let a = js_promise_resolve(1);
        let b = js_promise_new(|res, rej| res.call(a));
        js_promise_then(js_promise_resolve(0), |v| note("queued first"));
        js_promise_then(b, |v| note(`b ${v}`));

        let r = js_promise_new(|res, rej| rej.call(a));
        js_promise_catch(r, |reason| note(`rejected with ${type_of(reason)}`));

        let once = js_promise_new(|res, rej| { res.call("first"); rej.call("second"); res.call("third"); });
        js_promise_then(once, |v| note(v));

        js_promise_catch(js_async(|| { throw "async threw" }), |e| note(e));
        js_promise_finally(js_promise_reject("fin"), || note("finally ran"));
        js_promise_catch(js_promise_finally(js_promise_resolve(1), || { throw "in finally" }), |e| note(e));
        js_promise_then(js_promise_finally(js_promise_resolve("kept"), 5), |v| note(v));
    )"));
    EXPECT_EQ(*h.notes, (Notes{"queued first", "rejected with Promise", "first", "async threw", "finally ran",
                               "b 1", "in finally", "kept"}));
    // The rejected promise behind `finally` was handled by nobody else: its
    // derived promise reports it.
    EXPECT_EQ(*h.log, (Notes{"Uncaught (in promise) fin"}));
}

TEST(ScriptEventLoop, ChainingCycleRejects) {
    Harness h;
    h.loop->create_promise();  // the script's first promise is then id 1
    // js_promise_settle names its promise by id. Here id 1 is p, so p is fulfilled with itself;
    // waiting for its own outcome would never end, and it is rejected instead.
    expect_ok(h.run(R"(
        let p = js_promise_new(|res, rej| ());
        js_promise_settle(1, true, p);
        js_promise_catch(p, |e| note(e));
    )"));
    EXPECT_EQ(*h.notes, (Notes{"TypeError: Chaining cycle detected for promise"}));
}

// Notes appear in the order the promises settle, while the values inside a result keep the input
// order: slow settles last, yet the result is [1, 2]. A text given to js_promise_all counts as an
// empty list. all and all_settled of an empty list fulfil, any rejects with no errors, and race
// stays pending. The closing await therefore runs everything left, the 20 ms timer included,
// before it throws.
TEST(ScriptEventLoop, Combinators) {
    Harness h;
    expect_ok(h.run(R"(
        let slow = js_promise_new(|res, rej| js_set_timeout(res, 20, [2]));
        js_promise_then(js_promise_all([1, slow]), |v| note(`all ${v}`));
        js_promise_then(js_promise_all([]), |v| note(`all empty ${v}`));
        js_promise_then(js_promise_all("nope"), |v| note(`all text ${v}`));
        js_promise_catch(js_promise_all([1, js_promise_reject("x")]), |e| note(`all rejected ${e}`));
        js_promise_then(js_promise_all_settled([1, js_promise_reject("r")]), |v| note(`settled ${v}`));
        js_promise_then(js_promise_all_settled([]), |v| note(`settled empty ${v}`));
        js_promise_then(js_promise_race([slow, js_promise_resolve("fast")]), |v| note(`race ${v}`));
        js_promise_catch(js_promise_any([js_promise_reject("a"), js_promise_reject("b")]), |e| note(`any ${e}`));
        js_promise_catch(js_promise_any([]), |e| note(`any empty ${e}`));
        js_promise_then(js_promise_any([js_promise_reject("a"), 3]), |v| note(`any ${v}`));
        let never = js_promise_race([]);
        try { js_await(never); } catch (e) { note(e); }
    )"));
    Notes expected{
        "all empty []",
        "all text []",
        "settled empty []",
        "any empty #{\"name\": \"AggregateError\", \"message\": \"All promises were rejected\", \"errors\": "
        "[]}",
        "all rejected x",
        "settled [#{\"status\": \"fulfilled\", \"value\": 1}, #{\"status\": \"rejected\", \"reason\": "
        "\"r\"}]",
        "race fast",
        "any #{\"name\": \"AggregateError\", \"message\": \"All promises were rejected\", \"errors\": "
        "[\"a\", \"b\"]}",
        "any 3",
        // The await runs timers too: the slow input settles first.
        "all [1, 2]",
        "await: the promise never settles (nothing is left to run)",
    };
    EXPECT_EQ(*h.notes, expected);
}

// Timeouts, immediates and intervals share one sequence of ids that starts at 1. Arming 42, which
// is no function, returns no id and notes an empty text. The deferred request callback uses up id
// 4, so the timer for "c" gets 5. Clearing 0, 99 or the text "5" has no effect, and "c" still
// runs.
TEST(ScriptEventLoop, TimersIdsDelaysAndClearing) {
    Harness h;
    expect_ok(h.run(R"(
        note(js_set_timeout(|| note("a"), 0, []));
        note(js_set_immediate(|| note("b"), []));
        note(js_set_interval(|| (), 0, []));
        js_clear_timer(3);
        note(js_set_timeout(42, 0, []));
        js_send_request(#{url: "x"}, |e, r| note(`sent ${r.status}`));
        note(js_set_timeout(|| note("c"), 0, []));
        js_clear_timer(0);
        js_clear_timer(99);
        js_clear_timer("5");
        let victim = js_set_timeout(|| note("cleared"), 50, []);
        js_set_timeout(|v| { js_clear_timer(v); note("cleared the other") }, 10, [victim]);
        js_set_timeout(|x, y| note(`${x}+${y}`), 1, [1, 2]);
    )"));
    EXPECT_EQ(*h.notes,
              (Notes{"1", "2", "3", "", "5", "a", "b", "sent 200", "c", "1+2", "cleared the other"}));
    // The timer at 50 ms was cleared at 10 ms, and the loop does not wait for the due time of a
    // cleared timer.
    EXPECT_EQ(h.clock->elapsed_ms(), 10);

    struct Case {
        rhai::Value delay;
        std::uint64_t ms;
    };
    // Text is trimmed and parsed, and fractions are cut off, so 1.9 gives 1. Negative, infinite,
    // not-a-number and unreadable delays give 0, but a finite delay too large for 64 bits gives
    // UINT64_MAX. A shared value is read through to the number it holds.
    Case const cases[] = {
        {rhai::Value::string("250"), 250},
        {rhai::Value::string(" 250 "), 250},
        {rhai::Value::string("abc"), 0},
        {rhai::Value::integer(-5), 0},
        {rhai::Value::floating(std::nan("")), 0},
        {rhai::Value::floating(INFINITY), 0},
        {rhai::Value::floating(1.9), 1},
        {rhai::Value::floating(1e300), UINT64_MAX},
        {rhai::Value(), 0},
        {rhai::Value::shared(rhai::Value::integer(7)), 7},
    };
    for (auto const& c : cases) EXPECT_EQ(el::timer_delay_ms(c.delay), c.ms) << rhai::display_text(c.delay);
}

TEST(ScriptEventLoop, FarTimersSaturateInsteadOfOverflowing) {
    Harness h;
    // The last two arguments are the delay in milliseconds and whether the timer repeats. Adding
    // such a delay to the current time would pass the end of the clock's range, so the due time
    // stops at Instant::max().
    auto id = h.loop->arm_timer(rhai::Value::fn("f"), {}, UINT64_MAX, false);
    EXPECT_EQ(id, 1u);
    EXPECT_EQ(h.loop->timers[0].due, el::Instant::max());
    h.loop->arm_timer(rhai::Value::fn("f"), {}, UINT64_MAX - 5, true);
    EXPECT_EQ(h.loop->timers[1].due, el::Instant::max());
    // A delay that fits still lands where it should.
    h.loop->arm_timer(rhai::Value::fn("f"), {}, 1000, false);
    EXPECT_EQ(h.loop->timers[2].due, h.clock->now() + std::chrono::seconds(1));
}

TEST(ScriptEventLoop, IntervalsClearThemselvesOrHitTheCallbackLimit) {
    Harness h;
    // id is declared before the interval so that the callback can capture it, and it has its value
    // by the first tick. Once count reaches 3 the callback clears its own timer, which lets the
    // drain finish.
    expect_ok(h.run(R"(
        let count = 0;
        let id = 0;
        id = js_set_interval(|| {
            count += 1;
            note(`tick ${count} at ${now()}`);
            if count == 3 { js_clear_timer(id); }
        }, 100, []);
    )"));
    EXPECT_EQ(*h.notes, (Notes{"tick 1 at 100", "tick 2 at 200", "tick 3 at 300"}));

    Harness flood;
    // An interval of 0 is due again as soon as it has run, so the drain ends at the callback
    // limit: 10,000 notes, then the error.
    auto result = flood.run("js_set_interval(|| note(1), 0, []);");
    ASSERT_FALSE(result);
    EXPECT_EQ(thrown_text(result.error()), el::kTooManyTimers);
    EXPECT_EQ(flood.notes->size(), 10000u);
}

TEST(ScriptEventLoop, EndlessChainStopsAtTheJobLimit) {
    Harness h;
    auto jobs = std::make_shared<std::uint64_t>(0);
    // Settled before any reaction is added, so a reaction on it is queued as a job straight away.
    std::uint64_t settled = h.loop->create_promise();
    h.loop->settle(settled, el::Outcome::Fulfilled, rhai::Value());
    // A callback that queues itself again on a settled promise: an endless
    // chain that makes no new promises.
    auto self = std::make_shared<rhai::Value>();
    *self = rhai::native_fn_ptr("spin", [loop = h.loop, jobs, self, settled](rhai::CallContext&, auto) {
        // Each job queues the function held in self once more; self is filled after the function
        // value has been made, which is how the function can refer to itself. The reaction also
        // names the settled promise as its own target, so a round needs no new promise.
        ++*jobs;
        el::Reaction r;
        r.kind = el::Reaction::Kind::Then;
        r.on_fulfilled = *self;
        r.promise = settled;
        loop->add_reaction(settled, std::move(r));
        return rhai::NativeResult(rhai::Value());
    });
    // Starts the chain and returns a promise that nothing settles, so js_await keeps running jobs
    // until the limit stops it. The script can catch that error, unlike a cancellation.
    h.engine.register_fn("spin", {}, [loop = h.loop, self, settled](rhai::CallContext&, auto) {
        el::Reaction r;
        r.kind = el::Reaction::Kind::Then;
        r.on_fulfilled = *self;
        r.promise = settled;
        loop->add_reaction(settled, std::move(r));
        return rhai::NativeResult(el::promise_value(loop->create_promise()));
    });
    expect_ok(h.run(R"(
        try { js_await(spin()); } catch (e) { note(e); }
    )"));
    EXPECT_EQ(*h.notes, (Notes{"the script's promise chain never ends"}));
    // The limit is exact: that many jobs run and the next one does not.
    EXPECT_EQ(*jobs, el::kMaxJobsPerRun);
    // The self-reference would keep the loop alive past the test.
    h.loop->microtasks.clear();
    *self = rhai::Value();
}

// A rejection is logged if no handler takes it, with the message field when the reason is an
// object. In the "carried" case the then call passes the rejection on to its derived promise, so
// one line appears and not two.
TEST(ScriptEventLoop, UnhandledRejectionsAreReportedOnce) {
    Harness h;
    expect_ok(h.run(R"(
        js_promise_reject("boom");
        js_promise_reject(#{message: "from object"});
        js_promise_catch(js_promise_reject("handled"), |e| ());
        js_promise_then(js_promise_reject("carried"), |v| ());
    )"));
    EXPECT_EQ(*h.log, (Notes{"Uncaught (in promise) boom", "Uncaught (in promise) from object",
                             "Uncaught (in promise) carried"}));
    // A second drain reports nothing new.
    expect_ok(h.run("js_drain_event_loop();"));
    EXPECT_EQ(h.log->size(), 3u);

    Harness quiet;
    quiet.loop->quiet_unhandled_rejections = true;
    expect_ok(quiet.run("js_promise_reject(\"boom\");"));
    EXPECT_TRUE(quiet.log->empty());

    // A failing `log` is dropped.
    Harness no_log;
    no_log.engine.register_fn("log", {rhai::ParamType::any_value()}, [](rhai::CallContext&, auto) {
        return rhai::NativeResult(
            platform::unexpected(rhai::runtime_error(rhai::Value::string("log broke"))));
    });
    expect_ok(no_log.run("js_promise_reject(\"boom\");"));
}

// An error thrown in a timer can end in three ways. By default it ends the run, and the timer at 1
// ms does not fire. With continue_after_timer_error it is dropped and the loop goes on. While a
// test waits for its done callback, it becomes that test's failure and the run itself succeeds.
TEST(ScriptEventLoop, TimerErrors) {
    Harness plain;
    auto failed = plain.run(
        "js_set_timeout(|| { throw \"timer threw\" }, 0, []); js_set_timeout(|| note(\"next\"), 1, []);");
    ASSERT_FALSE(failed);
    EXPECT_EQ(thrown_text(failed.error()), "timer threw");
    EXPECT_TRUE(plain.notes->empty());

    Harness postman;
    postman.loop->continue_after_timer_error = true;
    expect_ok(postman.run(
        "js_set_timeout(|| { throw \"dropped\" }, 0, []); js_set_timeout(|| note(\"next\"), 1, []);"));
    EXPECT_EQ(*postman.notes, (Notes{"next"}));

    Harness in_test;
    expect_ok(in_test.run(R"(
        test("timer fails it", |done| js_set_timeout(|| { throw #{message: "inside"} }, 5, []));
    )"));
    auto rows = in_test.rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_FALSE(rows[0].passed);
    EXPECT_EQ(rows[0].error, "inside");
}

TEST(ScriptEventLoop, StopFlagEndsATimerWaitSoon) {
    Harness h(opencollection::ScriptSyntax::rhai, true);
    // The awaited timer is 10,000 seconds away, while the alarm is set for 100 ms. Ending by 125
    // ms means that the wait notices the stop in the middle of a long delay.
    h.clock->alarm = h.clock->start() + std::chrono::milliseconds(100);
    auto result = h.run(R"(
        try {
            js_await(js_promise_new(|res, rej| js_set_timeout(res, 10000000, [])));
        } catch (e) { note("caught"); }
        note("after");
    )");
    ASSERT_FALSE(result);
    EXPECT_TRUE(el::is_cancelled_error(result.error()));
    // A script that could catch the cancellation would carry on after the stop. The empty notes
    // show that neither the catch block nor the line after it ran.
    EXPECT_FALSE(result.error().catchable());
    EXPECT_TRUE(h.notes->empty());
    EXPECT_LE(h.clock->elapsed_ms(), 125);

    // The drain stops the same way, and a stop already set runs no timer.
    Harness drained(opencollection::ScriptSyntax::rhai, true);
    // Set before the run starts, so even a timer that is due at once is not called.
    drained.stop->store(true);
    auto stopped = drained.run("js_set_timeout(|| note(\"ran\"), 0, []);");
    ASSERT_FALSE(stopped);
    EXPECT_TRUE(el::is_cancelled_error(stopped.error()));
    EXPECT_TRUE(drained.notes->empty());

    // Without a stop flag the wait is the timer's whole delay.
    Harness patient;
    expect_ok(patient.run("js_set_timeout(|| note(now()), 600000, []);"));
    EXPECT_EQ(*patient.notes, (Notes{"600000"}));
}

// A thrown value gives its own text, and a call error is looked through to its inner error. A
// property read on () is reworded in JavaScript's manner, with one phrasing for Postman and
// another otherwise. The arithmetic error keeps its message.
TEST(ScriptEventLoop, ErrorValues) {
    struct Case {
        char const* name;
        rhai::EvalError error;
        bool postman;
        char const* text;
    };
    auto property = rhai::make_error(rhai::ErrorKind::DotExpr,
                                     "Unknown property 'id' - a getter is not registered for type '()'");
    auto wrapped = rhai::make_error(rhai::ErrorKind::InFunctionCall, "f");
    wrapped.inner = std::make_shared<rhai::EvalError>(rhai::runtime_error(rhai::Value::string("inner")));
    Case const cases[] = {
        {"thrown", rhai::runtime_error(rhai::Value::string("x")), false, "x"},
        {"wrapped", wrapped, false, "inner"},
        {"property, bruno", property, false, "cannot read property 'id' of undefined"},
        {"property, postman", property, true, "Cannot read properties of undefined (reading 'id')"},
        {"other", rhai::make_error(rhai::ErrorKind::Arithmetic, "Division by zero"), false,
         "Division by zero"},
    };
    for (auto const& c : cases) EXPECT_EQ(el::error_value_text(c.error, c.postman).text(), c.text) << c.name;
    rhai::Map m;
    // A message that is not a text is turned into one, so the integer 3 gives "3". A value that is
    // itself a text serves as the message.
    m.set("message", rhai::Value::integer(3));
    EXPECT_EQ(el::error_message_of(rhai::Value::map(m)), "3");
    EXPECT_EQ(el::error_message_of(rhai::Value::string("t")), "t");
}

}  // namespace
}  // namespace domain::script::testing
