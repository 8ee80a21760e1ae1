// Saves of a linked collection of 1,000 requests (and as many as given),
// already on disk: the same state again, a few requests edited, and every
// request edited. Each write into a linked folder looks at its file again
// just before it replaces it, so the edited saves grow with the files they
// write, and the unchanged save reads no file it does not write. Prints the
// median of several runs of each.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/import/merge.h"
#include "app/storage/coordinator/storage_writer.h"
#include "app/storage/snapshot.h"
#include "domain/collection/tree.h"
#include "linked_fixture.h"

namespace fs = std::filesystem;
using domain::collection::CollectionFolder;
using domain::collection::RequestCollection;
using domain::collection::SavedRequest;

namespace {

using bench_fixture::fresh_root;

constexpr int kRuns = 5;

domain::request::RequestState sample(int i) {
    domain::request::RequestState r;
    r.method = i % 3 ? "GET" : "POST";
    r.url = "{{base}}/items/" + std::to_string(i);
    r.headers = {{"Accept", "application/json", "", true}};
    return r;
}

app::storage::ProfileSnapshot snapshot_of(RequestCollection const& c) {
    app::storage::ProfileSnapshot s;
    s.workspaces = {{"w1", "Work"}};
    s.active_workspace = "w1";
    s.collections = std::make_shared<std::vector<RequestCollection> const>(std::vector<RequestCollection>{c});
    return s;
}

double timed_save(fs::path const& root, app::storage::ProfileSnapshot const& s) {
    auto const start = std::chrono::steady_clock::now();
    auto done = app::storage::coordinator::save_profile(root, s);
    double const ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (!done) {
        std::fprintf(stderr, "save failed: %s\n", done.error().message.c_str());
        std::exit(1);
    }
    return ms;
}

double median(std::vector<double> v) {
    std::ranges::sort(v);
    return v[v.size() / 2];
}

void edit(RequestCollection& c, int every, int round) {
    auto& children = c.items.front().folder()->children;
    for (std::size_t i = 0; i < children.size(); i += static_cast<std::size_t>(every))
        children[i].request()->request.url =
            "{{base}}/edited/" + std::to_string(round) + "/" + std::to_string(i);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
        if (int n = std::atoi(argv[i]); n > 0) sizes.push_back(n);
    if (sizes.empty()) sizes = {1000};
    std::printf("linked_save: saves of a linked collection already on disk (median of %d)\n", kRuns);
    for (int const requests : sizes) {
        auto const root = fresh_root();
        auto c = bench_fixture::linked_one_folder(root, requests, sample);
        (void)timed_save(root, snapshot_of(c));
        std::vector<double> same, few, all;
        for (int run = 0; run < kRuns; ++run) {
            same.push_back(timed_save(root, snapshot_of(c)));
            edit(c, 100, 2 * run);
            few.push_back(timed_save(root, snapshot_of(c)));
            edit(c, 1, 2 * run + 1);
            all.push_back(timed_save(root, snapshot_of(c)));
        }
        std::printf("%d requests\n", requests);
        std::printf("  the same state again:          %8.1f ms\n", median(same));
        std::printf("  every 100th request edited:    %8.1f ms\n", median(few));
        std::printf("  every request edited:          %8.1f ms\n", median(all));
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    return 0;
}
