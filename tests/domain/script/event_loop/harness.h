// A script engine with the event-loop and test functions over a loop on
// virtual time, with stand-ins for the run log (`log`) and `http`, and
// `note(x)` / `now()` for the scripts under test.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "domain/script/event_loop/event_loop.h"
#include "domain/script/event_loop/functions.h"
#include "domain/script/run_script.h"
#include "domain/script/test_functions.h"
#include "platform/rhai/format.h"

namespace domain::script::testing {

namespace rhai = platform::rhai;
namespace el = event_loop;

// Virtual time: sleeping moves the clock to the due instant at once. An
// optional alarm sets a stop flag once the clock reaches it.
class VirtualClock final : public el::LoopClock {
public:
    el::Instant now() override { return now_; }
    // The clock never runs backward: a due instant at or before now_ leaves the time alone but
    // still counts in `sleeps`. The alarm is checked after the jump, so one long sleep can pass
    // it: with the alarm at 20 ms, a sleep to 50 ms sets the flag with the clock already reading
    // 50. Without an alarm or a flag the check does nothing.
    void sleep_until(el::Instant due) override {
        ++sleeps;
        if (due > now_) now_ = due;
        if (alarm && now_ >= *alarm && stop) stop->store(true);
    }
    // Measured from start_, with fractions of a millisecond cut off.
    std::int64_t elapsed_ms() const {
        return std::chrono::duration_cast<std::chrono::milliseconds>(now_ - start_).count();
    }
    el::Instant start() const { return start_; }

    std::optional<el::Instant> alarm;
    std::shared_ptr<std::atomic<bool>> stop;
    int sleeps = 0;

private:
    el::Instant start_ = el::Clock::now();
    // Must stay declared after start_: members initialise in declaration order, and this one
    // copies start_.
    el::Instant now_ = start_;
};

// The native functions registered below capture shared pointers by value and not the harness
// itself, so each keeps its own hold on the clock or the lists it writes to.
struct Harness {
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    SharedTestResults results = std::make_shared<TestResultList>();
    std::shared_ptr<std::atomic<bool>> stop = std::make_shared<std::atomic<bool>>(false);
    el::SharedEventLoop loop;
    rhai::Engine engine;
    rhai::Scope scope;
    std::shared_ptr<std::vector<std::string>> notes = std::make_shared<std::vector<std::string>>();
    std::shared_ptr<std::vector<std::string>> log = std::make_shared<std::vector<std::string>>();

    explicit Harness(opencollection::ScriptSyntax syntax = opencollection::ScriptSyntax::rhai,
                     bool with_stop = false) {
        // The clock holds the flag in every harness, but the loop is given it only with
        // `with_stop`. An alarm in a harness built without it still sets the flag, with the loop
        // left unaware.
        clock->stop = stop;
        loop = std::make_shared<el::EventLoop>(
            results, clock, with_stop ? platform::http::StopFlag(stop) : platform::http::StopFlag());
        // The loop has to be built before this point, because the registrations take it as an
        // argument and it starts out as a null pointer.
        el::register_event_loop_fns(engine, loop);
        if (syntax == opencollection::ScriptSyntax::bruno) el::register_immediate_send_request(engine, loop);
        register_test_functions(engine, results, loop, syntax);
        auto any = rhai::ParamType::any_value();
        engine.register_fn(
            "note", {any}, [notes = notes](rhai::CallContext& ctx, std::span<rhai::Value* const> a) {
                // Text is stored bare, without quotes, while other kinds go through the engine's
                // display, so note(2) is recorded as "2".
                notes->push_back(a[0]->deref().kind() == rhai::Kind::String ? a[0]->deref().text()
                                                                            : ctx.display(*a[0]));
                return rhai::NativeResult(rhai::Value());
            });
        // Unlike `note`, this reads the text with no formatting for other kinds, so it is meant
        // for string values.
        engine.register_fn("log", {any}, [log = log](rhai::CallContext&, std::span<rhai::Value* const> a) {
            log->push_back(a[0]->deref().text());
            return rhai::NativeResult(rhai::Value());
        });
        engine.register_fn("now", {}, [clock = clock](rhai::CallContext&, std::span<rhai::Value* const>) {
            return rhai::NativeResult(rhai::Value::integer(clock->elapsed_ms()));
        });
        // A stand-in `http`: a map with "fail" throws its text, others answer 200.
        engine.register_fn("http", {any},
                           [](rhai::CallContext&, std::span<rhai::Value* const> a) -> rhai::NativeResult {
                               rhai::Value const& request = a[0]->deref();
                               // Presence of the key decides, not its value, and the value is
                               // thrown as it is, whatever its kind. An argument that is not a map
                               // gets the 200 answer.
                               if (request.kind() == rhai::Kind::Map)
                                   if (auto const* fail = request.entries().find("fail"))
                                       return platform::unexpected(rhai::runtime_error(*fail));
                               rhai::Map response;
                               response.set("status", rhai::Value::integer(200));
                               response.set("body", rhai::Value::string("{}"));
                               return rhai::Value::map(std::move(response));
                           });
    }

    // Engine, scope, loop and rows belong to the harness, so a second run on it starts with what
    // the first one left behind. The empty last argument means no hook.
    platform::expected<void, rhai::EvalError> run(std::string_view script) {
        return run_script_and_drain(engine, scope, script, loop, {});
    }

    // Copies under the lock, so the caller can compare the snapshot without holding it.
    std::vector<response::TestResult> rows() {
        std::lock_guard lock(results->test_results_lock);
        return results->rows;
    }
};

}  // namespace domain::script::testing
