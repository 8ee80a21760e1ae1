// Cost of saving a whole profile with 10,000 saved requests: the first save
// writes every file, the second (nothing changed) renders everything again
// and must touch no file; the second save's target is under 100 ms.
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "app/storage/coordinator/storage_writer.h"
#include "app/storage/root/atomic_write.h"
#include "app/storage/snapshot.h"
#include "app/storage/tree_write/profile_tree.h"

namespace fs = std::filesystem;
using domain::collection::CollectionFolder;
using domain::collection::RequestCollection;
using domain::collection::SavedRequest;

namespace {

// Everything varies with `i` alone, so two calls with the same number build equal requests. For
// `i` = 9 the method is POST (9 % 3 is 0) and the page parameter is 2 (9 % 7).
domain::request::RequestState sample(int i) {
    domain::request::RequestState r;
    r.method = i % 3 ? "GET" : "POST";
    r.url = "{{base}}/items/" + std::to_string(i);
    r.params = {{"page", std::to_string(i % 7), "", true}};
    r.headers = {{"Accept", "application/json", "", true},
                 {"Authorization", "Bearer s" + std::to_string(i), "", true}};
    r.auth.kind = domain::auth::AuthKind::bearer;
    r.auth.token = "secret-" + std::to_string(i);
    return r;
}

// Builds one workspace and one collection whose requests sit in folders of up to 100. The 10,000
// of this bench fill folders f0 to f99, and 250 would give folders of 100, 100 and 50.
app::storage::ProfileSnapshot profile(int requests) {
    app::storage::ProfileSnapshot s;
    s.workspaces = {{"w1", "Work"}};
    RequestCollection c;
    c.id = "c1";
    c.name = "Big API";
    int made = 0;
    for (int f = 0; made < requests; ++f) {
        CollectionFolder folder;
        folder.id = "f" + std::to_string(f);
        folder.name = "Folder " + std::to_string(f);
        // `made` runs on across folders, which keeps the request ids unique and also ends the
        // outer loop; with zero requests no folder is made.
        for (int k = 0; k < 100 && made < requests; ++k, ++made) {
            auto r = SavedRequest::make("r" + std::to_string(made), "Request " + std::to_string(made),
                                        sample(made), 1700000000000);
            folder.children.emplace_back(std::move(r));
        }
        c.items.emplace_back(std::move(folder));
    }
    s.collections = std::make_shared<std::vector<RequestCollection> const>(std::vector{std::move(c)});
    return s;
}

// Maps each regular file under `root` to its modification time. Folders are left out, so a changed
// folder time does not count as a touched file.
std::map<std::string, long long> mtimes(fs::path const& root) {
    std::map<std::string, long long> out;
    for (auto const& e : fs::recursive_directory_iterator(root)) {
        if (!e.is_regular_file()) continue;
        struct stat st {};
        ::stat(e.path().c_str(), &st);
        // Whole nanoseconds, so that a file rewritten within the same second still compares as
        // different: 2 s and 5 ns become 2000000005.
        out[e.path().string()] = st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
    }
    return out;
}

double ms_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main() {
    constexpr int kRequests = 10000;
    // mkdtemp overwrites the X's in place, so the string must be writable and holds the real path
    // afterwards.
    std::string pattern = (fs::temp_directory_path() / "velmor-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return 1;
    fs::path const root = pattern;
    auto const snapshot = profile(kRequests);

    auto start = std::chrono::steady_clock::now();
    if (auto saved = app::storage::coordinator::save_profile(root, snapshot); !saved) {
        std::fprintf(stderr, "first save failed: %s\n", saved.error().message.c_str());
        return 1;
    }
    // Read before the walk over the tree, which would otherwise be counted in the save's time.
    double const first = ms_since(start);
    auto const before = mtimes(root);

    start = std::chrono::steady_clock::now();
    auto applied = app::storage::coordinator::save_profile(root, snapshot);
    double const second = ms_since(start);
    // The same save without the writer's memory of the last one.
    start = std::chrono::steady_clock::now();
    auto plan = app::storage::tree_write::write_profile_tree(root, snapshot, {});
    (void)app::storage::root::apply_tree_writes(plan);
    double const cold = ms_since(start);
    // Taken after both the second save and the one without memory, so a file rewritten by either
    // of them counts as touched.
    auto const after = mtimes(root);

    std::size_t touched = 0;
    for (auto const& [path, t] : after)
        if (!before.contains(path) || before.at(path) != t) ++touched;
    // The loop above sees only files that exist now; this adds the net drop in their number. With
    // 10 before and 8 after it adds 2. The `min` keeps the unsigned subtraction from wrapping when
    // there are more files than before.
    touched += before.size() - std::min(before.size(), after.size());

    std::printf("storage_save: %d requests, %zu files\n", kRequests, after.size());
    std::printf("  first save:  %8.1f ms\n", first);
    std::printf("  second save: %8.1f ms, files touched: %zu%s\n", second, touched,
                applied ? "" : " (failed)");
    std::printf("  second save without the writer's memory of the first: %.1f ms\n", cold);
    // The machine may be busy: the best of a few more unchanged saves.
    double best = second;
    // Five more runs and the second save make the six; the target below is still judged on
    // `second`, not on `best`.
    for (int i = 0; i < 5; ++i) {
        start = std::chrono::steady_clock::now();
        (void)app::storage::coordinator::save_profile(root, snapshot);
        best = std::min(best, ms_since(start));
    }
    std::printf("  best of six unchanged saves: %.1f ms\n", best);
    std::printf("  target: second save under 100 ms with no file touched: %s\n",
                second < 100.0 && touched == 0 ? "met" : "NOT met");
    std::error_code ec;
    // With an error code passed, a failed removal does not throw, and the bench still returns 0.
    fs::remove_all(root, ec);
    return 0;
}
