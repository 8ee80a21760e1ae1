#include "app/storage/coordinator/storage_writer.h"

#include <fmt/format.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <utility>

#include "app/storage/coordinator/pending_saves.h"
#include "app/storage/coordinator/save_notices.h"
#include "app/storage/root/data_root.h"
#include "app/storage/root/read_only_roots.h"
#include "platform/crypto/digest.h"
#include "platform/error_line.h"
#include "platform/thread/named_thread.h"

namespace app::storage::coordinator {

namespace {

using platform::thread::Receiver;

struct WriterLoop {
    Receiver<StorageJob> jobs;
    WriterActions actions;
    std::deque<StorageJob> parked;
    // Highest generation accepted per data root or file path.
    std::map<std::filesystem::path, std::uint64_t> last_generation_by_path;
    // The read-only roots already reported, each said once.
    std::set<std::filesystem::path> told_read_only;

    // Whether the path lies in a read-only root; the first time for that
    // root, says so.
    bool read_only(std::filesystem::path const& path) {
        auto held = root::read_only_root_holding(path);
        if (!held) return false;
        if (told_read_only.insert(*held).second)
            actions.report(fmt::format("{}: {}", held->string(), root::kReadOnlyProfile));
        return true;
    }

    // True when the job is at least as new as the last one for its key; the
    // key then remembers it.
    bool accept(std::filesystem::path const& key, std::uint64_t generation) {
        auto& last = last_generation_by_path[path_key(key)];
        if (generation < last) return false;
        last = generation;
        return true;
    }

    void run() {
        for (;;) {
            std::optional<StorageJob> job;
            if (!parked.empty()) {
                job = std::move(parked.front());
                parked.pop_front();
            } else {
                job = jobs.recv();
            }
            if (!job) return;
            std::visit([&](auto& j) { perform(j); }, *job);
        }
    }

    void perform(SaveJob& current) {
        // Saves of the same root queued right behind this one replace it; the
        // first other job ends the merging and waits its turn.
        while (parked.empty()) {
            auto next = jobs.try_recv();
            if (!next) break;
            auto* save = std::get_if<SaveJob>(&*next);
            if (save && path_key(save->root) == path_key(current.root) &&
                save->generation >= current.generation) {
                actions.finish_save(current.root);
                current = std::move(*save);
                continue;
            }
            parked.push_back(std::move(*next));
            break;
        }
        if (accept(current.root, current.generation) && current.snapshot) {
            // The save itself reads the manifest afresh and refuses; only
            // the first refusal is worth a line.
            if (auto written = actions.save(current.root, *current.snapshot); written)
                note_save_written(current.root, current.generation);
            else if (!read_only(current.root))
                actions.report(fmt::format("{}{}", kTreeWriteFailed, written.error().message));
        }
        current.snapshot.reset();
        if (current.after) std::exchange(current.after, nullptr)();
        actions.finish_save(current.root);
    }

    void perform(WriteFileJob& job) {
        if (!accept(job.path, job.generation) || read_only(job.path)) return;
        if (auto written = actions.write_file(job.path, job.bytes, job.access); !written)
            actions.report(
                fmt::format("{}{}: {}", kFileWriteFailed, job.path.string(), written.error().message));
    }

    void perform(RunJob& job) {
        if (job.task) job.task();
        job.task = nullptr;
    }

    void perform(FlushJob& job) {
        (void)job.ack.send(Ack{});
        job.ack = {};
    }
};

void report_to_stderr(std::string_view line) { platform::print_error_line(line); }

}  // namespace

platform::Result<std::unique_ptr<StorageWriter>> StorageWriter::start(WriterActions actions,
                                                                      std::string_view thread_name) {
    if (!actions.finish_save) actions.finish_save = finish_pending_save;
    if (!actions.report) actions.report = report_to_stderr;
    auto [tx, rx] = platform::thread::make_channel<StorageJob>();
    std::unique_ptr<StorageWriter> writer(new StorageWriter());
    writer->writer_id_ = std::make_shared<std::atomic<std::thread::id>>();
    auto thread = platform::thread::start_named_thread(
        thread_name,
        [loop = WriterLoop{std::move(rx), std::move(actions), {}, {}}, id = writer->writer_id_]() mutable {
            id->store(std::this_thread::get_id());
            loop.run();
        });
    if (!thread) return platform::unexpected(std::move(thread).error());
    // The id is known before anyone can ask from the writer thread itself.
    writer->writer_id_->store(thread->get_id());
    writer->thread_ = std::move(*thread);
    writer->jobs_ = std::move(tx);
    return writer;
}

StorageWriter::~StorageWriter() { stop(); }

void StorageWriter::stop() {
    std::thread thread;
    {
        std::lock_guard lock(jobs_mutex_);
        jobs_ = {};
        thread = std::move(thread_);
    }
    // Joined outside the lock: a task still queued may post.
    if (!thread.joinable()) return;
    if (on_writer_thread())
        thread.detach();
    else
        thread.join();
}

platform::Result<void> StorageWriter::post(StorageJob job) {
    // A copy keeps the channel open for this one send, which then runs
    // outside the lock: a refused job is dropped there, and dropping a task
    // may post again.
    platform::thread::Sender<StorageJob> jobs;
    {
        std::lock_guard lock(jobs_mutex_);
        jobs = jobs_;
    }
    return jobs.send(std::move(job));
}

bool StorageWriter::on_writer_thread() const {
    return writer_id_ && writer_id_->load() == std::this_thread::get_id();
}

void StorageWriter::flush() {
    if (on_writer_thread()) return;
    auto [tx, rx] = platform::thread::make_channel<Ack>();
    if (!post(FlushJob{std::move(tx)})) return;
    (void)rx.recv();
}

std::uint64_t next_generation() {
    static std::atomic<std::uint64_t> storage_generation{0};
    return storage_generation.fetch_add(1) + 1;
}

namespace {

std::once_flag writer_once;
StorageWriter* process_writer = nullptr;

void stop_on_quit() {
    if (process_writer) process_writer->stop();
}

// The exiting thread's own objects go first, before the exit hooks and the
// objects of static storage.
struct StopAtMainThreadExit {
    ~StopAtMainThreadExit() { stop_on_quit(); }
};

}  // namespace

StorageWriter& storage_jobs() {
    std::call_once(writer_once, [] {
        auto writer = StorageWriter::start(profile_writer_actions());
        if (!writer) platform::fatal(fmt::format("{}: {}", kStartFailed, writer.error().message));
        // Never destroyed: the exit hook only stops it, so a post made later
        // in the exit still finds it and is refused.
        process_writer = writer->release();
        // Saves hash their inputs: the library's own exit hook, registered
        // at its set-up, then runs after this one.
        platform::crypto::initialize_crypto_library();
        std::atexit(stop_on_quit);
    });
    return *process_writer;
}

void flush_storage() { storage_jobs().flush(); }

void stop_storage_before_teardown() {
    if (::gettid() != ::getpid()) return;
    thread_local StopAtMainThreadExit stop;
    (void)stop;
}

bool save_pending() { return save_pending(root::data_root()); }

void post_write_file(std::filesystem::path path, std::string bytes, root::FileAccess access) {
    auto& writer = storage_jobs();
    if (!writer.post(WriteFileJob{std::move(path), std::move(bytes), next_generation(), access}))
        report_to_stderr(kSaveRefused);
}

void post_run(std::move_only_function<void()> task) {
    if (!storage_jobs().post(RunJob{std::move(task)})) report_to_stderr(kJobRefused);
}

}  // namespace app::storage::coordinator
