// The git panel's status refresh on a repository with 10,000 changed files
// (modified, staged, renamed and untracked, nested in folders). Prints medians
// of five: git's own runs in a full read, the rest of the read (parsing, the
// fingerprints' file checks, the lists), the UI thread's share (applying the
// result and building the changes list, flat and as a tree), and a tick of
// the refresh when nothing is due.
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/collection_git/diff_read.h"
#include "app/collection_git/git_runner.h"
#include "app/collection_git/panel/panel_ops.h"
#include "app/collection_git/panel/refresh_read.h"
#include "app/collection_git/remote_icons.h"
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

// The first 2,500 files are modified, the next 2,500 are staged and the last 1,000 renamed, which
// uses up all 6,000. With the 4,000 untracked files that makes 10,000 changes. Raising one of the
// three shares needs a larger kCommitted, since they index into the same list.
constexpr int kCommitted = 6000;
constexpr int kModified = 2500;
constexpr int kStaged = 2500;
constexpr int kRenamed = 1000;
constexpr int kUntracked = 4000;
constexpr int kRounds = 5;

bool make_repository(std::string const& dir) {
    if (!run(dir, {"init", "-q", "-b", "main"})) return false;
    std::vector<std::string> committed;
    for (int i = 0; i < kCommitted; ++i) {
        committed.push_back(nested("requests", i));
        put(dir, committed.back(),
            fmt::format("name: request {}\nmethod: GET\nurl: https://example.com/{}\n", i, i));
    }
    if (!run(dir, {"add", "-A"}) || !run(dir, {"commit", "-q", "-m", "base"})) return false;
    std::vector<std::string> staged, renamed;
    // Both groups get new content in one pass. Indexes 0 to 2499 stay unstaged, and from 2500 on
    // the path is also kept for the git add at the end.
    for (int i = 0; i < kModified + kStaged; ++i) {
        put(dir, committed[static_cast<std::size_t>(i)], fmt::format("name: changed {}\nmethod: POST\n", i));
        if (i >= kModified) staged.push_back(committed[static_cast<std::size_t>(i)]);
    }
    for (int i = kModified + kStaged; i < kModified + kStaged + kRenamed; ++i) {
        auto const& from = committed[static_cast<std::size_t>(i)];
        auto to = nested("moved", i);
        // A rename does not create missing folders, so the target's parent has to exist first.
        fs::create_directories((fs::path(dir) / to).parent_path());
        fs::rename(fs::path(dir) / from, fs::path(dir) / to);
        // Both sides of the move are staged: the old path records the deletion and the new one the
        // addition. The content is unchanged, which lets git pair the two as a rename.
        renamed.push_back(from);
        renamed.push_back(to);
    }
    for (int i = 0; i < kUntracked; ++i) put(dir, nested("drafts", i), "name: draft\n");
    auto staged_and_renamed = staged;
    staged_and_renamed.insert(staged_and_renamed.end(), renamed.begin(), renamed.end());
    // The add is limited to the listed paths, 2,500 staged plus 2 x 1,000 renamed, or 4,500 in
    // all. A bare "add -A" would also stage the modified files and the drafts, and the mix of
    // states would be lost. The list goes in on stdin, separated by NULs, because so many paths
    // could overrun a command line.
    return run(dir, {"add", "-A", "--pathspec-from-file=-", "--pathspec-file-nul"},
               nul_list(staged_and_renamed));
}

// The git runs of a full read with line counts, with their output's parse
// left out where it is more than a few lines.
double git_runs_ms(std::string const& root) {
    // The calls run one after another on this thread and their results are dropped, so the figure
    // is the sum of them all.
    auto t0 = Clock::now();
    (void)cg::git_repo::repo_root(root);
    (void)cg::run_git(root, {"status", "--porcelain=v1", "-z", "-b", "--untracked-files=all"});
    (void)cg::git_repo::list_stashes(root);
    (void)cg::git_repo::list_remotes(root);
    (void)cg::git_repo::list_branches(root);
    (void)cg::git_repo::pushed_upstream_remote(root);
    (void)cg::git_repo::default_branch_hints(root);
    (void)cg::git_repo::remote_host_icons(root);
    (void)cg::git_repo::local_branches(root);
    (void)cg::git_repo::last_commit(root);
    (void)cg::run_git(root, {"diff", "HEAD", "--numstat", "--no-renames", "-z"});
    return ms_since(t0);
}

}  // namespace

int main() {
    // mkdtemp writes the final name over the X characters, so the template must be a writable
    // array and not a pointer to a literal.
    char tmpl[] = "/tmp/velmor-bench-git-refresh-XXXXXX";
    char* made = mkdtemp(tmpl);
    if (!made) return 1;
    // The temporary folder may be reached through a symbolic link. Resolving it once gives the
    // same spelling to git, the request and the collection's folder.
    std::string const dir = fs::canonical(made).string();
    auto cleanup = [&] {
        // The error_code overload keeps a failed removal from throwing, so the exit code stays the
        // one main chose.
        std::error_code ec;
        fs::remove_all(dir, ec);
    };

    auto start = Clock::now();
    if (!make_repository(dir)) {
        cleanup();
        return 1;
    }
    std::printf("made a repository with %d changed files in %.0f ms\n",
                kModified + kStaged + kRenamed + kUntracked, ms_since(start));

    cg::GitRefreshRequest request;
    request.folder = dir;
    request.full = true;
    request.read_line_counts = true;
    request.graph_count = 400;
    request.history_count = 500;

    std::vector<double> read_ms, git_ms, beyond_ms;
    cg::GitRefreshResult result;
    // Both outputs are captured once, before the rounds, so the third timing covers parsing and
    // file checks without starting git again.
    auto const status_text =
        *cg::run_git(dir, {"status", "--porcelain=v1", "-z", "-b", "--untracked-files=all"});
    auto const numstat_text = *cg::run_git(dir, {"diff", "HEAD", "--numstat", "--no-renames", "-z"});
    for (int round = 0; round < kRounds; ++round) {
        auto t0 = Clock::now();
        // The last round's result is kept: its counts are printed below and it is what the UI part
        // applies.
        result = cg::read_git_refresh(request);
        read_ms.push_back(ms_since(t0));
        git_ms.push_back(git_runs_ms(dir));
        // What the read does besides waiting for git: the parses of the two
        // large outputs and the fingerprints' look at every changed file.
        auto t1 = Clock::now();
        // A fresh status each round keeps the entries of earlier rounds out of the parse and out
        // of the fingerprints.
        cg::GitStatus parsed;
        cg::parse_status_output(status_text, parsed);
        (void)cg::status_fingerprints(dir, parsed.entries);
        (void)cg::git_repo::parse_numstat_z(numstat_text);
        beyond_ms.push_back(ms_since(t1));
    }
    // Has to come before the first dereference of the status. It also stops the bench from
    // printing times for a read that found nothing.
    if (!result.status) {
        std::fprintf(stderr, "the read found no status\n");
        cleanup();
        return 1;
    }
    std::printf("status entries: %zu, line counts: %zu\n", result.status->entries.size(),
                result.line_counts ? result.line_counts->size() : 0);
    std::printf("full read:                 %8.1f ms (median of %d)\n", median(read_ms), kRounds);
    std::printf("  git's own runs:          %8.1f ms\n", median(git_ms));
    std::printf("  the read beyond them:    %8.1f ms (target under 500 ms)\n", median(beyond_ms));

    // The UI thread's share, in the application itself.
    fs::path data = fs::path(dir + "-data");
    // The profile folder sits beside the repository. Inside it, the application's own files could
    // show up as untracked and change the counts.
    fs::create_directories(data);
    auto writer =
        std::move(*app::storage::coordinator::StorageWriter::start(idle_writer(), "velmor-bench-w"));
    platform::ui::TestApp ui;
    app::AppEnvironment env;
    env.data_root = data;
    // The environment holds a plain pointer, so the local writer has to outlive the application's
    // use of it.
    env.writer = writer.get();
    env.watch_files = false;
    auto entity = ui.app->create<app::VelmorApp>([&](platform::ui::Context<app::VelmorApp>& cx) {
        return app::startup::build_app(app::startup::StartupState{}, env, cx);
    });
    std::vector<double> flat_ms, tree_ms, tick_ms;
    entity.update(*ui.app, [&](app::VelmorApp& v, platform::ui::Context<app::VelmorApp>& cx) {
        domain::collection::RequestCollection c;
        c.id = "bench";
        c.name = "Bench";
        c.source_folder = dir;
        v.profile.collections_mut().push_back(std::move(c));
        v.git.git_panel_open = true;
        for (bool tree : {false, true}) {
            for (int round = 0; round < kRounds; ++round) {
                v.settings.git_panel.tree_view = tree;
                // Clearing the cache forces the list to be built again. Otherwise later rounds
                // could time a lookup in place of the first build the printed line speaks of.
                v.git.changes_view_cache = {};
                // The apply step consumes its argument, so each round gets its own copy, made
                // before the clock starts.
                auto copy = result;
                auto t0 = Clock::now();
                app::collection_git::panel::apply_git_refresh(v, dir, std::move(copy), cx);
                auto rows = v.git.changes_view(v.settings.git_panel);
                (tree ? tree_ms : flat_ms).push_back(ms_since(t0));
                // An empty list would make the time meaningless, so it is reported on stderr,
                // while the rounds go on.
                if (rows->empty()) std::fprintf(stderr, "no rows\n");
            }
        }
        // Runs after the apply rounds, in the same update, so the panel already holds a fresh
        // status and the call is timed with nothing due.
        for (int round = 0; round < kRounds; ++round) {
            auto t0 = Clock::now();
            app::collection_git::panel::refresh_git_status(v, cx);
            tick_ms.push_back(ms_since(t0));
        }
    });
    std::printf("apply + first changes list, flat: %5.2f ms (target under 16 ms)\n", median(flat_ms));
    std::printf("apply + first changes list, tree: %5.2f ms (target under 16 ms)\n", median(tree_ms));
    std::printf("idle tick:                        %5.3f ms\n", median(tick_ms));

    // The writer is stopped before its data folder is removed, so that it is no longer at work
    // there.
    writer->stop();
    std::error_code ec;
    fs::remove_all(data, ec);
    cleanup();
    return 0;
}
