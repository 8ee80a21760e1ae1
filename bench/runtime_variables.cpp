// Ten runs of a collection of 1,000 requests in one headless session, through
// `VelmorApp::run_collection` with the real script runtime, against a
// loopback server in a child process. Each request's before-request script
// sets a new 1 KiB variable, so the session holds 1,000 more after each run:
// once with Bruno's `bru.setVar` (runtime variables), and with Postman's
// `pm.environment.set` (an active environment), `pm.globals.set` and
// `pm.collectionVariables.set`. Prints each run's time per
// send and the resident memory each new variable added. Target: the time
// per send stays flat from 1,000 to 10,000 variables (the last run within
// 1.5x the first), and a variable costs about its size (under 4 KiB).
#include <fmt/format.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <string_view>

#include "../tests/platform/http/loopback_server.h"
#include "app/runner/runner_ops.h"
#include "app/velmor_app.h"
#include "headless_velmor.h"
#include "platform/memory/idle_release.h"
#include "platform/ui/app.h"
#include "server_child.h"

namespace {

using clock_type = std::chrono::steady_clock;
using domain::opencollection::ScriptKind;
using domain::opencollection::ScriptSyntax;
using platform::ui::Context;

constexpr int kRequests = 1000;
int runs = 10;

// What the server child reports.
struct Port {
    int port = 0;
};

struct Dialect {
    char const* name;
    ScriptSyntax syntax;
    char const* code;
};

Dialect const kDialects[] = {
    {"bru.setVar", ScriptSyntax::bruno,
     "bru.setVar('v' + String(Math.random()).slice(2), 'x'.repeat(1024));"},
    {"pm.environment.set", ScriptSyntax::postman,
     "pm.environment.set('v' + String(Math.random()).slice(2), 'x'.repeat(1024));"},
    {"pm.globals.set", ScriptSyntax::postman,
     "pm.globals.set('v' + String(Math.random()).slice(2), 'x'.repeat(1024));"},
    {"pm.collectionVariables.set", ScriptSyntax::postman,
     "pm.collectionVariables.set('v' + String(Math.random()).slice(2), 'x'.repeat(1024));"},
};

// Returns whether every run finished and the last stayed within 1.5x the first.
bool bench_dialect(int port, Dialect const& d) {
    HeadlessVelmor headless("velmor-bench-runtime-variables");
    auto& ui = headless.ui;
    auto& entity = headless.entity;
    entity.update(ui, [&](app::VelmorApp& v, Context<app::VelmorApp>&) {
        v.profile.collections_mut().push_back(
            bench_collection(port, kRequests, {ScriptKind::before_request, d.code, d.syntax}));
        domain::variables::Environment bench_env;
        bench_env.id = "bench-env";
        bench_env.name = "Bench";
        v.profile.environments.environments.push_back(std::move(bench_env));
        v.profile.environments.active_environment_id = "bench-env";
    });
    fmt::print("{}: {} runs of {} requests, each setting a new 1 KiB variable\n", d.name, runs, kRequests);
    double first = 0, last = 0;
    double after_first_run = 0;  // resident MB once the first run's setup is done
    bool finished_all = true;
    for (int run = 0; run < runs; ++run) {
        // As the window's thread does when it goes idle, so that what is
        // resident is what is kept.
        platform::memory::release_idle_thread_memory();
        double const rss_before = status_mb("VmRSS");
        auto const start = clock_type::now();
        bool const finished = headless.run_collection("bench", run == 0, std::chrono::seconds(600));
        double const seconds = std::chrono::duration<double>(clock_type::now() - start).count();
        finished_all = finished_all && finished;
        platform::memory::release_idle_thread_memory();
        double const rss_after = status_mb("VmRSS");
        double const per_send_ms = seconds * 1000.0 / kRequests;
        if (run == 0) {
            first = per_send_ms;
            after_first_run = rss_after;
        }
        last = per_send_ms;
        double const per_variable = (rss_after - rss_before) * 1e6 / kRequests;
        fmt::print(
            "  run {:2} ({:5} variables after): {:6.2f} s, {:6.3f} ms a send, {:7.0f} bytes of memory a "
            "variable{}\n",
            run + 1, (run + 1) * kRequests, seconds, per_send_ms, per_variable,
            finished ? "" : " (did not finish)");
    }
    double const kept = status_mb("VmRSS");
    double const per_variable =
        runs > 1 ? (kept - after_first_run) * 1e6 / ((runs - 1) * static_cast<double>(kRequests)) : 0;
    fmt::print("  last run {:.2f}x the first a send (target: flat, at most 1.5x)\n", last / first);
    fmt::print(
        "  {:.0f} bytes of memory a variable after the first run (target: about its 1,024, under 4,096); "
        "resident {:.1f} MB\n",
        per_variable, kept);
    ui.foreground().shutdown();
    return finished_all && last <= 1.5 * first && per_variable < 4096;
}

}  // namespace

// Usage: runtime_variables [runs, default 10] [only the dialect whose name holds this]
int main(int argc, char** argv) {
    if (argc > 1) runs = std::max(1, std::atoi(argv[1]));
    std::string const only = argc > 2 ? argv[2] : "";
    Port reported;
    int keep_alive = -1;
    pid_t const server = fork_server(reported, keep_alive, [](auto report) {
        platform::http::testing::LoopbackServer loopback([](platform::http::testing::WireRequest const&) {
            return platform::http::testing::response(200, R"({"ok":true})",
                                                     {{"Content-Type", "application/json"}});
        });
        auto const url = loopback.url("/");
        report(Port{std::atoi(url.substr(url.rfind(':') + 1).c_str())});
    });
    if (server < 0 || reported.port == 0) return 1;
    int const port = reported.port;
    for (char const* name : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"}) ::unsetenv(name);
    bool met = true;
    for (auto const& d : kDialects)
        if (std::string_view(d.name).find(only) != std::string_view::npos)
            met = bench_dialect(port, d) && met;
    fmt::print("target {}\n", met ? "met" : "NOT met");
    ::close(keep_alive);
    ::kill(server, SIGKILL);
    ::waitpid(server, nullptr, 0);
    return 0;
}
