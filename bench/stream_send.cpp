// A 50 MB JSON body streamed from a loopback server through
// `send_active_request` with streaming on, in a headless app on real
// threads; prints how long the UI thread's jobs took (median and longest)
// and checks that the recorded body is the one sent. Target: no UI-thread
// job over 16 ms.
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <vector>

#include "../tests/platform/http/loopback_server.h"
#include "app/storage/coordinator/storage_writer.h"
#include "app/velmor_app.h"
#include "json_body.h"
#include "platform/ui/app.h"
#include "platform/ui/fake_platform.h"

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

}  // namespace

int main() {
    auto const body = json_body(kBodyBytes);
    platform::http::testing::LoopbackServer server([&](platform::http::testing::WireRequest const&) {
        return platform::http::testing::response(200, body, {{"Content-Type", "application/json"}});
    });

    app::storage::coordinator::WriterActions actions;
    actions.save = [](auto const&, auto const&) -> platform::Result<void> { return {}; };
    actions.write_file = [](auto const&, auto, auto) -> platform::Result<void> { return {}; };
    auto writer =
        std::move(*app::storage::coordinator::StorageWriter::start(std::move(actions), "velmor-bench-w"));

    auto dispatcher = std::make_shared<TimingDispatcher>();
    platform::ui::App ui(platform::ui::AppServices{dispatcher, std::make_shared<platform::ui::FakePlatform>(),
                                                   std::make_shared<platform::ui::FakeTextSystem>(),
                                                   std::make_shared<platform::ui::MemoryAssets>()});
    app::AppEnvironment env;
    env.data_root = std::filesystem::temp_directory_path() / "velmor-bench-stream";
    env.writer = writer.get();
    env.watch_files = false;
    auto entity =
        ui.create<app::VelmorApp>([&](Context<app::VelmorApp>&) { return app::VelmorApp(std::move(env)); });
    entity.update(ui, [&](app::VelmorApp& v, Context<app::VelmorApp>& cx) {
        v.settings.stream_responses = true;
        v.open_request_tab();
        v.active_tab_mut().request.url = server.url("/big.json");
        v.send_active_request(cx, false);
    });
    auto const start = clock_type::now();
    bool const finished = dispatcher->run_until([&] { return !entity.read(ui).active_tab_sending(); },
                                                std::chrono::seconds(120));
    auto const total_ms = std::chrono::duration<double, std::milli>(clock_type::now() - start).count();
    auto const& v = entity.read(ui);
    bool const same = v.tabs.tabs[0].response && v.tabs.tabs[0].response->body == body &&
                      v.active_response_view && v.active_response_view->body == body;

    auto durations = dispatcher->durations();
    std::sort(durations.begin(), durations.end());
    double const median = durations.empty() ? 0 : durations[durations.size() / 2];
    double const longest = durations.empty() ? 0 : durations.back();
    fmt::print("stream_send: {} MB JSON streamed in {:.0f} ms ({})\n", kBodyBytes / 1'000'000, total_ms,
               finished ? "finished" : "did not finish");
    fmt::print("  UI-thread jobs: {}  median {:.3f} ms  longest {:.2f} ms  (target: none over 16 ms)\n",
               durations.size(), median, longest);
    fmt::print("  final record matches the body sent: {}\n", same ? "yes" : "NO");
    ui.foreground().shutdown();
    return finished && same ? 0 : 1;
}
