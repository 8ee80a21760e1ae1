// Machines for the sync flow tests: each one a data root with a profile
// written by the real storage writer, the application built over it by the
// start-up loader in a test app whose dispatcher runs background jobs on
// the test thread (or started again on the root it left, its collections
// not loaded yet), and helpers that start an operation and let it finish.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/git_sync/ops/ops_support.h"
#include "app/git_sync/ops/sync_ops.h"
#include "app/startup/collection_load.h"
#include "app/startup/startup_support.h"
#include "app/storage/coordinator/storage_writer.h"
#include "sync_support.h"
#include "threaded_dispatcher.h"

namespace app::git_sync::testing {

using Ctx = platform::ui::Context<VelmorApp>;
using OpTag = model::SyncOp::Tag;

// One workspace "w1" named "Work" with nothing in it.
inline storage::ProfileSnapshot empty_profile() {
    storage::ProfileSnapshot s;
    s.workspaces = {{"w1", "Work"}};
    s.active_workspace = "w1";
    s.collections = std::make_shared<std::vector<domain::collection::RequestCollection> const>();
    return s;
}

class Machine {
public:
    // With `threaded`, the app runs on that dispatcher (background jobs on
    // real threads, say) and `settle` pumps it.
    Machine(Sandbox& box, std::string const& name, storage::ProfileSnapshot profile,
            std::shared_ptr<PumpedDispatcher> threaded = nullptr)
        : threaded(std::move(threaded)) {
        if (this->threaded)
            ui.app = std::make_unique<platform::ui::App>(
                platform::ui::AppServices{this->threaded, ui.platform, ui.text_system, ui.assets});
        root = box.machine(name);
        // No starter collection: a machine holds what the test gives it.
        profile.starter_collection_seeded = true;
        write_profile(root, profile);
        start(true);
    }
    // The machine started again on its data root as it was left, its
    // collections still loading until `finish_loading`.
    struct StillLoading {};
    Machine(fs::path existing, StillLoading) : root(std::move(existing)) { start(false); }
    ~Machine() { settle(); }

    void finish_loading() {
        run([&](VelmorApp& v, Ctx&) { load_collections(v); });
    }

    // Runs `f` inside an update, then lets every job it started finish.
    template <class F>
    void run(F&& f) {
        update(std::forward<F>(f));
        settle();
    }
    template <class F>
    void update(F&& f) {
        app.update(*ui.app, [&](VelmorApp& v, Ctx& cx) { f(v, cx); });
    }
    void settle() {
        for (int i = 0; i < 4; ++i) {
            if (threaded)
                threaded->pump();
            else
                ui.run_until_parked();
            writer->flush();
            storage::coordinator::flush_storage();
        }
    }
    VelmorApp const& get() { return app.read(*ui.app); }

    void connect(std::string const& url) {
        run([&](VelmorApp& v, Ctx& cx) {
            v.boxes.sync_remote_url = url;
            git_sync::ops::connect_sync_repo(v, cx);
        });
    }
    void push() {
        run([](VelmorApp& v, Ctx& cx) { git_sync::ops::sync_push(v, model::SyncTrigger::manual, cx); });
    }
    void sync_now() {
        run([](VelmorApp& v, Ctx& cx) { git_sync::ops::sync_now(v, cx); });
    }
    std::string message() { return get().git_host->sync_message.value_or("(none)"); }
    std::string status() { return get().status.text; }
    OpTag op() { return get().sync.op.tag; }

    // Adds a history entry and saves, as sending a request would.
    void add_history(std::string const& id, std::string const& url, std::uint64_t at) {
        run([&](VelmorApp& v, Ctx&) {
            v.profile.history.insert(v.profile.history.begin(), saved(id, id, url, at));
            v.save();
        });
    }
    std::vector<std::string> history_ids() {
        std::vector<std::string> out;
        for (auto const& h : get().profile.history) out.push_back(h.id);
        return out;
    }

    std::shared_ptr<PumpedDispatcher> threaded;
    fs::path root;
    platform::ui::TestApp ui;
    std::unique_ptr<storage::coordinator::StorageWriter> writer;
    platform::ui::Entity<VelmorApp> app;

private:
    void start(bool load_now) {
        writer = startup::testing::real_writer();
        app = startup::testing::make_app(ui, startup::testing::load_state(root),
                                         startup::testing::environment(root, *writer));
        update([&](VelmorApp& v, Ctx&) {
            v.settings.git_sync_on_close = true;
            if (load_now) load_collections(v);
        });
    }
    void load_collections(VelmorApp& v) {
        if (!v.saves.collections_loading) return;
        auto loaded = startup::load_collections(root, v.profile.active_workspace.value_or(""));
        v.apply_collections_loaded(std::move(loaded.collections), loaded.errors);
    }
};

}  // namespace app::git_sync::testing
