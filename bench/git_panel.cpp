// The git panel in the real main window (Xvfb with Mesa's software renderer
// in CI) on a repository with 10,000 changed files in 500 folders and 5,000
// commits: waits for the panel's status and history loads, scrolls Changes
// (as a list and as a tree) and History (all 5,000 commits loaded) top to
// bottom in 100 wheel steps, and prints median, p95 and longest UI-thread
// frame beside the blank frame of the same window; then the frame that
// applies a status refresh and rebuilds the rows, flat and as a tree.
// Target: median under 4 ms, no scrolling frame over 16 ms.
// The panel's rows are drawn by the views that own them; while one is still
// a stand-in box the program says so and times what is drawn.
#include <fmt/format.h>

#include <chrono>
#include <string>

#include "app/collection_git/panel/panel_ops.h"
#include "app/collection_git/panel/refresh_read.h"
#include "git_bench.h"
#include "git_view_bench.h"

namespace {

namespace gvb = git_view_bench;
namespace cg = app::collection_git;
using namespace std::chrono_literals;

constexpr std::string_view kName = "git_panel";
constexpr int kSteps = 100;
constexpr std::size_t kCommits = 5000;

// A full read as the panel asks for it, with the history's 5,000 commits.
cg::GitRefreshRequest full_read(std::string const& dir) {
    cg::GitRefreshRequest r;
    r.folder = dir;
    r.full = true;
    r.read_history = true;
    r.read_line_counts = true;
    r.history_count = kCommits;
    return r;
}

}  // namespace

int main() {
    git_fixture::TempFolder repo("velmor-bench-git-panel");
    if (repo.path.empty()) return 1;
    git_fixture::ChangedTree const shape;
    auto start = git_bench::Clock::now();
    if (!git_fixture::make_changed_repo(repo.path, shape)) return 1;
    fmt::print("{}: made a repository with {} changed files in {} folders and {} commits in {:.0f} ms\n",
               kName, shape.changed_files(), shape.folders, shape.commits, git_bench::ms_since(start));

    auto const blank = gvb::blank_frames(std::string(kName));
    bench::BenchWindow w(
        std::string(kName), gvb::kWindow,
        [&](app::VelmorApp& v) {
            gvb::link_repository(v, repo.path);
            v.git.history_tab = true;
            v.git.history_page_size = kCommits;
        },
        gvb::root_view, ui::root::product_slots());
    if (!w.error().empty()) {
        fmt::print("{}: {}\n", kName, w.error());
        return 1;
    }

    // The panel's own load: the read it starts, off the UI thread, until
    // both the status and the history have landed.
    auto const t0 = git_bench::Clock::now();
    gvb::start_git_refresh(w);
    w.run_until([&] { return w.read().git.status && w.read().git.history_loaded; }, 120s);
    auto const& g = w.read().git;
    if (!g.status || !g.history_loaded) {
        fmt::print("{}: the panel's load did not finish\n", kName);
        return 1;
    }
    fmt::print("{}: status and history loaded in {:.0f} ms: {} entries, {} commits\n", kName,
               git_bench::ms_since(t0), g.status->entries.size(), g.history.size());
    for (int i = 0; i < 10; ++i) gvb::upkeep_frame(w);

    auto changes = [&](bool tree) {
        gvb::upkeep_frame(w, [tree](app::VelmorApp& v, gvb::Ctx&) {
            v.git.history_tab = false;
            v.settings.git_panel.tree_view = tree;
        });
        return gvb::scroll_by_wheel(w, w.read().git.changes_list, kSteps);
    };
    auto const list = changes(false);
    auto const tree = changes(true);
    gvb::upkeep_frame(w, [](app::VelmorApp& v, gvb::Ctx&) { v.git.history_tab = true; });
    auto const history = gvb::scroll_by_wheel(w, w.read().git.history_list, kSteps);

    // A refresh that lands: the read happens apart (as on its thread), the
    // frame applies it and builds the rows again.
    auto refresh_frames = [&](bool tree) {
        bench::FrameTimes t;
        gvb::upkeep_frame(w, [tree](app::VelmorApp& v, gvb::Ctx&) {
            v.git.history_tab = false;
            v.settings.git_panel.tree_view = tree;
        });
        for (int round = 0; round < 5; ++round) {
            auto result = cg::read_git_refresh(full_read(repo.path));
            t.ms.push_back(gvb::upkeep_frame(w, [&](app::VelmorApp& v, gvb::Ctx& cx) {
                v.git.changes_view_cache = {};
                app::collection_git::panel::apply_git_refresh(v, repo.path, std::move(result), cx);
            }));
        }
        return t;
    };
    auto const refresh_list = refresh_frames(false);
    auto const refresh_tree = refresh_frames(true);

    gvb::print_scroll(kName, "Changes as a list, 100 wheel steps", list);
    gvb::print_scroll(kName, "Changes as a tree, 100 wheel steps", tree);
    gvb::print_scroll(kName, "History, 100 wheel steps", history);
    bench::FrameTimes all;
    all.add(list.frames);
    all.add(tree.frames);
    all.add(history.frames);
    gvb::print_frames(kName, "all scrolling frames", all);
    fmt::print("{}:   target: median under 4 ms ({}), no scrolling frame over 16 ms ({})\n", kName,
               all.percentile(0.5) < 4 ? "met" : "MISSED", all.longest() <= 16 ? "met" : "MISSED");
    gvb::print_frames(kName, "blank frame of the same window", blank);
    gvb::print_frames(kName, "refresh applied and rows rebuilt, list", refresh_list);
    gvb::print_frames(kName, "refresh applied and rows rebuilt, tree", refresh_tree);
    return 0;
}
