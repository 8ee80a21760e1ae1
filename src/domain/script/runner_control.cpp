/*
 * Registers the native functions through which a script steers a collection run or runs another
 * request, and holds the logic behind them. Registration puts a small struct with the journal,
 * stop flag and results or hook on the engine as run data, then shares a table of natives that
 * hold no run state of their own. When a script calls one, it finds its run through the calling
 * engine, so the run data must be set before that. The steering functions mostly record a wish in
 * the journal. The waiting ones, sleep and run_request, also watch the stop flag and end the
 * script with the cancellation error.
 */
#include "domain/script/runner_control.h"

#include <fmt/format.h>

#include <algorithm>
#include <thread>

#include "domain/script/body_text.h"
#include "domain/script/event_loop/event_loop.h"
#include "domain/script/flag_tables.h"
#include "domain/script/js/convert.h"
#include "domain/script/js/null.h"
#include "domain/script/js/plain_text.h"
#include "domain/script/js/registration.h"
#include "domain/script/script_maps.h"
#include "domain/script/test_functions.h"
#include "platform/json/parse.h"
#include "platform/text/white_space.h"

namespace domain::script {

namespace {

namespace rhai = platform::rhai;
using rhai::Value;
using Args = std::span<Value* const>;

bool stop_raised(platform::http::StopFlag const& stop) {
    // A flag that was not given counts as not raised; the test comes first so that an empty
    // pointer is not dereferenced.
    return stop && stop->load(std::memory_order_acquire);
}

void choose_next(JournalContents& j, std::string name) {
    // Trimmed, so that " Login " and "Login" choose the same request.
    j.next_request = NextRequestChoice::named(std::string(platform::text::trim(name)));
}

}  // namespace

std::chrono::milliseconds script_sleep_duration(std::int64_t requested_ms) {
    // -5 gives 0 ms and 60000 gives 5000 ms.
    return std::chrono::milliseconds(std::clamp<std::int64_t>(requested_ms, 0, kMaxSleep.count()));
}

bool sleep_unless_stopped(std::chrono::milliseconds duration, platform::http::StopFlag const& stop) {
    // One fixed deadline on the steady clock: the slices below cannot add up to a longer wait, and
    // a change of the wall clock does not matter.
    auto const due = std::chrono::steady_clock::now() + duration;
    if (!stop) {
        std::this_thread::sleep_until(due);
        return true;
    }
    while (true) {
        // Tested before the deadline, so that even a wait of 0 ms reports a stop that was raised
        // earlier.
        if (stop_raised(stop)) return false;
        auto now = std::chrono::steady_clock::now();
        if (now >= due) return true;
        // The last slice is cut at the deadline: a wait of 50 ms sleeps about 20, 20 and 10 ms.
        std::this_thread::sleep_until(std::min(due, now + kStopWaitSlice));
    }
}

rhai::EvalError script_error_from_text(std::string_view text) {
    return rhai::runtime_error(Value::string(std::string(text)));
}

namespace {

// What the shared control functions read back of the engine's run.
struct ControlRun {
    SharedJournal journal;
    // May be null; the table is then the one without the functions that dereference it.
    SharedTestResults results;
    platform::http::StopFlag stop;
};

// The pointer is not tested, so register_runner_control_fns must have put the run data on the
// engine before one of these functions is called.
ControlRun const& control_of(rhai::CallContext& ctx) { return *ctx.engine().run_data<ControlRun const>(); }

// Wraps `make`, which turns the script's arguments into a change of the journal contents. The
// recorder is built at each call because the journal is only known from the calling engine. `make`
// itself must not capture anything of a run, since the table it ends up in is shared.
template <class Make>
rhai::NativeFn run_recorder(Make make) {
    return [make](rhai::CallContext& ctx, Args a) {
        return journal_recorder(control_of(ctx).journal, make)(ctx, a);
    };
}

void register_shared_control_fns(rhai::Engine& engine, bool with_results) {
    using namespace js::param;
    engine.register_fn("sleep", {integer()}, [](rhai::CallContext& ctx, Args a) -> rhai::NativeResult {
        // False means the flag ended the wait. The error then ends the script, where a unit value
        // would let it run on.
        if (!sleep_unless_stopped(script_sleep_duration(a[0]->deref().as_int()), control_of(ctx).stop))
            return platform::unexpected(event_loop::cancelled_error());
        return Value();
    });
    engine.register_fn("set_next_request", {text()}, run_recorder([](Args a) {
                           return [name = a[0]->deref().text()](JournalContents& j) { choose_next(j, name); };
                       }));
    engine.register_fn("set_next_request", {any()}, run_recorder([](Args a) {
                           // Null ends the run as in Postman and Bruno, whose
                           // scripts write setNextRequest(null) for it.
                           rhai::Value const* v = rhai::readable(*a[0]);
                           // Decided here while the arguments are at hand; the inner function gets
                           // only the journal. A value that cannot be read gives no pointer, does
                           // not count as null and is taken by its plain text as a name.
                           bool stop_run = v && (v->is_unit() || js::is_js_null(*v));
                           return [stop_run, name = js::to_plain_string(*a[0])](JournalContents& j) {
                               if (stop_run)
                                   j.stop_execution = true;
                               else
                                   choose_next(j, name);
                           };
                       }));
    // One recorder for two names: set_next_request() without an argument does the same as
    // stop_execution().
    auto stop_run = run_recorder([](Args) { return [](JournalContents& j) { j.stop_execution = true; }; });
    engine.register_fn("set_next_request", {}, stop_run);
    engine.register_fn("stop_execution", {}, stop_run);
    engine.register_fn("skip_request", {},
                       run_recorder([](Args) { return [](JournalContents& j) { j.skip_request = true; }; }));
    // Returning here leaves the two names below unregistered for engines without a results list.
    if (!with_results) return;
    engine.register_fn("test_index", {}, [](rhai::CallContext& ctx, Args) -> rhai::NativeResult {
        auto& results = *control_of(ctx).results;
        // The row count is also the zero-based index of the row appended next: with three rows the
        // script gets 3. The lock keeps the count from being read while a row is added.
        std::lock_guard lock(results.test_results_lock);
        return Value::integer(static_cast<std::int64_t>(results.rows.size()));
    });
    engine.register_fn("skip_test", {text()}, [](rhai::CallContext& ctx, Args a) -> rhai::NativeResult {
        // skip_test("login") leaves a row named "(skipped) login"; the prefix is what tells it
        // from a test that ran.
        record_test_result(*control_of(ctx).results, std::string(kSkippedTestPrefix) + a[0]->deref().text(),
                           true, std::nullopt);
        return Value();
    });
}

}  // namespace

void register_runner_control_fns(rhai::Engine& engine, SharedJournal const& journal,
                                 SharedTestResults const& results, platform::http::StopFlag const& stop) {
    // All that belongs to this one run goes here, so that the natives shared below can serve other
    // engines too.
    engine.set_run_data<ControlRun const>(
        std::make_shared<ControlRun const>(ControlRun{journal, results, stop}));
    // Registering them for every script cost more than most scripts.
    engine.share_natives(flag_table<register_shared_control_fns>(results != nullptr));
}

// The values come before the changes, so that whoever applies the list in order lets a change win
// over a value of the same name.
std::vector<variables::VariableChange> run_request_handover(
    RuntimeValues const& runtime, std::span<variables::VariableChange const> changes) {
    std::vector<variables::VariableChange> handed;
    handed.reserve(runtime.values.size() + changes.size());
    for (auto const& [var, value] : runtime.values) {
        variables::VariableChange change;
        change.name = var;
        change.value = value;
        // A number or an object set before the call stays one in the
        // request it runs.
        if (auto kind = runtime.kinds.find(var); kind != runtime.kinds.end()) change.kind = kind->second;
        handed.push_back(std::move(change));
    }
    handed.insert(handed.end(), changes.begin(), changes.end());
    return handed;
}

std::shared_ptr<RunRequestResolver const> with_earlier_levels(
    std::shared_ptr<RunRequestResolver const> hook, RuntimeValues const& runtime,
    std::span<variables::VariableChange const> changes) {
    // A null hook is passed through as null and not wrapped, because run_request_from_script tells
    // by the null that no request can be run.
    if (!hook || (runtime.values.empty() && changes.empty())) return hook;
    return std::make_shared<RunRequestResolver const>(
        [hook, earlier = run_request_handover(runtime, changes)](
            std::string_view name, std::vector<variables::VariableChange> const& own) {
            // A fresh copy for each call, so that the records of one call do not pile up in the
            // next. The script's own records come last and so follow those of earlier levels.
            auto handed = earlier;
            handed.insert(handed.end(), own.begin(), own.end());
            return (*hook)(name, handed);
        });
}

rhai::NativeResult run_request_from_script(ScriptVarJournal& journal, RunRequestResolver const* hook,
                                           std::string_view name, platform::http::StopFlag const& stop,
                                           bool bruno) {
    if (!hook) return platform::unexpected(script_error_from_text(kNoRunRequest));
    std::vector<variables::VariableChange> handed;
    {
        // The lock covers only the copy. It is taken again for the merge and is not held while the
        // hook runs, so a slow request does not block others that need the journal, and a hook
        // that reaches the same journal does not deadlock.
        std::lock_guard lock(journal.journal_lock);
        handed = run_request_handover(journal.contents.runtime, journal.contents.changes);
    }
    auto ran = (*hook)(platform::text::trim(name), handed);
    // Asked before the result is looked at: a stopped run ends as cancelled whatever the hook
    // returned, and nothing of the record enters the journal.
    if (stop_raised(stop)) return platform::unexpected(event_loop::cancelled_error());
    if (!ran) return platform::unexpected(script_error_from_text(ran.error().message));
    response::ResponseRecord const& record = *ran;
    {
        std::lock_guard lock(journal.journal_lock);
        auto& j = journal.contents;
        for (auto const& change : record.variable_changes) {
            // The ran request's own values, also those it carried over to
            // the run, are the caller's from here on.
            bool const own = change.scope == variables::VarScope::Request || change.runtime;
            // Tagged changes, unsets and changes of other scopes leave the runtime values alone.
            // They still reach the journal's change list below.
            if (change.value_tag != 0 || change.unset || !own) continue;
            merge_runtime_values(j.runtime.values, {{change.name, change.value}});
            // A missing kind stands for a plain value. Without the erase, a name that was a number
            // and is now plain text would be handed to the next request with its old kind.
            if (change.kind == variables::VariableKind::Plain)
                j.runtime.kinds.erase(change.name);
            else
                j.runtime.kinds[change.name] = change.kind;
        }
        // The full list is added, also the changes merged above, in the order the ran request made
        // them.
        j.changes.insert(j.changes.end(), record.variable_changes.begin(), record.variable_changes.end());
        j.nested_results.insert(j.nested_results.end(), record.test_results.begin(),
                                record.test_results.end());
    }
    // Reported only after the merge, so the variables and test rows of a request that failed stay
    // with the caller.
    if (record.error)
        return platform::unexpected(
            script_error_from_text(fmt::format("runRequest({}) failed: {}", name, *record.error)));
    // Without a status there is no response to describe, so the script gets unit.
    if (!record.status) return Value();
    auto map = script_response_map(record);
    map.set("code", Value::integer(*record.status));
    if (bruno) {
        auto text = script_body_text(record);
        Value body = Value::string(text);
        // A body that does not parse stays text: {"a":1} becomes an object, hello remains the
        // string.
        if (auto parsed = platform::json::parse(text)) body = js::json_to_js_value(std::move(*parsed));
        // Copied for "body" first, because the next line moves the value away.
        map.set("body", body);
        map.set("data", std::move(body));
    }
    return Value::map(std::move(map));
}

namespace {

// What the shared run_request functions read back of the engine's run.
struct RunRequestRun {
    SharedJournal journal;
    // May be null. run_request is registered all the same and then fails with the error for a run
    // that has no hook.
    std::shared_ptr<RunRequestResolver const> hook;
    platform::http::StopFlag stop;
    bool bruno = false;
};

void register_shared_run_request_fns(rhai::Engine& engine) {
    using namespace js::param;
    // Both forms share this callable, which reads only the first argument.
    auto run = [](rhai::CallContext& ctx, Args a) {
        auto const& r = *ctx.engine().run_data<RunRequestRun const>();
        return run_request_from_script(*r.journal, r.hook.get(), a[0]->deref().text(), r.stop, r.bruno);
    };
    engine.register_fn("run_request", {text()}, run);
    engine.register_fn("run_request", {text(), map()}, run);
}

}  // namespace

void register_run_request_fns(rhai::Engine& engine, SharedJournal const& journal,
                              std::shared_ptr<RunRequestResolver const> const& hook,
                              platform::http::StopFlag const& stop, bool bruno) {
    engine.set_run_data<RunRequestRun const>(
        std::make_shared<RunRequestRun const>(RunRequestRun{journal, hook, stop, bruno}));
    // Built once, at the first call, and shared by every engine after that. This works because the
    // natives take the journal, hook and flag from the run data and not from captures.
    static auto const table = rhai::Engine::build_shared_natives(register_shared_run_request_fns);
    engine.share_natives_ahead(table);
}

}  // namespace domain::script
