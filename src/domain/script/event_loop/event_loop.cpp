/*
 * Drives promises, timers and asynchronous test completion for one script run. Settling a promise
 * turns its waiting reactions into microtasks; `run` takes these one at a time through `process`
 * and turns to the earliest timer once the queue is empty. Script callbacks may enter `run` again,
 * so a job or timer is moved out of its container before script code starts. Promises and
 * combinators are named by index, and their tables grow without removing entries, which keeps
 * those indexes valid. `drain` closes the run: it finishes the work, fails tests still open,
 * orders the rows and reports unhandled rejections.
 */
#include "domain/script/event_loop/event_loop.h"

#include <algorithm>
#include <thread>

#include "domain/script/helpers/error_text.h"
#include "domain/script/js/callbacks.h"
#include "domain/script/js/error_value.h"
#include "domain/script/js/plain_text.h"
#include "domain/script/js/truthy.h"

namespace domain::script::event_loop {

namespace {

class MonotonicClock final : public LoopClock {
public:
    Instant now() override { return Clock::now(); }
    void sleep_until(Instant due) override { std::this_thread::sleep_until(due); }
};

// A value that cannot be read at the moment counts as not a function, so callers take their
// pass-through path instead of calling it.
bool is_function(rhai::Value const& value) {
    rhai::Value const* v = rhai::readable(value);
    return v && v->kind() == rhai::Kind::Fn;
}

rhai::Value object(std::initializer_list<std::pair<std::string_view, rhai::Value>> entries) {
    rhai::Map m;
    for (auto const& [key, value] : entries) m.set(key, value);
    return rhai::Value::map(std::move(m));
}

rhai::EvalError limit_error(std::string_view text) {
    return rhai::runtime_error(rhai::Value::string(std::string(text)));
}

// Adds a delay without running past the clock's last instant. The room left is measured in whole
// milliseconds, and a delay that reaches it gives `Instant::max()`. Below that limit the delay
// also fits a signed 64-bit count, so the cast cannot turn it negative.
Instant saturating_add(Instant from, std::uint64_t delay_ms) {
    using namespace std::chrono;
    auto room = duration_cast<milliseconds>(Instant::max() - from).count();
    if (room < 0 || delay_ms >= static_cast<std::uint64_t>(room)) return Instant::max();
    return from + milliseconds(static_cast<std::int64_t>(delay_ms));
}

// Waits for `due`, in slices while a stop flag can end the wait.
bool wait_until(EventLoop& loop, Instant due) {
    auto const& stop = loop.stop_flag();
    while (true) {
        // The flag is read before the clock, so a timer that is already due still does not fire
        // once the run has been stopped.
        if (stop && stop->load()) return false;
        Instant now = loop.clock().now();
        if (now >= due) return true;
        if (!stop) {
            loop.clock().sleep_until(due);
            // A clock may return before `due`, so the time is checked again rather than taking the
            // sleep as proof that it has passed.
            continue;
        }
        // With a stop flag the sleep is cut into slices of 20 ms: a timer due in 50 ms sleeps 20,
        // 20 and then 10 ms, with the flag tested before each slice.
        Instant slice = now + kStopPollInterval;
        loop.clock().sleep_until(std::min(due, slice));
    }
}

// Records one input's outcome in its combinator and settles the result promise when the kind's
// condition is met. Later inputs still arrive here after that, but `settle` ignores a promise that
// is already settled, so no separate finished flag is needed.
void finish_combinator(EventLoop& loop, std::size_t index, std::size_t slot, Outcome outcome,
                       rhai::Value value) {
    Combinator& c = loop.combinators[index];
    auto array = [&] { return rhai::Value::array(loop.combinators[index].slots); };
    switch (c.kind) {
        case CombinatorKind::All:
            // A rejection settles the result at once and leaves `remaining` as it is. The count
            // therefore cannot reach zero afterwards, and the fulfilled branch below stays out of
            // reach.
            if (outcome == Outcome::Rejected) {
                loop.settle(c.result, Outcome::Rejected, std::move(value));
                return;
            }
            c.slots[slot] = std::move(value);
            // Values go to the slot of their input, not in order of arrival. With three inputs
            // `remaining` goes 3, 2, 1, 0, and the array is built from the filled slots at the
            // last step.
            if (--c.remaining == 0) loop.settle(c.result, Outcome::Fulfilled, array());
            return;
        case CombinatorKind::AllSettled:
            c.slots[slot] = outcome == Outcome::Fulfilled
                                ? object({{"status", rhai::Value::string("fulfilled")}, {"value", value}})
                                : object({{"status", rhai::Value::string("rejected")}, {"reason", value}});
            if (--c.remaining == 0) loop.settle(c.result, Outcome::Fulfilled, array());
            return;
        case CombinatorKind::Race: loop.settle(c.result, outcome, std::move(value)); return;
        // The mirror image of All: the first fulfilment wins, and rejection reasons are gathered
        // by slot until every input has rejected.
        case CombinatorKind::Any:
            if (outcome == Outcome::Fulfilled) {
                loop.settle(c.result, Outcome::Fulfilled, std::move(value));
                return;
            }
            c.slots[slot] = std::move(value);
            if (--c.remaining == 0)
                loop.settle(c.result, Outcome::Rejected,
                            object({{"name", rhai::Value::string("AggregateError")},
                                    {"message", rhai::Value::string("All promises were rejected")},
                                    {"errors", array()}}));
            return;
    }
}

// A fulfilled test passes with undefined, with true, or with any other
// truthy value; a cell being written is an object, which is truthy.
bool test_passes(rhai::Value const& value) {
    rhai::Value const* v = rhai::readable(value);
    if (!v) return true;
    if (v->is_unit()) return true;
    if (v->kind() == rhai::Kind::Bool) return v->as_bool();
    return js::is_js_truthy(*v);
}

// One microtask; an error that is not catchable ends the run.
platform::expected<void, rhai::EvalError> process(SharedEventLoop const& loop, rhai::CallContext& context,
                                                  Job job) {
    Reaction& r = job.reaction;
    switch (r.kind) {
        case Reaction::Kind::Then: {
            rhai::Value const& callback = job.outcome == Outcome::Fulfilled ? r.on_fulfilled : r.on_rejected;
            // Without a callback for this outcome the derived promise takes the source's outcome
            // and value unchanged. A rejection thus travels down a chain of `then` calls until one
            // of them has a rejection handler.
            if (!is_function(callback)) {
                loop->settle(r.promise, job.outcome, std::move(job.value));
                return {};
            }
            auto result = js::call_js_function_with_this(context, callback, nullptr, {job.value});
            if (result) {
                // `resolve` rather than `settle`, so a callback that returns a promise makes the
                // derived promise wait for it. A rejection handler that returns normally fulfils
                // the derived promise in the same way.
                loop->resolve(r.promise, std::move(*result));
                return {};
            }
            // Errors a script may not catch, such as a cancelled run, must not become a rejection
            // that a handler could swallow; they leave the loop instead.
            if (!result.error().catchable()) return platform::unexpected(std::move(result.error()));
            loop->settle(r.promise, Outcome::Rejected,
                         error_value_text(result.error(), loop->postman_sandbox));
            return {};
        }
        case Reaction::Kind::Finally: {
            // The callback gets no arguments and its return value is dropped: the source's outcome
            // passes through. An error thrown by the callback replaces that outcome with a
            // rejection. The callback is called without a function check, so whoever builds a
            // Finally reaction must supply a function.
            auto result = js::call_js_function_with_this(context, r.on_fulfilled, nullptr, {});
            if (result) {
                loop->settle(r.promise, job.outcome, std::move(job.value));
                return {};
            }
            if (!result.error().catchable()) return platform::unexpected(std::move(result.error()));
            loop->settle(r.promise, Outcome::Rejected,
                         error_value_text(result.error(), loop->postman_sandbox));
            return {};
        }
        case Reaction::Kind::Adopt: loop->settle(r.promise, job.outcome, std::move(job.value)); return {};
        case Reaction::Kind::Combine:
            finish_combinator(*loop, r.combinator, r.slot, job.outcome, std::move(job.value));
            return {};
        case Reaction::Kind::TestDone:
            if (job.outcome == Outcome::Rejected)
                loop->complete_test(r.test, false, error_message_of(job.value));
            else
                loop->complete_test(r.test, test_passes(job.value), std::nullopt);
            return {};
    }
    return {};
}

}  // namespace

std::shared_ptr<LoopClock> monotonic_clock() { return std::make_shared<MonotonicClock>(); }

rhai::Value promise_value(std::uint64_t id) {
    return rhai::Value::custom(kPromiseTypeName, std::make_shared<JsPromise>(JsPromise{id}));
}

std::optional<std::uint64_t> promise_id_of(rhai::Value const& value) {
    if (auto const* p = value.custom_as<JsPromise>()) return p->id;
    return std::nullopt;
}

EventLoop::EventLoop(SharedTestResults results, std::shared_ptr<LoopClock> clock,
                     platform::http::StopFlag stop)
    : test_results(std::move(results)),
      clock_(clock ? std::move(clock) : monotonic_clock()),
      stop_(std::move(stop)) {}

std::uint64_t EventLoop::create_promise() {
    promises.emplace_back();
    return promises.size() - 1;
}

void EventLoop::settle(std::uint64_t id, Outcome outcome, rhai::Value value) {
    // The first settlement wins; a repeated one, or an id outside the table, does nothing.
    if (id >= promises.size() || promises[id].settled) return;
    PromiseEntry& p = promises[id];
    std::vector<Reaction> reactions = std::move(p.reactions);
    p.reactions.clear();
    p.settled = true;
    p.outcome = outcome;
    p.value = value;
    if (outcome == Outcome::Rejected && !reactions.empty()) p.handled = true;
    // Reactions are queued in the order they were added, each with its own copy of the value, and
    // none runs inside this call. Code that settles a promise therefore finishes before the
    // handlers see the result.
    for (auto& r : reactions) microtasks.push_back(Job{std::move(r), outcome, value});
}

void EventLoop::resolve(std::uint64_t id, rhai::Value value) {
    if (auto other = promise_id_of(value)) {
        // A promise that adopted itself would wait for its own settlement forever, so it is
        // rejected instead.
        if (*other == id) {
            settle(id, Outcome::Rejected, rhai::Value::string(std::string(kChainingCycle)));
            return;
        }
        // The target follows the other promise through an Adopt reaction. It stays pending until
        // that job is processed, even if the other promise has settled already.
        Reaction adopt;
        adopt.kind = Reaction::Kind::Adopt;
        adopt.promise = id;
        add_reaction(*other, std::move(adopt));
        return;
    }
    settle(id, Outcome::Fulfilled, std::move(value));
}

// A promise passes through with its own id and no new table entry; any other value gets a new
// promise fulfilled with it.
std::uint64_t EventLoop::promise_resolve(rhai::Value value) {
    if (auto id = promise_id_of(value)) return *id;
    auto id = create_promise();
    resolve(id, std::move(value));
    return id;
}

void EventLoop::add_reaction(std::uint64_t id, Reaction reaction) {
    if (id >= promises.size()) return;
    PromiseEntry& p = promises[id];
    // Having a reaction counts as handled, even before the promise settles. The duty to handle a
    // rejection moves on to the derived promise, which `drain` checks on its own.
    p.handled = true;
    if (!p.settled) {
        p.reactions.push_back(std::move(reaction));
        return;
    }
    // A promise that has settled queues the job right away instead of running it, so handlers run
    // after the current script code in both cases.
    microtasks.push_back(Job{std::move(reaction), p.outcome, p.value});
}

std::uint64_t EventLoop::then(rhai::Value source, rhai::Value on_fulfilled, rhai::Value on_rejected) {
    auto from = promise_resolve(std::move(source));
    auto derived = create_promise();
    Reaction r;
    r.kind = Reaction::Kind::Then;
    r.on_fulfilled = std::move(on_fulfilled);
    r.on_rejected = std::move(on_rejected);
    r.promise = derived;
    add_reaction(from, std::move(r));
    return derived;
}

rhai::Value EventLoop::settled_promise(Outcome outcome, rhai::Value value) {
    auto id = create_promise();
    settle(id, outcome, std::move(value));
    return promise_value(id);
}

std::uint64_t EventLoop::combine(CombinatorKind kind, rhai::Value const& input) {
    std::vector<std::uint64_t> inputs;
    // Each item becomes a promise id, in input order. The same promise listed twice yields two
    // entries and so fills two slots.
    if (rhai::Value const* v = rhai::readable(input); v && v->kind() == rhai::Kind::Array)
        for (auto const& item : v->items()) inputs.push_back(promise_resolve(item));
    auto result = create_promise();
    if (inputs.empty()) {
        switch (kind) {
            case CombinatorKind::All:
            case CombinatorKind::AllSettled: settle(result, Outcome::Fulfilled, rhai::Value::array()); break;
            case CombinatorKind::Any:
                settle(result, Outcome::Rejected,
                       object({{"name", rhai::Value::string("AggregateError")},
                               {"message", rhai::Value::string("All promises were rejected")},
                               {"errors", rhai::Value::array()}}));
                break;
            // Nothing can win a race without inputs, so this result stays pending.
            case CombinatorKind::Race: break;
        }
        return result;
    }
    // The combinator is complete before any reaction is added, and reactions refer to it by index
    // because the vector may move its elements when it grows.
    combinators.push_back(Combinator{std::vector<rhai::Value>(inputs.size()), result, inputs.size(), kind});
    std::size_t index = combinators.size() - 1;
    for (std::size_t slot = 0; slot < inputs.size(); ++slot) {
        Reaction r;
        r.kind = Reaction::Kind::Combine;
        r.combinator = index;
        r.slot = slot;
        add_reaction(inputs[slot], std::move(r));
    }
    return result;
}

std::uint64_t EventLoop::arm_timer(rhai::Value callback, std::vector<rhai::Value> arguments,
                                   std::uint64_t delay_ms, bool repeating) {
    Timer t;
    // The timer remembers the test that is running now, so an error in its callback can later be
    // charged to that test.
    t.test = current_test;
    t.callback = std::move(callback);
    t.arguments = std::move(arguments);
    t.due = saturating_add(clock_->now(), delay_ms);
    // The delay may be as large as UINT64_MAX. It is capped at the largest millisecond count
    // first, since a direct cast to a signed type could make the interval negative.
    if (repeating)
        t.interval = std::chrono::milliseconds(static_cast<std::int64_t>(std::min<std::uint64_t>(
            delay_ms, static_cast<std::uint64_t>(std::chrono::milliseconds::max().count()))));
    t.id = next_timer_id++;
    t.sequence = ++timer_seq;
    timers.push_back(std::move(t));
    return timers.back().id;
}

void EventLoop::queue_task(rhai::Value callback, std::vector<rhai::Value> arguments) {
    arm_timer(std::move(callback), std::move(arguments), 0, false);
}

void EventLoop::clear_timer(std::uint64_t id) {
    std::erase_if(timers, [&](Timer const& t) { return t.id == id; });
    // A firing timer has already been taken out of the list, so erasing finds nothing. The mark
    // tells `run` not to arm it again.
    if (running_timer == id) cleared_running_timer = id;
}

// Completes a test once: the row leaves `pending_tests` first, so a second `done` call or a late
// promise finds nothing and changes nothing. A failure without a message gets the default text.
void EventLoop::complete_test(std::size_t result, bool passed, std::optional<std::string> message) {
    auto it = std::find(pending_tests.begin(), pending_tests.end(), result);
    if (it == pending_tests.end()) return;
    pending_tests.erase(it);
    if (!test_results) return;
    std::optional<std::string> error;
    if (!passed) error = message ? std::move(*message) : std::string(kAssertionFailed);
    test_results->settle(result, passed, std::move(error));
}

// Sorts the listed rows by epoch, order and sequence among the places they already hold; unlisted
// rows stay put. If rows 1 and 3 are listed and row 3 sorts first, row 3 moves to place 1 and row
// 1 to place 3. Taking the entries out of `test_order` keeps a second call from moving the rows
// again.
void EventLoop::apply_test_order() {
    std::vector<TestOrderEntry> entries = std::move(test_order);
    test_order.clear();
    if (entries.empty() || !test_results) return;
    std::lock_guard lock(test_results->test_results_lock);
    auto& rows = test_results->rows;
    std::erase_if(entries, [&](TestOrderEntry const& e) { return e.result >= rows.size(); });
    std::vector<std::size_t> slots;
    for (auto const& e : entries) slots.push_back(e.result);
    std::sort(slots.begin(), slots.end());
    std::stable_sort(entries.begin(), entries.end(), [](TestOrderEntry const& a, TestOrderEntry const& b) {
        return std::tie(a.epoch, a.order, a.sequence) < std::tie(b.epoch, b.order, b.sequence);
    });
    std::vector<response::TestResult> moved;
    // Rows are copied out before any is written back, as the places written are the same ones
    // being read.
    for (auto const& e : entries) moved.push_back(rows[e.result]);
    for (std::size_t i = 0; i < slots.size(); ++i) rows[slots[i]] = std::move(moved[i]);
}

bool EventLoop::is_test_pending(std::optional<std::size_t> test) const {
    return test && std::find(pending_tests.begin(), pending_tests.end(), *test) != pending_tests.end();
}

bool EventLoop::is_settled(std::uint64_t id) const { return id < promises.size() && promises[id].settled; }

bool EventLoop::has_work_left() const {
    if (!microtasks.empty() || !timers.empty() || !pending_tests.empty()) return true;
    // A promise that is merely pending does not count as work, since nothing in the loop would
    // settle it.
    return std::any_of(promises.begin(), promises.end(), [](PromiseEntry const& p) {
        return p.settled && p.outcome == Outcome::Rejected && !p.handled;
    });
}

platform::expected<void, rhai::EvalError> run(SharedEventLoop const& loop, rhai::CallContext& context,
                                              bool timers, StopTest const& stop) {
    std::uint64_t jobs = 0;
    while (true) {
        // The condition is tested before each job and each timer, so an await returns as soon as
        // its promise settles and leaves the remaining work queued.
        if (stop && stop(*loop)) return {};
        if (!loop->microtasks.empty()) {
            Job job = std::move(loop->microtasks.front());
            loop->microtasks.pop_front();
            // This count starts afresh with each call of `run`, nested ones included, while
            // `timer_callbacks` lives in the loop and adds up over all of them. The job numbered
            // 1,000,001 ends the run with an error.
            if (++jobs > kMaxJobsPerRun) return platform::unexpected(limit_error(kEndlessChain));
            auto processed = process(loop, context, std::move(job));
            if (!processed) return processed;
            continue;
        }
        if (!timers || loop->timers.empty()) return {};
        // The earliest due time goes first, and the sequence decides ties. Two timers due at the
        // same instant thus fire in the order they were armed.
        auto next =
            std::min_element(loop->timers.begin(), loop->timers.end(), [](Timer const& a, Timer const& b) {
                return a.due != b.due ? a.due < b.due : a.sequence < b.sequence;
            });
        Timer timer = std::move(*next);
        loop->timers.erase(next);
        if (++loop->timer_callbacks > kMaxTimerCallbacks)
            return platform::unexpected(limit_error(kTooManyTimers));
        if (!wait_until(*loop, timer.due)) return platform::unexpected(cancelled_error());
        auto previous_test = loop->current_test;
        // The callback runs under the test that armed the timer, so timers it arms in turn belong
        // to that test too. Once that test is complete, the callback runs under no test.
        loop->current_test = loop->is_test_pending(timer.test) ? timer.test : std::nullopt;
        loop->running_timer = timer.id;
        auto result = js::call_js_function_with_this(context, timer.callback, nullptr, timer.arguments);
        loop->current_test = previous_test;
        loop->running_timer.reset();
        if (!result) {
            auto const& error = result.error();
            // A catchable error fails the test that armed the timer, and the loop goes on. Without
            // such a test `continue_after_timer_error` decides whether the error is dropped or
            // ends the run. Both `continue` paths skip the arming below, so an interval whose
            // callback threw does not fire again.
            if (error.catchable() && loop->is_test_pending(timer.test)) {
                loop->complete_test(*timer.test, false,
                                    error_message_of(error_value_text(error, loop->postman_sandbox)));
                continue;
            }
            if (error.catchable() && loop->continue_after_timer_error) continue;
            return platform::unexpected(std::move(result.error()));
        }
        if (!timer.interval) continue;
        auto cleared = loop->cleared_running_timer;
        loop->cleared_running_timer.reset();
        // The mark from `clear_timer` names this interval, so it is dropped rather than armed
        // again.
        if (cleared == timer.id) continue;
        timer.sequence = ++loop->timer_seq;
        // The next due time counts from the end of the callback: an interval of 100 ms with a
        // callback of 30 ms fires about every 130 ms. The id stays the same, so the script can
        // still clear it, and the new sequence places it behind timers already due at that
        // instant.
        timer.due = saturating_add(loop->clock().now(), static_cast<std::uint64_t>(timer.interval->count()));
        loop->timers.push_back(std::move(timer));
    }
}

platform::expected<void, rhai::EvalError> drain(SharedEventLoop const& loop, rhai::CallContext& context) {
    auto ran = run(loop, context, true, {});
    if (!ran) return ran;
    // Iterates over a copy, because `complete_test` erases from `pending_tests`.
    for (auto index : std::vector<std::size_t>(loop->pending_tests))
        loop->complete_test(index, false, std::string(kNeverFinished));
    loop->apply_test_order();
    // Values are gathered before `log` is called, since that call may run code that adds promises
    // and moves the table. Setting `handled` keeps a second drain from reporting the same
    // rejection twice.
    std::vector<rhai::Value> unhandled;
    for (auto& p : loop->promises) {
        if (p.handled) continue;
        p.handled = true;
        if (p.settled && p.outcome == Outcome::Rejected) unhandled.push_back(p.value);
    }
    if (loop->quiet_unhandled_rejections) return {};
    for (auto const& value : unhandled)
        (void)context.call_fn("log",
                              {rhai::Value::string("Uncaught (in promise) " + error_message_of(value))});
    return {};
}

rhai::Value make_settle_function(std::uint64_t id, bool fulfil) {
    return rhai::Value::fn("js_promise_settle", {rhai::Value::integer(static_cast<std::int64_t>(id)),
                                                 rhai::Value::boolean(fulfil)});
}

namespace {

// Picks the value a script sees for an engine error. A thrown value comes back as it was thrown,
// property errors are worded for the sandbox in use, and other errors give the engine's own text.
rhai::Value error_value_of(rhai::EvalError const& error, bool postman_sandbox) {
    rhai::EvalError const& e = helpers::innermost_error(error);
    switch (e.kind) {
        case rhai::ErrorKind::Runtime: return e.value;
        case rhai::ErrorKind::PropertyNotFound:
        case rhai::ErrorKind::DotExpr: {
            auto text =
                helpers::property_error_text(e, postman_sandbox ? opencollection::ScriptSyntax::postman
                                                                : opencollection::ScriptSyntax::bruno);
            constexpr std::string_view prefix = "TypeError: ";
            // The type prefix is cut off, so "TypeError: x is missing" yields "x is missing". A
            // text without the prefix is not used; the engine's wording takes its place.
            if (std::string_view(text).starts_with(prefix))
                return rhai::Value::string(text.substr(prefix.size()));
            return rhai::Value::string(e.to_string());
        }
        default: return rhai::Value::string(e.to_string());
    }
}

}  // namespace

rhai::Value error_value_text(rhai::EvalError const& error, bool postman_sandbox) {
    return js::as_error_value(error_value_of(error, postman_sandbox));
}

std::string error_message_of(rhai::Value const& value) {
    rhai::Value const* v = rhai::readable(value);
    if (v && v->kind() == rhai::Kind::Map)
        if (auto const* message = v->entries().find("message")) return js::to_plain_string(*message);
    return js::to_plain_string(value);
}

rhai::EvalError cancelled_error() {
    rhai::EvalError e = rhai::make_error(rhai::ErrorKind::Terminated, "");
    e.value = rhai::Value::string(std::string(kCancelledToken));
    return e;
}

// Other errors may share the Terminated kind, so the token in the value is compared as well. The
// kind of the value is checked first because `text()` is meant for strings.
bool is_cancelled_error(rhai::EvalError const& error) {
    rhai::EvalError const& e = helpers::innermost_error(error);
    return e.kind == rhai::ErrorKind::Terminated && e.value.kind() == rhai::Kind::String &&
           e.value.text() == kCancelledToken;
}

}  // namespace domain::script::event_loop
