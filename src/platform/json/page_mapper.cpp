#include "platform/json/page_mapper.h"

#include <algorithm>
#include <cstdint>

#include <sys/mman.h>

#include "platform/thread/named_thread.h"

namespace platform::json {

void map_pages(void* first, void* last) {
#if defined(MADV_POPULATE_WRITE)
    constexpr std::uintptr_t page = 4096;
    auto const from = reinterpret_cast<std::uintptr_t>(first) & ~(page - 1);
    auto const to = (reinterpret_cast<std::uintptr_t>(last) + page - 1) & ~(page - 1);
    if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
#else
    (void)first;
    (void)last;
#endif
}

bool PageMapper::start() {
#if defined(MADV_POPULATE_WRITE)
    if (thread_.joinable()) return true;
    auto started = thread::start_named_thread("json-pages", [this] { run(); });
    if (!started) return false;
    thread_ = std::move(*started);
    return true;
#else
    return false;
#endif
}

bool PageMapper::want(Block block, void* first, void* last) {
    {
        std::lock_guard lock(page_mapper_mutex_);
        if (!thread_.joinable() || stopping_) return false;
        Range& r = ranges_[block];
        auto* const from = static_cast<char*>(first);
        auto* const to = static_cast<char*>(last);
        // A block is asked for from its start on, in order.
        if (!r.done || r.done < from) r.done = from;
        if (!r.wanted || r.wanted < to) r.wanted = to;
    }
    wake_.notify_one();
    return true;
}

void PageMapper::stop() {
    {
        std::lock_guard lock(page_mapper_mutex_);
        if (!thread_.joinable() || stopping_) return;
        stopping_ = true;
    }
    wake_.notify_one();
    // Only the parse's thread starts and stops the mapper, so the join is
    // its alone.
    thread_.join();
}

void PageMapper::run() {
    std::unique_lock lock(page_mapper_mutex_);
    for (;;) {
        Range* next = nullptr;
        wake_.wait(lock, [&] {
            for (Range& r : ranges_)
                if (r.done < r.wanted) next = &r;
            return stopping_ || next;
        });
        if (stopping_) return;
        // One chunk at a time, so that a stop waits for one call at most.
        char* const from = next->done;
        char* const to = std::min(next->wanted, from + map_ahead_bytes);
        next->done = to;
        lock.unlock();
        map_pages(from, to);
        lock.lock();
    }
}

}  // namespace platform::json
