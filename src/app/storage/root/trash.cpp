#include "app/storage/root/trash.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <new>
#include <string>
#include <thread>

#include "app/storage/root/atomic_write.h"
#include "app/storage/root/file_faults.h"
#include "domain/opencollection/folder_files.h"
#include "platform/thread/named_thread.h"

namespace app::storage::root {

namespace {

namespace fs = std::filesystem;

constexpr char kTrashThreadName[] = "velmor-trash";
constexpr char kTrashRemoveThreadName[] = "velmor-remove";

// Everything below a folder, listed without following links.
struct TreeListing {
    std::vector<std::string> files;
    // Parents before what they hold.
    std::vector<std::string> folders;
    bool whole = true;
};

void list_tree(std::string const& folder, TreeListing& out, bool files_and_folders_only) {
    out.folders.push_back(folder);
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) {
        out.whole = false;
        return;
    }
    std::vector<std::string> inner;
    while (dirent* d = ::readdir(dir)) {
        std::string_view const name = d->d_name;
        if (name == "." || name == "..") continue;
        std::string path = folder + "/";
        path += name;
        unsigned char type = d->d_type;
        if (type == DT_UNKNOWN) {
            struct stat st {};
            if (::lstat(path.c_str(), &st) != 0) {
                out.whole = false;
                continue;
            }
            type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : DT_LNK;
        }
        if (type == DT_DIR)
            inner.push_back(std::move(path));
        else if (type == DT_REG || !files_and_folders_only)
            out.files.push_back(std::move(path));
        else
            out.whole = false;
    }
    ::closedir(dir);
    for (auto const& f : inner) list_tree(f, out, files_and_folders_only);
}

// Removes what the listing holds, files on a few threads and then the
// folders deepest first; stops early once `stop` is set.
void remove_listed(TreeListing const& listing, std::atomic<bool> const* stop) {
    domain::opencollection::files::run_parallel(listing.files.size(), kTrashRemoveThreadName,
                                                [&](std::size_t i) {
                                                    if (stop && stop->load()) return;
                                                    (void)::unlink(listing.files[i].c_str());
                                                });
    if (stop && stop->load()) return;
    for (auto it = listing.folders.rbegin(); it != listing.folders.rend(); ++it) (void)::rmdir(it->c_str());
}

// The folders moved aside, emptied one after another on a thread that
// ends when none is left (a process that forks must find no thread of it
// idle).
struct TrashQueue {
    std::mutex trash_mutex;
    std::condition_variable changed;
    std::deque<fs::path> waiting;
    std::thread worker;
    // The process that started `worker`: a forked child holds a copy of the
    // handle of a thread that is not its own, and must never join it.
    pid_t worker_process = 0;
    bool running = false;
    std::atomic<bool> stop{false};

    // A worker another process started is let go unjoined, and counts as
    // ended: only the calling thread came across the fork.
    void forget_inherited_worker() {
        if (!worker.joinable() || worker_process == ::getpid()) return;
        // Moving the handle out touches no thread; it is kept where nothing
        // destroys it, never joined.
        alignas(std::thread) static unsigned char inherited[sizeof(std::thread)];
        new (inherited) std::thread(std::move(worker));
        running = false;
    }

    void drain() {
        std::unique_lock lock(trash_mutex);
        while (!waiting.empty() && !stop.load()) {
            auto folder = std::move(waiting.front());
            waiting.pop_front();
            lock.unlock();
            TreeListing listing;
            list_tree(folder.native(), listing, false);
            remove_listed(listing, &stop);
            lock.lock();
        }
        running = false;
        changed.notify_all();
    }
};

TrashQueue& trash_queue() {
    // Never destroyed: a save late in the exit may still queue a folder,
    // which the next start's sweep then removes.
    static auto* queue = new TrashQueue();
    return *queue;
}

void stop_trash_at_exit() {
    auto& q = trash_queue();
    q.stop = true;
    std::thread worker;
    {
        std::lock_guard lock(q.trash_mutex);
        q.forget_inherited_worker();
        worker = std::move(q.worker);
    }
    if (worker.joinable()) worker.join();
}

void queue_for_removal(fs::path folder) {
    static std::once_flag hooked;
    std::call_once(hooked, [] { std::atexit(stop_trash_at_exit); });
    auto& q = trash_queue();
    std::lock_guard lock(q.trash_mutex);
    if (q.stop.load()) return;
    q.forget_inherited_worker();
    q.waiting.push_back(std::move(folder));
    if (q.running) return;
    // The last worker has ended or is ending; it holds no work.
    if (q.worker.joinable()) q.worker.join();
    auto started = platform::thread::start_named_thread(kTrashThreadName, [&q] { q.drain(); });
    if (!started) {
        // Left for the next start's sweep.
        q.waiting.clear();
        return;
    }
    q.running = true;
    q.worker = std::move(*started);
    q.worker_process = ::getpid();
}

std::uint64_t trash_clock_nanoseconds() {
    auto const since = std::chrono::system_clock::now().time_since_epoch();
    auto const ns = std::chrono::duration_cast<std::chrono::nanoseconds>(since).count();
    return ns < 0 ? 0 : static_cast<std::uint64_t>(ns);
}

void flush_folder(fs::path const& folder) {
    int const fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)::fsync(fd);
    ::close(fd);
}

}  // namespace

std::optional<std::vector<std::size_t>> removed_files_below(
    fs::path const& folder, std::unordered_map<std::string_view, std::size_t> const& removals) {
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return std::nullopt;
    TreeListing listing;
    list_tree(folder.native(), listing, true);
    if (!listing.whole) return std::nullopt;
    std::vector<std::size_t> out;
    out.reserve(listing.files.size());
    for (auto const& file : listing.files) {
        auto const it = removals.find(file);
        if (it == removals.end()) return std::nullopt;
        out.push_back(it->second);
    }
    return out;
}

IoResult<void> move_to_trash(fs::path const& folder, fs::path const& trash) {
    static std::atomic<std::uint64_t> counter{0};
    std::error_code ec;
    if (!fs::is_directory(trash, ec)) {
        fs::create_directories(trash, ec);
        if (ec) return platform::unexpected(io_error_from_errno(ec.value()));
        fs::permissions(trash, fs::perms::owner_all, ec);
    }
    auto const aside = trash / temporary_file_name(folder, static_cast<long>(::getpid()),
                                                   trash_clock_nanoseconds(), counter.fetch_add(1));
    if (injected_fault(FileStep::rename, folder) || ::rename(folder.c_str(), aside.c_str()) != 0)
        return platform::unexpected(io_error_from_errno(errno));
    flush_folder(folder.parent_path());
    flush_folder(trash);
    queue_for_removal(aside);
    return {};
}

void wait_for_trash() {
    auto& q = trash_queue();
    std::unique_lock lock(q.trash_mutex);
    q.forget_inherited_worker();
    q.changed.wait(lock, [&] { return !q.running; });
}

void remove_tree(fs::path const& folder) {
    TreeListing listing;
    list_tree(folder.native(), listing, false);
    remove_listed(listing, nullptr);
}

}  // namespace app::storage::root
