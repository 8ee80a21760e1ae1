/*
 * Helpers for walking a folder tree: reading size-limited UTF-8 text, judging file names, spotting
 * folders already entered, and spreading indexed work over threads. Both parallel entry points
 * choose a thread count and share `spread`, unless a pool takes the work.
 */
#include "domain/opencollection/folder_files.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "domain/opencollection/parse_pool.h"
#include "platform/ascii.h"
#include "platform/fs/read_file.h"
#include "platform/json/scan.h"
#include "platform/thread/named_thread.h"

namespace domain::opencollection::files {

std::string system_error_text(std::error_code const& error) { return error.message(); }

// For callers that don't need the file's `stat` data.
platform::Result<std::string> read_text(std::filesystem::path const& path) {
    struct stat opened {};
    return read_text(path, opened);
}

platform::Result<std::string> read_text(std::filesystem::path const& path, struct stat& opened) {
    auto text =
        TRY(platform::fs::read_file(path, {.max_bytes = kMaxFileBytes, .too_large = kFileTooLarge}, opened));
    if (!platform::json::valid_utf8(text)) return platform::fail("stream did not contain valid UTF-8");
    return text;
}

// The dot must not come first, so "a.YML" matches while ".yml" and "a.yaml" do not.
bool has_yml_extension(std::filesystem::path const& path) {
    auto name = path.filename().string();
    auto dot = name.rfind('.');
    return dot != std::string::npos && dot > 0 &&
           platform::ascii::equals_ignoring_case(std::string_view(name).substr(dot + 1), "yml");
}

std::optional<std::string> file_name_text(std::filesystem::path const& path) {
    if (!path.has_filename()) return std::nullopt;
    auto name = path.filename().string();
    if (name == "." || name == ".." || !platform::json::valid_utf8(name)) return std::nullopt;
    return name;
}

// Drops only the last extension: "a.b.yml" gives "a.b".
std::optional<std::string> file_stem_text(std::filesystem::path const& path) {
    auto name = file_name_text(path);
    if (!name) return std::nullopt;
    return std::filesystem::path(*name).stem().string();
}

bool VisitedFolders::enter(std::filesystem::path const& folder) {
    struct stat st {};
    // `stat` follows symbolic links, so a link back to an entered folder has the same device and
    // inode and gives false, which stops cycles. A folder that can't be examined is let through
    // unrecorded.
    if (::stat(folder.c_str(), &st) != 0) return true;
    return seen_.emplace(static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)).second;
}

namespace {

constexpr std::size_t kMaxThreads = 8;

void spread(std::size_t count, std::size_t threads, std::string_view thread_name,
            std::function<void(std::size_t)> const& work) {
    std::atomic<std::size_t> next{0};
    auto drain = [&] {
        // `fetch_add` hands each index to one thread only. Relaxed order is enough, since the
        // counter publishes no other data.
        for (std::size_t i; (i = next.fetch_add(1, std::memory_order_relaxed)) < count;) work(i);
    };
    std::vector<std::thread> started_threads;
    // Starts at 1 because the caller is a worker too; with 0 or 1 threads it does all the work
    // itself.
    for (std::size_t t = 1; t < threads; ++t) {
        auto started = platform::thread::start_named_thread(thread_name, drain);
        // A failed start only lowers the parallelism: the running threads take the remaining
        // indices.
        if (!started) break;
        started_threads.push_back(std::move(*started));
    }
    drain();
    // The threads use `next` and `work` by reference, so they must end before this returns.
    for (auto& t : started_threads) t.join();
}

// The standard allows `hardware_concurrency` to return 0 when the number is unknown.
std::size_t hardware_threads() { return std::max<std::size_t>(1, std::thread::hardware_concurrency()); }

}  // namespace

void run_parallel(std::size_t count, std::string_view thread_name,
                  std::function<void(std::size_t)> const& work, ParsePool* pool) {
    // Below this many items a thread costs more than it saves.
    constexpr std::size_t kItemsPerThread = 64;
    // Rounds down: 200 items give at most 3 threads, and 100 give 1, which bypasses the pool.
    auto threads = std::min({kMaxThreads, hardware_threads(), count / kItemsPerThread});
    if (pool && threads > 1) {
        pool->run(count, work);
        return;
    }
    spread(count, threads, thread_name, work);
}

// For few but costly items: 3 items may get 3 threads.
void run_each_parallel(std::size_t count, std::string_view thread_name,
                       std::function<void(std::size_t)> const& work) {
    spread(count, std::min({kMaxThreads, hardware_threads(), count}), thread_name, work);
}

}  // namespace domain::opencollection::files
