/*
 * Binds the native functions that translated scripts call to one run's sandbox state, and lets
 * plain variable names resolve to sandbox globals. Functions that need the state go through
 * with_state, which locks a weak handle for the length of one call and passes the live state on.
 * The test functions also share one PendingTests object, so a test begun by pm_test can be
 * completed later by pm_test_done. What pm_global_set stores is what pm_global_get, js_call_global
 * and the variable resolver then read.
 */
#include "domain/script/postman/functions.h"

#include <algorithm>
#include <memory>
#include <string>

#include "domain/script/js/error.h"
#include "domain/script/js/registration.h"
#include "domain/script/js/value_access.h"
#include "domain/script/postman/buffer.h"
#include "domain/script/postman/buffer_text.h"
#include "domain/script/postman/legacy.h"
#include "domain/script/postman/modules.h"
#include "domain/script/postman/test_runner.h"

namespace domain::script::postman {

namespace {

using rhai::Value;
using Args = std::span<Value* const>;
namespace param = js::param;
namespace arg = js::arg;

// The registrations hold the state weakly: the engine outlives nothing of
// the run, and a sandbox torn down reads as empty.
using WeakState = std::weak_ptr<PmSandboxState>;

// Wraps f so that it runs only while the sandbox exists; the locked handle also keeps the state
// alive until f returns. A call after teardown gives an empty value instead of an error.
template <class F>
rhai::NativeFn with_state(WeakState weak, F f) {
    return [weak = std::move(weak), f = std::move(f)](rhai::CallContext& ctx, Args a) -> rhai::NativeResult {
        auto state = weak.lock();
        if (!state) return Value();
        return f(ctx, *state, a);
    };
}

// Tells whether the missing function is the one that was called, and not another one missing
// deeper inside it. With the message "Function not found: foo (i64)" the prefix is removed, the
// cut falls at the space and "foo" is compared. A message with neither space nor bracket is
// compared whole.
bool is_function_not_found_for(rhai::EvalError const& error, std::string_view name) {
    if (error.kind != rhai::ErrorKind::FunctionNotFound) return false;
    std::string_view signature = error.message;
    constexpr std::string_view prefix = "Function not found: ";
    if (signature.starts_with(prefix)) signature.remove_prefix(prefix.size());
    auto cut = signature.find_first_of(" (");
    return signature.substr(0, cut) == name;
}

// Keeps a name once, in the order of first assignment, so a global set in a loop adds a single
// entry.
void note_run_global(PmSandboxState& state, std::string_view name) {
    auto& names = state.run_global_names;
    if (std::find(names.begin(), names.end(), name) == names.end()) names.emplace_back(name);
}

}  // namespace

// A sandbox global takes precedence over an engine function of the same name. The two branches
// exclude each other, so args is moved from just once.
rhai::NativeResult call_global(rhai::CallContext& ctx, PmSandboxState& state, std::string const& name,
                               std::vector<rhai::Value> args) {
    if (Value const* global = state.global(name)) {
        // Copied before the call because global points into the state, and the called function may
        // set globals itself.
        Value callee = *global;
        auto result = ctx.call_fn("js_call", {std::move(callee), Value::array(std::move(args))});
        if (!result) return result;
        return Value(result->deref());
    }
    auto result = ctx.call_fn(name, std::move(args));
    // Only a miss on this very name becomes a ReferenceError. If foo exists but calls a missing
    // bar, the error names bar and passes through unchanged.
    if (!result && is_function_not_found_for(result.error(), name))
        return platform::unexpected(js::make_js_error("ReferenceError", name + " is not defined"));
    return result;
}

void register_pm_functions(rhai::Engine& engine, SharedPmState const& state) {
    WeakState weak = state;
    // One object shared by pm_test and both forms of pm_test_done through their closures, so it
    // lives as long as those functions stay registered.
    auto tests = std::make_shared<PendingTests>();
    auto test = [tests](rhai::CallContext& ctx, PmSandboxState& s, Value const& name,
                        Value const& callback) -> rhai::NativeResult {
        auto ran = run_pm_test(ctx, s, *tests, name, callback);
        if (!ran) return platform::unexpected(std::move(ran.error()));
        return Value();
    };
    engine.register_fn("pm_test", {param::any(), param::any()},
                       with_state(weak, [test](rhai::CallContext& ctx, PmSandboxState& s, Args a) {
                           return test(ctx, s, *a[0], *a[1]);
                       }));
    // Without a callback the same path runs with an empty value in its place; run_pm_test decides
    // what that means.
    engine.register_fn("pm_test", {param::any()},
                       with_state(weak, [test](rhai::CallContext& ctx, PmSandboxState& s, Args a) {
                           return test(ctx, s, *a[0], Value());
                       }));
    engine.register_fn(
        "pm_test_done", {param::integer()},
        with_state(weak, [tests](rhai::CallContext&, PmSandboxState& s, Args a) -> rhai::NativeResult {
            complete_async_test(s, *tests, static_cast<std::uint64_t>(arg::integer(a, 0)), Value());
            return Value();
        }));
    engine.register_fn(
        "pm_test_done", {param::integer(), param::any()},
        with_state(weak, [tests](rhai::CallContext&, PmSandboxState& s, Args a) -> rhai::NativeResult {
            complete_async_test(s, *tests, static_cast<std::uint64_t>(arg::integer(a, 0)), *a[1]);
            return Value();
        }));
    engine.register_fn(
        "pm_test_skip", {param::any()},
        with_state(weak, [](rhai::CallContext&, PmSandboxState& s, Args a) -> rhai::NativeResult {
            // A skipped test still takes a number, so pm_test_index advances even when there is no
            // results object to record the row in.
            ++s.test_counter;
            TestResult row;
            row.name = pm_test_name(*a[0]);
            row.passed = true;
            row.skipped = true;
            if (s.results) record_test_result(*s.results, std::move(row));
            return Value();
        }));
    engine.register_fn(
        "pm_test_index", {},
        with_state(weak, [](rhai::CallContext&, PmSandboxState& s, Args) -> rhai::NativeResult {
            return Value::integer(static_cast<std::int64_t>(s.test_counter));
        }));
    tests.reset();
    engine.register_fn(
        "pm_legacy_use", {param::text()},
        with_state(weak, [](rhai::CallContext&, PmSandboxState& s, Args a) -> rhai::NativeResult {
            warn_legacy_global(s, arg::text(a, 0));
            return Value();
        }));
    // Returns a function value naming itself, so the result of a call can be called again. It
    // needs no state and is registered without with_state.
    engine.register_fn("pm_library_function", {}, [](rhai::CallContext&, Args) -> rhai::NativeResult {
        return Value::fn("pm_library_function");
    });
    engine.register_fn("pm_require_module", {param::text()},
                       with_state(weak, [](rhai::CallContext&, PmSandboxState& s, Args a) {
                           return pm_require_module(s, arg::text(a, 0));
                       }));
    engine.register_fn(
        "pm_global_set", {param::text(), param::any()},
        with_state(weak, [](rhai::CallContext&, PmSandboxState& s, Args a) -> rhai::NativeResult {
            Value value = a[1]->deref();
            auto kind = value.kind();
            // Arrays and maps go into a shared cell, other kinds are stored bare. The caller gets
            // the unwrapped value back, so the assignment can serve as an expression.
            Value stored =
                kind == rhai::Kind::Array || kind == rhai::Kind::Map ? Value::shared(value) : value;
            s.set_global(arg::text(a, 0), std::move(stored));
            note_run_global(s, arg::text(a, 0));
            return value;
        }));
    engine.register_fn(
        "pm_global_declare", {param::text()},
        with_state(weak, [](rhai::CallContext&, PmSandboxState& s, Args a) -> rhai::NativeResult {
            // A declaration never overwrites: with x already 5, declaring x leaves 5. It also
            // leaves run_global_names alone, which pm_global_set extends.
            if (!s.global(arg::text(a, 0))) s.set_global(arg::text(a, 0), Value());
            return Value();
        }));
    engine.register_fn(
        "pm_global_get", {param::text()},
        with_state(weak, [](rhai::CallContext&, PmSandboxState& s, Args a) -> rhai::NativeResult {
            // An unknown name reads as an empty value here, whereas the variable resolver reports
            // it as not found.
            Value const* v = s.global(arg::text(a, 0));
            return v ? *v : Value();
        }));
    engine.register_fn("js_call_global", {param::text(), param::array()},
                       with_state(weak, [](rhai::CallContext& ctx, PmSandboxState& s, Args a) {
                           return call_global(ctx, s, arg::text(a, 0), arg::list(a, 1));
                       }));
    engine.register_fn("buffer_from", {param::any(), param::text()}, [](rhai::CallContext& ctx, Args a) {
        // Double quotes are stripped from both ends, however many there are, so "hex" written with
        // its quotes becomes plain hex. The view points into the argument and is copied into a
        // string of its own below.
        std::string_view encoding = arg::text(a, 1);
        while (!encoding.empty() && encoding.front() == '"') encoding.remove_prefix(1);
        while (!encoding.empty() && encoding.back() == '"') encoding.remove_suffix(1);
        return PmBuffer::from_value(*a[0], Value::string(std::string(encoding)), buffer_limit(ctx));
    });
    engine.register_fn("buffer_to_string", {param::any(), param::text()},
                       [](rhai::CallContext&, Args a) -> rhai::NativeResult {
                           // Bytes that bytes_of can supply are encoded directly; any other value
                           // takes the text route with the same encoding.
                           if (auto bytes = PmBuffer::bytes_of(*a[0]))
                               return Value::string(buffer_encode(*bytes, arg::text(a, 1)));
                           return Value::string(buffer_bytes_to_string(*a[0], arg::text(a, 1)));
                       });
    // pm.test("x", function () { notDefined + 1; }) fails that test only.
    engine.lazy_missing_captures = true;
    engine.set_variable_resolver([weak](std::string_view name) -> std::optional<Value> {
        auto s = weak.lock();
        if (!s) return std::nullopt;
        // A global that holds an empty value still counts as found, unlike an unknown name. The
        // value is returned by copy because v points into the state, which s may be the last to
        // hold.
        if (Value const* v = s->global(name)) return *v;
        return std::nullopt;
    });
}

}  // namespace domain::script::postman
