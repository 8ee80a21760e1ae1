// Postman run set-up cost: builds a fresh engine as script execution does
// for a Postman-dialect level (limits, pm dispatch, pm functions and the
// sandbox), runs a short script with five pm.test calls, and prints the time
// per run beside a plain engine's (as bench/rhai_engine builds it). Target:
// under 1 ms per run.
#include <chrono>
#include <cstdio>
#include <memory>

#include "domain/script/event_loop/event_loop.h"
#include "domain/script/postman/functions.h"
#include "domain/script/postman/mod.h"
#include "domain/script/postman/sandbox.h"
#include "platform/rhai/engine.h"

namespace rhai = platform::rhai;
namespace pm = domain::script::postman;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kRuns = 5000;

// The tests cover plain bodies, a done callback, a name with no function, and a read from pm. The
// last expression is the script's value, which main adds to the checksum when it is an integer.
char const* const kScript = R"(
    pm.test("one", || { 1 });
    pm.test("two", || { let x = [1, 2]; x.len() });
    pm.test("three", |done| { done.call() });
    pm.test("four");
    pm.test("five", || { pm.info.eventName });
    pm_test_index()
)";

double seconds_since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// Both loops start from this engine, so the limits cost the same on each side and the difference
// comes from the Postman set-up and script.
rhai::Engine limited_engine() {
    rhai::Engine e;
    e.on_print(nullptr);
    e.on_debug(nullptr);
    e.limits.max_call_levels = 96;
    e.limits.max_operations = 200000;
    return e;
}

}  // namespace

int main() {
    std::int64_t checksum = 0;
    auto t0 = Clock::now();
    for (int i = 0; i < kRuns; ++i) {
        // Built inside the timed loop, so making and destroying the engine count towards each run.
        rhai::Engine e = limited_engine();
        auto r = e.eval("let a = [1, 2, 3]; a.push(4); a.len()");
        // The array has four elements after the push, so 5,000 good runs add 20,000.
        if (r && r->kind() == rhai::Kind::Int) checksum += r->as_int();
    }
    double plain_s = seconds_since(t0);

    auto t1 = Clock::now();
    std::size_t rows = 0;
    for (int i = 0; i < kRuns; ++i) {
        rhai::Engine e = limited_engine();
        // Shared by the sandbox inputs, the event loop and the row count below, so it must outlive
        // the move of the inputs.
        auto results = std::make_shared<domain::script::TestResultList>();
        pm::PmSandboxInputs in;
        in.results = results;
        in.context.state = domain::script::new_script_run_state();
        in.loop = std::make_shared<domain::script::event_loop::EventLoop>(results);
        in.journal = std::make_shared<domain::script::ScriptVarJournal>();
        pm::PmSandbox sandbox = pm::build_pm_sandbox(std::move(in));
        pm::register_pm_object(e);
        // Needs the state of the sandbox built above, and must precede the evaluation that calls
        // these functions.
        pm::register_pm_functions(e, sandbox.state);
        rhai::Scope scope;
        sandbox.push_pm(scope, kScript);
        auto r = e.eval_with_scope(scope, kScript);
        if (r && r->kind() == rhai::Kind::Int) checksum += r->as_int();
        // Comes before the count so that any rows it adds are included, and before teardown
        // because it still uses the sandbox's state.
        pm::flush_legacy_tests(*sandbox.state);
        rows += results->rows.size();
        sandbox.teardown();
    }
    double pm_s = seconds_since(t1);
    // Seconds over all runs to microseconds for one: 1 s in total is 200 us per run.
    std::printf("plain engine: %.1f us per run\n", plain_s / kRuns * 1e6);
    std::printf("Postman run (pm registrations, sandbox, five pm.test): %.1f us per run (target < 1000 us)\n",
                pm_s / kRuns * 1e6);
    std::printf("%zu results, checksum %lld\n", rows, static_cast<long long>(checksum));
    return 0;
}
