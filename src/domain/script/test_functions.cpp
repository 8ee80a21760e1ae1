/*
 * Registers `test`, `assert` and `assert_eq` and writes their outcomes as rows of a shared result
 * list. A test given as a function is called at once. If it returns a promise or expects a
 * completion callback, its row starts as a failure marked still running and is settled later
 * through the event loop. Rows are addressed by the index returned on recording, which ties a
 * pending test, its callback and its promise reaction together. For Bruno syntax, function tests
 * also leave entries that describe their order.
 */
#include "domain/script/test_functions.h"

#include "domain/script/event_loop/functions.h"
#include "domain/script/helpers/error_text.h"
#include "domain/script/js/callbacks.h"
#include "domain/script/js/deep_equal.h"
#include "domain/script/js/truthy.h"

namespace domain::script {

namespace rhai = platform::rhai;
using rhai::ParamType;
using rhai::Value;
using Args = std::span<Value* const>;

namespace {

// Without a result list nothing is recorded and no row comes back, so callers must test the index
// before using it.
std::optional<std::size_t> record(SharedTestResults const& results, std::string_view name, bool passed,
                                  std::optional<std::string> error) {
    if (!results) return std::nullopt;
    return record_test_result(*results, name, passed, std::move(error));
}

// The last field is the list's size before the push, which numbers the entries 0, 1, 2 in the
// order they are added.
void add_order_entry(event_loop::EventLoop& loop, std::size_t row, std::uint64_t order) {
    loop.test_order.push_back(
        event_loop::TestOrderEntry{row, loop.awaits_outside_tests, order, loop.test_order.size()});
}

// A script function that still takes parameters after its curried ones
// wants the completion callback.
bool is_done_style(rhai::CallContext& ctx, Value const& body) {
    Value const& f = body.deref();
    // Native functions are left out, so they run as plain tests whatever parameters they take.
    if (f.kind() != rhai::Kind::Fn || f.fn_ptr().native) return false;
    // An unknown parameter count also means a plain test.
    auto count = ctx.fn_param_count(body);
    return count && *count > 0;
}

// Records the row before calling the body, because the callback needs the row's index. If `done`
// is never called, the row remains the failure it started as. Without a row the body isn't run at
// all.
void run_done_style(rhai::CallContext& ctx, SharedTestResults const& results,
                    event_loop::SharedEventLoop const& loop, opencollection::ScriptSyntax syntax,
                    std::string const& name, Value const& body) {
    auto row = record(results, name, false, std::string(kTestStillRunning));
    if (!row) return;
    loop->pending_tests.push_back(*row);
    // The previous value is restored after the call, so a test started inside another one hands
    // the outer test back.
    auto previous = loop->current_test;
    loop->current_test = *row;
    // The row index is curried into the callback, so a later call of `done` knows which test it
    // completes, whichever test is current by then.
    Value done = Value::fn("js_test_done", {Value::integer(static_cast<std::int64_t>(*row))});
    auto result = js::call_js_function_with_this(ctx, body, nullptr, {done});
    loop->current_test = previous;
    // A throw settles the test right away, without waiting for `done`.
    if (!result) {
        loop->complete_test(*row, false, helpers::error_message_for_syntax(result.error(), syntax));
        return;
    }
    // With a returned promise, the reaction added here can also settle the row.
    if (auto promise = event_loop::promise_id_of(*result)) {
        event_loop::Reaction r;
        r.kind = event_loop::Reaction::Kind::TestDone;
        r.test = *row;
        loop->add_reaction(*promise, std::move(r));
        if (syntax == opencollection::ScriptSyntax::bruno) add_order_entry(*loop, *row, 1);
        return;
    }
    // Unit, true and other truthy results leave the test pending, since they say nothing about the
    // outcome yet. False and falsy values such as 0 fail it at once, with different messages.
    Value const* v = rhai::readable(*result);
    if (v && v->kind() == rhai::Kind::Bool && !v->as_bool())
        loop->complete_test(*row, false, std::string(event_loop::kAssertionFailed));
    else if (v && !v->is_unit() && v->kind() != rhai::Kind::Bool && !js::is_js_truthy(*v))
        loop->complete_test(*row, false, std::string(kAssertionReturnedFalsy));
}

// Calls the body first and records afterwards, so tests nested in the body get their rows before
// the outer one.
void run_plain(rhai::CallContext& ctx, SharedTestResults const& results,
               event_loop::SharedEventLoop const& loop, opencollection::ScriptSyntax syntax,
               std::string const& name, Value const& body) {
    ++loop->test_depth;
    auto awaits_before = loop->awaits_total;
    auto result = js::call_js_function_with_this(ctx, body, nullptr, {});
    // The check keeps the depth from dropping below zero should it have been reset while the body
    // ran.
    if (loop->test_depth > 0) --loop->test_depth;
    // One more than the awaits made during the call: 1 for a body that awaited nothing, 3 after
    // two awaits. Only the promise case below uses it.
    std::uint64_t awaits = loop->awaits_total - awaits_before + 1;
    bool passed = true;
    std::optional<std::string> error;
    if (!result) {
        passed = false;
        error = helpers::error_message_for_syntax(result.error(), syntax);
    } else if (auto promise = event_loop::promise_id_of(*result)) {
        auto row = record(results, name, false, std::string(kTestStillRunning));
        if (!row) return;
        loop->pending_tests.push_back(*row);
        event_loop::Reaction r;
        r.kind = event_loop::Reaction::Kind::TestDone;
        r.test = *row;
        loop->add_reaction(*promise, std::move(r));
        if (syntax == opencollection::ScriptSyntax::bruno) add_order_entry(*loop, *row, awaits);
        return;
    } else {
        // A body that returns nothing passes. False fails as a failed assertion, and another falsy
        // value, such as 0, with its own message.
        Value const* v = rhai::readable(*result);
        if (v && v->kind() == rhai::Kind::Bool) {
            passed = v->as_bool();
            if (!passed) error = std::string(event_loop::kAssertionFailed);
        } else if (v && !v->is_unit() && !js::is_js_truthy(*v)) {
            passed = false;
            error = std::string(kAssertionReturnedFalsy);
        }
    }
    auto row = record(results, name, passed, std::move(error));
    // Tests that finished within the call get order 1 if they passed and 0 if they failed.
    if (row && syntax == opencollection::ScriptSyntax::bruno) add_order_entry(*loop, *row, passed ? 1 : 0);
}

rhai::EvalError thrown(std::string text) { return rhai::runtime_error(Value::string(std::move(text))); }

}  // namespace

std::optional<std::size_t> record_test_result(TestResultList& results, std::string_view name, bool passed,
                                              std::optional<std::string> error) {
    return results.append(response::TestResult{std::string(name), passed, std::move(error), {}, false});
}

// The lambdas capture the shared pointers by value, so results and loop stay alive as long as the
// registered functions do.
void register_test_functions(rhai::Engine& engine, SharedTestResults const& results,
                             event_loop::SharedEventLoop const& loop, opencollection::ScriptSyntax syntax) {
    ParamType text = ParamType::of(rhai::Kind::String);
    ParamType boolean = ParamType::of(rhai::Kind::Bool);
    // A failing value is recorded but not thrown, so the script carries on after it.
    engine.register_fn("test", {text, boolean}, [results](rhai::CallContext&, Args a) -> rhai::NativeResult {
        bool passed = a[1]->deref().as_bool();
        record(results, a[0]->deref().text(), passed,
               passed ? std::nullopt : std::optional<std::string>(event_loop::kAssertionFailed));
        return Value();
    });
    // The middle argument is the failure message and goes unused when the test passes.
    engine.register_fn("test", {text, text, boolean},
                       [results](rhai::CallContext&, Args a) -> rhai::NativeResult {
                           bool passed = a[2]->deref().as_bool();
                           record(results, a[0]->deref().text(), passed,
                                  passed ? std::nullopt : std::optional<std::string>(a[1]->deref().text()));
                           return Value();
                       });
    engine.register_fn("test", {text, ParamType::of(rhai::Kind::Fn)},
                       [results, loop, syntax](rhai::CallContext& ctx, Args a) -> rhai::NativeResult {
                           std::string name = a[0]->deref().text();
                           Value body = *a[1];
                           if (is_done_style(ctx, body))
                               run_done_style(ctx, results, loop, syntax, name, body);
                           else
                               run_plain(ctx, results, loop, syntax, name, body);
                           // The script gets unit even when the body threw: the error ends up in
                           // the test's row, and the statements after `test` still run.
                           return Value();
                       });
    // A passing assert leaves no row. A failing one records a row and throws, so inside a plain
    // test body it produces two failures: first "assert", then the test that caught the error.
    engine.register_fn("assert", {boolean}, [results](rhai::CallContext&, Args a) -> rhai::NativeResult {
        if (a[0]->deref().as_bool()) return Value();
        record(results, "assert", false, std::string("assert(false)"));
        return platform::unexpected(thrown("assert failed"));
    });
    engine.register_fn("assert", {boolean, text},
                       [results](rhai::CallContext&, Args a) -> rhai::NativeResult {
                           if (a[0]->deref().as_bool()) return Value();
                           std::string message = a[1]->deref().text();
                           record(results, "assert", false, message);
                           return platform::unexpected(thrown(std::move(message)));
                       });
    // Unlike `assert`, a passing comparison is recorded too. Values are compared deeply, not by
    // identity, and a mismatch such as 1 and 2 gives "assert_eq failed: 1 != 2" both in the row
    // and in the thrown error.
    engine.register_fn("assert_eq", {ParamType::any_value(), ParamType::any_value()},
                       [results](rhai::CallContext& ctx, Args a) -> rhai::NativeResult {
                           if (js::js_deep_equal(*a[0], *a[1])) {
                               record(results, "assert_eq", true, std::nullopt);
                               return Value();
                           }
                           std::string message =
                               "assert_eq failed: " + ctx.debug(*a[0]) + " != " + ctx.debug(*a[1]);
                           record(results, "assert_eq", false, message);
                           return platform::unexpected(thrown(std::move(message)));
                       });
}

}  // namespace domain::script
