// Engine construction cost: builds a fresh Rhai engine for each of 10,000
// short scripts (as script execution does once per level), registers a few
// host functions on it, runs the script and prints engines per second; also
// the one-off cost of the shared standard function table.
#include <chrono>
#include <cstdio>

#include "platform/rhai/engine.h"

namespace rhai = platform::rhai;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kRuns = 10000;

char const* const kScripts[] = {
    "let x = 1 + 2; x * 3",
    "let a = [1, 2, 3]; a.push(4); a.len()",
    "let m = #{a: 1}; m.b = 2; m.len()",
    "let r = 0; for i in range(0, 10, 2) { r += i } r",
    "fn f(n) { n * 2 } f(21)",
    "let t = timestamp(); 0b1011.get_bit(1)",
};

double seconds_since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

}  // namespace

int main() {
    auto t0 = Clock::now();
    auto table = rhai::standard_table();
    double table_s = seconds_since(t0);
    std::printf("standard table: %zu functions, built in %.2f ms\n", table->size(), table_s * 1e3);

    int64_t checksum = 0;
    auto t1 = Clock::now();
    for (int i = 0; i < kRuns; ++i) {
        rhai::Engine e;
        e.on_print(nullptr);
        e.on_debug(nullptr);
        e.limits.max_call_levels = 96;
        e.limits.max_operations = 200000;
        for (char const* name : {"set_header", "set_url", "get_var", "test"})
            e.register_fn(name, {rhai::ParamType::any_value()},
                          [](rhai::CallContext&, std::span<rhai::Value* const>) -> rhai::NativeResult {
                              return rhai::Value();
                          });
        auto r = e.eval(kScripts[i % (sizeof kScripts / sizeof *kScripts)]);
        if (r && r->kind() == rhai::Kind::Int) checksum += r->as_int();
        if (r && r->kind() == rhai::Kind::Bool) checksum += r->as_bool();
    }
    double run_s = seconds_since(t1);
    std::printf("%d engines built and run in %.1f ms: %.0f engines per second (checksum %lld)\n", kRuns,
                run_s * 1e3, kRuns / run_s, static_cast<long long>(checksum));

    auto t2 = Clock::now();
    for (int i = 0; i < kRuns; ++i) {
        rhai::Engine e;
        checksum += e.limits.max_call_levels > 0;
    }
    double build_s = seconds_since(t2);
    std::printf("construction alone: %.2f us per engine\n", build_s / kRuns * 1e6);
    return 0;
}
