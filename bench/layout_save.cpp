// Saves of the window's layout alone on the large profile (10,000 saved
// requests in 20 collections): toggling the sidebar or dragging its width
// saves a state that differs from the saved one in the layout only. Prints
// each kind of save's wall and processor time (the save's helper threads
// included) and the files it changed, beside a save of an unchanged state,
// which stamps every file to find what changed outside, and beside the durable write of
// the layout file alone, which bounds a layout save's wall time. Target: a
// layout-only save changes the layout file alone and takes under a tenth of
// the unchanged state's processor time.
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/storage/coordinator/storage_writer.h"
#include "app/storage/root/atomic_write.h"
#include "app/storage/root/paths.h"
#include "app/storage/tree_write/profile_tree.h"
#include "profile_fixture.h"

namespace fs = std::filesystem;

namespace {

std::map<std::string, long long> mtimes(fs::path const& root) {
    std::map<std::string, long long> out;
    for (auto const& e : fs::recursive_directory_iterator(root)) {
        if (!e.is_regular_file()) continue;
        struct stat st {};
        ::stat(e.path().c_str(), &st);
        out[e.path().lexically_relative(root).string()] =
            st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
    }
    return out;
}

double cpu_ms() {
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    auto ms = [](timeval t) {
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
    };
    return ms(u.ru_utime) + ms(u.ru_stime);
}

struct Figures {
    std::vector<double> wall, cpu;
    std::size_t changed = 0;
    std::string changed_file;
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main() {
    std::string pattern = (fs::temp_directory_path() / "velmor-layout-save-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return 1;
    fs::path const root = pattern;
    auto s = bench_fixture::profile();
    if (auto saved = app::storage::coordinator::save_profile(root, s); !saved) {
        std::fprintf(stderr, "first save failed: %s\n", saved.error().message.c_str());
        return 1;
    }
    std::size_t files = mtimes(root).size();

    // Each kind of save, ten times; the files it changed are counted on the
    // last round.
    auto run = [&](std::function<void(app::storage::ProfileSnapshot&, int)> const& change) {
        Figures f;
        for (int i = 0; i < 10; ++i) {
            change(s, i);
            auto const before = i == 9 ? mtimes(root) : std::map<std::string, long long>{};
            auto const t0 = std::chrono::steady_clock::now();
            double const c0 = cpu_ms();
            auto saved = app::storage::coordinator::save_profile(root, s);
            f.cpu.push_back(cpu_ms() - c0);
            f.wall.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
            if (!saved) std::fprintf(stderr, "save failed: %s\n", saved.error().message.c_str());
            if (i != 9) continue;
            for (auto const& [path, t] : mtimes(root))
                if (!before.contains(path) || before.at(path) != t) {
                    ++f.changed;
                    f.changed_file = path;
                }
        }
        return f;
    };
    auto print = [](char const* what, Figures const& f) {
        std::printf("  %-28s median %7.2f ms, processor %7.2f ms, files changed: %zu%s%s\n", what,
                    median(f.wall), median(f.cpu), f.changed, f.changed == 1 ? " " : "",
                    f.changed == 1 ? f.changed_file.c_str() : "");
    };
    std::printf("layout_save: %d requests, %zu files\n",
                bench_fixture::kCollections * bench_fixture::kFoldersPerCollection *
                    bench_fixture::kRequestsPerFolder,
                files);
    auto const unchanged = run([](auto&, int) {});
    print("unchanged state", unchanged);
    auto const toggled = run([](auto& v, int) { v.sidebar_collapsed = !v.sidebar_collapsed; });
    print("sidebar toggled", toggled);
    auto const dragged = run([](auto& v, int i) { v.sidebar_width = 240.0f + static_cast<float>(i); });
    print("sidebar width dragged", dragged);
    std::vector<double> write;
    for (int i = 0; i < 10; ++i) {
        s.sidebar_collapsed = !s.sidebar_collapsed;
        auto const text = app::storage::tree_write::ui_document_text(s);
        auto const t0 = std::chrono::steady_clock::now();
        (void)app::storage::root::write_managed_file(app::storage::root::ui_file(root), text);
        write.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    std::printf("  %-28s median %7.2f ms\n", "the layout file's write alone", median(write));
    bool const met = toggled.changed == 1 && dragged.changed == 1 &&
                     median(toggled.cpu) < median(unchanged.cpu) / 10 &&
                     median(dragged.cpu) < median(unchanged.cpu) / 10;
    std::printf(
        "  target: a layout-only save changes the layout file alone, in under a tenth of the unchanged "
        "state's "
        "processor time: %s\n",
        met ? "met" : "NOT met");
    std::error_code ec;
    fs::remove_all(root, ec);
    return 0;
}
