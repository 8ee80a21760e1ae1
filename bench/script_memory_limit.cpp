// Peak resident memory of one send whose script keeps handing the program
// 1 MiB texts (test names, thrown errors, console lines, variables,
// headers) or splits a 128 MiB text, one way at a time, each in a child
// process forked before any server thread exists, so that the peak is the
// send's own. Prints the growth of the peak over the child's start beside
// the limit, and the text the send ended with. Target: every way ends with
// "Script used more than <limit> MB of memory", its peak within 1.1x the
// limit. A child past 2x the limit plus 256 MiB is stopped and reported.
// Usage: script_memory_limit [limit MiB, default 512]
#include <unistd.h>

#include <fmt/format.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "../tests/app/transport_memory/child_peak.h"
#include "platform/http/loopback_server.h"

namespace {

using domain::opencollection::ScriptKind;
using domain::opencollection::ScriptSyntax;

struct Way {
    char const* name;
    ScriptKind kind;
    ScriptSyntax syntax;
    char const* code;
};

// Each loop asks for far more than any limit up to 3 GiB.
#define JS_MB "let s = 'x'; for (let k = 0; k < 20; k++) s += s; "
#define RHAI_MB "let s = \"x\"; for i in 0..20 { s += s; } "
Way const kWays[] = {
    {"pm.test names", ScriptKind::tests, ScriptSyntax::postman,
     JS_MB "for (let i = 0; i < 4000; i++) pm.test(s + i, function () {});"},
    {"error thrown in pm.test", ScriptKind::tests, ScriptSyntax::postman,
     JS_MB "for (let i = 0; i < 4000; i++) pm.test('t' + i, function () { throw new Error(s + i); });"},
    {"Bruno test names", ScriptKind::tests, ScriptSyntax::bruno,
     JS_MB "for (let i = 0; i < 4000; i++) test(s + i, function () {});"},
    {"Rhai test names", ScriptKind::tests, ScriptSyntax::rhai,
     RHAI_MB "for i in 0..4000 { test(s + i, true); }"},
    {"console.log", ScriptKind::before_request, ScriptSyntax::postman,
     JS_MB "for (let i = 0; i < 4000; i++) console.log(s + i);"},
    {"pm.environment.set", ScriptKind::before_request, ScriptSyntax::postman,
     JS_MB "for (let i = 0; i < 4000; i++) pm.environment.set('v' + i, s + i);"},
    {"bru.setVar", ScriptKind::before_request, ScriptSyntax::bruno,
     JS_MB "for (let i = 0; i < 4000; i++) bru.setVar('v' + i, s + i);"},
    {"req.setHeader", ScriptKind::before_request, ScriptSyntax::bruno,
     JS_MB "for (let i = 0; i < 4000; i++) req.setHeader('h' + i, s + i);"},
    {"pm.request.headers.add", ScriptKind::before_request, ScriptSyntax::postman,
     JS_MB "for (let i = 0; i < 4000; i++) pm.request.headers.add({ key: 'h' + i, value: s + i });"},
    {"Rhai split of 128 MiB", ScriptKind::tests, ScriptSyntax::rhai,
     "let s = \"x\"; for i in 0..27 { s += s; } let a = s.split(\"\"); test(\"pieces\", a.len() > 0);"},
};

using app::transport::testing::ChildFigures;
using app::transport::testing::kMiB;
using app::transport::testing::status_bytes;

// What the send ended with: its error, else the failing script row's, else
// the first failing row's.
std::string ending_text(domain::response::ResponseRecord const& record) {
    if (record.error) return *record.error;
    for (auto const& row : record.test_results)
        if (!row.passed && row.name.ends_with(" script")) return row.name + ": " + row.error.value_or("");
    for (auto const& row : record.test_results)
        if (!row.passed) return "failed row: " + row.error.value_or("");
    return fmt::format("no error ({} rows)", record.test_results.size());
}

// The send in the child; past the ceiling the child ends without a report.
std::function<ChildFigures(std::string const&)> send_with(Way const& way, std::size_t limit) {
    return [&way, limit](std::string const& url) {
        std::uint64_t const ceiling = status_bytes("VmRSS") + 2 * limit + 256 * kMiB;
        std::atomic<bool> done{false};
        std::thread watchdog([&] {
            while (!done.load()) {
                if (status_bytes("VmRSS") > ceiling) ::_exit(0);
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
        auto request = app::transport::testing::get(url);
        request.runtime.scripts.push_back({way.kind, way.code, way.syntax});
        auto state = domain::script::new_script_run_state();
        state.script_memory_bytes = limit;
        auto record = app::transport::execute_request(request, std::nullopt, state);
        done = true;
        watchdog.join();
        ChildFigures f;
        auto const text = ending_text(record);
        std::strncpy(f.text, text.c_str(), sizeof f.text - 1);
        return f;
    };
}

ChildFigures measure(Way const& way, std::size_t limit) {
    std::unique_ptr<platform::http::testing::LoopbackServer> server;
    return app::transport::testing::measure_in_child(
        [&] {
            server = std::make_unique<platform::http::testing::LoopbackServer>(
                [](platform::http::testing::WireRequest const&) {
                    return platform::http::testing::response(200, R"({"ok":true})",
                                                             {{"Content-Type", "application/json"}});
                });
            return server->url("/");
        },
        send_with(way, limit));
}

}  // namespace

int main(int argc, char** argv) {
    std::size_t const limit_mb = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 512;
    std::size_t const limit = limit_mb * kMiB;
    fmt::print("peak memory of a send whose script passes the {} MB script memory limit\n", limit_mb);
    fmt::print(
        "  target: ends with \"Script used more than {} MB of memory\", peak within {:.0f} MB (1.1x)\n",
        limit_mb, 1.1 * static_cast<double>(limit_mb));
    bool all_met = true;
    for (auto const& way : kWays) {
        ChildFigures const f = measure(way, limit);
        double const peak_mb = static_cast<double>(f.peak_growth) / kMiB;
        double const ratio = peak_mb / static_cast<double>(limit_mb);
        std::string const expected = fmt::format("Script used more than {} MB of memory", limit_mb);
        bool const met = f.ran && ratio <= 1.1 && std::strstr(f.text, expected.c_str());
        all_met = all_met && met;
        if (!f.ran)
            fmt::print("  {:24}: MISS, stopped past 2x the limit (or the child did not report)\n", way.name);
        else
            fmt::print("  {:24}: peak grew {:7.1f} MB ({:.2f}x the limit) {} {}\n", way.name, peak_mb, ratio,
                       met ? "ok  " : "MISS", f.text);
    }
    fmt::print("  start RSS of a child is the baseline; all ways {}\n", all_met ? "met" : "NOT met");
    return 0;
}
