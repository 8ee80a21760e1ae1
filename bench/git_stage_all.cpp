// Stage All, then Unstage All, on 10,000 changed files (6,000 modified and
// 4,000 untracked, nested in folders), in the application itself. Prints the
// UI thread's time of each call (the letters change at once, the request is
// queued) and the background job's time beside git's own run of the same
// command. Medians of five.
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/collection_git/panel/panel_ops.h"
#include "app/collection_git/panel/refresh_read.h"
#include "app/collection_git/repo_commands.h"
#include "app/startup/build_app.h"
#include "app/storage/coordinator/storage_writer.h"
#include "app/velmor_app.h"
#include "git_bench.h"
#include "platform/process/process.h"
#include "platform/ui/harness.h"

namespace cg = app::collection_git;
namespace fs = std::filesystem;
namespace process = platform::process;

namespace {

using namespace git_bench;

// The sum of the two, 10,000, is compared with the number of status entries before anything is
// timed, so a change here carries through to that check.
constexpr int kModified = 6000;
constexpr int kUntracked = 4000;
constexpr int kRounds = 5;

bool make_repository(std::string const& dir) {
    if (!run(dir, {"init", "-q", "-b", "main"})) return false;
    std::vector<std::string> committed;
    for (int i = 0; i < kModified; ++i) {
        committed.push_back(nested("requests", i));
        put(dir, committed.back(), fmt::format("name: request {}\nmethod: GET\n", i));
    }
    if (!run(dir, {"add", "-A"}) || !run(dir, {"commit", "-q", "-m", "base"})) return false;
    // Rewriting every committed file without adding it leaves all 6,000 modified and unstaged. The
    // drafts are never added either, so the first Stage All has the whole set to do.
    for (auto const& p : committed) put(dir, p, "name: changed\nmethod: POST\n");
    for (int i = 0; i < kUntracked; ++i) put(dir, nested("drafts", i), "name: draft\n");
    return true;
}

}  // namespace

int main() {
    char tmpl[] = "/tmp/velmor-bench-git-stage-XXXXXX";
    char* made = mkdtemp(tmpl);
    if (!made) return 1;
    std::string const dir = fs::canonical(made).string();
    // Declared before the cleanup lambda, which captures it by reference. Cleanup may run before
    // the folder is created, and removing a path that does not exist is not an error.
    fs::path data = fs::path(dir + "-data");
    auto cleanup = [&] {
        std::error_code ec;
        fs::remove_all(dir, ec);
        fs::remove_all(data, ec);
    };
    if (!make_repository(dir)) {
        cleanup();
        return 1;
    }
    fs::create_directories(data);
    auto writer =
        std::move(*app::storage::coordinator::StorageWriter::start(idle_writer(), "velmor-bench-w"));
    platform::ui::TestApp ui;
    app::AppEnvironment env;
    env.data_root = data;
    env.writer = writer.get();
    env.watch_files = false;
    auto entity = ui.app->create<app::VelmorApp>([&](platform::ui::Context<app::VelmorApp>& cx) {
        return app::startup::build_app(app::startup::StartupState{}, env, cx);
    });

    cg::GitRefreshRequest request;
    request.folder = dir;
    request.full = true;
    // Reads the status outside the entity update and applies it inside one, as a background read
    // and its arrival on the UI thread would. The result is moved into the apply step, so each
    // call reads anew.
    auto read = [&] {
        auto result = cg::read_git_refresh(request);
        entity.update(*ui.app, [&](app::VelmorApp& v, platform::ui::Context<app::VelmorApp>& cx) {
            app::collection_git::panel::apply_git_refresh(v, dir, std::move(result), cx);
        });
    };
    // The collection is linked to the folder and the panel opened before the first read, so the
    // applied status has a collection to belong to.
    entity.update(*ui.app, [&](app::VelmorApp& v, platform::ui::Context<app::VelmorApp>&) {
        domain::collection::RequestCollection c;
        c.id = "bench";
        c.name = "Bench";
        c.source_folder = dir;
        v.profile.collections_mut().push_back(std::move(c));
        v.git.git_panel_open = true;
    });
    read();
    std::size_t entries = 0;
    std::vector<std::string> paths;
    entity.update(*ui.app, [&](app::VelmorApp& v, platform::ui::Context<app::VelmorApp>&) {
        // With no status, entries stays 0 and the count check below ends the bench.
        if (!v.git.status) return;
        entries = v.git.status->entries.size();
        // The paths are copied out because later reads replace the status, while the direct runs
        // need the same list in every round.
        for (auto const& e : v.git.status->entries) paths.push_back(e.path);
    });
    std::printf("changed files: %zu\n", entries);
    // A wrong count means the repository is not the one the targets were set for, so the bench
    // exits with 1 and prints no times.
    if (entries != static_cast<std::size_t>(kModified + kUntracked)) {
        cleanup();
        return 1;
    }

    std::vector<double> stage_ui, unstage_ui, stage_job, unstage_job, stage_git, unstage_git;
    for (int round = 0; round < kRounds; ++round) {
        // Staging comes first and unstaging undoes it, so each round ends in the state it began
        // with and the next one has the same work to do.
        for (bool stage : {true, false}) {
            // The clock covers the update call alone. The queued git job runs afterwards, in
            // run_until_parked, and does not count towards the UI thread's figure.
            auto t0 = Clock::now();
            entity.update(*ui.app, [&](app::VelmorApp& v, platform::ui::Context<app::VelmorApp>& cx) {
                app::collection_git::panel::stage_all_entries(v, stage, cx);
            });
            (stage ? stage_ui : unstage_ui).push_back(ms_since(t0));
            // The queued job (git on the test app's background) and its end.
            ui.run_until_parked();
            // Brings the model back in line with the repository after the job. The two direct runs
            // that follow ask for the state the index already has, so the model still matches when
            // the next call starts.
            read();
            // The job's own call, and git's run of the same command.
            auto t1 = Clock::now();
            (void)(stage ? cg::git_repo::stage_paths(dir, paths) : cg::git_repo::unstage_paths(dir, paths));
            (stage ? stage_job : unstage_job).push_back(ms_since(t1));
            // Git's own time is taken on the same paths straight after the job's, so the
            // difference between the two medians is what the application adds. For example, 180 ms
            // against 120 ms is 60 ms, within the target of 100. Update-index needs --add to
            // accept the untracked drafts, and both commands read the NUL-separated list from
            // stdin.
            auto t2 = Clock::now();
            if (stage)
                run(dir, {"update-index", "--add", "--remove", "-z", "--stdin"}, nul_list(paths));
            else
                run(dir, {"reset", "--quiet", "--pathspec-from-file=-", "--pathspec-file-nul"},
                    nul_list(paths));
            (stage ? stage_git : unstage_git).push_back(ms_since(t2));
        }
    }
    std::printf("Stage All, UI thread:   %7.2f ms (target under 8 ms)\n", median(stage_ui));
    std::printf("Unstage All, UI thread: %7.2f ms (target under 8 ms)\n", median(unstage_ui));
    std::printf("Stage All job:          %7.1f ms, git alone %7.1f ms (target under 100 ms beyond it)\n",
                median(stage_job), median(stage_git));
    std::printf("Unstage All job:        %7.1f ms, git alone %7.1f ms (target under 100 ms beyond it)\n",
                median(unstage_job), median(unstage_git));
    // Stopped before cleanup removes the data folder that the application was given.
    writer->stop();
    cleanup();
    return 0;
}
