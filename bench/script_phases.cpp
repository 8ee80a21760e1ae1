// A request's script phases 10,000 times: a before-request Rhai script that
// sets two variables and a tests script with two tests, with the program's
// own script functions, beside one loopback exchange of the same request.
// A send runs its phases on a background thread that has the scripts'
// large stack, so the main figures are taken on such a thread; a thread
// without it hands each phase to a script thread, which the last line
// shows.
#include <fmt/format.h>

#include <chrono>
#include <cstdio>

#include "../tests/platform/http/loopback_server.h"
#include "app/transport/transfer.h"
#include "domain/script/phases.h"
#include "platform/thread/sized_thread.h"
#include "platform/thread/stack_thread.h"

namespace {

// Each count divides its own total, so the printed figures are all means per run and can be
// compared although the loops differ in length.
constexpr int kRuns = 10'000;
constexpr int kHandedRuns = 2'000;
constexpr int kExchanges = 200;

using clock_type = std::chrono::steady_clock;

// The double-based duration keeps fractions of a millisecond: 25 microseconds come back as 0.025,
// where a whole-number count would give 0.
double ms_since(clock_type::time_point start) {
    return std::chrono::duration<double, std::milli>(clock_type::now() - start).count();
}

// While run_phases loops, the two times are running sums; they become means per run just before it
// returns. `rows` is the count from the last run.
struct PhaseTimes {
    double pre_ms = 0;
    double after_ms = 0;
    std::size_t rows = 0;
};

// Takes the request and the answer as const and copies both on each pass, so every run starts from
// the same input. `runs` must be above zero, as the sums are divided by it at the end.
PhaseTimes run_phases(domain::request::RequestState const& request,
                      domain::response::ResponseRecord const& received, int runs) {
    using namespace domain::script;
    // Both chains are given a way to send. The two scripts in main never send anything, so an
    // empty record is enough.
    SendCallback send = [](domain::request::RequestState) { return domain::response::ResponseRecord{}; };
    PhaseTimes times;
    for (int i = 0; i < runs; ++i) {
        // A new state for each run keeps variables from piling up. It and the request's copy are
        // made before the clock starts, so neither counts towards `pre_ms`.
        auto state = new_script_run_state();
        domain::request::RequestState sending = request;
        auto start = clock_type::now();
        auto pre = run_pre_request_chain(state.inherited_chain, request.runtime, sending, state, send);
        times.pre_ms += ms_since(start);
        // The script sets `a` and `b`, hence 2. Stopping here keeps a script that failed early
        // from passing as a fast one.
        if (!pre || pre->runtime_values.values.size() != 2)
            platform::fatal("bench script_phases: before-request");
        // Falls between the two timed stretches: `pre_ms` is already added and `start` is taken
        // anew below.
        apply_script_variable_changes(state.variables, pre->variable_changes, pre->runtime_values);
        // The chain adds its rows to the record it is given, so it works on a copy and `received`
        // stays without rows for the next run.
        auto record = received;
        start = clock_type::now();
        run_after_response_chain(state.inherited_chain, request.runtime, record, state, &send);
        times.after_ms += ms_since(start);
        times.rows = record.test_results.size();
        // The count is tested first, which guards the two indexed reads after it.
        if (times.rows != 2 || !record.test_results[0].passed || !record.test_results[1].passed)
            platform::fatal("bench script_phases: tests");
    }
    times.pre_ms /= runs;
    times.after_ms /= runs;
    return times;
}

// Runs `job` on a thread of `stack_bytes`, marked as able to run script
// phases itself when `granted`, and waits for it.
void on_thread(std::size_t stack_bytes, bool granted, std::function<void()> job) {
    // The thread's function captures this call's parameters by reference, which holds only because
    // the join below comes before the return.
    auto thread = platform::thread::start_sized_thread("bench-phases", stack_bytes, [&] {
        // Has to run on the new thread, ahead of the job, since it concerns the current thread's
        // stack.
        if (granted) platform::thread::grant_current_stack(stack_bytes);
        job();
    });
    if (!thread) platform::fatal("bench script_phases: " + thread.error().message);
    thread->join();
}

}  // namespace

int main() {
    using namespace domain::script;
    platform::http::testing::LoopbackServer server([](platform::http::testing::WireRequest const&) {
        return platform::http::testing::response(200, R"({"id":7,"name":"item"})",
                                                 {{"Content-Type", "application/json"}});
    });
    domain::request::RequestState request;
    request.url = server.url("/item");
    auto script = [](domain::opencollection::ScriptKind kind, std::string code) {
        return domain::opencollection::RuntimeScript{kind, std::move(code), ScriptSyntax::rhai};
    };
    // The tests expect the status 200 and the id 7 that the handler above answers with; changing
    // one side alone makes run_phases stop the program.
    request.runtime.scripts = {
        script(domain::opencollection::ScriptKind::before_request,
               R"(set_var("a", 1); set_var("b", "two");)"),
        script(domain::opencollection::ScriptKind::tests, R"(test("status", res.status == 200);
                                                        test("id", res.body.id == 7);)")};

    auto start = clock_type::now();
    domain::response::ResponseRecord received;
    // Each pass overwrites `received`, so the phases below work on the last exchange's answer.
    for (int i = 0; i < kExchanges; ++i) received = app::transport::perform_transfer(request, std::nullopt);
    double exchange_ms = ms_since(start) / kExchanges;
    if (received.error) platform::fatal("bench script_phases: " + *received.error);

    PhaseTimes on_send_thread;
    on_thread(platform::thread::kDeepStackBytes, true,
              [&] { on_send_thread = run_phases(request, received, kRuns); });
    PhaseTimes handed;
    double empty_hand_off_ms = 0;
    // 8 << 20 is 8 MiB. With no grant, each phase goes to a script thread, so these times include
    // the hand-offs.
    on_thread(std::size_t{8} << 20, false, [&] {
        handed = run_phases(request, received, kHandedRuns);
        // Built once, outside the timed loop, so that the loop measures the hand-off and not the
        // making of the function object.
        std::function<void()> const nothing = [] {};
        auto start = clock_type::now();
        for (int i = 0; i < kHandedRuns; ++i)
            platform::thread::run_with_stack(kScriptThreadName, kScriptStackBytes, nothing);
        empty_hand_off_ms = ms_since(start) / kHandedRuns;
    });

    std::printf("script phases of one request on a send's background thread, %d runs:\n", kRuns);
    std::printf("  before-request   %.4f ms\n", on_send_thread.pre_ms);
    std::printf("  after-response   %.4f ms (%zu test rows)\n", on_send_thread.after_ms, on_send_thread.rows);
    std::printf("  both             %.4f ms per request (target under 0.05 ms)\n",
                on_send_thread.pre_ms + on_send_thread.after_ms);
    std::printf(
        "the same from a thread without the scripts' stack (each phase handed to a script thread), "
        "%d runs:\n",
        kHandedRuns);
    std::printf("  both             %.4f ms per request\n", handed.pre_ms + handed.after_ms);
    std::printf("  one hand-off of an empty job %.4f ms\n", empty_hand_off_ms);
    std::printf("one loopback exchange of the same request (perform_transfer, %d runs): %.4f ms\n",
                kExchanges, exchange_ms);
    return 0;
}
