// The storage writer: the one thread ("velmor-storage") that writes profile
// files. Any thread posts jobs and goes on; the writer performs them in
// order, merges back-to-back saves of one data root into the newest, skips a
// save or file write older than the last one it accepted for the same root or
// path, and answers flushes. The process-wide writer starts on first use.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "app/storage/coordinator/jobs.h"
#include "platform/result.h"

namespace app::storage::coordinator {

inline constexpr std::string_view kWriterThreadName = "velmor-storage";
inline constexpr std::string_view kStartFailed = "failed to start Velmor storage writer";
inline constexpr std::string_view kSaveRefused = "Velmor storage writer stopped before accepting a save";
inline constexpr std::string_view kJobRefused = "Velmor storage writer stopped before accepting a job";
inline constexpr std::string_view kTreeWriteFailed = "failed to write Velmor profile tree: ";
inline constexpr std::string_view kFileWriteFailed = "failed to write Velmor storage file ";

// What the writer does for a save and a file write; the process-wide writer
// renders and applies the profile tree and writes through the managed-file
// routine, tests put recorders in.
struct WriterActions {
    std::function<platform::Result<void>(std::filesystem::path const& root, ProfileSnapshot const& snapshot)>
        save;
    std::function<platform::Result<void>(std::filesystem::path const& path, std::string_view bytes,
                                         root::FileAccess access)>
        write_file;
    // Called for every save finished, written, skipped or merged away.
    std::function<void(std::filesystem::path const& root)> finish_save;
    // One line of standard error, without its line break.
    std::function<void(std::string_view line)> report;
};

// Renders the profile tree of the snapshot under the root and applies it.
platform::Result<void> save_profile(std::filesystem::path const& root, ProfileSnapshot const& snapshot);

// The actions of the process-wide writer: the profile tree rendered and
// applied under the root, and files put in place by the managed-file routine.
WriterActions profile_writer_actions();

class StorageWriter {
public:
    // Starts the thread; the error carries the system's text.
    static platform::Result<std::unique_ptr<StorageWriter>> start(
        WriterActions actions, std::string_view thread_name = kWriterThreadName);

    // Stops the writer (see `stop`).
    ~StorageWriter();
    StorageWriter(StorageWriter const&) = delete;
    StorageWriter& operator=(StorageWriter const&) = delete;

    // Never blocks; fails only once the writer has stopped.
    platform::Result<void> post(StorageJob job);

    // Closes the channel and waits until the writer has performed what was
    // queued; every later post is refused and a later flush returns at once.
    // On the writer thread itself it closes the channel without waiting.
    void stop();

    // Blocks until every job posted before it is done. On the writer thread
    // itself (a task of a run job) it returns at once: waiting there would
    // never end.
    void flush();

    bool on_writer_thread() const;

private:
    StorageWriter() = default;

    std::mutex jobs_mutex_;  // guards jobs_ and thread_
    platform::thread::Sender<StorageJob> jobs_;
    std::thread thread_;
    std::shared_ptr<std::atomic<std::thread::id>> writer_id_;
};

// The next value of the process-wide generation counter; the first is 1.
std::uint64_t next_generation();

// The process-wide writer, started on first use; the program stops with
// kStartFailed when the thread cannot be made. Quitting the process stops it:
// what is queued is written, and a post made later in the exit is refused
// instead of racing the teardown of the process.
StorageWriter& storage_jobs();

// Blocks until every job posted before it is done; returns at once on the
// writer thread.
void flush_storage();

// On the main thread: when it ends the process (returns from main or calls
// exit), the process-wide writer finishes what is queued and stops before
// any static object or library is torn down, which the exit hook alone
// cannot promise (a library set up after the writer started is torn down
// before that hook runs). Elsewhere it does nothing. Called once a program
// has made the application.
void stop_storage_before_teardown();

// Whether saves of the process-wide data root are queued.
bool save_pending();

// Posts a single-file write with the next generation.
void post_write_file(std::filesystem::path path, std::string bytes,
                     root::FileAccess access = root::FileAccess::shared);

// Posts a task to run on the writer thread in order with the writes.
void post_run(std::move_only_function<void()> task);

}  // namespace app::storage::coordinator
