// Workspace switching: a profile of two workspaces of 10,000 saved requests
// each (200 folders in 20 collections) is opened, and the application
// switches between them twenty times, once with the collections kept in
// linked folders of the user's and once with them in the profile. For each
// switch it measures the UI thread's part (the save of the outgoing
// workspace and starting the read, then applying the loaded state) and the
// time until the result is applied. The test dispatcher runs the background
// read on this thread too; only the storage writer, still saving the
// workspace left, runs beside it, so the applied time is the whole switch.
// Targets: UI thread under 50 ms, applied under 1 s.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/startup/build_app.h"
#include "app/startup/loader.h"
#include "app/storage/coordinator/storage_writer.h"
#include "app/storage/tree_read/workspace_loader.h"
#include "app/velmor_app.h"
#include "app/workspaces/workspace_ops.h"
#include "domain/collection/tree.h"
#include "platform/ui/harness.h"
#include "profile_fixture.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kSwitches = 20;

double ms_since(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// The fixture's workspace under a second id, its ids prefixed so that the
// two workspaces share nothing.
app::storage::ProfileSnapshot second_workspace(app::storage::ProfileSnapshot s) {
    auto list = *s.collections;
    for (auto& c : list) {
        c.id = "w2-" + c.id;
        c.name = "Other " + c.name;
    }
    s.collections =
        std::make_shared<std::vector<domain::collection::RequestCollection> const>(std::move(list));
    s.active_workspace = "w2";
    return s;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// One round of switches; false when one failed.
bool run(bool linked) {
    char const* const kind = linked ? "linked" : "managed";
    auto const base = fs::temp_directory_path() /
                      ("velmor-bench-switch-" + std::string(kind) + "-" + std::to_string(::getpid()));
    auto const root = base / "profile";
    fs::remove_all(base);
    auto first = bench_fixture::profile();
    first.workspaces = {{"w1", "Work"}, {"w2", "Other"}};
    auto second = second_workspace(first);
    if (linked) {
        bench_fixture::link_collections(first, base / "folders" / "w1");
        bench_fixture::link_collections(second, base / "folders" / "w2");
    }
    for (auto const* s : {&second, &first})
        if (auto saved = app::storage::coordinator::save_profile(root, *s); !saved) {
            std::fprintf(stderr, "workspace_switch: writing the profile failed: %s\n",
                         saved.error().message.c_str());
            return false;
        }

    auto writer = std::move(*app::storage::coordinator::StorageWriter::start(
        app::storage::coordinator::profile_writer_actions(), "velmor-bench-w"));
    platform::ui::TestApp ui;
    app::startup::LoaderOptions options;
    options.data_root = root;
    app::AppEnvironment env;
    env.data_root = root;
    env.writer = writer.get();
    env.watch_files = false;
    auto entity = ui.app->create<app::VelmorApp>([&](platform::ui::Context<app::VelmorApp>& cx) {
        return app::startup::build_app(app::startup::run_startup_loader(options), std::move(env), cx);
    });
    auto& dispatcher = *ui.dispatcher;
    dispatcher.run_until_parked();
    // As the start-up's background read does: the full collection trees.
    auto full = app::storage::tree_read::load_workspace(root, "w1");
    entity.update(*ui.app, [&](app::VelmorApp& a, auto&) {
        a.apply_collections_loaded(std::move(full.collections), full.load_errors);
    });
    writer->flush();
    std::fprintf(stderr, "workspace_switch: %s profile written, switching\n", kind);

    std::vector<double> ui_ms, start_ms, apply_ms, applied_ms;
    std::size_t requests = 0;
    for (int i = 0; i < kSwitches; ++i) {
        std::string const target = i % 2 == 0 ? "w2" : "w1";
        auto const t0 = Clock::now();
        entity.update(*ui.app, [&](app::VelmorApp& a, auto& cx) {
            app::workspaces::switch_workspace_task(a, target, cx);
        });
        double ui_thread = ms_since(t0);
        start_ms.push_back(ui_thread);
        // The one step that finds the switch loading and leaves it applied
        // is the UI thread's apply; the others are the read and small hops.
        while (dispatcher.has_pending_work()) {
            bool const loading = entity.read(*ui.app).workspace_switch.loading;
            auto const step = Clock::now();
            dispatcher.tick();
            if (loading && !entity.read(*ui.app).workspace_switch.loading) {
                apply_ms.push_back(ms_since(step));
                ui_thread += apply_ms.back();
            }
        }
        applied_ms.push_back(ms_since(t0));
        ui_ms.push_back(ui_thread);
        auto const& a = entity.read(*ui.app);
        if (a.profile.active_workspace != target) {
            std::fprintf(stderr, "workspace_switch: switch %d did not apply (%s)\n", i,
                         a.status.text.c_str());
            return false;
        }
        requests = 0;
        for (auto const& c : a.profile.collection_list())
            requests += domain::collection::collect_request_paths(c.items).size();
    }
    writer->flush();
    fs::remove_all(base);

    std::printf("workspace_switch (%s folders): %d switches between two workspaces of %zu requests\n",
                linked ? "linked" : "profile", kSwitches, requests);
    std::printf("  UI thread per switch (save + apply): median %.1f ms, worst %.1f ms (target < 50 ms)\n",
                median(ui_ms), *std::max_element(ui_ms.begin(), ui_ms.end()));
    std::printf("    of which the save and start: median %.1f ms; the apply: median %.1f ms\n",
                median(start_ms), median(apply_ms));
    std::printf("  until applied: median %.1f ms, worst %.1f ms (target < 1000 ms)\n", median(applied_ms),
                *std::max_element(applied_ms.begin(), applied_ms.end()));
    std::printf("   each:");
    for (auto ms : applied_ms) std::printf(" %.0f", ms);
    std::printf("\n");
    return true;
}

}  // namespace

// "linked" or "profile" runs that round alone.
int main(int argc, char** argv) {
    std::string const only = argc > 1 ? argv[1] : "";
    for (bool const linked : {true, false})
        if ((only.empty() || only == (linked ? "linked" : "profile")) && !run(linked)) return 1;
    return 0;
}
