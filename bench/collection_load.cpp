// Time of the full collection load at start-up (`load_collections`) on the
// start-up bench's profile of 10,000 requests in linked folders: the profile is written once by
// the save path, then loaded several times; prints the best and the median,
// and the count of requests and errors as a check. With a data root and a
// workspace id as arguments it loads that profile instead.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/startup/collection_load.h"
#include "app/storage/coordinator/storage_writer.h"
#include "app/storage/tree_read/overlay_files.h"
#include "profile_fixture.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRuns = 7;

std::size_t count_requests(std::vector<domain::collection::CollectionItem> const& items) {
    std::size_t n = 0;
    for (auto const& item : items) n += item.folder() ? count_requests(item.folder()->children) : 1;
    return n;
}

}  // namespace

int main(int argc, char** argv) {
    fs::path root;
    std::string workspace = "w1";
    fs::path made;
    if (argc >= 3) {
        root = argv[1];
        workspace = argv[2];
    } else {
        std::string pattern = (fs::temp_directory_path() / "velmor-bench-collection-load-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) return 1;
        made = pattern;
        root = made / "velmor";
        // As the start-up bench's profile ends up: every collection in a
        // linked folder.
        auto profile = bench_fixture::profile();
        bench_fixture::link_collections(profile, made / "folders");
        if (auto saved = app::storage::coordinator::save_profile(root, profile); !saved) {
            std::fprintf(stderr, "collection_load: writing the profile failed: %s\n",
                         saved.error().message.c_str());
            return 1;
        }
    }
    int const runs = std::getenv("VELMOR_BENCH_RUNS") ? std::atoi(std::getenv("VELMOR_BENCH_RUNS")) : kRuns;
    std::vector<double> ms, given_ms;
    std::size_t requests = 0, errors = 0, collections = 0;
    auto timed = [&](std::vector<double>& into, app::storage::tree_read::OverlayFiles const* overlays) {
        auto start = std::chrono::steady_clock::now();
        auto load = app::startup::load_collections(root, workspace, overlays);
        into.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        collections = load.collections.size();
        requests = 0;
        for (auto const& c : load.collections) requests += count_requests(c.items);
        errors = load.errors.size();
    };
    for (int i = 0; i < runs; ++i) timed(ms, nullptr);
    for (int i = 0; i < runs; ++i) {
        auto const overlays = app::storage::tree_read::read_overlay_files(root);
        timed(given_ms, &overlays);
    }
    std::sort(ms.begin(), ms.end());
    std::sort(given_ms.begin(), given_ms.end());
    std::printf("collection_load: %zu collections, %zu requests, %zu errors\n", collections, requests,
                errors);
    std::printf("  load_collections best %.1f ms, median %.1f ms (%d runs)\n", ms.front(), ms[ms.size() / 2],
                runs);
    std::printf("  with the overlays read before: best %.1f ms, median %.1f ms\n", given_ms.front(),
                given_ms[given_ms.size() / 2]);
    if (!made.empty()) fs::remove_all(made);
    return 0;
}
