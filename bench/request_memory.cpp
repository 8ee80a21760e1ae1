// Heap that the large profile's requests hold: 10,000 saved requests in 20
// collections, as built in memory and as `load_workspace` reads them back
// after the save path wrote them, counted as the blocks the allocator hands
// out (their usable size, from the C library's allocator: this program
// leaves mimalloc out to count them). Then what one request's parts weigh:
// the request record, its auth, and what a saved request keeps beyond the
// record (name, id, derived texts), inline and on the heap. Last, with the
// collections in linked folders: the texts a load keeps for the next save,
// and what the storage writer keeps once that save is done.
#include <malloc.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "app/storage/coordinator/loaded_files.h"
#include "app/storage/coordinator/storage_writer.h"
#include "app/storage/tree_read/workspace_loader.h"
#include "profile_fixture.h"

namespace {

std::atomic<std::int64_t> live_bytes{0};

void* counted_alloc(std::size_t size, std::size_t align) {
    void* p = align > alignof(std::max_align_t)
                  ? std::aligned_alloc(align, (size + align - 1) / align * align)
                  : std::malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    live_bytes.fetch_add(static_cast<std::int64_t>(malloc_usable_size(p)), std::memory_order_relaxed);
    return p;
}

void counted_free(void* p) {
    if (!p) return;
    live_bytes.fetch_sub(static_cast<std::int64_t>(malloc_usable_size(p)), std::memory_order_relaxed);
    std::free(p);
}

double mb(std::int64_t bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }

}  // namespace

void* operator new(std::size_t size) { return counted_alloc(size, alignof(std::max_align_t)); }
void* operator new[](std::size_t size) { return counted_alloc(size, alignof(std::max_align_t)); }
void* operator new(std::size_t size, std::align_val_t a) {
    return counted_alloc(size, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t size, std::align_val_t a) {
    return counted_alloc(size, static_cast<std::size_t>(a));
}
void operator delete(void* p) noexcept { counted_free(p); }
void operator delete[](void* p) noexcept { counted_free(p); }
void operator delete(void* p, std::size_t) noexcept { counted_free(p); }
void operator delete[](void* p, std::size_t) noexcept { counted_free(p); }
void operator delete(void* p, std::align_val_t) noexcept { counted_free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { counted_free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { counted_free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { counted_free(p); }

namespace fs = std::filesystem;
using namespace bench_fixture;

int main() {
    constexpr int kRequests = kCollections * kFoldersPerCollection * kRequestsPerFolder;

    std::int64_t const before_built = live_bytes.load();
    auto built = profile();
    std::int64_t const built_bytes = live_bytes.load() - before_built;

    std::string pattern = (fs::temp_directory_path() / "velmor-bench-memory-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return 1;
    fs::path const root = pattern;
    if (auto saved = app::storage::coordinator::save_profile(root, built); !saved) {
        std::fprintf(stderr, "request_memory: writing the profile failed: %s\n",
                     saved.error().message.c_str());
        return 1;
    }
    built = {};

    std::int64_t const before_loaded = live_bytes.load();
    auto loaded = app::storage::tree_read::load_workspace(root, "w1");
    loaded.load_errors.clear();
    std::int64_t const loaded_bytes = live_bytes.load() - before_loaded;

    // One part at a time, each over all the requests, in vectors sized up front.
    std::vector<domain::request::RequestState> requests;
    requests.reserve(kRequests);
    std::int64_t const before_requests = live_bytes.load();
    for (int i = 0; i < kRequests; ++i) requests.push_back(sample(i));
    std::int64_t const request_heap = live_bytes.load() - before_requests;

    std::vector<domain::auth::AuthState> auths;
    auths.reserve(kRequests);
    std::int64_t const before_auths = live_bytes.load();
    for (auto const& r : requests) auths.push_back(r.auth);
    std::int64_t const auth_heap = live_bytes.load() - before_auths;

    std::vector<domain::collection::SavedRequest> saved;
    saved.reserve(kRequests);
    std::int64_t const before_saved = live_bytes.load();
    for (int i = 0; i < kRequests; ++i)
        saved.push_back(domain::collection::SavedRequest::make("r" + std::to_string(i),
                                                               "Request " + std::to_string(i), sample(i), 0));
    std::int64_t const saved_heap = live_bytes.load() - before_saved;

    auto per = [](std::int64_t bytes) { return static_cast<double>(bytes) / kRequests; };
    std::printf("request_memory: %d saved requests (bearer auth, two headers, half with a body)\n",
                kRequests);
    std::printf("  collections as built:              %8.1f MB\n", mb(built_bytes));
    std::printf("  collections as loaded:             %8.1f MB\n", mb(loaded_bytes));
    std::printf("  per request, bytes:        record inline  heap  total\n");
    std::printf("    request record               %9zu %5.0f %6.0f\n", sizeof(domain::request::RequestState),
                per(request_heap), sizeof(domain::request::RequestState) + per(request_heap));
    std::printf("    its auth                     %9zu %5.0f %6.0f\n", sizeof(domain::auth::AuthState),
                per(auth_heap), sizeof(domain::auth::AuthState) + per(auth_heap));
    std::printf("    saved request                %9zu %5.0f %6.0f\n",
                sizeof(domain::collection::SavedRequest), per(saved_heap),
                sizeof(domain::collection::SavedRequest) + per(saved_heap));
    std::printf("    of which beyond the record   %9zu %5.0f %6.0f\n",
                sizeof(domain::collection::SavedRequest) - sizeof(domain::request::RequestState),
                per(saved_heap - request_heap),
                sizeof(domain::collection::SavedRequest) - sizeof(domain::request::RequestState) +
                    per(saved_heap - request_heap));

    // The same requests in linked folders: what a load keeps of the files
    // it read until the next save, and what the writer keeps of that save.
    auto const linked_root = root / "linked-profile";
    auto linked_built = profile();
    link_collections(linked_built, root / "folders");
    if (auto saved = app::storage::coordinator::save_profile(linked_root, linked_built); !saved) {
        std::fprintf(stderr, "request_memory: writing the linked profile failed: %s\n",
                     saved.error().message.c_str());
        return 1;
    }
    linked_built = {};
    (void)app::storage::coordinator::take_loaded_files(linked_root);
    std::int64_t noted_bytes = 0;
    {
        auto first = app::storage::tree_read::load_workspace(linked_root, "w1");
        std::int64_t const noted_there = live_bytes.load();
        (void)app::storage::coordinator::take_loaded_files(linked_root);
        noted_bytes = noted_there - live_bytes.load();
    }
    auto linked_loaded = app::storage::tree_read::load_workspace(linked_root, "w1");
    linked_loaded.load_errors.clear();
    app::storage::ProfileSnapshot linked_snapshot;
    linked_snapshot.workspaces = {{"w1", "Work"}};
    linked_snapshot.active_workspace = "w1";
    linked_snapshot.collections =
        std::make_shared<std::vector<RequestCollection> const>(std::move(linked_loaded.collections));
    std::int64_t const before_linked_save = live_bytes.load();
    if (auto saved = app::storage::coordinator::save_profile(linked_root, linked_snapshot); !saved) {
        std::fprintf(stderr, "request_memory: saving the loaded linked profile failed: %s\n",
                     saved.error().message.c_str());
        return 1;
    }
    // The save frees what the load noted.
    std::int64_t const kept_by_save = live_bytes.load() - before_linked_save + noted_bytes;
    std::printf("  linked folders, files a load keeps for the next save: %6.1f MB\n", mb(noted_bytes));
    std::printf("  linked folders, what the writer keeps after that save: %5.1f MB\n", mb(kept_by_save));

    std::error_code ec;
    fs::remove_all(root, ec);
    return 0;
}
