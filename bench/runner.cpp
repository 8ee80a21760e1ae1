// A collection of 1,000 requests, each with two tests in its tests script,
// run through `VelmorApp::run_collection` in a headless app on real
// threads with the real script runtime, against a loopback server in a
// child process (so the peak memory is the runner's own). Prints requests
// per second and the peak RSS. Target: 1,000 requests in under 1.3 s and
// under 60 MB peak.
#include <fmt/format.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

#include "../tests/platform/http/loopback_server.h"
#include "app/runner/runner_ops.h"
#include "app/velmor_app.h"
#include "headless_velmor.h"
#include "platform/ui/app.h"

namespace {

using clock_type = std::chrono::steady_clock;
using platform::ui::Context;

constexpr int kRequests = 1000;

// Forked before any thread exists; answers until it is killed.
pid_t start_server(int& port) {
    int fds[2];
    if (::pipe(fds) != 0) std::exit(1);
    pid_t const pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        platform::http::testing::LoopbackServer server([](platform::http::testing::WireRequest const&) {
            return platform::http::testing::response(200, R"({"id":7,"ok":true})",
                                                     {{"Content-Type", "application/json"}});
        });
        auto const url = server.url("/");
        int const p = std::atoi(url.substr(url.rfind(':') + 1).c_str());
        if (::write(fds[1], &p, sizeof p) != sizeof p) std::_Exit(1);
        for (;;) ::pause();
    }
    ::close(fds[1]);
    if (::read(fds[0], &port, sizeof port) != sizeof port) std::exit(1);
    ::close(fds[0]);
    return pid;
}

}  // namespace

int main() {
    int port = 0;
    pid_t const server = start_server(port);
    for (char const* name : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"}) ::unsetenv(name);

    HeadlessVelmor headless("velmor-bench-runner");
    auto& ui = headless.ui;
    auto& entity = headless.entity;
    // The fixture is not the runner's work: it is in place before the clock starts.
    entity.update(ui, [&](app::VelmorApp& v, Context<app::VelmorApp>&) {
        v.profile.collections_mut().push_back(bench_collection(port, kRequests,
                                                               {domain::opencollection::ScriptKind::tests,
                                                                "test(\"status\", res.status == 200);\n"
                                                                "test(\"id\", res.body.id == 7);",
                                                                domain::opencollection::ScriptSyntax::rhai}));
    });
    auto const start = clock_type::now();
    bool const finished = headless.run_collection("bench", true, std::chrono::seconds(120));
    double const seconds = std::chrono::duration<double>(clock_type::now() - start).count();
    auto const& run = *app::runner::active_runner_tab(entity.read(ui))->run;
    auto const counts = app::runner::count_results(run.results);
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    fmt::print("runner: {} requests with two tests each in {:.3f} s ({:.0f} requests/s), {} passed{}\n",
               run.results.size(), seconds, static_cast<double>(run.results.size()) / seconds, counts.passed,
               finished ? "" : " (did not finish)");
    fmt::print("  peak RSS {:.1f} MB  (target: 1,000 requests under 1.3 s, under 60 MB)\n",
               static_cast<double>(usage.ru_maxrss) / 1024.0);
    fmt::print("  status: {}\n", entity.read(ui).status.text);
    ui.foreground().shutdown();
    ::kill(server, SIGKILL);
    ::waitpid(server, nullptr, 0);
    return finished && counts.passed == static_cast<std::size_t>(kRequests) ? 0 : 1;
}
