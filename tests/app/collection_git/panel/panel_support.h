// The git panel tests' application: `VelmorApp` built over a temporary data
// root in a test app whose clock the test moves, with collections linked to
// real repositories made by the git layer's fixture, and the steps that run
// the panel's refresh and operations to their end.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "../../startup/startup_support.h"
#include "../git_fixture.h"
#include "../local_repo.h"
#include "app/collection_git/panel/panel_ops.h"
#include "app/velmor_app.h"

namespace app::collection_git::panel_testing {

using namespace std::chrono_literals;
using namespace app::collection_git::testing;
using platform::ui::Context;
using Tag = model::InputFieldTag;

struct Panel {
    TempDir data;
    platform::ui::TestApp ui;
    startup::testing::CountingWriter writer;
    platform::ui::Entity<VelmorApp> app;

    Panel() : Panel(nullptr) {}
    // Saves go to `saves` when given (a real storage writer), else they are
    // only counted.
    explicit Panel(storage::coordinator::StorageWriter* saves) {
        app = startup::testing::make_app(
            ui, startup::StartupState{},
            startup::testing::environment(data.path, saves ? *saves : *writer.writer));
        app.update(*ui.app, [](VelmorApp& v, Context<VelmorApp>&) { v.git.git_panel_open = true; });
    }
    ~Panel() { settle(); }

    // Runs `f(app)` or `f(app, cx)` inside an update.
    template <class F>
    decltype(auto) with(F&& f) {
        return app.update(*ui.app, [&](VelmorApp& v, Context<VelmorApp>& cx) {
            if constexpr (std::is_invocable_v<F&, VelmorApp&, Context<VelmorApp>&>)
                return f(v, cx);
            else
                return f(v);
        });
    }
    VelmorApp const& get() { return app.read(*ui.app); }
    CollectionGitState const& state() { return get().git; }
    // Runs every queued job and task (git runs on this thread).
    void settle() { ui.run_until_parked(); }
    void advance(platform::ui::Duration d) { ui.advance_clock(d); }
    platform::ui::Duration now() { return ui.dispatcher->now(); }

    // A collection linked to `folder`, appended to the collection list.
    void link(std::string id, std::string const& folder, bool unreachable = false) {
        with([&](VelmorApp& v) {
            domain::collection::RequestCollection c;
            c.id = id;
            c.name = "Collection " + id;
            c.source_folder = folder;
            c.unreachable = unreachable;
            v.profile.collections_mut().push_back(std::move(c));
        });
    }
    // A full read of the current target, applied.
    void read() {
        with([](VelmorApp& v, Context<VelmorApp>& cx) {
            v.git.refresh_requested = true;
            collection_git::panel::refresh_git_status(v, cx);
        });
        settle();
    }
    // An operation started by `f(app, cx)`, run to its end.
    template <class F>
    void run(F&& f) {
        with([&](VelmorApp& v, Context<VelmorApp>& cx) { f(v, cx); });
        settle();
    }
    std::string notice() {
        auto const& n = state().notice;
        return n.text.value_or("");
    }
    // The letters of the entry with that path, "" when it is not listed.
    std::string letters(std::string const& path) {
        if (!state().status) return "";
        for (auto const& e : state().status->entries)
            if (e.path == path) return std::string{e.index_status, e.worktree_status};
        return "";
    }
};

// A repository with one commit of "a.yml" whose folder is the target "c1".
struct RepoPanel : Panel {
    TempDir repo;
    RepoPanel() {
        init_local_repo(repo.path);
        write_file(repo / "a.yml", "one\n");
        commit_all(repo.path, "first");
        link("c1", repo.path);
    }
};

// A repository pushed to a bare remote "origin", main tracking it.
struct RemotePanel : RepoPanel {
    TempDir bare;
    RemotePanel() {
        git(bare.path, {"init", "-q", "--bare", "-b", "main"});
        git(repo.path, {"remote", "add", "origin", bare.path});
        git(repo.path, {"push", "-q", "-u", "origin", "main"});
        read();
    }
};

}  // namespace app::collection_git::panel_testing
