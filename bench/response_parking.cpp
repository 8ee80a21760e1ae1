// Figures for response parking: 20 hidden tabs of 2 MB minified JSON are
// parked by the frame pass, one is restored by switching to it, and all are
// spilled after closing. Background steps and UI-thread steps (the pass and
// each completion) are timed apart; the longest UI-thread completion should
// stay under 2 ms. The compact and restore times of one 2 MB body are printed
// beside them for comparison.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "app/response_parking/parking_pass.h"
#include "app/startup/startup_support.h"
#include "domain/response/compact_body.h"
#include "platform/ui/fake_platform.h"

namespace {

namespace resp = domain::response;
namespace pui = platform::ui;
using Clock = std::chrono::steady_clock;

// Steady clock, so a change of the system time during a run cannot skew a figure; the result keeps
// fractions of a millisecond.
double ms_since(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// The test dispatcher with each job timed by the side it runs on.
struct TimingDispatcher : pui::TestDispatcher {
    // Totals add up every job since the last reset, while each longest value is the slowest single
    // job, the one a frame would feel.
    double foreground_total = 0, foreground_longest = 0, background_total = 0, background_longest = 0;
    // The clock starts when the job runs, not when it is posted, so time spent in the queue is
    // left out. The qualified base call does the queueing; an unqualified one would call this
    // override again without end. The wrapper holds this, so the dispatcher has to outlive its
    // queued jobs.
    void post(std::function<void()> fn) override {
        TestDispatcher::post([this, fn = std::move(fn)] {
            auto t0 = Clock::now();
            fn();
            double const ms = ms_since(t0);
            foreground_total += ms;
            foreground_longest = std::max(foreground_longest, ms);
        });
    }
    void post_background(std::function<void()> fn) override {
        TestDispatcher::post_background([this, fn = std::move(fn)] {
            auto t0 = Clock::now();
            fn();
            double const ms = ms_since(t0);
            background_total += ms;
            background_longest = std::max(background_longest, ms);
        });
    }
    void reset() { foreground_total = foreground_longest = background_total = background_longest = 0; }
    void report(char const* what) const {
        std::printf(
            "%s: background %.1f ms in all (longest %.1f ms), UI-thread completions %.3f ms in all "
            "(longest %.3f ms)\n",
            what, background_total, background_longest, foreground_total, foreground_longest);
    }
};

// Length is checked before an element is added, so the text passes the requested size by less than
// one element plus the closing bracket. The seed shifts only the ids: with seed 3, element 100 has
// id 103, name "item 3100" and score 3.25 (100 % 97 = 3).
std::string minified_json(std::size_t bytes, int seed) {
    std::string s = "[";
    for (int i = 0; s.size() < bytes; ++i) {
        if (i) s += ',';
        s += "{\"id\":" + std::to_string(i + seed) + ",\"name\":\"item " + std::to_string(i * 31) +
             "\",\"score\":" + std::to_string(i % 97) + ".25,\"tags\":[\"a\",\"b\"],\"ok\":true}";
    }
    return s + "]";
}

}  // namespace

int main() {
    constexpr int kTabs = 20;
    constexpr std::size_t kBody = 2u << 20;

    // Kept under its own type as well as handed to the app, since the figures are reset and
    // reported through it.
    auto dispatcher = std::make_shared<TimingDispatcher>();
    pui::App ui(pui::AppServices{dispatcher, std::make_shared<pui::FakePlatform>(),
                                 std::make_shared<pui::FakeTextSystem>(),
                                 std::make_shared<pui::MemoryAssets>()});
    app::startup::testing::CountingWriter writer;
    // The process id keeps runs going on at the same time out of each other's directory.
    auto const spill =
        std::filesystem::temp_directory_path() / ("velmor-parking-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(spill);
    auto entity = ui.create<app::VelmorApp>([&](pui::Context<app::VelmorApp>&) {
        app::AppEnvironment env;
        // Lies under the spill directory, so the one removal at the end deletes the profile too.
        env.data_root = spill / "profile";
        env.writer = writer.writer.get();
        env.watch_files = false;
        return app::VelmorApp(std::move(env));
    });
    auto update = [&](auto&& fn) { return entity.update(ui, fn); };
    update([&](app::VelmorApp& a, pui::Context<app::VelmorApp>&) {
        a.parking.spill_dir_override = std::optional<std::filesystem::path>(spill);
        // Makes 21 tabs: number 0 with a two-byte body to be the visible one, and 1 to 20 with the
        // large bodies.
        for (int i = 0; i <= kTabs; ++i) {
            app::model::RequestTab t;
            t.id = "request-tab-" + std::to_string(i);
            auto& r = t.response.emplace();
            r.status = 200;
            r.body = i == 0 ? std::string("{}") : minified_json(kBody, i);
            r.size = r.body.size();
            a.tabs.tabs.push_back(std::move(t));
        }
        a.tabs.active_id = "request-tab-0";
    });

    // The counters are cleared first, then the pass is timed alone; the jobs it queued run
    // afterwards and are timed by the dispatcher, so neither figure contains the other.
    auto frame = [&](char const* what) {
        dispatcher->reset();
        auto t0 = Clock::now();
        update([](app::VelmorApp& a, pui::Context<app::VelmorApp>& cx) {
            app::response_parking::run_parking_pass(a, cx);
        });
        double const pass = ms_since(t0);
        dispatcher->run_until_parked();
        std::printf("%s: the frame pass took %.3f ms on the UI thread\n", what, pass);
        dispatcher->report(what);
    };
    frame("park 20 tabs of 2 MB");
    // Done outside the timed frame, so the cost of the selection call itself is not in the pass
    // figure.
    update([](app::VelmorApp& a, pui::Context<app::VelmorApp>&) { a.select_request_tab("request-tab-7"); });
    frame("restore one tab");
    update([](app::VelmorApp& a, pui::Context<app::VelmorApp>&) {
        // Selected before the loop so that no closed tab is the active one; the range includes tab
        // 7, shown until now. Tabs 10 to 20 stay open.
        a.select_request_tab("request-tab-0");
        for (int i = 1; i <= 9; ++i) a.close_request_tab("request-tab-" + std::to_string(i));
    });
    frame("re-park the restored tab, spill 9 closed tabs");

    std::string const body = minified_json(kBody, 0);
    auto t0 = Clock::now();
    auto const compact = resp::compact_body(body, std::nullopt);
    std::printf("compact_body of %zu bytes: %.3f ms\n", body.size(), ms_since(t0));
    // Restarted after the print, which would otherwise count towards the restore.
    t0 = Clock::now();
    (void)resp::restore_body(compact);
    std::printf("restore_body: %.3f ms\n", ms_since(t0));

    std::filesystem::remove_all(spill);
    return 0;
}
