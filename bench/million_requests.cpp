// A Postman collection of a million small requests (folders of 100, about 85
// bytes each in the file) through the paths a user takes: the import (file
// read, parse, conversion, merge into the workspace), the first save, which
// writes the collection's folder, a load of the profile as a start does, and
// the save after it with one request edited. Each phase prints its time and
// the process's peak resident memory while it ran, beside the memory the
// imported collection itself holds. Targets: with the collection held, no
// phase needs more than a small multiple of it (here 2x, so that a million
// requests fit an 8 GB laptop), and the time per request stays flat from
// 100,000 requests up (linear).
//
//     million_requests [requests...] [--per-folder N] [--stop-after import|save|load]
//
// Each size given runs on its own fresh data root, in the order given; the
// default is 1,000,000. `--stop-after` ends each run early, for a profiler.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/import/host.h"
#include "app/import/merge.h"
#include "app/startup/collection_load.h"
#include "app/storage/coordinator/storage_writer.h"
#include "app/storage/snapshot.h"
#include "domain/import/document.h"
#include "peak_memory.h"

namespace fs = std::filesystem;
using domain::collection::RequestCollection;

namespace {

using bench_memory::peak_mb;
using bench_memory::reset_peak;
using bench_memory::rss_mb;

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::string postman_collection(int requests, int per_folder) {
    std::string out =
        R"({"info":{"name":"Million","schema":"https://schema.getpostman.com/json/collection/v2.1.0/collection.json"},"item":[)";
    out.reserve(static_cast<std::size_t>(requests) * 90 + 4096);
    for (int f = 0, made = 0; made < requests; ++f) {
        if (f) out += ',';
        out += R"({"name":"Folder )" + std::to_string(f) + R"(","item":[)";
        for (int i = 0; i < per_folder && made < requests; ++i, ++made) {
            if (i) out += ',';
            auto const n = std::to_string(made);
            out += R"({"name":"Request )" + n +
                   R"(","request":{"method":"GET","url":"https://api.example.com/items/)" + n + R"("}})";
        }
        out += "]}";
    }
    out += "]}";
    return out;
}

// The workspace as far as an import touches it.
class BenchHost : public app::import::ImportHost {
public:
    explicit BenchHost(fs::path root) : root_(std::move(root)) {}

    std::vector<RequestCollection> library;

    app::import::ImportState& import_state() override { return state_; }
    std::span<RequestCollection const> collections() const override { return library; }
    void add_collections(std::vector<RequestCollection> collections) override {
        for (auto& c : collections) library.push_back(std::move(c));
    }
    void expand_collection(std::string const&) override {}
    domain::collection::EntryList& history() override { return history_; }
    std::vector<domain::variables::Environment>& workspace_environments() override { return environments_; }
    domain::variables::EnvRows& global_variables() override { return globals_; }
    std::optional<std::string> active_environment_id() const override { return active_; }
    void set_active_environment_id(std::optional<std::string> id) override { active_ = std::move(id); }
    void set_selected_environment(std::optional<std::string>) override {}
    void show_collections_in_sidebar() override {}
    domain::opencollection::ScriptSyntax script_syntax() const override {
        return domain::opencollection::ScriptSyntax::rhai;
    }
    fs::path data_root() const override { return root_; }
    void set_status(std::string, bool) override {}
    void reset_transient_ui() override {}
    // The bench saves itself, to time the save apart.
    void save_app_state() override {}
    void focus_yaak_key_field(std::size_t) override {}
    bool collection_operation_running() const override { return false; }
    app::import::LinkSummary link_collection_folders(std::vector<fs::path> const&) override { return {}; }
    std::shared_ptr<app::import::ImportReaders const> import_readers() const override { return readers_; }

private:
    fs::path root_;
    app::import::ImportState state_;
    domain::collection::EntryList history_;
    std::vector<domain::variables::Environment> environments_;
    domain::variables::EnvRows globals_;
    std::optional<std::string> active_;
    std::shared_ptr<app::import::ImportReaders const> readers_ =
        std::make_shared<app::import::ImportReaders>();
};

// As the application posts it: the list shared with the application's own
// state, under an edit mark.
app::storage::ProfileSnapshot snapshot_of(app::storage::SharedCollections const& collections,
                                          std::uint64_t version) {
    app::storage::ProfileSnapshot s;
    s.workspaces = {{"w1", "Work"}};
    s.active_workspace = "w1";
    s.collections = collections;
    s.collections_version = version;
    return s;
}

app::storage::SharedCollections shared(std::vector<RequestCollection> collections) {
    return std::make_shared<std::vector<RequestCollection> const>(std::move(collections));
}

std::size_t count_requests(std::vector<domain::collection::CollectionItem> const& items) {
    std::size_t n = 0;
    for (auto const& item : items) n += item.folder() ? count_requests(item.folder()->children) : 1;
    return n;
}

domain::collection::SavedRequest* first_request(std::vector<domain::collection::CollectionItem>& items) {
    for (auto& item : items) {
        if (auto* r = item.request()) return r;
        if (auto* r = first_request(item.folder()->children)) return r;
    }
    return nullptr;
}

struct Phase {
    double seconds = 0;
    double peak = 0;
    // What the process held as the phase began.
    double start = 0;
};

void print_phase(char const* name, Phase const& p, double held, int requests) {
    std::printf("  %-32s %8.2f s  %6.2f us/request  peak %7.0f MB  (%.2fx the collection)\n", name, p.seconds,
                p.seconds * 1e6 / requests, p.peak, held > 0 ? p.peak / held : 0.0);
}

// Where a save's peak goes: what the process held as it began (the
// collection, and whatever else is still resident), and the save's own rise
// above that, per request.
void print_rise(Phase const& p, int requests) {
    std::printf("    its peak: %.0f MB held as it began, %.0f MB its own rise (%.0f bytes a request)\n",
                p.start, p.peak - p.start, (p.peak - p.start) * 1048576.0 / requests);
}

// The files below the folder and their bytes: a first save holds every
// text it writes at once, before the writes.
void print_files_written(fs::path const& folder, int requests) {
    std::size_t files = 0;
    std::uintmax_t bytes = 0;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        ++files;
        bytes += it->file_size(ec);
    }
    std::printf(
        "    of that rise, the texts it wrote: %zu files, %.0f MB (%.0f bytes a request); the rest is their\n"
        "    paths, the overlay owners, the writes' lists and what the writer keeps of each file\n",
        files, static_cast<double>(bytes) / 1048576.0, static_cast<double>(bytes) / requests);
}

template <class F>
Phase measure(F&& work) {
    reset_peak();
    double const at_start = rss_mb();
    auto const start = std::chrono::steady_clock::now();
    work();
    return {seconds_since(start), peak_mb(), at_start};
}

enum class Stop { none, import, save, load };

char const* self_path = nullptr;

bool run(int requests, int per_folder, Stop stop) {
    std::string pattern = (fs::temp_directory_path() / "velmor-bench-million-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return false;
    fs::path const scratch = pattern;
    struct Remove {
        fs::path folder;
        ~Remove() {
            std::error_code ec;
            fs::remove_all(folder, ec);
        }
    } const remove{scratch};
    fs::path const root = scratch / "velmor";
    fs::path const file = scratch / "million.postman_collection.json";
    {
        auto text = postman_collection(requests, per_folder);
        std::ofstream(file, std::ios::binary) << text;
    }
    std::printf("%d requests in folders of %d, a Postman file of %.1f MB\n", requests, per_folder,
                static_cast<double>(fs::file_size(file)) / 1e6);
    double const base = rss_mb();

    bool ok = true;
    auto host = std::make_unique<BenchHost>(root);
    auto const imported = measure([&] {
        auto text = domain::import::read_document_file(file);
        if (!text) {
            ok = false;
            return;
        }
        auto result = domain::import::import_document(*text);
        if (!result) {
            std::fprintf(stderr, "import failed: %s\n", result.error().message.c_str());
            ok = false;
            return;
        }
        text->clear();
        text->shrink_to_fit();
        (void)app::import::apply_import_result(*host, std::move(*result));
    });
    if (!ok || host->library.size() != 1) return false;
    // What the imported collection holds once the import is over.
    double const held = rss_mb() - base;
    std::printf("  the collection holds %.0f MB (process %.0f MB)\n", held, rss_mb());
    print_phase("import", imported, held, requests);
    if (stop == Stop::import) return true;

    auto state = shared(std::move(host->library));
    host.reset();
    auto const saved = measure([&] {
        if (auto done = app::storage::coordinator::save_profile(root, snapshot_of(state, 1)); !done) {
            std::fprintf(stderr, "save failed: %s\n", done.error().message.c_str());
            ok = false;
        }
    });
    if (!ok) return false;
    print_phase("first save (writes the folder)", saved, held, requests);
    print_rise(saved, requests);
    print_files_written(root, requests);
    state.reset();
    if (stop == Stop::save) return true;

    // As after a restart: the load and the save that follows run in a
    // process of their own, with none of this one's memory.
    std::fflush(stdout);
    auto const pid = ::fork();
    if (pid < 0) return false;
    if (pid == 0) {
        auto const count = std::to_string(requests), held_mb = std::to_string(held);
        char const* child[] = {self_path,     "--load-from",   root.c_str(),
                               count.c_str(), held_mb.c_str(), stop == Stop::load ? "load" : "all",
                               nullptr};
        ::execv(self_path, const_cast<char* const*>(child));
        std::_Exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The load of the saved profile and the save after it, in a fresh process.
bool load_and_save(fs::path const& root, int requests, double held, bool save_after) {
    app::startup::CollectionLoad load;
    double const base = rss_mb();
    auto const loaded = measure([&] { load = app::startup::load_collections(root, "w1"); });
    double const after = rss_mb();
    std::printf("  the loaded collection holds %.0f MB\n", after - base);
    std::size_t const found = load.collections.empty() ? 0 : count_requests(load.collections.front().items);
    print_phase("load (a fresh process)", loaded, held, requests);
    // What stays is the collection with the texts the next save takes
    // instead of reading the files again.
    std::printf(
        "    its peak: %.0f MB still held once it ended (the collection, the texts kept for the next save),\n"
        "    %.0f MB let go by then (the texts as read and the parsed files in flight)\n",
        after, loaded.peak - after);
    if (found != static_cast<std::size_t>(requests) || !load.errors.empty()) {
        std::fprintf(stderr, "load found %zu requests and %zu errors\n", found, load.errors.size());
        return false;
    }
    if (!save_after) return true;

    if (auto* r = first_request(load.collections.front().items)) r->request.url += "/edited";
    auto state = shared(std::move(load.collections));
    bool ok = true;
    auto const resaved = measure([&] {
        if (auto done = app::storage::coordinator::save_profile(root, snapshot_of(state, 1)); !done) {
            std::fprintf(stderr, "save after the load failed: %s\n", done.error().message.c_str());
            ok = false;
        }
    });
    if (ok) {
        print_phase("save after the load, one edit", resaved, held, requests);
        print_rise(resaved, requests);
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    self_path = argv[0];
    if (argc == 6 && std::string_view(argv[1]) == "--load-from")
        return load_and_save(argv[2], std::atoi(argv[3]), std::atof(argv[4]),
                             std::string_view(argv[5]) == "all")
                   ? 0
                   : 1;
    std::vector<int> sizes;
    int per_folder = 100;
    Stop stop = Stop::none;
    for (int i = 1; i < argc; ++i) {
        std::string_view const arg = argv[i];
        if (arg == "--per-folder" && i + 1 < argc) {
            per_folder = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--stop-after" && i + 1 < argc) {
            std::string_view const phase = argv[++i];
            stop = phase == "import" ? Stop::import
                   : phase == "save" ? Stop::save
                   : phase == "load" ? Stop::load
                                     : Stop::none;
        } else if (int n = std::atoi(argv[i]); n > 0)
            sizes.push_back(n);
    }
    if (sizes.empty()) sizes.push_back(1'000'000);
    std::printf(
        "million_requests: import, save and load; target: every phase's peak within 2x the "
        "collection's own memory, time per request flat as the count grows\n");
    for (int const n : sizes)
        if (!run(n, per_folder, stop)) return 1;
    return 0;
}
