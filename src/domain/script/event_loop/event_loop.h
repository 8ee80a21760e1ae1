// The asynchronous half of one script run (`EventLoop`): the promise table,
// the microtask queue, armed timers, asynchronous tests still running and the
// order of test rows, with the loop that drives them from inside `js_await`
// and the end-of-run drain. Everything runs on the script's thread; the loop
// waits for timers through an injected clock and ends a wait soon after the
// run's stop flag is set. Used by the promise and timer functions, the test
// functions and the script phases.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/script/test_results.h"
#include "platform/http/message.h"
#include "platform/rhai/engine.h"

namespace domain::script::event_loop {

namespace rhai = platform::rhai;

using Clock = std::chrono::steady_clock;
using Instant = Clock::time_point;

// Where the loop reads the time and waits for a timer: the monotonic clock
// in the product, virtual time in tests.
class LoopClock {
public:
    virtual ~LoopClock() = default;
    virtual Instant now() = 0;
    // Returns at `due` at the latest (earlier is allowed; the loop asks again).
    virtual void sleep_until(Instant due) = 0;
};

// The steady clock and the thread's sleep.
std::shared_ptr<LoopClock> monotonic_clock();

// The value of a promise: an index into the promise table, shown to
// scripts as the type "Promise".
struct JsPromise {
    std::uint64_t id = 0;
};
inline constexpr char kPromiseTypeName[] = "Promise";

rhai::Value promise_value(std::uint64_t id);
// The promise a value holds, directly or in a shared cell.
std::optional<std::uint64_t> promise_id_of(rhai::Value const& value);

enum class Outcome : std::uint8_t { Fulfilled, Rejected };
enum class CombinatorKind : std::uint8_t { All, AllSettled, Race, Any };

struct Reaction {
    enum class Kind : std::uint8_t { Then, Finally, Adopt, Combine, TestDone };
    Kind kind = Kind::Adopt;
    // Then: the two callbacks (unit when absent); Finally: `on_fulfilled`.
    rhai::Value on_fulfilled;
    rhai::Value on_rejected;
    // Then and Finally: the derived promise; Adopt: the target.
    std::uint64_t promise = 0;
    std::size_t combinator = 0;
    std::size_t slot = 0;
    // TestDone: the row of the asynchronous test.
    std::size_t test = 0;
};

struct Job {
    Reaction reaction;
    Outcome outcome = Outcome::Fulfilled;
    rhai::Value value;
};

struct PromiseEntry {
    bool settled = false;
    Outcome outcome = Outcome::Fulfilled;
    rhai::Value value;
    std::vector<Reaction> reactions;  // while pending
    bool handled = false;
};

struct Timer {
    std::optional<std::size_t> test;
    rhai::Value callback;
    std::vector<rhai::Value> arguments;
    Instant due;
    std::optional<std::chrono::milliseconds> interval;
    std::uint64_t id = 0;
    std::uint64_t sequence = 0;
};

struct Combinator {
    std::vector<rhai::Value> slots;
    std::uint64_t result = 0;
    std::size_t remaining = 0;
    CombinatorKind kind = CombinatorKind::All;
};

struct TestOrderEntry {
    std::size_t result = 0;
    std::uint64_t epoch = 0;
    std::uint64_t order = 0;
    std::uint64_t sequence = 0;
};

inline constexpr std::uint64_t kMaxJobsPerRun = 1'000'000;
inline constexpr std::uint64_t kMaxTimerCallbacks = 10'000;
inline constexpr std::string_view kEndlessChain = "the script's promise chain never ends";
inline constexpr std::string_view kTooManyTimers = "the script scheduled more than 10000 timer callbacks";
inline constexpr std::string_view kNeverFinished =
    "the test never finished: done() was not called or its promise never settled";
inline constexpr std::string_view kChainingCycle = "TypeError: Chaining cycle detected for promise";
inline constexpr std::string_view kAssertionFailed = "assertion failed";
// The value of the error that ends a run whose send was cancelled.
inline constexpr std::string_view kCancelledToken = "the script run was cancelled";
// How long a timer wait may go on after the stop flag is set.
inline constexpr std::chrono::milliseconds kStopPollInterval{20};

class EventLoop {
public:
    explicit EventLoop(SharedTestResults test_results = {},
                       std::shared_ptr<LoopClock> clock = monotonic_clock(),
                       platform::http::StopFlag stop = {});

    std::optional<std::size_t> current_test;
    std::optional<std::uint64_t> cleared_running_timer;
    std::optional<std::uint64_t> running_timer;
    std::vector<PromiseEntry> promises;
    std::vector<Combinator> combinators;
    std::deque<Job> microtasks;
    std::vector<Timer> timers;
    std::vector<std::size_t> pending_tests;
    std::vector<TestOrderEntry> test_order;
    std::uint64_t next_timer_id = 1;
    std::uint64_t timer_seq = 0;
    std::uint64_t timer_callbacks = 0;
    SharedTestResults test_results;
    std::uint64_t awaits_total = 0;
    std::uint64_t awaits_outside_tests = 0;
    std::uint32_t test_depth = 0;
    bool quiet_unhandled_rejections = false;
    bool continue_after_timer_error = false;
    // The run uses the Postman sandbox: errors read in Postman's wording.
    bool postman_sandbox = false;

    LoopClock& clock() { return *clock_; }
    platform::http::StopFlag const& stop_flag() const { return stop_; }

    // A new pending promise.
    std::uint64_t create_promise();
    void settle(std::uint64_t id, Outcome outcome, rhai::Value value);
    void resolve(std::uint64_t id, rhai::Value value);
    std::uint64_t promise_resolve(rhai::Value value);
    void add_reaction(std::uint64_t id, Reaction reaction);
    std::uint64_t then(rhai::Value source, rhai::Value on_fulfilled, rhai::Value on_rejected);
    rhai::Value settled_promise(Outcome outcome, rhai::Value value);
    // A combinator over the input (anything but an array counts as empty).
    std::uint64_t combine(CombinatorKind kind, rhai::Value const& input);

    // Arms a timer and gives its id; the due time saturates at the clock's
    // far end.
    std::uint64_t arm_timer(rhai::Value callback, std::vector<rhai::Value> arguments, std::uint64_t delay_ms,
                            bool repeating);
    void queue_task(rhai::Value callback, std::vector<rhai::Value> arguments);
    void clear_timer(std::uint64_t id);

    void complete_test(std::size_t result, bool passed, std::optional<std::string> message);
    void apply_test_order();
    bool is_test_pending(std::optional<std::size_t> test) const;
    bool is_settled(std::uint64_t id) const;

    // Microtasks, armed timers, tests still running or a rejection nobody
    // handled.
    bool has_work_left() const;

private:
    std::shared_ptr<LoopClock> clock_;
    platform::http::StopFlag stop_;
};

using SharedEventLoop = std::shared_ptr<EventLoop>;
using StopTest = std::function<bool(EventLoop const&)>;

// Runs jobs, and with `timers` also timers, until `stop` holds or nothing is
// left. Script code runs with no part of the loop borrowed, so callbacks may
// use the loop again, `js_await` included.
platform::expected<void, rhai::EvalError> run(SharedEventLoop const& loop, rhai::CallContext& context,
                                              bool timers, StopTest const& stop);

// The end-of-run drain: the loop to its end, tests still running failed,
// the test order applied and unhandled rejections reported through `log`.
platform::expected<void, rhai::EvalError> drain(SharedEventLoop const& loop, rhai::CallContext& context);

// A function value that settles the promise: `js_promise_settle` with the id
// and the fulfil flag curried.
rhai::Value make_settle_function(std::uint64_t id, bool fulfil);

// The value a rejection handler receives for a script error.
rhai::Value error_value_text(rhai::EvalError const& error, bool postman_sandbox);
// The "message" entry of an error object, else the plain text of the value.
std::string error_message_of(rhai::Value const& value);

// The error that ends a cancelled run; scripts cannot catch it.
rhai::EvalError cancelled_error();
bool is_cancelled_error(rhai::EvalError const& error);

}  // namespace domain::script::event_loop
