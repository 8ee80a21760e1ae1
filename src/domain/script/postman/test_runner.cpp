/*
 * Runs the callback of a `pm.test` and turns its ending into a result row. run_pm_test treats a
 * callback without parameters as synchronous and records it when it returns. One with a parameter
 * gets a `done` function carrying an id, and its name waits in PendingTests until
 * complete_async_test is called with that id. Both paths write through record into the results the
 * sandbox state points to.
 */
#include "domain/script/postman/test_runner.h"

#include "domain/script/helpers/error_text.h"
#include "domain/script/js/callbacks.h"
#include "domain/script/js/ops.h"
#include "domain/script/js/plain_text.h"
#include "domain/script/js/truthy.h"
#include "domain/script/js/value_access.h"
#include "platform/rhai/kept_bytes.h"

namespace domain::script::postman {

namespace {

using rhai::Value;

void record(PmSandboxState& state, std::string name, bool passed, std::optional<std::string> error) {
    TestResult row;
    row.name = std::move(name);
    row.passed = passed;
    row.error = std::move(error);
    if (state.results) record_test_result(*state.results, std::move(row));
}

// Values that are not promises change nothing. The size test keeps an id beyond the loop's table
// from indexing past its end.
void mark_handled(PmSandboxState& state, Value const& returned) {
    if (!state.loop) return;
    if (auto id = event_loop::promise_id_of(returned); id && *id < state.loop->promises.size())
        state.loop->promises[*id].handled = true;
}

std::string failure_text(rhai::EvalError const& error) {
    return helpers::describe_script_error(helpers::innermost_error(error), ScriptSyntax::postman);
}

// A closure of the script that declares a parameter of its own.
bool is_async_callback(rhai::CallContext& ctx, Value const& fn) {
    rhai::FnObj const& f = fn.fn_ptr();
    // Native functions, and those without a script definition, run as synchronous whatever
    // parameters they take.
    if (!f.def || f.native) return false;
    auto left = ctx.fn_param_count(fn);
    return left && *left > 0;
}

}  // namespace

std::string pm_test_name(rhai::Value const& name) {
    Value const* v = js::read_value(name);
    if (v && v->is_unit()) return "undefined";
    return js::to_js_string(name);
}

platform::expected<void, rhai::EvalError> run_pm_test(rhai::CallContext& ctx, PmSandboxState& state,
                                                      PendingTests& tests, rhai::Value const& name,
                                                      rhai::Value const& callback) {
    std::string test_name = pm_test_name(name);
    // Counted before the callback is looked at, so failing tests and tests without a function
    // count too.
    ++state.test_counter;
    Value const* fn = js::read_value(callback);
    if (!fn || fn->kind() != rhai::Kind::Fn) {
        record(state, std::move(test_name), true, std::nullopt);
        return {};
    }
    Value function = *fn;
    if (!is_async_callback(ctx, function)) {
        auto ran = js::call_js_function_with_this(ctx, function, nullptr, {});
        if (ran) {
            mark_handled(state, *ran);
            record(state, std::move(test_name), true, std::nullopt);
            return {};
        }
        // An uncatchable error leaves through the return value and gets no row; recording it as a
        // failed test would let the script run on.
        if (!ran.error().catchable()) return platform::unexpected(std::move(ran.error()));
        record(state, std::move(test_name), false, failure_text(ran.error()));
        return {};
    }
    // Ids start at 1 and are not reused within a registry, so a late `done` cannot complete
    // another test.
    std::uint64_t id = ++tests.last_id;
    // Kept until the test completes: it counts against the run's memory limit.
    rhai::count_kept_bytes(static_cast<std::int64_t>(test_name.size()));
    // Stored before the call, since complete_async_test must find the id if the callback calls
    // `done` at once. The name is copied because test_name is still needed when the callback
    // throws.
    tests.pending[id] = PendingTests::Entry{test_name, false};
    Value done = Value::fn("pm_test_done", {Value::integer(static_cast<std::int64_t>(id))});
    // The registry is not borrowed here: the callback may call done at once.
    auto ran = js::call_js_function_with_this(ctx, function, nullptr, {std::move(done)});
    if (ran) {
        mark_handled(state, *ran);
        return {};
    }
    if (!ran.error().catchable()) return platform::unexpected(std::move(ran.error()));
    // Marked, not erased: a later `done` still finds the entry, gives its kept bytes back and adds
    // no second row.
    if (auto it = tests.pending.find(id); it != tests.pending.end()) it->second.settled = true;
    record(state, std::move(test_name), false, failure_text(ran.error()));
    return {};
}

void complete_async_test(PmSandboxState& state, PendingTests& tests, std::uint64_t id,
                         rhai::Value const& error) {
    auto it = tests.pending.find(id);
    if (it == tests.pending.end()) return;
    PendingTests::Entry entry = std::move(it->second);
    tests.pending.erase(it);
    // Balances the count made when the test began: a name of 5 bytes added 5 there and takes 5 off
    // here. It stands before the settled test so that a test that threw gives its bytes back too.
    rhai::count_kept_bytes(-static_cast<std::int64_t>(entry.name.size()));
    if (entry.settled) return;
    std::optional<std::string> message;
    // A falsy argument, such as the undefined of a bare `done()`, means the test passed.
    if (js::is_js_truthy(error)) {
        Value const* v = js::read_value(error);
        message = v && v->kind() == rhai::Kind::String ? js::to_plain_string(error) : js::to_js_string(error);
    }
    // Taken before the call, because message is moved away among the same call's arguments.
    bool passed = !message;
    record(state, std::move(entry.name), passed, std::move(message));
}

}  // namespace domain::script::postman
