// The commit graph's load on a large repository: a generated history of
// 20,000 commits over several branches with merges (and a few octopus
// merges), built with git fast-import. Times git's own log run apart from our
// parse of its output and the lane layout.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/collection_git/commit_log.h"
#include "app/collection_git/git_runner.h"
#include "app/collection_git/graph_lanes.h"
#include "git_bench.h"
#include "platform/process/process.h"

namespace cg = app::collection_git;
namespace process = platform::process;

namespace {

constexpr int kCommits = 20000;
constexpr int kBranches = 8;
// With five rounds the median is the third value in order, a time really measured, and one slow
// first run does not shift it.
constexpr int kRounds = 5;

using namespace git_bench;

}  // namespace

// Builds the repository once, then runs log, parse and layout in turn each round, each with its
// own clock, so git's share can be told apart from ours.
int main() {
    git_fixture::TempFolder folder("velmor-bench-git-log");
    if (folder.path.empty()) return 1;
    std::string const& dir = folder.path;

    auto start = Clock::now();
    if (!git_fixture::make_branchy_repo(dir, kCommits, kBranches)) return 1;
    std::printf("generated %d commits on %d branches in %.0f ms\n", kCommits, kBranches, ms_since(start));

    // The 0x1f byte parts the fields because spaces and commas are common in subjects and names.
    // Topological order puts no parent before its children.
    std::vector<std::string> args{"log", "--all", "--topo-order", "-n" + std::to_string(kCommits),
                                  "--pretty=format:%H%x1f%P%x1f%s%x1f%an%x1f%ct%x1f%D"};
    std::vector<double> git_ms, parse_ms, layout_ms;
    std::size_t commits = 0, merges = 0, max_lanes = 0;
    for (int round = 0; round < kRounds; ++round) {
        auto t0 = Clock::now();
        auto out = cg::run_git(dir, args);
        // Covers starting git and collecting its output, as well as git's own work.
        git_ms.push_back(ms_since(t0));
        if (!out) {
            std::fprintf(stderr, "%s\n", out.error().message.c_str());
            return 1;
        }
        auto t1 = Clock::now();
        auto parsed = cg::git_repo::parse_graph_log(*out);
        parse_ms.push_back(ms_since(t1));
        auto t2 = Clock::now();
        auto rows = cg::git_repo::layout_graph_lanes(parsed);
        layout_ms.push_back(ms_since(t2));
        // The repository does not change between rounds, so overwriting these counts loses
        // nothing.
        commits = parsed.size();
        // An octopus merge counts once, however many parents it has.
        merges = static_cast<std::size_t>(
            std::count_if(parsed.begin(), parsed.end(), [](auto const& c) { return c.parents.size() > 1; }));
        // The commit's own lane is added to those passing through: three passing make a row four
        // lanes wide.
        for (auto const& r : rows) max_lanes = std::max(max_lanes, r.through.size() + 1);
    }
    std::printf("commits read: %zu (merges %zu), widest row: %zu lanes\n", commits, merges, max_lanes);
    std::printf("git log run:       %8.1f ms (median of %d)\n", median(git_ms), kRounds);
    std::printf("our parse:         %8.1f ms\n", median(parse_ms));
    std::printf("our lane layout:   %8.1f ms\n", median(layout_ms));
    // Adds the two medians, which may come from different rounds: 30 ms and 12 ms give 42 ms.
    std::printf("ours beyond git:   %8.1f ms (target under 500 ms)\n", median(parse_ms) + median(layout_ms));
    return 0;
}
