// Profile sync on a large profile: machine A with 10,000 requests and
// machine B share one bare remote. Steps: A connects and pushes first; B
// connects and takes the branch over; A edits 100 requests and pushes; B
// edits 100 others and runs Sync Now (pull with the three-way merge, then
// push). Each step prints its wall time, the CPU time of the git processes
// it ran, what is left beyond git (and how much of that the background
// jobs took on this thread; the rest is the storage writer, waits on the
// disk and git's own waits), and the time the UI thread spent in the
// continuations that apply results. Targets: beyond git under 1 s a step,
// the UI-thread apply under 30 ms.
#include <fmt/format.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <functional>
#include <map>

#include "app/git_sync/flow_support.h"
#include "profile_fixture.h"

namespace {

using namespace app::git_sync::testing;
using app::VelmorApp;
using Clock = std::chrono::steady_clock;

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Everything on the calling thread, as the test dispatcher does, but the
// time spent in UI-thread work and in background jobs is added up apart.
class TimingDispatcher : public PumpedDispatcher {
public:
    void post(std::function<void()> fn) override { foreground_.push_back(std::move(fn)); }
    void post_background(std::function<void()> fn) override { background_.push_back(std::move(fn)); }
    void post_after(platform::ui::Duration delay, std::function<void()> fn) override {
        timers_.emplace(now_ + delay, std::move(fn));
    }
    platform::ui::Duration now() const override { return now_; }
    void pump() override {
        for (;;) {
            if (!foreground_.empty()) {
                run(foreground_, ui_time);
            } else if (!background_.empty()) {
                run(background_, background_time);
            } else {
                return;
            }
        }
    }
    Clock::duration ui_time{}, background_time{};

private:
    static void run(std::deque<std::function<void()>>& queue, Clock::duration& total) {
        auto fn = std::move(queue.front());
        queue.pop_front();
        auto const t0 = Clock::now();
        fn();
        total += Clock::now() - t0;
    }
    std::deque<std::function<void()>> foreground_, background_;
    std::multimap<platform::ui::Duration, std::function<void()>> timers_;
    platform::ui::Duration now_{0};
};

double children_cpu() {
    rusage u{};
    ::getrusage(RUSAGE_CHILDREN, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

struct Step {
    std::shared_ptr<TimingDispatcher> clock;
    Clock::time_point start = Clock::now();
    double git_start = children_cpu();
    Clock::duration ui_start = clock->ui_time, bg_start = clock->background_time;

    void print(char const* name, Machine& m) {
        double const wall = seconds(Clock::now() - start);
        double const git = children_cpu() - git_start;
        fmt::print(
            "{:<36} {:>7.3f} s wall  {:>7.3f} s git  {:>7.3f} s beyond git (target < 1)  {:>7.3f} s of it "
            "in jobs  {:>6.1f} ms UI apply (target < 30)  [{}]\n",
            name, wall, git, wall - git, seconds(clock->background_time - bg_start),
            1e3 * seconds(clock->ui_time - ui_start), m.status());
    }
};

// Changes the URL of `count` requests from the `first`-th on (of the
// history in the history form), and saves.
void edit_requests(Machine& m, bool history, int first, int count, std::string const& mark) {
    m.run([&](VelmorApp& v, Ctx&) {
        int seen = 0;
        if (history)
            for (std::size_t i = 0; i < v.profile.history.size(); ++i)
                if (seen++ >= first && seen <= first + count) {
                    auto& r = v.profile.history.edit(i);
                    r.request.url += "?" + mark;
                    r.refresh_derived();
                }
        for (auto& c : v.profile.collections_mut())
            for (auto& item : c.items)
                if (auto* folder = item.folder())
                    for (auto& child : folder->children)
                        if (auto* r = child.request(); r && seen++ >= first && seen <= first + count) {
                            r->request.url += "?" + mark;
                            r->refresh_derived();
                        }
        v.save();
    });
}

}  // namespace

std::size_t request_count(VelmorApp const& v) {
    std::size_t n = v.profile.history.size();
    for (auto const& c : v.profile.collection_list())
        for (auto const& item : c.items)
            if (auto const* f = item.folder()) n += f->children.size();
    return n;
}

std::size_t remote_files(std::string const& url) {
    auto out = app::git_sync::run_sync_git(fs::path(url), {"ls-tree", "-r", "--name-only", "w1"});
    if (!out) return 0;
    return static_cast<std::size_t>(std::count(out->begin(), out->end(), '\n')) + !out->empty();
}

// The 10,000 requests in A's history rather than its collections.
app::storage::ProfileSnapshot history_profile(app::storage::ProfileSnapshot s) {
    int made = 0;
    for (auto const& c : *s.collections)
        for (auto const& item : c.items)
            for (auto const& child : item.folder()->children) {
                auto copy = *child.request();
                copy.id = "h" + std::to_string(made);
                copy.timestamp = 1700000000000 + static_cast<std::uint64_t>(made++);
                s.history.push_back(std::move(copy));
            }
    s.collections = std::make_shared<std::vector<domain::collection::RequestCollection> const>();
    return s;
}

// "profile_sync [history] [n]": with "history" the requests are history
// entries; n keeps only that many of the 20 collections (of 500 each).
int main(int argc, char** argv) {
    bool const history = argc > 1 && std::string_view(argv[1]) == "history";
    if (history) {
        --argc;
        ++argv;
    }
    auto profile = bench_fixture::profile();
    if (argc > 1) {
        auto list = *profile.collections;
        list.resize(std::min<std::size_t>(list.size(), std::strtoul(argv[1], nullptr, 10)));
        profile.collections =
            std::make_shared<std::vector<domain::collection::RequestCollection> const>(list);
    }
    if (history) profile = history_profile(std::move(profile));
    Sandbox box;
    auto const url = box.bare_remote();
    auto clock_a = std::make_shared<TimingDispatcher>();
    auto clock_b = std::make_shared<TimingDispatcher>();
    auto const t0 = Clock::now();
    Machine a(box, "a", std::move(profile), clock_a);
    Machine b(box, "b", empty_profile(), clock_b);
    fmt::print("profile_sync ({}): A holds {} requests (set up in {:.2f} s)\n",
               history ? "history" : "collections", request_count(a.get()), seconds(Clock::now() - t0));

    {
        Step s{clock_a};
        a.connect(url);
        s.print("A connects to the empty repo", a);
    }
    {
        Step s{clock_a};
        a.push();
        s.print("A's first push", a);
    }
    fmt::print("the remote branch holds {} files\n", remote_files(url));
    {
        Step s{clock_b};
        b.connect(url);
        s.print("B connects and takes the branch", b);
    }
    {
        edit_requests(a, history, 0, 100, "a=1");
        Step s{clock_a};
        a.push();
        s.print("A edits 100 requests and pushes", a);
    }
    {
        edit_requests(b, history, 5000, 100, "b=1");
        Step s{clock_b};
        b.sync_now();
        s.print("B edits 100 others, Sync Now", b);
    }
    fmt::print("B now holds {} requests\n", request_count(b.get()));
    return 0;
}
