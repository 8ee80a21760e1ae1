// A 50 MB JSON body streamed from a loopback server through
// `send_active_request` with streaming on, in a headless app on real
// threads; prints how long the UI thread's jobs took (median and longest),
// the app's peak resident memory until the send is recorded and again once a
// frame's upkeep has formatted the body, and checks that the recorded body is
// the one sent. The server runs in a child process, so its copies of the body
// are not counted. Targets: no UI-thread job over 16 ms, peak under 80 MB.
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <mutex>
#include <string_view>
#include <vector>

#include "../tests/platform/http/loopback_server.h"
#include "app/response/body_index.h"
#include "app/velmor_app.h"
#include "headless_app.h"
#include "json_body.h"
#include "platform/ui/app.h"
#include "server_child.h"

namespace {

using clock_type = std::chrono::steady_clock;
using platform::ui::Context;

constexpr std::size_t kBodyBytes = 50'000'000;

// Times every job it runs on the UI thread.
class TimingDispatcher final : public platform::ui::ThreadDispatcher {
public:
    TimingDispatcher() : ThreadDispatcher(4) {}
    void post(std::function<void()> fn) override { ThreadDispatcher::post(timed(std::move(fn))); }
    void post_after(platform::ui::Duration delay, std::function<void()> fn) override {
        ThreadDispatcher::post_after(delay, timed(std::move(fn)));
    }
    std::vector<double> durations() {
        std::lock_guard lock(timings_lock_);
        return durations_;
    }

private:
    std::function<void()> timed(std::function<void()> fn) {
        return [this, fn = std::move(fn)] {
            auto const start = clock_type::now();
            fn();
            auto const ms = std::chrono::duration<double, std::milli>(clock_type::now() - start).count();
            std::lock_guard lock(timings_lock_);
            durations_.push_back(ms);
        };
    }
    std::mutex timings_lock_;  // guards durations_
    std::vector<double> durations_;
};

std::size_t body_hash(std::string_view text) { return std::hash<std::string_view>{}(text); }

struct ServerReport {
    int port = 0;
    std::size_t hash = 0;
};

// Serves the body until the pipe closes.
pid_t start_server_child(ServerReport& report, int& keep_alive) {
    return fork_server(report, keep_alive, [](auto&& ready) {
        auto const body = json_body(kBodyBytes);
        platform::http::testing::LoopbackServer server([&](platform::http::testing::WireRequest const&) {
            return platform::http::testing::response(200, body, {{"Content-Type", "application/json"}});
        });
        ready(ServerReport{server.port(), body_hash(body)});
    });
}

}  // namespace

int main() {
    ServerReport server;
    int keep_alive = -1;
    pid_t const server_pid = start_server_child(server, keep_alive);
    if (server_pid < 0 || server.port == 0) {
        fmt::print("stream_send: the server did not start\n");
        return 1;
    }
    auto const url = fmt::format("http://127.0.0.1:{}/big.json", server.port);

    auto writer = idle_writer();

    auto dispatcher = std::make_shared<TimingDispatcher>();
    platform::ui::App ui(headless_services(dispatcher));
    app::AppEnvironment env;
    env.data_root = std::filesystem::temp_directory_path() / "velmor-bench-stream";
    env.writer = writer.get();
    env.watch_files = false;
    auto entity =
        ui.create<app::VelmorApp>([&](Context<app::VelmorApp>&) { return app::VelmorApp(std::move(env)); });
    entity.update(ui, [&](app::VelmorApp& v, Context<app::VelmorApp>& cx) {
        v.settings.stream_responses = true;
        v.open_request_tab();
        v.active_tab_mut().request.url = url;
        v.send_active_request(cx, false);
    });
    double const rss_before = status_mb("VmRSS");
    auto const start = clock_type::now();
    bool const finished = dispatcher->run_until([&] { return !entity.read(ui).active_tab_sending(); },
                                                std::chrono::seconds(120));
    auto const total_ms = std::chrono::duration<double, std::milli>(clock_type::now() - start).count();
    double const peak_recorded = status_mb("VmHWM");
    bool same = false;
    {
        auto const& v = entity.read(ui);
        same = v.tabs.tabs[0].response && body_hash(v.tabs.tabs[0].response->body) == server.hash &&
               v.active_response_view && body_hash(v.active_response_view->body) == server.hash;
    }
    auto durations = dispatcher->durations();

    // What the next frame starts for the shown body: the large JSON's pretty
    // form, made in the background.
    entity.update(
        ui, [&](app::VelmorApp& v, Context<app::VelmorApp>& cx) { app::response::run_body_upkeep(v, cx); });
    bool const formatted = dispatcher->run_until(
        [&] { return entity.read(ui).response_viewer.body_format_jobs.empty(); }, std::chrono::seconds(120));
    double const peak_formatted = status_mb("VmHWM");
    auto const all_durations = dispatcher->durations();

    auto longest_of = [](std::vector<double> d) {
        return d.empty() ? 0 : *std::max_element(d.begin(), d.end());
    };
    std::sort(durations.begin(), durations.end());
    double const median = durations.empty() ? 0 : durations[durations.size() / 2];
    fmt::print("stream_send: {} MB JSON streamed in {:.0f} ms ({})\n", kBodyBytes / 1'000'000, total_ms,
               finished ? "finished" : "did not finish");
    fmt::print("  UI-thread jobs: {}  median {:.3f} ms  longest {:.2f} ms  (target: none over 16 ms)\n",
               durations.size(), median, longest_of(durations));
    fmt::print("  final record matches the body sent: {}\n", same ? "yes" : "NO");
    fmt::print(
        "  resident memory: {:.1f} MB before the send, peak {:.1f} MB until recorded (target: under 80 MB)\n",
        rss_before, peak_recorded);
    fmt::print("  after the pretty form was made ({}): peak {:.1f} MB, longest UI-thread job {:.2f} ms\n",
               formatted ? "done" : "did not finish", peak_formatted, longest_of(all_durations));
    ui.foreground().shutdown();
    ::close(keep_alive);
    ::waitpid(server_pid, nullptr, 0);
    return finished && same ? 0 : 1;
}
