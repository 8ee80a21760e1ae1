// A request's script phases 10,000 times: a before-request Rhai script that
// sets two variables and a tests script with two tests, through the phases
// request execution calls (each on the scripts' large stack), beside one
// loopback exchange of the same request. The variable functions are the
// test stand-in until the Bruno objects register the real ones.
#include <fmt/format.h>

#include <chrono>
#include <cstdio>

#include "../tests/domain/script/stand_ins.h"
#include "../tests/platform/http/loopback_server.h"
#include "app/transport/transfer.h"
#include "domain/script/phases.h"

namespace {

constexpr int kRuns = 10'000;
constexpr int kExchanges = 200;

using clock_type = std::chrono::steady_clock;

double ms_since(clock_type::time_point start) {
    return std::chrono::duration<double, std::milli>(clock_type::now() - start).count();
}

}  // namespace

int main() {
    using namespace domain::script;
    testing::InstalledStandIns stand_ins;
    platform::http::testing::LoopbackServer server([](platform::http::testing::WireRequest const&) {
        return platform::http::testing::response(200, R"({"id":7,"name":"item"})",
                                                 {{"Content-Type", "application/json"}});
    });
    domain::request::RequestState request;
    request.url = server.url("/item");
    request.runtime = testing::level({testing::before(R"(set_var("a", 1); set_var("b", "two");)"),
                                      testing::tests(R"(test("status", res.status == 200);
                                                        test("id", res.body.id == 7);)")});

    auto start = clock_type::now();
    domain::response::ResponseRecord received;
    for (int i = 0; i < kExchanges; ++i) received = app::transport::perform_transfer(request, std::nullopt);
    double exchange_ms = ms_since(start) / kExchanges;
    if (received.error) platform::fatal("bench script_phases: " + *received.error);

    SendCallback send = [](domain::request::RequestState) { return domain::response::ResponseRecord{}; };
    std::size_t rows = 0;
    double pre_ms = 0;
    double after_ms = 0;
    for (int i = 0; i < kRuns; ++i) {
        auto state = new_script_run_state();
        domain::request::RequestState sending = request;
        start = clock_type::now();
        auto pre = run_pre_request_chain(state.inherited_chain, request.runtime, sending, state, send);
        pre_ms += ms_since(start);
        if (!pre || pre->runtime_values.values.size() != 2)
            platform::fatal("bench script_phases: before-request");
        apply_script_variable_changes(state.variables, pre->variable_changes, pre->runtime_values);
        auto record = received;
        start = clock_type::now();
        run_after_response_chain(state.inherited_chain, request.runtime, record, state, &send);
        after_ms += ms_since(start);
        rows = record.test_results.size();
        if (rows != 2 || !record.test_results[0].passed || !record.test_results[1].passed)
            platform::fatal("bench script_phases: tests");
    }
    double per_request = (pre_ms + after_ms) / kRuns;
    std::printf("script phases of one request (variable functions: test stand-in), %d runs:\n", kRuns);
    std::printf("  before-request   %.4f ms\n", pre_ms / kRuns);
    std::printf("  after-response   %.4f ms (%zu test rows)\n", after_ms / kRuns, rows);
    std::printf("  both             %.4f ms per request (target under 0.05 ms)\n", per_request);
    std::printf("one loopback exchange of the same request (perform_transfer, %d runs): %.4f ms\n",
                kExchanges, exchange_ms);
    return 0;
}
