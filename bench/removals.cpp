// Cost of saves that remove many files, at 10,000, 30,000 and 100,000
// requests: planning the removals alone; the first save of a profile
// collection that moves it into a folder of its own (every request written
// there, read back, and its profile copy removed), with one request edited;
// the save that deletes every collection; and, in a linked folder, a
// folder of every request renamed (each file written at its new place from
// the old one, the old one taken only while nobody has it open for writing,
// the move on record until it is done). Each should grow with the
// files it touches, as writing them fresh does, not with their square. Each
// save also prints the process's peak memory while it ran, beside what the
// collections themselves hold: a save needs a small multiple of them. A
// folder a save removes whole is emptied after it, on a thread of its own:
// that time is printed beside the save's, and so is the CPU time of the
// save's own thread, which the rest of its work waits on.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/import/merge.h"
#include "app/storage/coordinator/storage_writer.h"
#include "app/storage/root/plan.h"
#include "app/storage/root/trash.h"
#include "app/storage/snapshot.h"
#include "domain/collection/tree.h"
#include "linked_fixture.h"
#include "peak_memory.h"

namespace fs = std::filesystem;
using domain::collection::CollectionFolder;
using domain::collection::RequestCollection;
using domain::collection::SavedRequest;

namespace {

using bench_fixture::fresh_root;

domain::request::RequestState sample(int i) {
    domain::request::RequestState r;
    r.method = i % 3 ? "GET" : "POST";
    r.url = "{{base}}/items/" + std::to_string(i);
    r.headers = {{"Accept", "application/json", "", true}};
    r.auth.kind = domain::auth::AuthKind::bearer;
    r.auth.token = "secret-" + std::to_string(i);
    return r;
}

// `requests` requests in folders of 100, spread over `collections`.
std::vector<RequestCollection> collections_of(int requests, int collections) {
    std::vector<RequestCollection> out;
    int made = 0;
    for (int k = 0; k < collections; ++k) {
        RequestCollection c;
        c.id = "c" + std::to_string(k);
        c.name = "Big API " + std::to_string(k);
        int const quota = requests / collections + (k < requests % collections ? 1 : 0);
        for (int f = 0, in = 0; in < quota; ++f) {
            CollectionFolder folder;
            folder.id = c.id + "-f" + std::to_string(f);
            folder.name = "Folder " + std::to_string(f);
            folder.seq = f;
            for (int i = 0; i < 100 && in < quota; ++i, ++in, ++made)
                folder.children.emplace_back(SavedRequest::make("r" + std::to_string(made),
                                                                "Request " + std::to_string(made),
                                                                sample(made), 1700000000000));
            c.items.emplace_back(std::move(folder));
        }
        out.push_back(std::move(c));
    }
    return out;
}

app::storage::ProfileSnapshot snapshot_of(std::vector<RequestCollection> collections) {
    app::storage::ProfileSnapshot s;
    s.workspaces = {{"w1", "Work"}};
    s.active_workspace = "w1";
    s.collections = std::make_shared<std::vector<RequestCollection> const>(std::move(collections));
    return s;
}

// User and system CPU time of the calling thread, in ms.
double thread_cpu_ms() {
    rusage use{};
    ::getrusage(RUSAGE_THREAD, &use);
    auto ms = [](timeval const& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    return ms(use.ru_utime) + ms(use.ru_stime);
}

double ms_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

std::size_t files_below(fs::path const& folder) {
    std::size_t n = 0;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        n += it->is_regular_file() ? 1 : 0;
    return n;
}

// The save's time in ms, with its peak memory; the peak is that of the
// whole process, the collections included.
struct Timed {
    double ms = 0;
    // Until the folders it took aside were emptied too.
    double emptied_ms = 0;
    double peak = 0;
    // The process's memory as the save began.
    double before = 0;
    // CPU time of the save's own thread, which the other work waits on.
    double own_cpu_ms = 0;
};

bool saved(fs::path const& root, app::storage::ProfileSnapshot const& s, char const* what,
           Timed* timed = nullptr) {
    bench_memory::reset_peak();
    double const before = bench_memory::rss_mb();
    auto const start = std::chrono::steady_clock::now();
    double const cpu_start = thread_cpu_ms();
    auto done = app::storage::coordinator::save_profile(root, s);
    double const ms = ms_since(start);
    double const own_cpu = thread_cpu_ms() - cpu_start;
    app::storage::root::wait_for_trash();
    if (timed) *timed = {ms, ms_since(start), bench_memory::peak_mb(), before, own_cpu};
    if (!done) {
        std::fprintf(stderr, "%s failed: %s\n", what, done.error().message.c_str());
        return false;
    }
    return true;
}

}  // namespace

// The request counts may be given as arguments.
int main(int argc, char** argv) {
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
        if (int n = std::atoi(argv[i]); n > 0) sizes.push_back(n);
    if (sizes.empty()) sizes = {10000, 30000, 100000};
    std::printf("removals: saves that remove many files\n");
    for (int const requests : sizes) {
        std::printf("%d requests\n", requests);

        // Planning the removals of that many files and then writing as many
        // other files, which each look the removals up.
        {
            auto const start = std::chrono::steady_clock::now();
            app::storage::root::TreeWritePlan plan;
            for (int i = 0; i < requests; ++i)
                plan.remove(fs::path("/p/old") / ("r" + std::to_string(i) + ".yml"));
            for (int i = 0; i < requests; ++i)
                plan.write(fs::path("/p/new") / ("r" + std::to_string(i) + ".yml"), "x");
            std::printf("  plan %d removals and %d writes:     %9.1f ms\n", requests, requests,
                        ms_since(start));
        }

        // The profile collection's first save after the start that moves it.
        {
            auto const root = fresh_root();
            double const before = bench_memory::rss_mb();
            auto list = collections_of(requests, 1);
            double const held = bench_memory::rss_mb() - before;
            Timed fresh, moved;
            if (!saved(root, snapshot_of(list), "writing the profile copy", &fresh)) return 1;
            auto& c = list.front();
            app::import::build_item_tree(c.items, "");
            c.set_identity(c.id, root / "linked-collections" / "Big API");
            c.items.front().folder()->children.front().request()->request.url += "/edited";
            if (!saved(root, snapshot_of(list), "the move", &moved)) return 1;
            std::printf("  the collection holds %.0f MB\n", held);
            std::printf(
                "  write the profile copy fresh:        %9.1f ms  peak %6.0f MB (from %.0f); its own "
                "thread's "
                "CPU %.1f ms\n",
                fresh.ms, fresh.peak, fresh.before, fresh.own_cpu_ms);
            std::printf(
                "  first save moves it (%zu files in the new folder, %zu left in the profile copy): %.1f "
                "ms  peak %.0f MB (from %.0f); old files gone at %.1f ms; its own thread's CPU %.1f ms\n",
                files_below(root / "linked-collections"),
                files_below(root / "profile/workspaces/work--w1/collections"), moved.ms, moved.peak,
                moved.before, moved.emptied_ms, moved.own_cpu_ms);
            std::error_code ec;
            fs::remove_all(root, ec);
        }

        // A linked collection's folder of every request renamed.
        {
            auto const root = fresh_root();
            auto c = bench_fixture::linked_one_folder(root, requests, sample);
            std::vector<RequestCollection> list{c};
            auto s = snapshot_of(list);
            if (!saved(root, s, "writing the linked folder")) return 1;
            auto& f = *list.front().items.front().folder();
            std::string const from = f.id.substr(std::string_view("oc-folder-").size());
            f.name = "Things";
            f.id = "oc-folder-things";
            domain::collection::remap_item_ids(f.children, from, "things");
            auto renamed = snapshot_of(list);
            renamed.folder_moves.push_back({c.id, from, "things", 0});
            Timed moved;
            if (!saved(root, renamed, "the rename", &moved)) return 1;
            std::printf(
                "  rename the linked folder (%zu files in it after): %9.1f ms  peak %.0f MB (from %.0f); its "
                "own thread's CPU %.1f ms\n",
                files_below(root / "linked-collections" / "Linked API" / "things"), moved.ms, moved.peak,
                moved.before, moved.own_cpu_ms);
            std::error_code ec;
            fs::remove_all(root, ec);
        }

        // Every collection deleted.
        {
            auto const root = fresh_root();
            if (!saved(root, snapshot_of(collections_of(requests, 10)), "writing ten collections")) return 1;
            Timed deleted;
            if (!saved(root, snapshot_of({}), "deleting them", &deleted)) return 1;
            std::printf(
                "  delete all ten collections (%zu files left): %9.1f ms  peak %.0f MB (from %.0f); old "
                "files "
                "gone at %.1f ms\n",
                files_below(root / "profile/workspaces/work--w1/collections"), deleted.ms, deleted.peak,
                deleted.before, deleted.emptied_ms);
            std::error_code ec;
            fs::remove_all(root, ec);
        }
    }
    return 0;
}
