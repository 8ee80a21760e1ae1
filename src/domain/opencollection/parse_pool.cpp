/*
 * Shares each batch of indexes between its caller and the pool threads. run() queues a batch and
 * drains it as well, while serve() drains the oldest one queued; both take indexes from one atomic
 * counter, so no index runs twice. run() returns only once the finished count reaches the size of
 * the batch.
 */
#include "domain/opencollection/parse_pool.h"

#include <algorithm>
#include <atomic>

#include "platform/thread/named_thread.h"

namespace domain::opencollection::files {

struct ParsePool::Batch {
    std::size_t count = 0;
    // Belongs to the caller of run(). A thread that still holds the batch after run() returned
    // finds no index left, so it never calls through this.
    std::function<void(std::size_t)> const* work = nullptr;
    std::atomic<std::size_t> next{0};
    std::mutex batch_mutex;  // guards finished
    std::condition_variable all_done;
    std::size_t finished = 0;

    // Runs indexes until none is left to take; true when it ran the last.
    bool drain() {
        std::size_t ran = 0;
        // Each drain ends by stepping `next` beyond the last index, hence the >= in taken().
        for (std::size_t i; (i = next.fetch_add(1, std::memory_order_relaxed)) < count; ++ran) (*work)(i);
        if (ran == 0) return false;
        std::lock_guard lock(batch_mutex);
        finished += ran;
        if (finished < count) return false;
        all_done.notify_all();
        return true;
    }
    bool taken() const { return next.load(std::memory_order_relaxed) >= count; }
};

ParsePool::ParsePool(std::size_t threads, std::string_view name) {
    threads_.reserve(threads);
    for (std::size_t t = 0; t < threads; ++t) {
        // A thread may serve before the constructor ends; the members it uses are declared ahead
        // of threads_ and already exist.
        auto started = platform::thread::start_named_thread(name, [this] { serve(); });
        if (!started) break;
        threads_.push_back(std::move(*started));
    }
}

ParsePool::~ParsePool() {
    {
        std::lock_guard lock(pool_mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (auto& t : threads_) t.join();
}

void ParsePool::serve() {
    for (;;) {
        std::shared_ptr<Batch> batch;
        {
            std::unique_lock lock(pool_mutex_);
            wake_.wait(lock, [&] { return stopping_ || !waiting_.empty(); });
            // Tests the queue and not stopping_, so batches still queued at shutdown are drained
            // before a thread leaves.
            if (waiting_.empty()) return;
            batch = waiting_.front();
            // Everything taken: the threads still running its last indexes
            // finish it; nobody else need look at it again.
            if (batch->taken()) {
                waiting_.pop_front();
                continue;
            }
        }
        batch->drain();
        std::lock_guard lock(pool_mutex_);
        std::erase(waiting_, batch);
    }
}

void ParsePool::run(std::size_t count, std::function<void(std::size_t)> const& work) {
    if (count == 0) return;
    auto batch = std::make_shared<Batch>();
    batch->count = count;
    batch->work = &work;
    // Without threads nobody would take the batch off the queue again.
    if (!threads_.empty()) {
        {
            std::lock_guard lock(pool_mutex_);
            waiting_.push_back(batch);
        }
        wake_.notify_all();
    }
    batch->drain();
    std::unique_lock lock(batch->batch_mutex);
    batch->all_done.wait(lock, [&] { return batch->finished == count; });
}

}  // namespace domain::opencollection::files
