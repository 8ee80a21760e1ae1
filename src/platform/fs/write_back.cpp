/*
 * Flushes file systems on one detached thread, started by the first request. Requests add their
 * folder to a shared set and raise a counter; `serve` takes the whole set, flushes it unlocked and
 * records the count it covered, which waiters compare with theirs.
 */
#include "platform/fs/write_back.h"

#include <fcntl.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <set>

#include "platform/thread/named_thread.h"

namespace platform::fs {

namespace {

struct WriteBack {
    std::mutex write_back_mutex;
    std::condition_variable changed;
    std::set<std::filesystem::path> wanted;
    std::uint64_t asked = 0;
    std::uint64_t done = 0;
    bool started = false;
};

// Never destroyed: the thread may still wait on it while the process ends.
WriteBack& state() {
    static auto* s = new WriteBack();
    return *s;
}

void flush(std::filesystem::path const& folder) {
    int const fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)::syncfs(fd);
    ::close(fd);
}

void serve() {
    auto& s = state();
    std::unique_lock lock(s.write_back_mutex);
    for (;;) {
        s.changed.wait(lock, [&] { return !s.wanted.empty(); });
        // Read under the same lock as the set: if a third request arrives while two are flushed,
        // `done` becomes 2 and a waiter for 3 stays for the next round.
        auto const asked = s.asked;
        auto folders = std::move(s.wanted);
        s.wanted.clear();
        lock.unlock();
        for (auto const& folder : folders) flush(folder);
        lock.lock();
        s.done = asked;
        s.changed.notify_all();
    }
}

}  // namespace

void start_write_back(std::filesystem::path const& folder) {
    auto& s = state();
    std::lock_guard lock(s.write_back_mutex);
    if (!s.started) {
        // On failure nothing is counted, so no waiter hangs, and the next request tries again.
        auto thread = thread::start_named_thread(kWriteBackThreadName, serve);
        // Without a thread the flush is simply left to the kernel.
        if (!thread) return;
        thread->detach();
        s.started = true;
    }
    s.wanted.insert(folder);
    ++s.asked;
    // Waiters share this condition variable, so waking just one could miss the thread.
    s.changed.notify_all();
}

void wait_for_write_back() {
    auto& s = state();
    std::unique_lock lock(s.write_back_mutex);
    auto const target = s.asked;
    s.changed.wait(lock, [&] { return s.done >= target; });
}

}  // namespace platform::fs
