// A few named threads that the parallel steps of several collection reads
// share (`ParsePool`), so that folders read side by side neither start
// threads of their own for every step nor hold one allocator heap per
// thread they started.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

namespace domain::opencollection::files {

class ParsePool {
public:
    // Up to `threads` threads named `name`; fewer, or none, when the system
    // cannot start them, and the callers then do the work themselves.
    ParsePool(std::size_t threads, std::string_view name);
    ~ParsePool();
    ParsePool(ParsePool const&) = delete;
    ParsePool& operator=(ParsePool const&) = delete;

    std::size_t threads() const { return threads_.size(); }

    // Runs work(i) for every i below count, once each, on the calling thread
    // and whichever pool threads are free; returns when all have run. Safe
    // to call from several threads at once.
    void run(std::size_t count, std::function<void(std::size_t)> const& work);

private:
    struct Batch;
    void serve();

    std::mutex pool_mutex_;  // guards waiting_ and stopping_
    std::condition_variable wake_;
    // Batches with indexes not yet taken, oldest first.
    std::deque<std::shared_ptr<Batch>> waiting_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace domain::opencollection::files
