// The branch and stash picker's row rebuild while the user types: 5,000
// branches (half of them remote) and 1,000 stashes, a 12-character query
// typed one key at a time. Prints the rebuild time per key (median and
// worst) for each tab; the target is under 8 ms at 5,000 branches.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "app/collection_git/picker_match.h"

namespace cg = app::collection_git;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kBranches = 5000;
constexpr int kStashes = 1000;
constexpr int kRounds = 5;
// Each prefix, from "f" to the whole text, is one timed query, so 12 characters give 12
// measurements a round.
constexpr std::string_view kQuery = "feat/log fix";  // 12 characters

std::vector<cg::GitBranchInfo> make_branches() {
    // The fixed seed and the plain modulo below produce the same branches on each run, so figures
    // from two runs can be compared.
    std::mt19937 rng(11);
    char const* words[] = {"feature",  "fix",  "login", "release", "hotfix",
                           "refactor", "docs", "api",   "ui",      "cache"};
    std::vector<cg::GitBranchInfo> out;
    for (int i = 0; i < kBranches; ++i) {
        cg::GitBranchInfo b;
        // Odd indexes become remote, which makes 2,500 of the 5,000, and index 0 stays local so
        // that it can be marked current below.
        bool const remote = i % 2 == 1;
        // The words repeat often, so the index at the end is what keeps the names distinct.
        std::string name = std::string(words[rng() % 10]) + "/" + words[rng() % 10] + "-" + std::to_string(i);
        b.name = remote ? "origin/" + name : name;
        b.is_remote = remote;
        b.committed_at = 1700000000 + static_cast<std::int64_t>(rng() % 10000000);
        b.subject = "commit " + std::to_string(i);
        out.push_back(std::move(b));
    }
    out[0].is_current = true;
    return out;
}

std::vector<cg::GitStashInfo> make_stashes() {
    std::vector<cg::GitStashInfo> out;
    // The time falls by one second as the index grows, so stash 0 is the newest, which is how git
    // numbers stashes.
    for (int i = 0; i < kStashes; ++i)
        out.push_back({"WIP on feature/login-" + std::to_string(i) + ": fix the cache", "main",
                       static_cast<std::size_t>(i), 1700000000 - i});
    return out;
}

template <class F>
void measure(char const* label, F&& rebuild) {
    std::vector<double> per_key;
    std::size_t rows = 0;
    for (int round = 0; round < kRounds; ++round)
        for (std::size_t n = 1; n <= kQuery.size(); ++n) {
            auto start = Clock::now();
            // Overwritten on each call, and the last call of a round has n = 12, so the count
            // printed is the one for the full query.
            rows = rebuild(kQuery.substr(0, n));
            per_key.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
    // Five rounds of 12 prefixes leave 60 sorted times: index 30, the upper of the two middle
    // ones, is printed as the median and the last as the worst.
    std::sort(per_key.begin(), per_key.end());
    std::printf("%-34s median %6.2f ms  worst %6.2f ms  (rows at the full query: %zu)\n", label,
                per_key[per_key.size() / 2], per_key.back(), rows);
}

}  // namespace

int main() {
    auto const branches = make_branches();
    auto const stashes = make_stashes();
    // A string_view does not promise a terminating NUL, so the length is passed along with the
    // pointer.
    std::printf("picker: %d branches (half remote), %d stashes, query \"%.*s\" typed a key at a time\n",
                kBranches, kStashes, static_cast<int>(kQuery.size()), kQuery.data());
    measure("branches row rebuild per key", [&](std::string_view q) {
        return cg::picker_match::branch_rows(branches, cg::BranchFilter::All, q).size();
    });
    measure("stashes row rebuild per key",
            [&](std::string_view q) { return cg::picker_match::filter_stashes(stashes, q).size(); });
    std::printf("target: branches under 8 ms per key\n");
    return 0;
}
