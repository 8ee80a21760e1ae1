// Cost of loading a workspace on a switch: a profile of 10,000 saved
// requests in 200 folders across 20 collections, written once by the save
// path, then read back by `load_workspace`: the first load after writing,
// one with the files dropped from the page cache, and warm repeats. Target:
// under 1 s cold, with the scan on its worker threads. Then half the request
// files are damaged, loaded again and the next save timed: every damaged
// file must stay, and the save should cost about what a clean one does.
// Last, the same requests in linked folders: the save after a load, and the
// one after the next load, which finds what the first merged.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/storage/coordinator/storage_writer.h"
#include "app/storage/snapshot.h"
#include "app/storage/tree_read/scan.h"
#include "app/storage/tree_read/workspace_collections.h"
#include "app/storage/tree_read/workspace_loader.h"
#include "profile_fixture.h"

namespace fs = std::filesystem;
using domain::collection::RequestCollection;
using namespace bench_fixture;

namespace {

double ms_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Asks the kernel to drop the (clean, flushed) pages of every file below the
// folder, so the next read comes from the disk as after a reboot.
void drop_cached_pages(fs::path const& folder) {
    for (auto const& e : fs::recursive_directory_iterator(folder)) {
        if (!e.is_regular_file()) continue;
        int fd = ::open(e.path().c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        ::fdatasync(fd);
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        ::close(fd);
    }
}

std::size_t count_requests(std::vector<RequestCollection> const& list) {
    std::size_t n = 0;
    for (auto const& c : list)
        for (auto const& item : c.items)
            if (auto const* f = item.folder()) n += f->children.size();
    return n;
}

}  // namespace

int main() {
    std::string pattern = (fs::temp_directory_path() / "velmor-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return 1;
    fs::path const root = pattern;

    auto start = std::chrono::steady_clock::now();
    if (auto saved = app::storage::coordinator::save_profile(root, profile()); !saved) {
        std::fprintf(stderr, "save failed: %s\n", saved.error().message.c_str());
        return 1;
    }
    double const write_ms = ms_since(start);

    start = std::chrono::steady_clock::now();
    auto first = app::storage::tree_read::load_workspace(root, "w1");
    double const first_ms = ms_since(start);

    drop_cached_pages(root);
    start = std::chrono::steady_clock::now();
    auto cold = app::storage::tree_read::load_workspace(root, "w1");
    double const cold_ms = ms_since(start);

    std::vector<double> warm;
    for (int i = 0; i < 5; ++i) {
        start = std::chrono::steady_clock::now();
        auto again = app::storage::tree_read::load_workspace(root, "w1");
        warm.push_back(ms_since(start));
    }
    std::sort(warm.begin(), warm.end());

    // A clean save of the loaded state, then one after half the request
    // files were damaged and the workspace read again.
    app::storage::ProfileSnapshot again = profile();
    again.collections = app::storage::tree_read::share_collections(std::move(first.collections));
    start = std::chrono::steady_clock::now();
    bool clean_saved = app::storage::coordinator::save_profile(root, again).has_value();
    double const clean_save_ms = ms_since(start);
    std::vector<fs::path> damaged;
    for (auto const& e : fs::recursive_directory_iterator(root / "profile")) {
        if (!e.is_regular_file() || e.path().extension() != ".yml" || e.path().filename() == "folder.yml" ||
            e.path().filename() == "opencollection.yml")
            continue;
        damaged.push_back(e.path());
    }
    damaged.resize(damaged.size() / 2);
    for (auto const& path : damaged) {
        std::FILE* f = std::fopen(path.c_str(), "w");
        if (!f) return 1;
        std::fputs("info:\n  name: Damaged\n", f);
        std::fclose(f);
    }
    auto damaged_load = app::storage::tree_read::load_workspace(root, "w1");
    again.collections = app::storage::tree_read::share_collections(std::move(damaged_load.collections));
    start = std::chrono::steady_clock::now();
    bool damaged_saved = app::storage::coordinator::save_profile(root, again).has_value();
    double const damaged_save_ms = ms_since(start);
    std::size_t kept = 0;
    for (auto const& path : damaged) kept += fs::exists(path) ? 1 : 0;

    // The same requests in linked folders: the save after a load, which
    // merges into every file it finds, then one more load and save.
    fs::path const linked_root = root / "linked";
    auto linked_built = profile();
    link_collections(linked_built, root / "folders");
    bool linked_saved = app::storage::coordinator::save_profile(linked_root, linked_built).has_value();
    std::vector<double> linked_save_ms;
    for (int i = 0; i < 2 && linked_saved; ++i) {
        auto loaded = app::storage::tree_read::load_workspace(linked_root, "w1");
        app::storage::ProfileSnapshot s = profile();
        s.collections = app::storage::tree_read::share_collections(std::move(loaded.collections));
        start = std::chrono::steady_clock::now();
        linked_saved = app::storage::coordinator::save_profile(linked_root, s).has_value();
        linked_save_ms.push_back(ms_since(start));
    }

    unsigned const processors = std::thread::hardware_concurrency();
    std::size_t const files = kCollections * kFoldersPerCollection * (kRequestsPerFolder + 1);
    auto const chunks = app::storage::tree_read::parse_chunks(files, processors);

    std::printf("profile_load: %d collections, %d folders, %zu requests loaded, %zu load errors\n",
                kCollections, kCollections * kFoldersPerCollection, count_requests(cold.collections),
                cold.load_errors.size());
    std::printf("  workers: %d walking threads, %zu parse workers of %zu files (%u processors)\n",
                kCollections, chunks.chunks, chunks.chunk_size, processors);
    std::printf("  writing the profile once:          %8.1f ms\n", write_ms);
    std::printf("  first load after writing:          %8.1f ms\n", first_ms);
    std::printf("  cold load (page cache dropped):    %8.1f ms\n", cold_ms);
    std::printf("  warm loads (5): best %.1f ms, median %.1f ms\n", warm.front(), warm[warm.size() / 2]);
    std::printf("  save of the loaded state:          %8.1f ms%s\n", clean_save_ms,
                clean_saved ? "" : " (failed)");
    std::printf("  save with %zu damaged files loaded: %8.1f ms%s, %zu of them kept\n", damaged.size(),
                damaged_save_ms, damaged_saved ? "" : " (failed)", kept);
    if (linked_save_ms.size() == 2)
        std::printf("  linked folders, save after a load:  %8.1f ms, after the next load %.1f ms%s\n",
                    linked_save_ms[0], linked_save_ms[1], linked_saved ? "" : " (failed)");
    std::printf("  target: cold load under 1000 ms: %s\n",
                cold_ms < 1000.0 && first.load_errors.empty() ? "met" : "NOT met");
    std::error_code ec;
    fs::remove_all(root, ec);
    return 0;
}
